#pragma once
// "Importação do Inventário da Anvisa": drives ANVISA's SNGPC portal in an embedded browser with
// the pharmacist's credentials, checks that the portal allows the import, reads the inventory
// and replaces the program's inventory and stock with it (UImportaInventario).

#include "data/Sessao.h"
#include "inventory/URegrasImportaInventario.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace data {
class TDatacliente;
}

namespace inventory {

class PaginaPortal;

class TImportaInventario : public QDialog {
    Q_OBJECT
public:
    TImportaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao);
    ~TImportaInventario() override;

    // Runs after a successful import, before the success message (the main window's fields).
    std::function<void()> aoImportar;
    // The pause after each script that changes the portal's pages, and before the steps start.
    int PausaMs = 1000;
    int PausaInicioMs = 2000;
    // How long a frame navigation or a script may take before the wait gives up on it.
    int LimiteEsperaMs = 30000;
    // Completed frame navigations from the home page to the company choice, the user's login included.
    static constexpr int NavegacoesAteEmpresa = 10;
    // The portal's address (Servicos/PortalSNGPC); pages are relative to it.
    QUrl EnderecoPortal;

    int passo = 0;
    int IndiceFrame = 0;
    bool Processando = false;
    bool Interromper = false;
    QStringList RetornoScript;
    QDate dataarquivoparado;
    QString dataarquivoparadostr;
    QDate dataatualinventario;
    QString unidade;

    QStackedWidget* Paginas = nullptr;
    QWebEngineView* WebBrowser = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QLabel* LblGeral = nullptr;
    QProgressBar* PbGeral = nullptr;
    QLabel* LblItens = nullptr;
    QProgressBar* PbItens = nullptr;
    QPushButton* BtnImportar = nullptr;

    bool importado() const { return importado_; }
    // The steps ran to their end (success, refusal or failure) and the window is idle again.
    bool concluido() const { return concluido_; }

    void BtnImportarClick();
    void PreencherEmaileSenha();
    void SelecionarEmpresa();
    void VerificarStatusTransmissao();
    void VerificarDataUltimoArquivoEnviado();
    void AcessarInventario();
    void ImportarInventario();

    void reject() override;

signals:
    void interrompido();

private:
    void CarregamentoConcluido(bool ok);
    void FrameCarregado();
    void ExecutarPassos();
    // Runs a script in the page and waits for its value, keeping the window responsive.
    QVariant ExecutarScript(const QString& script);
    // The pause, then until the frame navigations started meanwhile have completed.
    void Esperar(int ms);
    void Aguardar(int ms);
    void Registrar(const QString& linha);
    void Parar(const QString& mensagem, bool fecharJanela = false);
    // The portal's message on the company form, or the script's "... not found".
    QString MensagemEmpresa();
    QString TextoFrame(const char* frame);
    QString HtmlFrame(const char* frame);
    void NavegarFrameDireito(const QString& pagina);
    QString pasta() const;

    data::TDatacliente& dm_;
    data::Sessao sessao_;
    QWebEngineProfile* perfil_ = nullptr;
    PaginaPortal* pagina_ = nullptr;
    std::vector<ClassePortal> classes_;
    int navegacoesPendentes_ = 0;
    bool automacaoIniciada_ = false;
    bool fecharAoTerminar_ = false;
    bool importado_ = false;
    bool concluido_ = false;
};

// Opens the window modally over the backdrop; true when the inventory was imported.
bool AbrirImportaInventario(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                            const std::function<void()>& aoImportar = {});

}  // namespace inventory
