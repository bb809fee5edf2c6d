/*
 * Builds and drives the shared half of a batch-movement dialog whose item vector lives in a
 * derived class. The constructor only creates the vertical body, and the derived window then calls
 * the `criar…` builders in its own tab order, followed by `ligar`, which dereferences every
 * button. The checked product kind drives the unit list, the stock search and whether a supplier
 * CNPJ is asked for. An item is read by `lerCamposItem` and checked through `aceito`; the derived
 * class then appends it. Each list row carries its vector index in a hidden column so "Excluir"
 * removes the right item, and `gravarItens` saves, clears and re-runs the search.
 */
#include "movements/FLancamentosLote.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/URegrasLotes.h"
#include "registries/FFornecedor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

// Only the body layout exists after this; every widget pointer stays null until its builder runs.
TLancamentosLote::TLancamentosLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                                   const QString& nome, const QString& titulo)
    : QDialog(pai), dm_(dm), sessao_(sessao), titulo_(titulo) {
    setObjectName(nome);
    PrepararJanela(this, titulo);
    corpo_ = new QVBoxLayout(this);
}

// When `transformacao` is null, `rbTransformacao_` stays null and only two kinds are offered.
QGroupBox* TLancamentosLote::criarTipos(QRadioButton** transformacao) {
    auto* tipos = new QGroupBox(QStringLiteral("Tipo do produto"), this);
    auto* lt = new QHBoxLayout(tipos);
    RbMedicamento = new QRadioButton(QStringLiteral("&Medicamento"), tipos);
    RbInsumo = new QRadioButton(QStringLiteral("&Insumo"), tipos);
    RbMedicamento->setObjectName(QStringLiteral("RbMedicamento"));
    RbInsumo->setObjectName(QStringLiteral("RbInsumo"));
    if (transformacao) {
        rbTransformacao_ = new QRadioButton(QStringLiteral("&Transformação"), tipos);
        rbTransformacao_->setObjectName(QStringLiteral("RbTransformacao"));
        *transformacao = rbTransformacao_;
    }
    auto* grupo = new QButtonGroup(this);
    // The list may hold a null third button, which is skipped.
    for (QRadioButton* r : {RbMedicamento, RbInsumo, rbTransformacao_}) {
        if (!r) continue;
        grupo->addButton(r);
        lt->addWidget(r);
    }
    lt->addStretch();
    // `setChecked` does not emit `buttonClicked`, so `TipoClick` does not run here.
    RbMedicamento->setChecked(true);
    connect(grupo, &QButtonGroup::buttonClicked, this, [this] { TipoClick(); });
    return tipos;
}

void TLancamentosLote::criarPesquisa(const QString& dica, OrigemEstoque origem) {
    // The search callbacks read `tipo()` on each call, so a change of kind affects the next search
    // without rebuilding anything.
    pesquisaEstoque_ = std::make_unique<PesquisaEstoque>(origem);
    Pesquisa = new TGradeEstoque(this, dica, sessao_.pesquisaAposEnter,
                                 [this](const QString& texto) { return pesquisaEstoque_->abrir(dm_, tipo(), texto); });
    Pesquisa->setDesatualizada([this] {
        try {
            return pesquisaEstoque_->desatualizada(dm_, tipo());
        } catch (const fb::Error&) {
            // A database error makes the "out of date" check answer false rather than throw into
            // the grid.
            return false;  // the search itself reports the failure
        }
    });
    corpo_->addWidget(Pesquisa, 2);
}

void TLancamentosLote::criarCamposItem(QGridLayout* grade, int coluna) {
    auto* lblQtd = new QLabel(QStringLiteral("&Quantidade"), this);
    EdtQuantidade = new QLineEdit(this);
    EdtQuantidade->setObjectName(QStringLiteral("EdtQuantidade"));
    // Up to 9 integer digits and, after a comma, up to 6 decimals, matching the 6 decimals of the
    // QUANTIDADE column. For example "12,5" is accepted and "12.5" is not; empty text also passes,
    // since every part is optional.
    EdtQuantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}(,\\d{0,6})?$")), EdtQuantidade));
    lblQtd->setBuddy(EdtQuantidade);
    auto* lblUnidade = new QLabel(QStringLiteral("&Unidade"), this);
    CbUnidade = new QComboBox(this);
    CbUnidade->setObjectName(QStringLiteral("CbUnidade"));
    lblUnidade->setBuddy(CbUnidade);
    LblFornecedor = new QLabel(QStringLiteral("CNPJ Fornecedor"), this);
    EdtCnpjFornecedor = new QLineEdit(this);
    EdtCnpjFornecedor->setObjectName(QStringLiteral("EdtCnpjFornecedor"));
    // The mask shows '_' for each empty position.
    EdtCnpjFornecedor->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    BtnFornecedor = new QPushButton(QStringLiteral("&Fornecedor..."), this);
    BtnFornecedor->setObjectName(QStringLiteral("BtnFornecedor"));
    BtnLancar = new QPushButton(QStringLiteral("&Lançar"), this);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    // Labels go in row 0 and fields in row 1, starting at `coluna`; with `coluna` 2, quantity is
    // in column 2 and "Lançar" in column 6.
    grade->addWidget(lblQtd, 0, coluna);
    grade->addWidget(EdtQuantidade, 1, coluna);
    grade->addWidget(lblUnidade, 0, coluna + 1);
    grade->addWidget(CbUnidade, 1, coluna + 1);
    grade->addWidget(LblFornecedor, 0, coluna + 2);
    grade->addWidget(EdtCnpjFornecedor, 1, coluna + 2);
    grade->addWidget(BtnFornecedor, 1, coluna + 3);
    grade->addWidget(BtnLancar, 1, coluna + 4);
}

QTableView* TLancamentosLote::criarLista(const QString& nome, const QStringList& colunas, const QStringList& titulos) {
    lista_ = new QTableView(this);
    lista_->setObjectName(nome);
    modelo_ = new GridModel(this);
    // The hidden IDX column sits right after the caller's columns; with 5 columns it is column 5.
    colunaIndice_ = int(colunas.size());
    modelo_->setColumns(colunas + QStringList{QStringLiteral("IDX")}, titulos + QStringList{QString()});
    modelo_->setDecimals(QStringLiteral("QUANTIDADE"), 6);
    attachGrid(lista_, modelo_);
    lista_->setColumnHidden(colunaIndice_, true);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->verticalHeader()->hide();
    lista_->setTabKeyNavigation(false);
    corpo_->addWidget(lista_, 1);
    return lista_;
}

QHBoxLayout* TLancamentosLote::criarBotoes(const QString& legendaGravar) {
    auto* botoes = new QHBoxLayout;
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnGravar = new QPushButton(legendaGravar, this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BtnExcluir);
    botoes->addWidget(BtnGravar);
    corpo_->addLayout(botoes);
    return botoes;
}

void TLancamentosLote::ligar(bool somenteConsulta) {
    // With auto-default off, Enter pressed in a field does not press whichever of these buttons
    // had focus last.
    for (QPushButton* b : {BtnFornecedor, BtnLancar, BtnExcluir, BtnGravar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Pesquisa, &TGradeEstoque::linhaMudou, this, [this] { LinhaMudou(); });
    connect(EdtQuantidade, &QLineEdit::editingFinished, this, [this] { QuantidadeSaida(); });
    connect(BtnFornecedor, &QPushButton::clicked, this, [this] { BtnFornecedorClick(); });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { BtnLancarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    // F12 calls the same handler as the "Gravar" button.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { BtnGravarClick(); });
    // In look-only mode the supplier button stays enabled, because choosing a supplier changes no
    // data.
    if (somenteConsulta)
        for (QPushButton* b : {BtnLancar, BtnExcluir, BtnGravar}) b->setEnabled(false);
}

// Chains consecutive pairs, so {a, b, c} gives setTabOrder(a, b) and then setTabOrder(b, c).
void TLancamentosLote::ordemTab(std::initializer_list<QWidget*> ordem) {
    QWidget* anterior = nullptr;
    for (QWidget* w : ordem) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    }
}

// Insumo is tested first, and Transformação only when that button exists; anything else counts as
// "M".
QString TLancamentosLote::tipo() const {
    if (RbInsumo->isChecked()) return QStringLiteral("I");
    if (rbTransformacao_ && rbTransformacao_->isChecked()) return QStringLiteral("T");
    return QStringLiteral("M");
}

// "M" gets Caixa and Frasco, and every other kind gets Grama, Mililitro and Unidade. After that
// the search learns the kind, and `LinhaMudou` re-decides whether the supplier field is shown.
void TLancamentosLote::TipoClick() {
    CbUnidade->clear();
    if (tipo() == QLatin1String("M"))
        CbUnidade->addItems({QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    else
        CbUnidade->addItems({QStringLiteral("Grama"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    Pesquisa->definirTipo(tipo());
    LinhaMudou();
}

void TLancamentosLote::LinhaMudou() {
    const auto linha = Pesquisa->atual();
    QString cnpj;
    // The supplier is looked up only for a raw-material row. After a database error the CNPJ stays
    // empty, so the field is shown and asked for.
    if (tipo() == QLatin1String("I") && linha) {
        try {
            cnpj = FornecedorDoLote(dm_, QStringLiteral("I"), linha->codigo, linha->lote);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, titulo_, e.message());
        }
    }
    EdtCnpjFornecedor->setText(cnpj);
    // The field is asked for only when the batch has no known supplier.
    const bool pedir = tipo() == QLatin1String("I") && cnpj.isEmpty();
    LblFornecedor->setVisible(pedir);
    EdtCnpjFornecedor->setVisible(pedir);
    BtnFornecedor->setVisible(pedir);
}

// Medicine quantities are passed through `QuantidadeDoTipo` and rewritten with no decimals. Text
// that does not parse is left untouched.
void TLancamentosLote::QuantidadeSaida() {
    if (tipo() != QLatin1String("M")) return;
    bool ok = false;
    const double q = TextoParaNumero(EdtQuantidade->text(), &ok);
    if (ok) EdtQuantidade->setText(NumeroParaTexto(QuantidadeDoTipo(QStringLiteral("M"), q), 0, false));
}

void TLancamentosLote::recusar(const QString& campo, const QString& mensagem) {
    Dialogs::instance().warning(this, titulo_, mensagem);
    focarCampo(campo);
}

void TLancamentosLote::BtnExcluirClick() {
    // This guard covers direct calls in look-only mode, where the button is disabled.
    if (!BtnExcluir->isEnabled()) return;
    if (quantidadeItens() == 0) {
        Dialogs::instance().warning(this, titulo_, QStringLiteral("Não existem registros a serem excluídos!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, titulo_, QStringLiteral("Confirma a exclusão?"))) return;
    const QModelIndex i = lista_->currentIndex();
    // With no current row, the first row is used.
    const int linha = i.isValid() ? i.row() : 0;
    // The item index comes from the hidden column, not the view row, and is bounds-checked before
    // removal.
    const int idx = modelo_->value(linha, colunaIndice_).toInt();
    if (idx >= 0 && static_cast<size_t>(idx) < quantidadeItens()) removerItem(static_cast<size_t>(idx));
    mostrarItens();
}

void TLancamentosLote::BtnFornecedorClick() {
    // Nothing changes when the chooser is cancelled. Only the digits of the chosen CNPJ are kept,
    // and the focus moves on to "Lançar".
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    if (!f) return;
    EdtCnpjFornecedor->setText(ExtraiNumero(f->cgc));
    BtnLancar->setFocus();
}

QDate TLancamentosLote::hojeOuRelogio() const {
    try {
        return dm_.DataServidor();
    } catch (const fb::Error&) {
        return QDate::currentDate();
    }
}

TLancamentosLote::CamposItem TLancamentosLote::lerCamposItem() {
    // Normalizing first makes the value read here equal to what the field then shows.
    QuantidadeSaida();
    const auto linha = Pesquisa->atual();
    CamposItem c;
    c.selecionado = linha.has_value();
    c.Tipo = tipo();
    bool ok = false;
    c.Quantidade = QuantidadeDoTipo(c.Tipo, TextoParaNumero(EdtQuantidade->text(), &ok));
    // Unparsable text counts as quantity 0.
    if (!ok) c.Quantidade = 0;
    c.UnidadeInsumo = UnidadeDaLegenda(CbUnidade->currentText());
    // A CNPJ is carried only for raw material; for other kinds it stays empty.
    c.CNPJFornecedor = c.Tipo == QLatin1String("I") ? ExtraiNumero(EdtCnpjFornecedor->text()) : QString();
    // Without a selected row the product fields stay empty and `selecionado` is false.
    if (linha) {
        c.CodigoProduto = linha->codigo;
        c.NomeProduto = linha->nome;
        c.RegistroMS = linha->registro;
        c.Lote = linha->lote;
        c.estoqueLote = linha->quantidade;
    }
    return c;
}

bool TLancamentosLote::aceito(const std::function<std::optional<Recusa>()>& validar) {
    std::optional<Recusa> r;
    try {
        // A database exception here means the check failed, not that it was refused, so no field
        // is focused.
        r = validar();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, titulo_, e.message());
        return false;
    }
    if (r) recusar(r->campo, r->mensagem);
    return !r;
}

void TLancamentosLote::lancado() {
    mostrarItens();
    reiniciarItem();
    Pesquisa->EdtPesquisa->setFocus();
}

void TLancamentosLote::gravarItens(const std::function<bool(QString*)>& gravar, const QString& sucesso) {
    QString erro;
    bool gravou = false;
    try {
        // `erro` is filled either by `gravar` itself or by the caught exception.
        gravou = gravar(&erro);
    } catch (const fb::Error& e) {
        erro = e.message();
    }
    // On failure nothing is cleared, so the launched items remain for another try.
    if (!gravou) {
        Dialogs::instance().error(this, titulo_, erro);
        return;
    }
    // `limpar` must run before `mostrarItens` so the list redraws empty. The search is re-run so
    // the stock grid reflects the saved movement.
    limpar();
    mostrarItens();
    reiniciarItem();
    Dialogs::instance().information(this, titulo_, sucesso);
    Pesquisa->Pesquisar();
    Pesquisa->EdtPesquisa->setFocus();
}

void TLancamentosLote::mostrarLinhas(QList<QVariantList> linhas) {
    // Each row gets its position appended as the IDX value that `BtnExcluirClick` reads back. The
    // last row is then selected; with 3 rows that is row 2.
    for (int i = 0; i < linhas.size(); ++i) linhas[i].append(i);
    modelo_->setRows(std::move(linhas));
    if (modelo_->rowCount() > 0) lista_->selectRow(modelo_->rowCount() - 1);
}

}  // namespace movements
