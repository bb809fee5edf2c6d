#pragma once
// "Cadastro de Usuários": users, their permissions, and the rule that someone stays administrator.

#include <QDialog>
#include <QVariant>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class GridModel;

namespace data {
class TDatacliente;
}

namespace app {

class TFuncionarios : public QDialog {
    Q_OBJECT
public:
    TFuncionarios(data::TDatacliente& dm, int codigoUsuarioLogado, bool pesquisaAposEnter, QWidget* parent = nullptr);

    bool editando() const { return editando_; }
    // Set on closing when the logged-in user no longer exists (the program must end).
    bool usuarioAtualApagado() const { return apagado_; }

    QLineEdit* campoNome() const { return nome_; }
    QCheckBox* permissao(const QString& coluna) const;
    QTableView* lista() const { return lista_; }
    GridModel* modelo() const { return modelo_; }
    QLineEdit* campoPesquisa() const { return pesquisa_; }
    QPushButton* botaoNovo() const { return novo_; }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    QPushButton* botaoExcluir() const { return excluir_; }
    // Moves the list to the user with this code; false when it is not listed.
    bool selecionar(int codigo);

    void BtnNovoClick();
    bool BtnGravarClick();
    void BtnCancelarClick();
    void BtnExcluirClick();
    void EdtPesquisaChange();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void carregarLista(const QString& filtro);
    void carregarLinha();
    void mudouCampo();
    void atualizarBotoes();

    data::TDatacliente& dm_;
    int logado_;
    bool aposEnter_;
    QLineEdit* nome_;
    std::vector<std::pair<QString, QCheckBox*>> permissoes_;
    QTableView* lista_;
    GridModel* modelo_;
    QLineEdit* pesquisa_;
    QPushButton* novo_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
    QPushButton* excluir_;
    bool editando_ = false;
    bool inserindo_ = false;
    QVariant codigo_;  // CODIGO of the row shown (null for a new row)
    QVariant senha_;   // its stored password
    bool apagado_ = false;
    bool fechando_ = false;
};

}  // namespace app
