/*
 * Runs a two-page prescription dialog: the first page collects the header (type, number, dates,
 * prescriber, buyer, patient) and the second searches stock and builds the dispensed items in
 * itens_. The header combos keep each other consistent through aplicarRegrasTipo, tipoUsoAlterado
 * and conselhoAlterado, with aplicando_ stopping re-entry while one of them changes another.
 * Advancing checks the header with ValidarCabecalho. Launching builds an EntradaItem and a
 * ContextoItem and lets LancarItem either refuse with a field to focus or return an ItemSaida.
 * Saving sends the header and the items to GravarReceita and then resets the form. An event filter
 * runs the focus-out lookups, refreshes stale searches and moves the keyboard between the search
 * box, the stock grid and the quantity.
 */
#include "movements/FSaidas.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "movements/URegrasSaidas.h"
#include "registries/FCompradores.h"
#include "registries/FFornecedor.h"
#include "registries/FPrescritores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace movements {

namespace {

// Used as the window title and as the caption of every message box this screen shows.
const QString kTitulo = QStringLiteral("SNGPC - Cadastro de Receituários");

// The parent gives Qt ownership, so the widget is freed with the dialog. The object name is what
// recusar and the findChild calls use to find it again.
template <typename W>
W* criar(QWidget* pai, const char* nome) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// maximo caps how many characters the user can type.
QLineEdit* texto(QWidget* pai, const char* nome, int maximo) {
    auto* e = criar<QLineEdit>(pai, nome);
    e->setMaxLength(maximo);
    return e;
}

QComboBox* escolha(QWidget* pai, const char* nome, const QStringList& itens) {
    auto* c = criar<QComboBox>(pai, nome);
    c->addItems(itens);
    return c;
}

// StrongFocus puts the lookup buttons in the tab order. The edtRegistro handler later switches
// btnPrescritor between this and ClickFocus.
QToolButton* lupa(QWidget* pai, const char* nome, const QString& dica) {
    auto* b = criar<QToolButton>(pai, nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// autoDefault is off so that Enter in a field does not press the button.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda) {
    auto* b = criar<QPushButton>(pai, nome);
    b->setText(legenda);
    b->setAutoDefault(false);
    return b;
}

QLabel* rotulo(const QString& legenda, QWidget* campo, QWidget* pai) {
    auto* l = new QLabel(legenda, pai);
    l->setBuddy(campo);
    return l;
}

// Zero margins and a trailing stretch keep the fields at their natural width, packed to the left
// inside a form row.
QWidget* linha(QWidget* pai, std::initializer_list<QWidget*> campos) {
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : campos) h->addWidget(c);
    h->addStretch();
    return w;
}

// The combo's item texts are collected and IndiceDoCodigo searches them. When the code is not
// found (index below zero), the current selection is left as it was.
void selecionarCodigo(QComboBox* c, const QString& codigo) {
    const int i = IndiceDoCodigo(
        [c] {
            QStringList l;
            for (int k = 0; k < c->count(); ++k) l << c->itemText(k);
            return l;
        }(),
        codigo);
    if (i >= 0) c->setCurrentIndex(i);
}

// Callers compare the result with plain codes such as "2" or "5", not with the whole item text.
QString codigo(const QComboBox* c) {
    return CodigoDaLegenda(c->currentText());
}

}  // namespace

// The server date is read once into hoje_ and then feeds the default dates and the patient's age.
// The pharmacy's state preselects the UF combos in reiniciar.
TSaidas::TSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : QDialog(pai), dm_(dm), sessao_(sessao), somenteConsulta_(somenteConsulta) {
    setObjectName(QStringLiteral("TSaidas"));
    PrepararJanela(this, kTitulo);
    hoje_ = dm_.DataServidor();
    estadoFarmacia_ = EstadoFarmacia(dm_);

    auto* v = new QVBoxLayout(this);
    paginas_ = new QStackedWidget(this);
    auto* cab = new QGroupBox(QStringLiteral("Dados da Receita"), paginas_);
    auto* its = new QGroupBox(QStringLiteral("Medicamentos/Insumos da Receita"), paginas_);
    paginas_->addWidget(cab);
    paginas_->addWidget(its);
    v->addWidget(paginas_);
    montarCabecalho(cab);
    montarItens(its);

    // WindowShortcut makes F12 work from any child widget, but it saves only while the items page
    // is showing.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WindowShortcut);
    connect(f12, &QShortcut::activated, this, [this] {
        if (paginaItens()) BtnGravarClick();
    });

    // If this changes the box state, the toggled handler connected in montarItens writes the same
    // value back to the configuration.
    chkMiligrama->setChecked(dm_.configuracao().lancamentoMiligrama());
    // Sets the header defaults, applies the type rules and leaves page 0 showing.
    reiniciar();
    resize(900, 640);
    cmbTipo->setFocus();
}

bool TSaidas::paginaItens() const {
    // Page 0 is the header and page 1 the items, in the order they were added to paginas_.
    return paginas_->currentIndex() == 1;
}

void TSaidas::montarCabecalho(QWidget* p) {
    cmbTipo = escolha(p, "cmbTipo", TiposReceituario());
    edtNumero = texto(p, "edtNumero", 14);
    edtDataPrescricao = texto(p, "edtDataPrescricao", 10);
    edtDataVenda = texto(p, "edtDataVenda", 10);
    edtDataPrescricao->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
    edtDataVenda->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
    cmbConselho = escolha(p, "cmbConselho", ConselhosPrescritor());
    cmbUfConselho = escolha(p, "cmbUfConselho", UFs());
    edtRegistro = texto(p, "edtRegistro", 30);
    btnPrescritor = lupa(p, "btnPrescritor", QStringLiteral("Pesquisar o prescritor"));
    edtNomePrescritor = texto(p, "edtNomePrescritor", 100);
    cmbTipoUso = escolha(p, "cmbTipoUso", {QStringLiteral("1 - Humano"), QStringLiteral("2 - Veterinário")});
    btnComprador = lupa(p, "btnComprador", QStringLiteral("Pesquisar o comprador"));
    edtNomeComprador = texto(p, "edtNomeComprador", 100);
    cmbTipoDocumento = escolha(p, "cmbTipoDocumento", TiposDocumentoComprador());
    edtNumeroDocumento = texto(p, "edtNumeroDocumento", 30);
    cmbOrgaoExpedidor = escolha(p, "cmbOrgaoExpedidor", OrgaosExpedidoresComprador());
    cmbUfDocumento = escolha(p, "cmbUfDocumento", UFs());
    btnPaciente = lupa(p, "btnPaciente", QStringLiteral("Pesquisar o paciente"));
    edtNomePaciente = texto(p, "edtNomePaciente", 100);
    edtIdade = texto(p, "edtIdade", 9);
    cmbUnidadeIdade = escolha(p, "cmbUnidadeIdade", {QStringLiteral("ANOS"), QStringLiteral("MESES")});
    cmbSexo = escolha(p, "cmbSexo", {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    btnAvancar = botao(p, "btnAvancar", QStringLiteral("&AVANÇAR"));

    auto* g = new QFormLayout(p);
    g->addRow(rotulo(QStringLiteral("&Tipo de Receituário"), cmbTipo, p), cmbTipo);
    g->addRow(rotulo(QStringLiteral("&N° Notificação"), edtNumero, p), edtNumero);
    g->addRow(rotulo(QStringLiteral("Data &Presc."), edtDataPrescricao, p),
              linha(p, {edtDataPrescricao, rotulo(QStringLiteral("Data &Venda"), edtDataVenda, p), edtDataVenda}));
    g->addRow(rotulo(QStringLiteral("&Cons.Prof."), cmbConselho, p),
              linha(p, {cmbConselho, rotulo(QStringLiteral("UF do Con&s."), cmbUfConselho, p), cmbUfConselho}));
    g->addRow(rotulo(QStringLiteral("N° &Reg. Prof."), edtRegistro, p), linha(p, {edtRegistro, btnPrescritor}));
    g->addRow(rotulo(QStringLiteral("Nome do Prescrit&or"), edtNomePrescritor, p), edtNomePrescritor);
    g->addRow(rotulo(QStringLiteral("Tipo de &Uso"), cmbTipoUso, p), cmbTipoUso);
    g->addRow(rotulo(QStringLiteral("Nome do Co&mprador"), edtNomeComprador, p),
              linha(p, {btnComprador, edtNomeComprador}));
    g->addRow(rotulo(QStringLiteral("Tipo &Documento"), cmbTipoDocumento, p), cmbTipoDocumento);
    g->addRow(rotulo(QStringLiteral("N° do Docum&ento"), edtNumeroDocumento, p), edtNumeroDocumento);
    g->addRow(rotulo(QStringLiteral("Órgão E&xpedidor"), cmbOrgaoExpedidor, p), cmbOrgaoExpedidor);
    g->addRow(rotulo(QStringLiteral("UF do Doc."), cmbUfDocumento, p), cmbUfDocumento);
    g->addRow(rotulo(QStringLiteral("Nome do Pac&iente"), edtNomePaciente, p),
              linha(p, {btnPaciente, edtNomePaciente}));
    g->addRow(rotulo(QStringLiteral("Idade Pacien&te"), edtIdade, p),
              linha(p, {edtIdade, rotulo(QStringLiteral("Unidade Idade"), cmbUnidadeIdade, p), cmbUnidadeIdade,
                        rotulo(QStringLiteral("Se&xo Paciente"), cmbSexo, p), cmbSexo}));
    g->addRow(QString(), btnAvancar);

    // Tab order follows the visual order of the form. btnPrescritor drops out of it at run time
    // through its focus policy.
    QWidget* ordem[] = {cmbTipo,        edtNumero,        edtDataPrescricao, edtDataVenda,       cmbConselho,
                        cmbUfConselho,  edtRegistro,      btnPrescritor,     edtNomePrescritor,  cmbTipoUso,
                        btnComprador,   edtNomeComprador, cmbTipoDocumento,  edtNumeroDocumento, cmbOrgaoExpedidor,
                        cmbUfDocumento, btnPaciente,      edtNomePaciente,   edtIdade,           cmbUnidadeIdade,
                        cmbSexo,        btnAvancar};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    // aplicarRegrasTipo does nothing while aplicando_ is set, which suppresses these updates
    // during a reset or during a cross-update between combos.
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { aplicarRegrasTipo(); });
    connect(cmbTipoUso, &QComboBox::currentIndexChanged, this, [this] { tipoUsoAlterado(); });
    connect(cmbConselho, &QComboBox::currentIndexChanged, this, [this] { conselhoAlterado(); });
    connect(edtRegistro, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The lookup button is in the tab order only while the number is empty.
        btnPrescritor->setFocusPolicy(t.trimmed().isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
    });
    // The filter starts the prescriber lookup when the focus leaves the registration number.
    edtRegistro->installEventFilter(this);
    connect(btnPrescritor, &QToolButton::clicked, this, [this] { BtnPrescritorClick(); });
    connect(btnComprador, &QToolButton::clicked, this, [this] { BtnCompradorClick(); });
    connect(btnPaciente, &QToolButton::clicked, this, [this] { BtnPacienteClick(); });
    connect(btnAvancar, &QPushButton::clicked, this, [this] { BtnAvancarClick(); });
}

void TSaidas::montarItens(QWidget* p) {
    cmbTipoProduto =
        escolha(p, "cmbTipoProduto",
                {QStringLiteral("Medicamento"), QStringLiteral("Insumo"), QStringLiteral("Transformação")});
    edtPesquisa = criar<QLineEdit>(p, "edtPesquisa");
    edtPesquisa->setPlaceholderText(QStringLiteral("Digite o Código, Número, Nome ou Lote do medicamento ou insumo"));
    edtPesquisa->setProperty("searchBox", true);
    grdEstoque = criar<QTableView>(p, "grdEstoque");
    modeloEstoque_ = new GridModel(this);
    // When the grid fails to read a page of stock, the message is shown as an error box.
    connect(modeloEstoque_, &GridModel::readFailed, this,
            [this](const QString& m) { Dialogs::instance().error(this, kTitulo, m); });
    attachGrid(grdEstoque, modeloEstoque_);
    grdEstoque->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEstoque->setEditTriggers(QAbstractItemView::NoEditTriggers);

    edtQuantidade = texto(p, "edtQuantidade", 15);
    lblQuantidade = rotulo(QStringLiteral("&Quantidade"), edtQuantidade, p);
    edtQuantPrescrita = texto(p, "edtQuantPrescrita", 15);
    cmbUnidadeCaixa = escolha(p, "cmbUnidadeCaixa", {QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    cmbUnFarmac = escolha(p, "cmbUnFarmac",
                          {QStringLiteral("Grama"), QStringLiteral("Cápsula"), QStringLiteral("Comprimido"),
                           QStringLiteral("Mililitro")});
    edtPorUnidade = texto(p, "edtPorUnidade", 15);
    cmbUnInsumo =
        escolha(p, "cmbUnInsumo", {QStringLiteral("Grama"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    chkMiligrama = criar<QCheckBox>(p, "chkMiligrama");
    chkMiligrama->setText(QStringLiteral("Lançar em M&g e depois converter em Gr"));
    chkUsoContinuo = criar<QCheckBox>(p, "chkUsoContinuo");
    chkUsoContinuo->setText(QStringLiteral("Uso C&ontínuo"));
    edtCnpjFornecedor = criar<QLineEdit>(p, "edtCnpjFornecedor");
    edtCnpjFornecedor->setInputMask(QStringLiteral("00.000.000/0000-00;_"));
    btnFornecedor = lupa(p, "btnFornecedor", QStringLiteral("Pesquisar o fornecedor"));
    lblTotalInsumos = criar<QLabel>(p, "lblTotalInsumos");
    btnLancar = botao(p, "btnLancar", QStringLiteral("&Lançar Item"));
    grdItens = criar<QTableView>(p, "grdItens");
    modeloItens_ = new GridModel(this);
    // These column names are the keys BtnExcluirClick reads back ("LOTE", "NUMERO") to find the
    // item to delete.
    modeloItens_->setColumns({"NUMERO", "PRODUTO", "LOTE", "QUANTIDADE", "UNINSUMO"},
                             {"Número", "Produto", "Lote", "Quantidade", "Un.Insumo"});
    attachGrid(grdItens, modeloItens_);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnExcluir = botao(p, "btnExcluir", QStringLiteral("&Excluir Item"));
    btnGravar = botao(p, "btnGravar", QStringLiteral("F12 - &Gravar a Receita"));
    btnVoltar = botao(p, "btnVoltar", QStringLiteral("&VOLTAR"));

    auto* v = new QVBoxLayout(p);
    v->addWidget(linha(p, {rotulo(QStringLiteral("&Produto"), cmbTipoProduto, p), cmbTipoProduto}));
    v->addWidget(rotulo(QStringLiteral("Pe&squisa"), edtPesquisa, p));
    v->addWidget(edtPesquisa);
    v->addWidget(grdEstoque, 2);
    auto* g = new QGridLayout;
    g->addWidget(lblQuantidade, 0, 0);
    g->addWidget(edtQuantidade, 0, 1);
    auto* lblPresc = rotulo(QStringLiteral("Quant.Presc."), edtQuantPrescrita, p);
    lblPresc->setObjectName(QStringLiteral("lblQuantPrescrita"));
    g->addWidget(lblPresc, 0, 2);
    g->addWidget(edtQuantPrescrita, 0, 3);
    g->addWidget(cmbUnidadeCaixa, 0, 4);
    g->addWidget(cmbUnFarmac, 0, 5);
    auto* lblPor = rotulo(QStringLiteral("Quant./&Unid."), edtPorUnidade, p);
    lblPor->setObjectName(QStringLiteral("lblPorUnidade"));
    g->addWidget(lblPor, 1, 0);
    g->addWidget(edtPorUnidade, 1, 1);
    g->addWidget(cmbUnInsumo, 1, 2);
    g->addWidget(chkMiligrama, 1, 3, 1, 2);
    g->addWidget(chkUsoContinuo, 1, 5);
    auto* lblCnpj = rotulo(QStringLiteral("CNPJ Fornecedor"), edtCnpjFornecedor, p);
    lblCnpj->setObjectName(QStringLiteral("lblCnpjFornecedor"));
    g->addWidget(lblCnpj, 2, 0);
    g->addWidget(edtCnpjFornecedor, 2, 1);
    g->addWidget(btnFornecedor, 2, 2);
    g->addWidget(lblTotalInsumos, 2, 3, 1, 3);
    v->addLayout(g);
    v->addWidget(btnLancar);
    v->addWidget(grdItens, 1);
    v->addWidget(linha(p, {btnExcluir, btnGravar, btnVoltar}));

    QWidget* ordem[] = {cmbTipoProduto, edtPesquisa,   grdEstoque,  edtQuantidade, edtQuantPrescrita, cmbUnidadeCaixa,
                        cmbUnFarmac,    edtPorUnidade, cmbUnInsumo, chkMiligrama,  chkUsoContinuo,    edtCnpjFornecedor,
                        btnFornecedor,  btnLancar,     grdItens,    btnExcluir,    btnGravar,         btnVoltar};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    // Filters: search box focus and keys, grid keys, and truncation of the quantity fields on
    // focus out.
    edtPesquisa->installEventFilter(this);
    grdEstoque->installEventFilter(this);
    edtQuantidade->installEventFilter(this);
    edtQuantPrescrita->installEventFilter(this);
    // textEdited fires only for user edits, not for setText. With search-after-Enter on, only
    // clearing the text searches here. Otherwise every keystroke searches.
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!sessao_.pesquisaAposEnter || t.isEmpty()) Pesquisar();
    });
    connect(cmbTipoProduto, &QComboBox::currentIndexChanged, this, [this] { tipoProdutoAlterado(); });
    // modelReset is also watched, because a new search replaces the rows and may leave no current
    // row.
    connect(grdEstoque->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { linhaAlterada(); });
    connect(modeloEstoque_, &QAbstractItemModel::modelReset, this, [this] { linhaAlterada(); });
    connect(edtQuantidade, &QLineEdit::textChanged, this, [this] { atualizarTotal(); });
    connect(edtPorUnidade, &QLineEdit::textChanged, this, [this] { atualizarTotal(); });
    // The first unit item is renamed to "Miligramas" while the box is checked. The setting is
    // saved at once, and a failed save only warns, leaving the box checked.
    connect(chkMiligrama, &QCheckBox::toggled, this, [this](bool on) {
        cmbUnInsumo->setItemText(0, on ? QStringLiteral("Miligramas") : QStringLiteral("Grama"));
        try {
            dm_.configuracao().gravarBooleano(QString::fromLatin1(data::chaves::LancamentoMiligrama), on);
            dm_.configuracao().salvar();
        } catch (const std::exception& e) {
            Dialogs::instance().warning(this, kTitulo, QString::fromUtf8(e.what()));
        }
        atualizarTotal();
    });
    connect(btnFornecedor, &QToolButton::clicked, this, [this] { BtnFornecedorClick(); });
    connect(btnLancar, &QPushButton::clicked, this, [this] { BtnLancarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { BtnVoltarClick(); });
    // Read-only mode disables these buttons, and their handlers also check somenteConsulta_ for
    // calls from F12.
    btnLancar->setEnabled(!somenteConsulta_);
    btnGravar->setEnabled(!somenteConsulta_);
}

// ------------------------------------------------------------------ header page

Receita TSaidas::receita() const {
    // The type is the 1-based combo position as text, so index 4 becomes "5". This matches the
    // codes aplicarRegrasTipo tests.
    Receita r;
    r.tipo = QString::number(cmbTipo->currentIndex() + 1);
    r.numero = edtNumero->text();
    r.dataPrescricao = TextoParaData(edtDataPrescricao->text().trimmed());
    r.dataVenda = TextoParaData(edtDataVenda->text().trimmed());
    r.nomePrescritor = edtNomePrescritor->text().trimmed();
    r.registroProfissional = edtRegistro->text();
    r.conselho = codigo(cmbConselho);
    r.ufConselho = cmbUfConselho->currentText();
    r.tipoUso = codigo(cmbTipoUso);
    r.nomeComprador = edtNomeComprador->text().trimmed();
    r.tipoDocumento = codigo(cmbTipoDocumento);
    r.numeroDocumento = edtNumeroDocumento->text().trimmed();
    r.orgaoExpedidor = codigo(cmbOrgaoExpedidor);
    r.ufDocumento = cmbUfDocumento->currentText();
    r.nomePaciente = edtNomePaciente->text().trimmed();
    r.idadePaciente = edtIdade->text();
    // Only the second item maps to "M" or "F"; any other index falls back to "A" for the age unit
    // and "M" for sex.
    r.unidadeIdade = cmbUnidadeIdade->currentIndex() == 1 ? QStringLiteral("M") : QStringLiteral("A");
    r.sexoPaciente = cmbSexo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("M");
    return r;
}

void TSaidas::aplicarRegrasTipo() {
    // Stops recursion: the setText and clear calls below and the combo updates in the two handlers
    // that follow can fire signals that land back here.
    if (aplicando_) return;
    aplicando_ = true;
    const QString tipo = QString::number(cmbTipo->currentIndex() + 1);
    // Types that use a counter get a proposed number from ContadorReceitaBranca. If reading the
    // counter fails, the number is left empty and the error is shown.
    if (TipoUsaContador(tipo)) {
        try {
            edtNumero->setText(NumeroProposto(ContadorReceitaBranca(dm_)));
        } catch (const fb::Error& e) {
            edtNumero->clear();
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    } else {
        edtNumero->clear();
    }
    const QString uso = codigo(cmbTipoUso);
    // Patient data survive only for type "5" with human use. For example, type "3" or veterinary
    // use clears the name and age.
    if (uso == QLatin1String("2") || tipo != QLatin1String("5")) {
        edtNomePaciente->clear();
        edtIdade->clear();
    }
    // Type "5" does not keep buyer name and document, so they are cleared before Habilitados
    // decides what stays editable.
    if (tipo == QLatin1String("5")) {
        edtNomeComprador->clear();
        edtNumeroDocumento->clear();
    }
    const CamposHabilitados h = Habilitados(tipo, uso);
    for (QWidget* w : std::initializer_list<QWidget*>{btnComprador, edtNomeComprador, cmbTipoDocumento,
                                                      edtNumeroDocumento, cmbOrgaoExpedidor, cmbUfDocumento})
        w->setEnabled(h.comprador);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPaciente, edtNomePaciente, edtIdade, cmbUnidadeIdade, cmbSexo})
        w->setEnabled(h.paciente);
    aplicando_ = false;
}

void TSaidas::tipoUsoAlterado() {
    if (!aplicando_) {
        // The use may force a matching council. The change is made under aplicando_ so that
        // conselhoAlterado does not switch the use back, and the rules then run once at the end.
        if (const auto c = ConselhoDoUso(codigo(cmbTipoUso), codigo(cmbConselho))) {
            aplicando_ = true;
            selecionarCodigo(cmbConselho, *c);
            aplicando_ = false;
        }
    }
    aplicarRegrasTipo();
}

void TSaidas::conselhoAlterado() {
    // Works in the opposite direction to tipoUsoAlterado. A council implying use "2" selects
    // veterinary (index 1), and any other use selects human (index 0). The change runs under the
    // guard, so tipoUsoAlterado skips its own council step.
    if (aplicando_) return;
    const QString uso = UsoDoConselho(codigo(cmbConselho));
    if (uso != codigo(cmbTipoUso)) {
        aplicando_ = true;
        cmbTipoUso->setCurrentIndex(uso == QLatin1String("2") ? 1 : 0);
        aplicando_ = false;
    }
    aplicarRegrasTipo();
}

void TSaidas::focarAposPrescritor() {
    // Focus moves to the first section still enabled after the prescriber: buyer, then patient,
    // then the advance button.
    if (btnComprador->isEnabled())
        btnComprador->setFocus();
    else if (btnPaciente->isEnabled())
        btnPaciente->setFocus();
    else
        btnAvancar->setFocus();
}

void TSaidas::registroSaiu() {
    const QString numero = edtRegistro->text().trimmed();
    // An empty number triggers no lookup, so leaving the field blank is allowed here and left to
    // the header validation.
    if (numero.isEmpty()) return;
    const QString uf = cmbUfConselho->currentText();
    const QString conselho = codigo(cmbConselho);
    std::optional<QString> nome;
    try {
        nome = NomePrescritor(dm_, numero, uf, conselho);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    // A match fills the name and moves on. No match clears the name, reports the UF, council and
    // number tried, and leaves the focus on the name for manual entry.
    if (nome) {
        edtNomePrescritor->setText(*nome);
        focarAposPrescritor();
        return;
    }
    edtNomePrescritor->clear();
    Dialogs::instance().information(this, kTitulo,
                                    "Não foi encontrado nenhum prescritor do estado de " + uf.toUpper() + " com " +
                                        conselho + " n° " + numero + "!!!");
    edtNomePrescritor->setFocus();
}

void TSaidas::BtnPrescritorClick() {
    const auto p = registries::SelecionarPrescritor(this, dm_, sessao_);
    if (!p) return;
    edtNomePrescritor->setText(p->nome.trimmed());
    {
        // The blocker keeps the textChanged handler from running, so the lookup button's focus
        // policy is set by hand right after.
        const QSignalBlocker b(edtRegistro);
        edtRegistro->setText(p->registro.trimmed());
    }
    btnPrescritor->setFocusPolicy(edtRegistro->text().isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
    // The state is applied only when it is one of the known UFs. The council is applied only when
    // it fits the current use, so a lookup cannot change the use.
    if (UFs().contains(p->estado.trimmed().toUpper())) cmbUfConselho->setCurrentText(p->estado.trimmed().toUpper());
    if (ConselhoCabeNoUso(p->conselho, codigo(cmbTipoUso))) selecionarCodigo(cmbConselho, p->conselho.trimmed());
    focarAposPrescritor();
}

void TSaidas::BtnCompradorClick() {
    const auto c = registries::SelecionarComprador(this, dm_, sessao_);
    if (!c) return;
    edtNomeComprador->setText(c->nome.trimmed());
    edtNumeroDocumento->setText(c->numeroDocumento.trimmed());
    if (UFs().contains(c->ufDocumento.trimmed().toUpper()))
        cmbUfDocumento->setCurrentText(c->ufDocumento.trimmed().toUpper());
    // The issuing body is matched by its stored code directly, while the document type first has
    // its code taken from the stored legend.
    selecionarCodigo(cmbOrgaoExpedidor, c->orgaoExpedidor.trimmed());
    selecionarCodigo(cmbTipoDocumento, CodigoDaLegenda(c->tipoDocumento));
    if (btnPaciente->isEnabled())
        btnPaciente->setFocus();
    else
        btnAvancar->setFocus();
}

void TSaidas::BtnPacienteClick() {
    // The patient is picked from the same buyer registry as the buyer.
    const auto c = registries::SelecionarComprador(this, dm_, sessao_);
    if (!c) return;
    edtNomePaciente->setText(c->nome.trimmed());
    if (c->nascimento.isValid()) {
        // The age is computed against hoje_, the server date read at construction.
        // IdadeDoNascimento also chooses months or years.
        const Idade i = IdadeDoNascimento(c->nascimento, hoje_);
        edtIdade->setText(QString::number(i.valor));
        cmbUnidadeIdade->setCurrentIndex(i.unidade == QLatin1String("M") ? 1 : 0);
    } else {
        edtIdade->clear();
        cmbUnidadeIdade->setCurrentIndex(0);
    }
    // When the stored sex is neither "F" nor "M", the current choice stays.
    if (c->sexo == QLatin1String("F")) cmbSexo->setCurrentIndex(1);
    if (c->sexo == QLatin1String("M")) cmbSexo->setCurrentIndex(0);
    // Without a birth date the age must be typed, so the focus goes to the age field.
    if (c->nascimento.isValid())
        btnAvancar->setFocus();
    else
        edtIdade->setFocus();
}

void TSaidas::recusar(const Recusa& r) {
    if (!r.mensagem.isEmpty()) Dialogs::instance().information(this, kTitulo, r.mensagem);
    auto* w = findChild<QWidget*>(r.campo);
    // The refused field gets the focus only if it can take it. Otherwise the items page falls back
    // to the search box, and the header page leaves the focus where it was.
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
    else if (paginaItens())
        edtPesquisa->setFocus();
}

void TSaidas::BtnAvancarClick() {
    std::optional<Recusa> r;
    try {
        const ContextoCabecalho c{dm_.DataServidor(), dm_.DataMinima()};
        // The callback asks the 30-day question only if ValidarCabecalho needs it. A database
        // error aborts the advance before any page change.
        r = ValidarCabecalho(receita(), c, [this] {
            return Dialogs::instance().question(this, kTitulo, QString::fromUtf8(Pergunta30Dias));
        });
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (r) {
        recusar(*r);
        return;
    }
    // Continuous use applies only to combo index 4, which receipt() sends as type "5".
    chkUsoContinuo->setVisible(cmbTipo->currentIndex() == 4);
    paginas_->setCurrentIndex(1);
    // Rebuilds the item fields and searches again, so stock rows are always fresh when the page
    // opens.
    tipoProdutoAlterado();
    edtPesquisa->setFocus();
}

void TSaidas::BtnVoltarClick() {
    // Going back drops the launched items, after confirmation. Declining keeps the items page as
    // it is.
    if (!itens_.empty()) {
        if (!Dialogs::instance().question(this, kTitulo,
                                          QStringLiteral("Para voltar a tela anterior o sistema terá que excluir os "
                                                         "itens lançados!!! Deseja continuar???")))
            return;
        itens_.clear();
        atualizarItens();
    }
    paginas_->setCurrentIndex(0);
    cmbTipo->setFocus();
}

// ------------------------------------------------------------------ items page

QString TSaidas::tipoProduto() const {
    // Index 0 and any unexpected index map to "M".
    switch (cmbTipoProduto->currentIndex()) {
        case 1:
            return QStringLiteral("I");
        case 2:
            return QStringLiteral("T");
        default:
            return QStringLiteral("M");
    }
}

void TSaidas::tipoProdutoAlterado() {
    const QString t = tipoProduto();
    const bool m = t == QLatin1String("M");
    // Medicines show the prescribed quantity and the box or bottle unit. Raw materials and
    // transformations show the pharmaceutical unit, the quantity per unit and the material unit.
    // Only raw materials show the total label.
    lblQuantidade->setText(m ? QStringLiteral("&Quantidade") : QStringLiteral("&Qtd.Un.Farm."));
    edtQuantPrescrita->setVisible(m);
    findChild<QLabel*>(QStringLiteral("lblQuantPrescrita"))->setVisible(m);
    cmbUnidadeCaixa->setVisible(m);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbUnFarmac, edtPorUnidade, cmbUnInsumo, chkMiligrama})
        w->setVisible(!m);
    findChild<QLabel*>(QStringLiteral("lblPorUnidade"))->setVisible(!m);
    lblTotalInsumos->setVisible(t == QLatin1String("I"));
    reiniciarEntradaItem();
    Pesquisar();
}

void TSaidas::Pesquisar() {
    const QString t = tipoProduto();
    // linhas_ is cleared first because the hidden IDX column holds positions in it, and the new
    // rows start again from zero.
    linhas_.clear();
    std::shared_ptr<LeitorEstoque> leitor;
    try {
        // If opening the reader fails, leitor stays null and the source below yields no rows and
        // reports no more.
        leitor = pesquisaEstoque_.abrir(dm_, t, edtPesquisa->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    const bool insumo = t == QLatin1String("I");
    QStringList nomes = ColunasEstoque(t);
    QStringList titulos{insumo ? "DCB" : "Código",
                        "Número",
                        "Nome",
                        "Classe",
                        insumo ? "Fator Correção" : "Laboratório",
                        "Lote",
                        "Quantidade"};
    nomes << QStringLiteral("IDX");
    titulos << QString();
    modeloEstoque_->setColumns(nomes, titulos);
    // Raw-material quantities show 6 decimals and other products 3. Only raw materials have a
    // FATOR column with 2 decimals.
    modeloEstoque_->setDecimals(QStringLiteral("QUANTIDADE"), insumo ? 6 : 3);
    if (insumo) modeloEstoque_->setDecimals(QStringLiteral("FATOR"), 2);
    // The grid reads the rows a page at a time as it scrolls.
    modeloEstoque_->setSource([this, leitor, insumo](QList<QVariantList>& rows, int n) {
        // Each row gets its position in linhas_ as the last (IDX) value. linhaAtual then maps a
        // grid row back to its LinhaEstoqueSaida even if the view is sorted. For products other
        // than raw material, the second column is replaced by the formatted registration number.
        std::vector<LinhaEstoque> novas;
        const bool mais = leitor && leitor->ler(n, novas);
        for (const LinhaEstoque& e : novas) {
            LinhaEstoqueSaida l = LinhaSaida(e);
            QVariantList v = ValoresLinha(l);
            if (!insumo) v[1] = FormataRegistroMS(l.numero);
            v << static_cast<int>(linhas_.size());
            rows << v;
            linhas_.push_back(std::move(l));
        }
        // The flag tells the model whether another page can still be read.
        return mais;
    });
    grdEstoque->setColumnHidden(modeloEstoque_->columnIndex(QStringLiteral("IDX")), true);
    // linhas_ is non-empty only if the model already pulled a page during setSource.
    if (!linhas_.empty()) grdEstoque->selectRow(0);
}

std::optional<LinhaEstoqueSaida> TSaidas::linhaAtual() const {
    const QModelIndex i = grdEstoque->currentIndex();
    // Returns nothing when there is no current cell, when the row has no IDX value, or when the
    // index lies outside linhas_.
    if (!i.isValid()) return std::nullopt;
    const QVariant idx = modeloEstoque_->value(i.row(), QStringLiteral("IDX"));
    if (!idx.isValid()) return std::nullopt;
    const int k = idx.toInt();
    if (k < 0 || k >= static_cast<int>(linhas_.size())) return std::nullopt;
    return linhas_[static_cast<size_t>(k)];
}

void TSaidas::linhaAlterada() {
    const auto l = linhaAtual();
    // The previous batch's supplier is dropped first, so a failed lookup leaves fornecedorLote_
    // empty.
    fornecedorLote_.clear();
    if (l) {
        try {
            fornecedorLote_ = FornecedorDoLoteSaida(dm_, l->codigo, l->lote);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    }
    const bool insumo = tipoProduto() == QLatin1String("I");
    // A known supplier fills the CNPJ. A raw material without one gets a cleared field to fill in.
    // A medicine without one keeps the old text, and the field is hidden.
    if (!fornecedorLote_.isEmpty()) {
        edtCnpjFornecedor->setText(fornecedorLote_);
    } else if (insumo) {
        edtCnpjFornecedor->clear();
    }
    // The supplier field shows only for a raw-material batch with no known supplier.
    const bool mostrar = insumo && fornecedorLote_.isEmpty();
    edtCnpjFornecedor->setVisible(mostrar);
    btnFornecedor->setVisible(mostrar);
    findChild<QLabel*>(QStringLiteral("lblCnpjFornecedor"))->setVisible(mostrar);
    atualizarTotal();
}

void TSaidas::atualizarTotal() {
    // The total label is used only for raw materials and is cleared for other types.
    if (tipoProduto() != QLatin1String("I")) {
        lblTotalInsumos->clear();
        return;
    }
    const auto l = linhaAtual();
    // The total combines the quantity, the quantity per unit, the batch's correction factor and
    // the milligram flag. With no current row the label is blank.
    lblTotalInsumos->setText(
        l ? TextoTotalInsumos(edtQuantidade->text(), edtPorUnidade->text(), l->fator, chkMiligrama->isChecked())
          : QString());
}

void TSaidas::quantidadeSaiu() {
    // Medicines are counted in whole units. A valid 2.7 becomes "2", truncated and never rounded,
    // and the prescribed quantity is set to the same value. Text that does not parse is left
    // untouched.
    if (tipoProduto() != QLatin1String("M")) return;
    bool ok = false;
    const double q = TextoParaNumero(edtQuantidade->text(), &ok);
    if (!ok) return;
    const QString inteiro = QString::number(static_cast<qint64>(std::trunc(q)));
    edtQuantidade->setText(inteiro);
    edtQuantPrescrita->setText(inteiro);
}

void TSaidas::reiniciarEntradaItem() {
    edtQuantidade->setText(QStringLiteral("1"));
    edtQuantPrescrita->setText(QStringLiteral("1"));
    edtPorUnidade->setText(QStringLiteral("1"));
    cmbUnInsumo->setCurrentIndex(0);
    cmbUnidadeCaixa->setCurrentIndex(0);
    // The pharmaceutical unit defaults to index 1, "Cápsula". The other combos go back to their
    // first item.
    cmbUnFarmac->setCurrentIndex(1);
    chkUsoContinuo->setChecked(false);
}

void TSaidas::BtnFornecedorClick() {
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    if (!f) return;
    // Only the digits of the supplier's CNPJ are kept, and the masked field formats them.
    edtCnpjFornecedor->setText(ExtraiNumero(f->cgc));
    btnLancar->setFocus();
}

void TSaidas::BtnLancarClick() {
    if (somenteConsulta_) return;
    // The codes follow the combo items by position. For example, "Comprimido" at index 2 becomes
    // "Co". The clamp keeps index -1 from an empty combo, or any larger index, inside the arrays.
    static const char* const farmac[] = {"Gr", "Ca", "Co", "Ml"};
    static const char* const insumo[] = {"Gr", "Ml", "Un"};
    EntradaItem e;
    e.linha = linhaAtual();
    e.quantidade = edtQuantidade->text();
    e.quantPrescrita = edtQuantPrescrita->text();
    e.unidadeCaixa = cmbUnidadeCaixa->currentIndex() == 1 ? QStringLiteral("Fr") : QStringLiteral("Cx");
    e.unFarmac = QString::fromLatin1(farmac[std::clamp(cmbUnFarmac->currentIndex(), 0, 3)]);
    e.porUnidade = edtPorUnidade->text();
    e.unInsumo = QString::fromLatin1(insumo[std::clamp(cmbUnInsumo->currentIndex(), 0, 2)]);
    e.miligrama = chkMiligrama->isChecked();
    // The flag counts only while its checkbox is showing, that is for receipt type "5".
    e.usoContinuo = chkUsoContinuo->isVisible() && chkUsoContinuo->isChecked();
    e.cnpjFornecedor = edtCnpjFornecedor->text();
    ContextoItem c;
    c.tipoReceita = QString::number(cmbTipo->currentIndex() + 1);
    c.dataPrescricao = TextoParaData(edtDataPrescricao->text().trimmed());
    c.dataVenda = TextoParaData(edtDataVenda->text().trimmed());
    c.dataVendaTexto = edtDataVenda->text().trimmed();
    c.itens = &itens_;
    const auto linha = e.linha;
    // The callback holds a reference to the local context c, so it is valid only during the
    // LancarItem call below.
    c.estoqueNaData = [this, linha, &c] {
        return dm_.AnalisaEstoque(linha->codigo, linha->numero, c.dataVenda, linha->tipo, linha->lote);
    };
    std::variant<Recusa, ItemSaida> r;
    try {
        // LancarItem returns either a refusal naming a field or the finished item. A database
        // error shows a message and leaves the list unchanged.
        r = LancarItem(e, c);
    } catch (const fb::Error& err) {
        Dialogs::instance().error(this, kTitulo, err.message());
        return;
    }
    if (const auto* recusa = std::get_if<Recusa>(&r)) {
        recusar(*recusa);
        return;
    }
    itens_.push_back(std::get<ItemSaida>(r));
    atualizarItens();
    // After a successful launch the entry fields reset and the search text is selected, ready for
    // the next product.
    reiniciarEntradaItem();
    edtPesquisa->setFocus();
    edtPesquisa->selectAll();
}

void TSaidas::atualizarItens() {
    QList<QVariantList> rows;
    for (const ItemSaida& i : itens_) {
        // Raw materials show the raw registration number and the others the formatted one.
        // BtnExcluirClick must apply the same rule to find an item again.
        const QString numero = i.tipoProduto == QLatin1String("I") ? i.registroMS : FormataRegistroMS(i.registroMS);
        rows << QVariantList{numero, i.nomeProduto, i.lote, i.quantidadeTotal, i.unInsumo};
    }
    modeloItens_->setRows(std::move(rows));
}

void TSaidas::BtnExcluirClick() {
    if (itens_.empty()) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Não há itens para excluir!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma a exclusão?"))) return;
    // The grid shows the items in list order unless sorted: find the item by its shown values.
    int linhaVista = grdItens->currentIndex().isValid() ? grdItens->currentIndex().row() : 0;
    const QString lote = modeloItens_->value(linhaVista, QStringLiteral("LOTE")).toString();
    const QString numero = modeloItens_->value(linhaVista, QStringLiteral("NUMERO")).toString();
    // The first item in list order whose batch and shown number match is removed, so items sharing
    // both cannot be told apart.
    for (auto it = itens_.begin(); it != itens_.end(); ++it) {
        const QString n = it->tipoProduto == QLatin1String("I") ? it->registroMS : FormataRegistroMS(it->registroMS);
        if (it->lote == lote && n == numero) {
            itens_.erase(it);
            break;
        }
    }
    atualizarItens();
}

void TSaidas::BtnGravarClick() {
    if (somenteConsulta_) return;
    if (itens_.empty()) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Não foi lançado nenhum item na receita!!!"));
        return;
    }
    QString erro;
    // On failure the header and the items are kept, so the user can retry after the error.
    if (!GravarReceita(dm_, receita(), itens_, &erro)) {
        Dialogs::instance().error(this, kTitulo, erro);
        return;
    }
    // reiniciar clears the items and returns to the header page before the success message.
    reiniciar();
    Dialogs::instance().information(this, kTitulo, QStringLiteral("Receita gravada com sucesso!!!"));
    cmbTipo->setFocus();
}

void TSaidas::reiniciar() {
    // The guard keeps each combo change below from running the type rules on its own. The rules
    // run once, after the guard is cleared.
    aplicando_ = true;
    // The pharmacy state preselects both UFs only if it is a known UF. Otherwise the combos keep
    // their current choice.
    const QString uf = UFs().contains(estadoFarmacia_) ? estadoFarmacia_ : QString();
    if (!uf.isEmpty()) {
        cmbUfConselho->setCurrentText(uf);
        cmbUfDocumento->setCurrentText(uf);
    }
    // The document type defaults to its second item and the issuing body to "SSP". cmbTipo is not
    // reset, so the next receipt keeps the type.
    cmbTipoDocumento->setCurrentIndex(1);
    cmbConselho->setCurrentIndex(0);
    selecionarCodigo(cmbOrgaoExpedidor, QStringLiteral("SSP"));
    cmbTipoUso->setCurrentIndex(0);
    for (QLineEdit* e :
         {edtNomePrescritor, edtRegistro, edtNomeComprador, edtNumeroDocumento, edtNomePaciente, edtIdade})
        e->clear();
    cmbUnidadeIdade->setCurrentIndex(0);
    cmbSexo->setCurrentIndex(0);
    edtDataPrescricao->setText(DataParaTexto(hoje_));
    edtDataVenda->setText(DataParaTexto(hoje_));
    aplicando_ = false;
    itens_.clear();
    atualizarItens();
    reiniciarEntradaItem();
    aplicarRegrasTipo();
    // The stock grid is searched again when the items page shows.
    paginas_->setCurrentIndex(0);
}

bool TSaidas::eventFilter(QObject* o, QEvent* e) {
    if (o == edtPesquisa && e->type() == QEvent::FocusIn && paginaItens()) {
        // The stock changed since the rows were read: search again before the user types.
        bool desatualizada = false;
        try {
            // A failed staleness check is ignored and counts as up to date, so the old rows stay.
            desatualizada = pesquisaEstoque_.desatualizada(dm_, tipoProduto());
        } catch (const fb::Error&) {
        }
        if (desatualizada) Pesquisar();
    }
    if (e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to another window or to a popup does not count as leaving the field.
        // Switching applications or opening a combo list therefore runs no lookup or truncation.
        const bool saida = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
        if (saida && isVisible()) {
            // After the focus change has finished: the lookup moves the focus itself.
            if (o == edtRegistro && !paginaItens()) QTimer::singleShot(0, this, [this] { registroSaiu(); });
            if (o == edtQuantidade) quantidadeSaiu();
            // The prescribed quantity is truncated to a whole number the same way, for medicines
            // only, and independently of the dispensed quantity.
            if (o == edtQuantPrescrita && tipoProduto() == QLatin1String("M")) {
                bool ok = false;
                const double q = TextoParaNumero(edtQuantPrescrita->text(), &ok);
                if (ok) edtQuantPrescrita->setText(QString::number(static_cast<qint64>(std::trunc(q))));
            }
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter and the arrow keys move from the search box into the grid when it has rows,
        // selecting the first row if none is current. The key is consumed even when the grid is
        // empty.
        if (o == edtPesquisa && (enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            if (enter && sessao_.pesquisaAposEnter) Pesquisar();
            if (modeloEstoque_->rowCount() > 0) {
                grdEstoque->setFocus();
                if (!linhaAtual()) grdEstoque->selectRow(0);
            }
            return true;
        }
        if (o == grdEstoque) {
            // Enter on a grid row moves to the quantity with its text selected. Enter is consumed
            // even with no current row, so it never reaches the dialog's default button.
            if (enter) {
                if (linhaAtual()) {
                    edtQuantidade->setFocus();
                    edtQuantidade->selectAll();
                }
                return true;
            }
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
                // A key typed on the grid goes on with the search text.
                edtPesquisa->setFocus();
                // setText does not emit textEdited, so the search has to be started here
                // explicitly when searching is not done after Enter.
                edtPesquisa->setText(edtPesquisa->text() + t);
                if (!sessao_.pesquisaAposEnter) Pesquisar();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void AbrirSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    // The dialog is created by the factory with the parent that AbrirJanela supplies.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TSaidas(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
