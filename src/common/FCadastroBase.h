#pragma once
// The base of every registry window: one record edited at a time with "Novo", "Gravar",
// "Cancelar" and "Excluir", a list of the records with a search box, and the save question when
// the window closes while a record is being edited.
//
// A registry window builds its fields on a QWidget, hands it to MontarJanela and implements the
// hooks; the base owns the edit state, the buttons, the list, the search and the closing:
//
//     class TLaboratorios : public TCadastroBase {
//     public:
//         TLaboratorios(data::TDatacliente& dm, const data::Sessao& s, QWidget* pai)
//             : TCadastroBase(QStringLiteral("Cadastro de Laboratórios e Fabricantes"), s.pesquisaAposEnter, pai),
//               dm_(dm) {
//             auto* campos = new QWidget(this);
//             ...  // QLineEdit "edtNome" and the other fields, on `campos`
//             MontarJanela(campos, {"CODIGO", "NOME"}, {"Código", "Nome"},
//                          QStringLiteral("Digite o código ou nome do laboratório"));
//         }
//     protected:
//         QList<QVariantList> Listar(const QString& filtro) override;  // U<Nome>::Pesquisar
//         void MostrarRegistro(const QVariant& chave) override;         // U<Nome>::Ler -> fields
//         void NovoRegistro() override;                                 // defaults of a new record
//         std::optional<Recusa> Validar() override;                     // URegras<Nome>::Validar
//         std::optional<QVariant> Salvar(bool inclusao) override;       // U<Nome>::Gravar
//         bool ExcluirRegistro(const QVariant& chave) override;         // U<Nome>::Excluir
//     };
//
// Column 0 of the listed rows is the record's key. Any change typed into a field of `campos`
// starts an edit (Alteração of the shown record, or Inclusão when none is shown). Enter moves
// from field to field and the chain ends on "Gravar"; Enter on a button presses it; Esc closes.

#include "common/Recusa.h"

#include <QDialog>
#include <QList>
#include <QVariant>
#include <functional>
#include <optional>

class GridModel;
class QLineEdit;
class QPushButton;
class QTableView;

class TCadastroBase : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Consulta, Inclusao, Alteracao };

    TCadastroBase(const QString& titulo, bool pesquisaAposEnter, QWidget* parent = nullptr);

    Estado estado() const { return estado_; }
    bool editando() const { return estado_ != Estado::Consulta; }
    // Key of the record shown (null when none is, or while a new one is typed).
    QVariant chaveAtual() const { return chave_; }

    QPushButton* botaoNovo() const { return novo_; }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    QPushButton* botaoExcluir() const { return excluir_; }
    QLineEdit* campoPesquisa() const { return pesquisa_; }
    QTableView* lista() const { return lista_; }
    GridModel* modelo() const { return modelo_; }

    // Moves the list to the record with this key (and shows it); false when it is not listed.
    bool selecionar(const QVariant& chave);

    void BtnNovoClick();
    // Validates and saves; false when refused or failed (the record stays in edit with its fields).
    bool BtnGravarClick();
    void BtnCancelarClick();
    void BtnExcluirClick();
    // Lists the records matching the search box.
    void Pesquisar();

protected:
    // Lays the window out: the fields, the buttons, the search box and the list.
    void MontarJanela(QWidget* campos, const QStringList& colunas, const QStringList& titulos,
                      const QString& textoPesquisa);
    // Rows for the list (column 0 the key), filtered by the search text.
    virtual QList<QVariantList> Listar(const QString& filtro) = 0;
    // The same rows read on demand, for long lists; by default all the rows of Listar at once.
    virtual std::function<bool(QList<QVariantList>&, int)> ListarParcial(const QString& filtro);
    // Shows the record with this key in the fields; a null key clears them.
    virtual void MostrarRegistro(const QVariant& chave) = 0;
    // Fills the fields of a new record.
    virtual void NovoRegistro() = 0;
    // The first refusal of the record in the fields, if any.
    virtual std::optional<Recusa> Validar() { return std::nullopt; }
    // Saves the record; returns its key, or nothing when it was not saved (the hook has shown why).
    virtual std::optional<QVariant> Salvar(bool inclusao) = 0;
    // Deletes the record (after the question); false when it was not deleted (the hook has shown why).
    virtual bool ExcluirRegistro(const QVariant& chave) = 0;
    // The widget to focus for a refusal; by default the child whose object name is `campo`, or
    // `campo` after "edt", "chk" or "cmb" (letter case ignored).
    virtual QWidget* widgetDoCampo(const QString& campo) const;
    // Runs once when the window closes, after the save question.
    virtual void AoFechar() {}

    // To be called by fields the base cannot watch by itself (it watches line edits, check boxes,
    // radio buttons, combo boxes, spin boxes, date edits and plain text edits inside `campos`).
    void CampoAlterado();
    // Shows a message through Dialogs with the window's caption.
    void mostrarErro(const QString& texto);

    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setEstado(Estado e);
    void mostrarAtual();
    void observarCampos(QWidget* campos);

    QString titulo_;
    bool aposEnter_;
    Estado estado_ = Estado::Consulta;
    QVariant chave_;
    bool carregando_ = false;
    bool fechando_ = false;
    QWidget* campos_ = nullptr;
    QPushButton* novo_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
    QPushButton* excluir_;
    QLineEdit* pesquisa_;
    QTableView* lista_;
    GridModel* modelo_;
};
