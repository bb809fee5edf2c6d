/*
 * Builds the prescriber registry window on the shared registry base: a form with name,
 * professional council, council state and registration number, over a list of code and name. The
 * overrides give the base its steps: Listar fills the list from PesquisarPrescritores,
 * MostrarRegistro loads the fields for a key or clears them for a null key, Salvar writes the
 * fields through GravarPrescritor and hands back the stored code, and ExcluirRegistro deletes. The
 * window is either opened plainly through AbrirJanela or run modally in selection mode, where the
 * key left current on close is read back as a Prescritor.
 */
#include "registries/FPrescritores.h"

#include "common/Janelas.h"
#include "data/Sessao.h"
#include "registries/FCadastroUtil.h"
#include "registries/URegrasPartes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace registries {

TPrescritores::TPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Prescritores"), sessao.pesquisaAposEnter, pai), dm_(dm) {
    setObjectName(QStringLiteral("TPrescritores"));
    auto* campos = new QWidget(this);
    auto* f = new QFormLayout(campos);
    edtNome = new QLineEdit(campos);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    cmbConselho = new QComboBox(campos);
    cmbConselho->setObjectName(QStringLiteral("cmbConselho"));
    cmbConselho->addItems(Conselhos());
    edtEstado = new QLineEdit(campos);
    edtEstado->setObjectName(QStringLiteral("edtEstado"));
    edtEstado->setMaxLength(2);
    // Upper-cases the state as it is typed; setText moves the cursor to the end, so the position
    // is saved first and put back, letting a letter typed in the middle stay in place. textEdited
    // fires only on user edits, not on this setText, so the handler does not call itself again.
    connect(edtEstado, &QLineEdit::textEdited, edtEstado, [e = edtEstado](const QString& t) {
        const int p = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(p);
    });
    edtRegistro = new QLineEdit(campos);
    edtRegistro->setObjectName(QStringLiteral("edtRegistro"));
    edtRegistro->setMaxLength(30);
    f->addRow(rotulo(QStringLiteral("N&ome"), edtNome, campos), edtNome);
    f->addRow(rotulo(QStringLiteral("Conse&lho Profissional"), cmbConselho, campos), cmbConselho);
    f->addRow(rotulo(QStringLiteral("&U.F. do Conselho"), edtEstado, campos), edtEstado);
    f->addRow(rotulo(QStringLiteral("Nú&mero do Registro"), edtRegistro, campos), edtRegistro);
    // The list columns CODIGO and NOME must match the ones Listar takes from the search rows, so
    // the list shows code then name.
    MontarJanela(campos, {"CODIGO", "NOME"}, {QStringLiteral("Código"), QStringLiteral("Nome")},
                 QStringLiteral("Digite o código ou nome do Prescritor"));
    ligarBotoes();
}

QList<QVariantList> TPrescritores::Listar(const QString& filtro) {
    // The column names here pick code and name out of the wider rows that PesquisarPrescritores
    // returns.
    return linhas(PesquisarPrescritores(dm_, filtro), {"CODIGO", "NOME"});
}

void TPrescritores::MostrarRegistro(const QVariant& chave) {
    // A null key means a new record, so nothing is read and every field is cleared; a key whose
    // row is gone also gives nullopt and clears the form.
    const auto p = chave.isNull() ? std::nullopt : LerPrescritor(dm_, chave);
    edtNome->setText(p ? p->nome : QString());
    // The combo index is the stored council's position in Conselhos(); a council not in that list
    // gives -1, which leaves the combo with nothing selected.
    cmbConselho->setCurrentIndex(p ? static_cast<int>(Conselhos().indexOf(p->conselho)) : -1);
    edtEstado->setText(p ? p->estado : QString());
    edtRegistro->setText(p ? p->registro : QString());
}

void TPrescritores::NovoRegistro() {
    MostrarRegistro(QVariant());
}

std::optional<QVariant> TPrescritores::Salvar(bool inclusao) {
    // On inclusion the key is null, so GravarPrescritor takes a new code; otherwise the current
    // key updates that row.
    return GravarPrescritor(dm_, {inclusao ? QVariant() : chaveAtual(), edtNome->text(), cmbConselho->currentText(),
                                  edtEstado->text(), edtRegistro->text()});
}

bool TPrescritores::ExcluirRegistro(const QVariant& chave) {
    // Reports success once the delete call returns.
    ExcluirPrescritor(dm_, chave);
    return true;
}

void AbrirPrescritores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TPrescritores(p, dm, sessao); });
}

std::optional<Prescritor> SelecionarPrescritor(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    TPrescritores janela(pai, dm, sessao);
    janela.setModoSelecao(true);
    janela.exec();
    // The key current when the list was closed; null means the user chose nothing. It is read
    // again so a row deleted meanwhile gives nullopt.
    const QVariant chave = janela.chaveAtual();
    if (chave.isNull()) return std::nullopt;
    return LerPrescritor(dm, chave);
}

}  // namespace registries
