// The option windows of the book and the listing reports, and the Abrir functions.
#include "reports/FRelatorios.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/Janelas.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "reports/Relatorios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// A group box of radio buttons (ids in order from 0), the first checked.
QButtonGroup* opcoes(QWidget* pai, QVBoxLayout* lay, const QString& titulo, const QStringList& textos,
                     const QString& nome, bool horizontal = true) {
    // Each radio button gets id i, in the order of textos, and an object name such as "rbTipo1".
    // Checking button 0 means checkedId() is never -1 for a non-empty list, which the preparar
    // methods rely on when they index arrays and strings with it.
    auto* gb = new QGroupBox(titulo, pai);
    QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(gb)) : new QVBoxLayout(gb);
    auto* g = new QButtonGroup(pai);
    for (int i = 0; i < textos.size(); ++i) {
        auto* rb = new QRadioButton(textos[i], gb);
        rb->setObjectName(QStringLiteral("rb%1%2").arg(nome).arg(i));
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    g->button(0)->setChecked(true);
    lay->addWidget(gb);
    return g;
}

// Shown by AbrirRelEstoqueAnvisa instead of opening the stock window.
const QString kInventarioPendente = QStringLiteral(
    "O relatório de estoque estará disponível somente após a confirmação do inventário!!! Para tirar um relatório "
    "de estoque acesse o menu INVENTÁRIO / CADASTRO DE INVENTÁRIO e clique no botão IMPRIMIR INVENTÁRIO!!!");

}  // namespace

// --- common ---------------------------------------------------------------------------------

TJanelaOpcoes::TJanelaOpcoes(data::TDatacliente& dm, const QString& titulo, QWidget* parent)
    : QDialog(parent), dm_(dm), titulo_(titulo) {}

// Creates the button and stores it in gerar_, which BtnGerarClick disables and re-enables. A
// window that never calls this leaves gerar_ null.
QPushButton* TJanelaOpcoes::botaoGerar() {
    gerar_ = new QPushButton(QStringLiteral("Gerar &Relatório"), this);
    gerar_->setObjectName(QStringLiteral("btnGerar"));
    connect(gerar_, &QPushButton::clicked, this, [this] { BtnGerarClick(); });
    return gerar_;
}

// The mask takes DD/MM/YYYY; the initial text is d formatted by DataParaTexto.
QLineEdit* TJanelaOpcoes::campoData(const QString& nome, const QDate& d) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    e->setText(DataParaTexto(d));
    return e;
}

// The new edits are handed back through the reference parameters, which the subclasses bind to
// their own de_ and ate_ members.
void TJanelaOpcoes::grupoPeriodo(QBoxLayout* lay, const QString& titulo, const QDate& de0, const QDate& ate0,
                                 QLineEdit*& de, QLineEdit*& ate) {
    auto* gp = new QGroupBox(titulo, this);
    auto* lp = new QHBoxLayout(gp);
    de = campoData(QStringLiteral("edtDe"), de0);
    ate = campoData(QStringLiteral("edtAte"), ate0);
    lp->addWidget(new QLabel(QStringLiteral("De"), gp));
    lp->addWidget(de);
    lp->addWidget(new QLabel(QStringLiteral("até"), gp));
    lp->addWidget(ate);
    lay->addWidget(gp);
}

// On an invalid date it shows the message and moves focus to the field before returning. Callers
// return false at once, so no report is built and the focus stays there.
QDate TJanelaOpcoes::lerData(QLineEdit* campo) {
    const QDate d = TextoParaData(campo->text());
    if (!d.isValid()) {
        Dialogs::instance().error(this, titulo_, QStringLiteral("'%1' não é uma data válida").arg(campo->text()));
        campo->setFocus();
    }
    return d;
}

// The subclass's preparar fills r, and the preview opens only when it returns true. A
// RecusaRelatorio is caught before the general handler and shown as a warning with its own
// message; any other exception is shown as an error.
void TJanelaOpcoes::BtnGerarClick() {
    gerar_->setEnabled(false);
    bool pronto = false;  // an invalid option keeps the focus its message put on the field
    try {
        Relatorio r;
        pronto = preparar(r);
        if (pronto) Visualizar(this, r);
    } catch (const RecusaRelatorio& e) {
        Dialogs::instance().warning(this, titulo_, e.mensagem);
        pronto = true;
    } catch (const std::exception& e) {
        Dialogs::instance().error(this, titulo_, QString::fromUtf8(e.what()));
        pronto = true;
    }
    gerar_->setEnabled(true);
    if (pronto) gerar_->setFocus();
}

// --- book -----------------------------------------------------------------------------------

TFrmLivro::TFrmLivro(data::TDatacliente& dm, QWidget* parent)
    : TJanelaOpcoes(dm, QStringLiteral("Livro de Registro"), parent) {
    setObjectName(QStringLiteral("TFrmLivro"));
    auto* lay = new QVBoxLayout(this);
    const QDate hoje = dm.DataServidor();
    grupoPeriodo(lay, QStringLiteral("Período de apuração"), hoje, hoje, de_, ate_);
    tipo_ = opcoes(this, lay, QStringLiteral("Tipo"), {QStringLiteral("&Medicamentos"), QStringLiteral("&Insumos")},
                   QStringLiteral("Tipo"));
    classe_ = opcoes(this, lay, QStringLiteral("Classe Terapêutica"),
                     {QStringLiteral("&Todas"), QStringLiteral("&Controlados"), QStringLiteral("&Antimicrobianos")},
                     QStringLiteral("Classe"));
    auto* gc = new QGroupBox(QStringLiteral("Configuração do Relatório"), this);
    auto* lc = new QVBoxLayout(gc);
    pagina_ = new QCheckBox(QStringLiteral("Mudar de &Página no final de cada medicamento ou insumo"), gc);
    pagina_->setObjectName(QStringLiteral("chkPaginaPorProduto"));
    lotes_ = new QCheckBox(QStringLiteral("&Exibir movimentações separadas por lote"), gc);
    lotes_->setObjectName(QStringLiteral("chkLotes"));
    lc->addWidget(pagina_);
    lc->addWidget(lotes_);
    lay->addWidget(gc);
    lay->addWidget(botaoGerar(), 0, Qt::AlignRight);
    PrepararJanela(this, titulo_);
}

bool TFrmLivro::preparar(Relatorio& r) {
    OpcoesLivro o;
    o.de = lerData(de_);
    if (!o.de.isValid()) return false;
    o.ate = lerData(ate_);
    if (!o.ate.isValid()) return false;
    // Button id 1 (Insumos) gives 'I'; anything else gives 'M'.
    o.tipo = tipo_->checkedId() == 1 ? QLatin1Char('I') : QLatin1Char('M');
    // The button id indexes "TAC": Todas → 'T', Controlados → 'A', Antimicrobianos → 'C'. For
    // example, checkedId 1 stores 'A'.
    o.classeExcluida = QStringLiteral("TAC").at(classe_->checkedId());
    o.paginaPorProduto = pagina_->isChecked();
    o.lotes = lotes_->isChecked();
    r = PrepararLivro(dm_, o);
    return true;
}

// --- movements ------------------------------------------------------------------------------

TRelMovimentacao::TRelMovimentacao(data::TDatacliente& dm, QWidget* parent)
    : TJanelaOpcoes(dm, QStringLiteral("Relatório de Movimentações"), parent) {
    setObjectName(QStringLiteral("TRelMovimentacao"));
    auto* lay = new QVBoxLayout(this);
    const QDate hoje = dm.DataServidor();
    grupoPeriodo(lay, QStringLiteral("Período de Apuração"), hoje, hoje, de_, ate_);
    movimento_ = opcoes(this, lay, QStringLiteral("Tipo de Movimentação"),
                        {QStringLiteral("&Entradas"), QStringLiteral("&Saídas"), QStringLiteral("&Perdas"),
                         QStringLiteral("T&ransferências")},
                        QStringLiteral("Movimento"));
    tipo_ = opcoes(this, lay, QStringLiteral("Tipo de Produto"),
                   {QStringLiteral("&Medicamentos"), QStringLiteral("&Insumos"), QStringLiteral("Trans&formados")},
                   QStringLiteral("Tipo"));
    classe_ = opcoes(this, lay, QStringLiteral("Classe Terapêutica"),
                     {QStringLiteral("&Todas"), QStringLiteral("&Controlados"), QStringLiteral("&Antimicrobianos")},
                     QStringLiteral("Classe"));
    auto* ln = new QHBoxLayout;
    somenteNota_ = new QCheckBox(QStringLiteral("Exibir somente a &nota n°"), this);
    somenteNota_->setObjectName(QStringLiteral("chkSomenteNota"));
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("edtNumero"));
    numero_->setMaxLength(20);
    numero_->setEnabled(false);
    // The note or prescription number can be typed only while the checkbox is checked.
    connect(somenteNota_, &QCheckBox::toggled, numero_, &QLineEdit::setEnabled);
    // idToggled fires for the button turned off as well as the one turned on. Reading checkedId()
    // instead of the arguments gives the new selection, so only Saídas (id 1) shows the "receita"
    // label.
    connect(movimento_, &QButtonGroup::idToggled, this, [this](int, bool) {
        somenteNota_->setText(movimento_->checkedId() == 1 ? QStringLiteral("Exibir somente a &receita n°")
                                                           : QStringLiteral("Exibir somente a &nota n°"));
    });
    ln->addWidget(somenteNota_);
    ln->addWidget(numero_);
    lay->addLayout(ln);
    lay->addWidget(botaoGerar(), 0, Qt::AlignRight);
    PrepararJanela(this, titulo_);
}

bool TRelMovimentacao::preparar(Relatorio& r) {
    OpcoesMovimentacao o;
    o.de = lerData(de_);
    if (!o.de.isValid()) return false;
    o.ate = lerData(ate_);
    if (!o.ate.isValid()) return false;
    // The array order must match the order of the buttons, because checkedId() indexes it
    // directly.
    const Movimento movs[] = {Movimento::Entradas, Movimento::Saidas, Movimento::Perdas, Movimento::Transferencias};
    o.movimento = movs[movimento_->checkedId()];
    // Id 2 (Transformados) maps to 'T', alongside 'M' and 'I'.
    o.tipo = QStringLiteral("MIT").at(tipo_->checkedId());
    o.classeExcluida = QStringLiteral("TAC").at(classe_->checkedId());
    // The number is sent only when the checkbox is checked; otherwise o.numero keeps its default.
    if (somenteNota_->isChecked()) o.numero = numero_->text();
    r = PrepararMovimentacao(dm_, o);
    return true;
}

// --- stock ----------------------------------------------------------------------------------

TRelEstoqueAnvisa::TRelEstoqueAnvisa(data::TDatacliente& dm, QWidget* parent)
    : TJanelaOpcoes(dm, QStringLiteral("Relatório de Estoque"), parent) {
    setObjectName(QStringLiteral("TRelEstoqueAnvisa"));
    auto* lay = new QVBoxLayout(this);
    tipo_ = opcoes(this, lay, QStringLiteral("Tipo"), {QStringLiteral("&Medicamentos"), QStringLiteral("&Insumos")},
                   QStringLiteral("Tipo"));
    auto* ga = new QGroupBox(QStringLiteral("Tipo de Apuração"), this);
    auto* la = new QVBoxLayout(ga);
    apuracao_ = new QButtonGroup(this);
    auto* atual = new QRadioButton(QStringLiteral("Posição do &Estoque Atual"), ga);
    atual->setObjectName(QStringLiteral("rbEstoqueAtual"));
    auto* naData = new QRadioButton(QStringLiteral("Posição do estoque na &data de"), ga);
    naData->setObjectName(QStringLiteral("rbEstoqueNaData"));
    apuracao_->addButton(atual, 0);
    apuracao_->addButton(naData, 1);
    atual->setChecked(true);
    data_ = campoData(QStringLiteral("edtData"), dm.DataServidor());
    data_->setEnabled(false);
    connect(naData, &QRadioButton::toggled, data_, &QLineEdit::setEnabled);
    auto* ld = new QHBoxLayout;
    ld->addWidget(naData);
    ld->addWidget(data_);
    la->addWidget(atual);
    la->addLayout(ld);
    lay->addWidget(ga);
    // This window lists the classes in a different order from the book and movement windows, and
    // checks Todas (id 2) in place of opcoes' first button.
    classe_ = opcoes(this, lay, QStringLiteral("Classe Terapêutica"),
                     {QStringLiteral("&Controlados"), QStringLiteral("&Antimicrobianos"), QStringLiteral("&Todas")},
                     QStringLiteral("Classe"));
    classe_->button(2)->setChecked(true);
    lay->addWidget(botaoGerar(), 0, Qt::AlignRight);
    PrepararJanela(this, titulo_);
}

bool TRelEstoqueAnvisa::preparar(Relatorio& r) {
    OpcoesEstoque o;
    o.tipo = tipo_->checkedId() == 1 ? QLatin1Char('I') : QLatin1Char('M');
    // The date is read and validated only for "na data"; for the current stock o.data keeps its
    // default.
    if (apuracao_->checkedId() == 1) {
        const QDate d = lerData(data_);
        if (!d.isValid()) return false;
        o.data = d;
    }
    // Here the id maps to the class chosen: 0 → 'C', 1 → 'A', 2 → 'T'. This is a different mapping
    // from the "TAC" string the book and movement windows use.
    o.classe = QStringLiteral("CAT").at(classe_->checkedId());
    r = PrepararEstoque(dm_, o);
    return true;
}

// --- expiry ---------------------------------------------------------------------------------

TVencLotes::TVencLotes(data::TDatacliente& dm, QWidget* parent)
    : TJanelaOpcoes(dm, QStringLiteral("Vencimento de Lotes"), parent) {
    setObjectName(QStringLiteral("TVencLotes"));
    auto* lay = new QVBoxLayout(this);
    tipo_ = opcoes(this, lay, QStringLiteral("Tipo de Produto"),
                   {QStringLiteral("&Medicamento"), QStringLiteral("&Insumo")}, QStringLiteral("Tipo"));
    const QDate hoje = dm.DataServidor();
    // The default range runs from the server's date to one month later.
    grupoPeriodo(lay, QStringLiteral("Período de Apuração"), hoje, hoje.addMonths(1), de_, ate_);
    ordem_ = opcoes(this, lay, QStringLiteral("Ordem do Relatório"),
                    {QStringLiteral("&Código"), QStringLiteral("&Produto"), QStringLiteral("&Vencimento")},
                    QStringLiteral("Ordem"));
    auto* go = new QGroupBox(QStringLiteral("Outras Configurações"), this);
    auto* lo = new QVBoxLayout(go);
    semZerados_ = new QCheckBox(QStringLiteral("&Não exibir produtos com estoque zerado"), go);
    semZerados_->setObjectName(QStringLiteral("chkSemZerados"));
    lo->addWidget(semZerados_);
    lay->addWidget(go);
    lay->addWidget(botaoGerar(), 0, Qt::AlignRight);
    PrepararJanela(this, titulo_);
}

bool TVencLotes::preparar(Relatorio& r) {
    OpcoesVencimento o;
    o.tipo = tipo_->checkedId() == 1 ? QLatin1Char('I') : QLatin1Char('M');
    o.de = lerData(de_);
    if (!o.de.isValid()) return false;
    o.ate = lerData(ate_);
    if (!o.ate.isValid()) return false;
    // The order of this array must match the three Ordem buttons.
    const OrdemVencimento ordens[] = {OrdemVencimento::Codigo, OrdemVencimento::Produto, OrdemVencimento::Vencimento};
    o.ordem = ordens[ordem_->checkedId()];
    o.semZerados = semZerados_->isChecked();
    r = PrepararVencimentos(dm_, o);
    return true;
}

// --- buyers ---------------------------------------------------------------------------------

TRelCompradores::TRelCompradores(data::TDatacliente& dm, QWidget* parent)
    : TJanelaOpcoes(dm, QStringLiteral("Relatório de Compradores"), parent) {
    setObjectName(QStringLiteral("TRelCompradores"));
    auto* lay = new QVBoxLayout(this);
    ordem_ = opcoes(this, lay, QStringLiteral("Ordem do Relatório"),
                    {QStringLiteral("&Código do Comprador"), QStringLiteral("&Nome do Comprador")},
                    QStringLiteral("Ordem"), false);
    lay->addWidget(botaoGerar(), 0, Qt::AlignRight);
    PrepararJanela(this, titulo_);
}

bool TRelCompradores::preparar(Relatorio& r) {
    // true when "Nome do Comprador" (id 1) is chosen.
    r = PrepararCompradores(dm_, ordem_->checkedId() == 1);
    return true;
}

// --- opening ----------------------------------------------------------------------------------

namespace {

// Hands AbrirJanela a factory that builds window T with dm and whatever parent AbrirJanela passes
// in.
template <class T>
void abrir(QWidget* pai, data::TDatacliente& dm) {
    AbrirJanela(pai, [&dm](QWidget* fundo) -> QDialog* { return new T(dm, fundo); });
}

}  // namespace

// None of the Abrir functions use the session argument; each only opens its window.
void AbrirBSPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TBSPO>(pai, dm);
}
void AbrirBMPO(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TBMPO>(pai, dm);
}
void AbrirRMNRA(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TRMNRA>(pai, dm);
}
void AbrirRMNRB(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TRMNRB>(pai, dm);
}
void AbrirLivro(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TFrmLivro>(pai, dm);
}
void AbrirRelMovimentacao(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TRelMovimentacao>(pai, dm);
}
void AbrirRelEstoqueAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    // The stock window opens only when InventarioRegistrado reports an inventory; otherwise only
    // the explanation is shown.
    if (!InventarioRegistrado(dm)) {
        Dialogs::instance().information(pai, QStringLiteral("Relatório de Estoque"), kInventarioPendente);
        return;
    }
    abrir<TRelEstoqueAnvisa>(pai, dm);
}
void AbrirVencLotes(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TVencLotes>(pai, dm);
}
void AbrirRelCompradores(QWidget* pai, data::TDatacliente& dm, const data::Sessao&) {
    abrir<TRelCompradores>(pai, dm);
}

// Opens no options window: the batch report is prepared and previewed straight away. A failure is
// shown as an error under a fixed title.
void AbrirRelatorioMovimentoLote(QWidget* pai, data::TDatacliente& dm, const data::Sessao&, QChar tipo,
                                 const QString& produto, const QString& lote) {
    try {
        // the registry's history lists the batch over every registration of the product
        Visualizar(pai, PrepararMovimentoLote(dm, tipo, produto, lote));
    } catch (const std::exception& e) {
        Dialogs::instance().error(pai, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE LOTES"),
                                  QString::fromUtf8(e.what()));
    }
}

}  // namespace reports
