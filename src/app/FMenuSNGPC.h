#pragma once
// The main window: menus, the row of large buttons with their pop-out panels, the status bar,
// the notice panel, permissions, and the work done when the program closes.

#include "common/Janelas.h"
#include "data/Sessao.h"

#include <QFrame>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QWebEngineProfile;

namespace data {
class TDatacliente;
}

namespace app {

class TF_MenuSNGPC : public QMainWindow, public JanelaComFundo {
    Q_OBJECT
public:
    enum class Luz { Verde, Amarelo, Vermelho, Preto };

    explicit TF_MenuSNGPC(data::TDatacliente& dm, QWidget* parent = nullptr);
    ~TF_MenuSNGPC() override;

    data::TDatacliente& datacliente() { return dm_; }

    // Fields read by the sending and status functions.
    QString Usuario;     // PADRAO.EMAILEMPRESA
    QString Senha;       // first 8 characters of PADRAO.SENHAANVISA, trimmed
    QString CNPJ;        // PADRAO.CGC as stored
    QString HashPadrao;  // PADRAO.ULTIMOHASH
    QString HashEnvio;   // VALIDACAOANVISA.HASH
    QString RetornoThread;
    bool ErroScript = false;
    bool BancoCompartilhado = false;  // PADRAO.MODULO = "DROVANTIS" (read at the first showing)
    bool VarPesquisaAposEnter = false;
    // CODIGO of the logged-in user (set by the login window).
    int CodigoUsuario = 0;

    // What the windows opened from here receive of the logged-in session, built from the fields
    // above and the user's row as stored now.
    data::Sessao sessao() const;

    // The automatic backup at closing; the default calls funcoes::BackupAutomatico.
    std::function<void(bool copiarPendrive)> executarBackupAutomatico;

    // Usuario, Senha, CNPJ and HashPadrao from PADRAO, HashEnvio from VALIDACAOANVISA.
    void AtualizarCredenciais();
    // Movement gate: true when movements may be recorded; otherwise shows why and returns false.
    bool LiberaMovimentacao();

    // Menus and buttons.
    QMenu* menu(const QString& titulo) const;
    QStringList menusVisiveis() const;
    QAction* acao(const QString& menu, const QString& entrada) const;
    QPushButton* botao(const QString& titulo) const;
    QStringList titulosBotoes() const;
    // Opens the pop-out panel of a large button (closing any other), as a click on it does.
    void AbrirPainel(const QString& titulo);
    // Opens the second-level panel of an entry of the open panel ("Backup", "Configuração do Tema").
    void AbrirSubPainel(const QString& entrada);
    void FecharPaineis();
    QFrame* painelAberto() const { return painel_; }
    QFrame* subPainelAberto() const { return subPainel_; }

    // Status bar.
    void MostrarLuz(Luz luz);
    Luz luz() const { return luz_; }
    QLabel* imagemLuz(Luz luz) const;
    void setTextoStatus(const QString& texto);
    QString textoStatus() const;

    // Notice panel (F10).
    QWidget* painelAvisos() const { return avisos_; }
    void AlternarPainelAvisos();
    bool navegadorIniciado() const { return navegador_ != nullptr; }

    // The work of the first showing is done.
    bool exibido() const { return exibido_; }

    void fundoMostrado() override;
    void fundoFechado() override;

signals:
    // The window closed: the program ends.
    void fechada();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criarMenus();
    void criarBotoes();
    void criarBarraStatus();
    QMenu* novoMenu(const QString& titulo, QMenu* pai = nullptr);
    QAction* entrada(QMenu* menu, const QString& texto, std::function<void()> acao);
    QFrame* criarPainel(QMenu* menu, bool segundoNivel);
    void aplicarEstilo();
    void PrimeiraExibicao();
    bool dadosObrigatoriosPreenchidos(bool completos);
    void aplicarPermissoes();
    void aplicarBancoCompartilhado();
    void iniciarPainelAvisos();
    void preencherClassesTerapeuticas();
    void preencherRegistrosEstoque();
    bool inventarioGravado();

    // Entries implemented here.
    void DadosEmpresaClick();
    void UsuariosClick();
    void AlteraSenhaClick();
    void BackupAutomaticoClick(int modo);
    void ReceitaBrancaClick();
    void PesquisarAposEnterClick(bool marcado);
    void ConfiguracaoDatasClick();
    void SuporteRemotoClick();
    void TemaClick(bool escuro);
    void SobreClick();
    void MovimentacaoClick(const std::function<void(bool somenteConsulta)>& abrir);

    data::TDatacliente& dm_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QMenu*> submenus_;
    QHash<QString, QAction*> acoes_;
    QHash<QString, QPushButton*> botoes_;
    QStringList ordemBotoes_;
    QFrame* barraBotoes_ = nullptr;
    QWidget* area_ = nullptr;
    QLabel* empresa_ = nullptr;
    QPointer<QFrame> painel_;
    QPointer<QFrame> subPainel_;
    QActionGroup* grupoBackup_ = nullptr;
    QActionGroup* grupoTema_ = nullptr;
    QHash<int, QLabel*> luzes_;
    Luz luz_ = Luz::Preto;
    QLabel* status_ = nullptr;
    QWidget* avisos_ = nullptr;
    QWidget* navegador_ = nullptr;
    QWebEngineProfile* perfil_ = nullptr;
    int fundos_ = 0;
    bool avisosAntesDoFundo_ = false;
    bool primeiraVez_ = true;
    bool exibido_ = false;
    bool fechando_ = false;
};

}  // namespace app
