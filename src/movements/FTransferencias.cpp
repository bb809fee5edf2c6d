/*
 * Builds the transfer-invoice dialog on top of `TLancamentosLote`: a note group with destination
 * CNPJ, invoice number and two dates, the medicine/input type choice, a stock search, the item
 * entry fields and the items grid. Launching an item reads the entry fields, validates them
 * against the items already listed and against the exact batch stock on the transfer date, and
 * only then appends the item to `itens_`. Saving fills a `GravacaoTransferencia` from the note
 * fields, adds the server date and the minimum date, validates the whole list and writes every
 * item through `GravarTransferencia`. `limpar`, `reiniciarItem`, `mostrarItens` and `focarCampo`
 * are the hooks the base class calls for clearing, resetting entry fields, redrawing the grid and
 * moving focus.
 */
#include "movements/FTransferencias.h"

#include "common/Formatos.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/URegrasTransferencias.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

namespace {
// The object name is set so that `focarCampo` can locate the field through `findChild`.
QLineEdit* campoData(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Each `0` requires a digit, and `_` is shown for positions not yet typed.
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    return e;
}
}  // namespace

TTransfAnvisa::TTransfAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : TLancamentosLote(pai, dm, sessao, QStringLiteral("TTransfAnvisa"),
                       QStringLiteral("Cadastro de Transferências - SNGPC ANVISA")) {
    auto* nota = new QGroupBox(QStringLiteral("Nota de Transferência"), this);
    auto* ln = new QGridLayout(nota);
    EdtCnpjDestino = new QLineEdit(nota);
    EdtCnpjDestino->setObjectName(QStringLiteral("EdtCnpjDestino"));
    EdtCnpjDestino->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    EdtNumeroNota = new QLineEdit(nota);
    EdtNumeroNota->setObjectName(QStringLiteral("EdtNumeroNota"));
    EdtNumeroNota->setMaxLength(9);
    // Together with the 9-character limit, this validator accepts up to 9 characters of any kind
    // except '-', '.' and '/'.
    EdtNumeroNota->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^-./]{0,9}$")), EdtNumeroNota));
    EdtDataNota = campoData(nota, campos::DataNota);
    EdtDataTransferencia = campoData(nota, campos::DataTransferencia);
    const QList<QPair<QString, QWidget*>> cab = {{QStringLiteral("&CNPJ Destinatário"), EdtCnpjDestino},
                                                 {QStringLiteral("N° da &Nota"), EdtNumeroNota},
                                                 {QStringLiteral("&Data da Nota"), EdtDataNota},
                                                 {QStringLiteral("T&ransferência"), EdtDataTransferencia}};
    // Each label goes in row 0 and its field in row 1 of the same column. `setBuddy` makes the
    // label's `&` mnemonic move focus to that field.
    for (int c = 0; c < cab.size(); ++c) {
        auto* l = new QLabel(cab[c].first, nota);
        l->setBuddy(cab[c].second);
        ln->addWidget(l, 0, c);
        ln->addWidget(cab[c].second, 1, c);
    }
    corpo_->addWidget(nota);
    corpo_->addWidget(criarTipos());
    criarPesquisa(QStringLiteral("Digite o NÚMERO, NOME ou LOTE do medicamento ou insumo"),
                  OrigemEstoque::Transferencias);

    auto* entrada = new QGridLayout;
    criarCamposItem(entrada, 0);
    // The supplier CNPJ can only be filled by the lookup button, so the field takes neither typing
    // nor focus.
    EdtCnpjFornecedor->setReadOnly(true);
    EdtCnpjFornecedor->setFocusPolicy(Qt::NoFocus);
    corpo_->addLayout(entrada);

    GradeItens = criarLista(QStringLiteral("GradeItens"),
                            {QStringLiteral("REGISTRO"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                             QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADE")},
                            {QStringLiteral("Reg.MS/DCB"), QStringLiteral("Produto"), QStringLiteral("Lote"),
                             QStringLiteral("Quantidade"), QStringLiteral("Unidade")});
    criarBotoes(QStringLiteral("F12 - &Gravar a Nota de Transferência"));

    ordemTab({EdtCnpjDestino, EdtNumeroNota, EdtDataNota, EdtDataTransferencia, RbMedicamento, RbInsumo,
              Pesquisa->EdtPesquisa, Pesquisa->Grade, EdtQuantidade, CbUnidade, BtnFornecedor, BtnLancar, GradeItens,
              BtnExcluir, BtnGravar});
    // The search hands over to the quantity field.
    Pesquisa->setProximo(EdtQuantidade);
    ligar(somenteConsulta);
    // The supplier lookup is reached by Tab only while its CNPJ is still missing (Alt+F always).
    connect(EdtCnpjFornecedor, &QLineEdit::textChanged, this, [this] {
        // `ExtraiNumero` drops the mask characters, so a field showing only the empty mask counts
        // as missing.
        BtnFornecedor->setFocusPolicy(ExtraiNumero(EdtCnpjFornecedor->text()).isEmpty() ? Qt::StrongFocus
                                                                                        : Qt::ClickFocus);
    });

    // Both dates start on today's date. `limpar` leaves them untouched, so they survive from one
    // invoice to the next.
    const QDate hoje = hojeOuRelogio();
    EdtDataNota->setText(DataParaTexto(hoje));
    EdtDataTransferencia->setText(DataParaTexto(hoje));
    resize(900, 660);
    // Applies the initial type choice, the default entry values and the empty grid before the
    // first focus is set.
    TipoClick();
    reiniciarItem();
    mostrarItens();
    EdtCnpjDestino->setFocus();
}

void TTransfAnvisa::reiniciarItem() {
    // Each new item starts at quantity 1 with the first unit in the list.
    EdtQuantidade->setText(QStringLiteral("1"));
    CbUnidade->setCurrentIndex(0);
}

void TTransfAnvisa::limpar() {
    // Only the items, destination and invoice number are cleared. The dates keep their values.
    itens_.clear();
    EdtCnpjDestino->clear();
    EdtNumeroNota->clear();
}

void TTransfAnvisa::focarCampo(const QString& campo) {
    // The name `campos::Pesquisa` maps to the search edit inside `Pesquisa`, and any other name is
    // looked up among the dialog's children by object name. A missing or hidden widget leaves
    // focus where it is.
    QWidget* w = campo == QLatin1String(campos::Pesquisa) ? Pesquisa->EdtPesquisa : findChild<QWidget*>(campo);
    if (w && w->isVisible()) w->setFocus();
}

void TTransfAnvisa::BtnLancarClick() {
    // A disabled button makes the call a no-op, including when it is reached without a click.
    if (!BtnLancar->isEnabled()) return;
    const CamposItem c = lerCamposItem();
    LancamentoTransferencia l;
    l.selecionado = c.selecionado;
    l.estoqueLote = c.estoqueLote;
    // Both the typed text and its parsed date are passed, so validation can still see what was
    // typed when the text does not parse to a date.
    l.dataTransferenciaDigitada = EdtDataTransferencia->text();
    l.dataTransferencia = TextoParaData(EdtDataTransferencia->text());
    ItemTransferencia& i = l.item;
    copiarCampos(c, i);
    // The stock query is wrapped in a callback, so it runs only when the validator asks for it.
    const bool ok = aceito([&] {
        return ValidarLancamentoTransferencia(l, itens_, [&] {
            return dm_.AnalisaEstoqueExato(i.CodigoProduto, i.RegistroMS, l.dataTransferencia, i.Tipo, i.Lote);
        });
    });
    if (!ok) return;
    // The item is appended only after validation passes. A rejected item leaves `itens_`
    // unchanged.
    itens_.push_back(i);
    lancado();
}

void TTransfAnvisa::BtnGravarClick() {
    if (!BtnGravar->isEnabled()) return;
    GravacaoTransferencia g;
    g.nota.NumeroNota = EdtNumeroNota->text();
    g.nota.DataNota = TextoParaData(EdtDataNota->text());
    g.nota.DataTransferencia = TextoParaData(EdtDataTransferencia->text());
    g.nota.CNPJDestino = ExtraiNumero(EdtCnpjDestino->text());
    // Input mode is chosen when the current type is "I".
    g.modoInsumo = tipo() == QLatin1String("I");
    g.cnpjFornecedorEntrada = EdtCnpjFornecedor->text();
    // The server date and the minimum date are read inside the same `aceito` callback as the
    // validation.
    const bool ok = aceito([&] {
        g.hoje = dm_.DataServidor();
        g.dataMinima = dm_.DataMinima();
        return ValidarGravacaoTransferencia(g, itens_);
    });
    if (!ok) return;
    // The save counts as successful when `GravarTransferencia` returns a value.
    gravarItens([&](QString* erro) { return GravarTransferencia(dm_, g.nota, itens_, erro).has_value(); },
                QStringLiteral("Transferências cadastradas com sucesso!!!"));
}

void TTransfAnvisa::mostrarItens() {
    QList<QVariantList> linhas;
    // Registrations of medicines (type "M") are shown formatted. Registrations of other types are
    // shown as stored.
    for (const ItemTransferencia& i : itens_)
        linhas << QVariantList{i.Tipo == QLatin1String("M") ? FormataRegistroMS(i.RegistroMS) : i.RegistroMS,
                               i.NomeProduto, i.Lote, i.Quantidade, i.UnidadeInsumo};
    mostrarLinhas(std::move(linhas));
}

void AbrirTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    // `AbrirJanela` receives a factory, so the dialog is created with the parent it supplies.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TTransfAnvisa(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
