/*
 * The buyer registry window: identity fields, an optional address group, and a selection mode
 * other screens use to pick a buyer. campos() and mostrar() convert between the widgets and a
 * Comprador. The neighbourhood, which has no widget, is held in bairro_ so it survives a
 * show-then-save round trip. In a shared database the name is read-only and creating or deleting
 * is refused. SelecionarComprador runs the window modally and reads back whichever buyer is
 * current when it closes.
 */
#include "registries/FCompradores.h"

#include "common/Janelas.h"
#include "data/Sessao.h"
#include "registries/FCadastroUtil.h"
#include "registries/URegrasPartes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace registries {

namespace {

// A length of 0 leaves the length unlimited. With `maiusculas`, typed text is uppercased and the
// cursor kept in place. setText does not emit textEdited, so the handler does not loop.
QLineEdit* campo(QWidget* pai, const char* nome, int tamanho, bool maiusculas = false) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0) e->setMaxLength(tamanho);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });
    return e;
}

// The single format used both to parse the birth date (campos, Validar) and to show it (mostrar).
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

}  // namespace

TCompradores::TCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Compradores"), sessao.pesquisaAposEnter, pai),
      dm_(dm),
      compartilhado_(sessao.bancoCompartilhado) {
    setObjectName(QStringLiteral("TCompradores"));
    auto* c = new QWidget(this);
    auto* v = new QVBoxLayout(c);
    auto* f = new QFormLayout;
    edtNome = campo(c, "edtNome", 60);
    // the ERP owns the buyers' names in a shared database
    edtNome->setReadOnly(compartilhado_);
    cmbTipoDocumento = new QComboBox(c);
    cmbTipoDocumento->setObjectName(QStringLiteral("cmbTipoDocumento"));
    cmbTipoDocumento->addItems(TiposDocumento());
    cmbOrgaoExpedidor = new QComboBox(c);
    cmbOrgaoExpedidor->setObjectName(QStringLiteral("cmbOrgaoExpedidor"));
    cmbOrgaoExpedidor->addItems(OrgaosExpedidores());
    edtNumeroDocumento = campo(c, "edtNumeroDocumento", 30);
    edtUfDocumento = campo(c, "edtUfDocumento", 2, true);
    edtNascimento = campo(c, "edtNascimento", 0);
    // With this mask, an empty field's text holds only separators and blanks. Validar strips these
    // before deciding the date was left empty.
    edtNascimento->setInputMask(QStringLiteral("00/00/0000;_"));
    cmbSexo = new QComboBox(c);
    cmbSexo->setObjectName(QStringLiteral("cmbSexo"));
    cmbSexo->addItems({QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    f->addRow(rotulo(QStringLiteral("N&ome"), edtNome, c), edtNome);
    f->addRow(rotulo(QStringLiteral("&Tipo Documento"), cmbTipoDocumento, c), cmbTipoDocumento);
    f->addRow(rotulo(QStringLiteral("Ó&rgão Expedidor"), cmbOrgaoExpedidor, c), cmbOrgaoExpedidor);
    f->addRow(rotulo(QStringLiteral("Número &Documento"), edtNumeroDocumento, c), edtNumeroDocumento);
    f->addRow(rotulo(QStringLiteral("&U.F. Doc."), edtUfDocumento, c), edtUfDocumento);
    f->addRow(rotulo(QStringLiteral("Nasc&imento"), edtNascimento, c), edtNascimento);
    f->addRow(rotulo(QStringLiteral("&Sexo"), cmbSexo, c), cmbSexo);
    v->addLayout(f);
    auto* grupo = new QGroupBox(QStringLiteral("Preechimento Opcional"), c);
    auto* g = new QFormLayout(grupo);
    edtEndereco = campo(grupo, "edtEndereco", 60);
    edtNumero = campo(grupo, "edtNumero", 9);
    // Accepts whole numbers up to nine digits, matching the field's length of 9.
    edtNumero->setValidator(new QIntValidator(0, 999999999, edtNumero));
    edtComplemento = campo(grupo, "edtComplemento", 30, true);
    edtCidade = campo(grupo, "edtCidade", 30);
    edtEstado = campo(grupo, "edtEstado", 2, true);
    edtCep = campo(grupo, "edtCep", 9);
    edtTelefone = campo(grupo, "edtTelefone", 15);
    g->addRow(rotulo(QStringLiteral("Endere&ço"), edtEndereco, grupo), edtEndereco);
    g->addRow(rotulo(QStringLiteral("Nú&mero"), edtNumero, grupo), edtNumero);
    g->addRow(rotulo(QStringLiteral("Comp&lemento"), edtComplemento, grupo), edtComplemento);
    g->addRow(rotulo(QStringLiteral("Cid&ade"), edtCidade, grupo), edtCidade);
    g->addRow(rotulo(QStringLiteral("Estado"), edtEstado, grupo), edtEstado);
    g->addRow(rotulo(QStringLiteral("CE&P"), edtCep, grupo), edtCep);
    g->addRow(rotulo(QStringLiteral("Tele&fone"), edtTelefone, grupo), edtTelefone);
    v->addWidget(grupo);
    MontarJanela(c, {"CODIGO", "NOME"}, {QStringLiteral("Código"), QStringLiteral("Nome")},
                 QStringLiteral("Digite o código ou nome do comprador"));
    ligarBotoes();
}

Comprador TCompradores::campos() const {
    Comprador c;
    // The key of the shown buyer. Salvar clears it on inclusion so the record is inserted.
    c.codigo = chaveAtual();
    c.nome = edtNome->text();
    c.tipoDocumento = cmbTipoDocumento->currentText();
    c.orgaoExpedidor = cmbOrgaoExpedidor->currentText();
    c.numeroDocumento = edtNumeroDocumento->text();
    c.ufDocumento = edtUfDocumento->text();
    // A blank or partial date parses to an invalid QDate. Validar has already refused the partial
    // case.
    c.nascimento = QDate::fromString(edtNascimento->text(), kFormatoData);
    c.sexo = SexoParaGravar(cmbSexo->currentText());
    c.endereco = edtEndereco->text();
    // An empty number is saved as null rather than 0.
    c.numero = edtNumero->text().isEmpty() ? QVariant() : QVariant(edtNumero->text().toInt());
    c.complemento = edtComplemento->text();
    c.cidade = edtCidade->text();
    c.estado = edtEstado->text();
    c.cep = edtCep->text();
    c.telefone = edtTelefone->text();
    // Carried over from the last mostrar(), since no field edits it.
    c.bairro = bairro_;
    return c;
}

void TCompradores::mostrar(const Comprador& c) {
    edtNome->setText(c.nome);
    // indexOf gives -1 for a value not in the list, which leaves the combo blank.
    cmbTipoDocumento->setCurrentIndex(static_cast<int>(TiposDocumento().indexOf(c.tipoDocumento)));
    cmbOrgaoExpedidor->setCurrentIndex(static_cast<int>(OrgaosExpedidores().indexOf(c.orgaoExpedidor)));
    edtNumeroDocumento->setText(c.numeroDocumento);
    edtUfDocumento->setText(c.ufDocumento);
    edtNascimento->setText(c.nascimento.isValid() ? c.nascimento.toString(kFormatoData) : QString());
    // An empty stored sex clears the combo. Otherwise the combo's caption is found through
    // LegendaSexo.
    cmbSexo->setCurrentIndex(c.sexo.isEmpty() ? -1 : cmbSexo->findText(LegendaSexo(c.sexo)));
    edtEndereco->setText(c.endereco);
    edtNumero->setText(c.numero.isNull() ? QString() : c.numero.toString());
    edtComplemento->setText(c.complemento);
    edtCidade->setText(c.cidade);
    edtEstado->setText(c.estado);
    edtCep->setText(c.cep);
    edtTelefone->setText(c.telefone);
    // Remembered for campos(), so saving keeps the stored neighbourhood.
    bairro_ = c.bairro;
}

QList<QVariantList> TCompradores::Listar(const QString& filtro) {
    return linhas(PesquisarCompradores(dm_, filtro), {"CODIGO", "NOME"});
}

void TCompradores::MostrarRegistro(const QVariant& chave) {
    // A null key or an unreadable buyer shows an empty Comprador, which clears the form.
    const auto c = chave.isNull() ? std::nullopt : LerComprador(dm_, chave);
    mostrar(c ? *c : Comprador{});
}

void TCompradores::NovoRegistro() {
    // A new record starts from the buyer that NovoComprador builds from EstadoFarmacia's result.
    mostrar(NovoComprador(EstadoFarmacia(dm_)));
}

std::optional<Recusa> TCompradores::Validar() {
    // a birth date typed in part is refused rather than stored as none
    const QString digitos = edtNascimento->text().remove(u'/').trimmed();
    // For example, "12/05/" leaves digits "1205" and fails to parse, so it is refused. An
    // untouched field leaves no digits and passes, and the buyer is saved without a birth date.
    if (!digitos.isEmpty() && !QDate::fromString(edtNascimento->text(), kFormatoData).isValid())
        return Recusa{QStringLiteral("edtNascimento"), QStringLiteral("Data de nascimento inválida!!!")};
    return std::nullopt;
}

std::optional<QVariant> TCompradores::Salvar(bool inclusao) {
    Comprador c = campos();
    if (inclusao) c.codigo = QVariant();
    // GravarComprador's result becomes the base's save result. Its exceptions are not caught here.
    return GravarComprador(dm_, c);
}

bool TCompradores::ExcluirRegistro(const QVariant& chave) {
    // Exceptions reach excluirClick, which shows them and skips the refresh.
    ExcluirComprador(dm_, chave);
    return true;
}

std::optional<Recusa> TCompradores::PodeIncluir() const {
    return PodeCriarOuExcluirComprador(compartilhado_);
}

std::optional<Recusa> TCompradores::PodeExcluir(const QVariant&) const {
    // Deleting follows the same rule as creating, whatever the key.
    return PodeCriarOuExcluirComprador(compartilhado_);
}

void AbrirCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TCompradores(p, dm, sessao); });
}

std::optional<Comprador> SelecionarComprador(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    TCompradores janela(pai, dm, sessao);
    // In selection mode, Enter on the list accepts the window.
    janela.setModoSelecao(true);
    janela.exec();
    // The result of exec() is not consulted; the record current at close is read back. No current
    // record gives nullopt.
    const QVariant chave = janela.chaveAtual();
    if (chave.isNull()) return std::nullopt;
    return LerComprador(dm, chave);
}

}  // namespace registries
