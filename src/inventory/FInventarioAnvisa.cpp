/*
 * Builds the dialog where the pharmacy's ANVISA (SNGPC) inventory is typed in, reviewed, confirmed
 * and printed. Medicines go in either by barcode or, on a shared database, by picking a product
 * from a list; inputs (insumos) are picked by DCB on their own tab. Each Lançar button reads its
 * page's fields, passes them to a Validar* rule that returns the field to focus and a message,
 * builds an ItemInventario and stores it with Lancar, then AtualizarLista reloads the grid for the
 * current tab's type. The confirmed flag read by AvaliarEstado locks every entry, edit and delete
 * action once the inventory has been confirmed.
 */
#include "inventory/FInventarioAnvisa.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "inventory/RelInventario.h"
#include "inventory/UInventario.h"
#include "inventory/URegrasInventario.h"
#include "movements/Correcoes.h"
#include "registries/FFornecedor.h"
#include "registries/FPesqGuia.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace inventory {

namespace {

// Used both as the window title and as the caption of every message box the dialog shows.
const QString kTitulo = QStringLiteral("Exportação de Inventário para ANVISA (SNGPC)");
const QString kMascaraData = QStringLiteral("00/00/0000");

// Creates a line edit whose object name is what recusar later looks up with findChild to focus the
// offending field, so the names passed here must match the field names the validation rules
// return. A length of 0 leaves the edit unlimited; with maiusculas, user typing is turned to
// uppercase, so typing "ab" shows "AB" with the cursor still after the second letter.
QLineEdit* campo(QWidget* pai, const char* nome, int tamanho = 0, bool maiusculas = false) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0) e->setMaxLength(tamanho);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString m = t.toUpper();
            // setText does not emit textEdited, so the rewrite cannot loop; this check only avoids
            // resetting text that is already uppercase, since setText also clears the edit's undo
            // history.
            if (m == t) return;
            // setText moves the cursor to the end, so the position is saved and restored to let
            // the user keep typing in the middle of the text.
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        });
    return e;
}

// The mask makes the field take digits only in the day/month/year slots; the initial text comes
// from DataParaTexto and must fit that mask.
QLineEdit* campoData(QWidget* pai, const char* nome, const QDate& d) {
    auto* e = campo(pai, nome);
    e->setInputMask(kMascaraData);
    e->setText(DataParaTexto(d));
    return e;
}

// Each pair is the shown text and the stored data; dado() returns the stored data of the current
// entry.
QComboBox* lista(QWidget* pai, const char* nome, const QList<std::pair<QString, QString>>& itens) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const auto& [texto, valor] : itens) c->addItem(texto, valor);
    return c;
}

// With autoDefault off, pressing Enter in a field such as the barcode or search box runs that
// field's returnPressed handler instead of clicking a button of the dialog.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The model is returned through the reference and parented to the view, so it is destroyed with
// the grid; the grid is read-only and edits go through the dialogs opened from it.
QTableView* grade(QWidget* pai, const char* nome, GridModel*& modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    modelo = new GridModel(g);
    attachGrid(g, modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Copies rows into the model in the model's column order, looking each column up by its name in
// the row, and replaces all rows at once.
void preencher(GridModel* m, const std::vector<fb::Row>& rows) {
    QList<QVariantList> dados;
    for (const fb::Row& r : rows) {
        QVariantList v;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QVariant valor = r.value(m->columnName(c));
            // Exact decimals are shown (and sorted) as numbers with the column's decimals.
            v << (fb::isDecimal(valor) ? QVariant(fb::toDecimal(valor, 6).toDouble()) : valor);
        }
        dados << v;
    }
    m->setRows(std::move(dados));
}

// Returns the data of the current entry, so the blank first entry of the class lists yields an
// empty string.
QString dado(const QComboBox* c) {
    return c->currentData().toString();
}

// The buddy lets the label's & shortcut move focus to the widget it names.
void rotulo(QFormLayout* f, const QString& texto, QWidget* w) {
    auto* l = new QLabel(texto);
    l->setBuddy(w);
    f->addRow(l, w);
}

// Index 0 is the blank entry; AplicarClasseConhecida relies on this, treating any found index
// above 0 as a real class.
const QList<std::pair<QString, QString>> kClassesMedicamento{{QString(), QString()},
                                                             {QStringLiteral("ANTIMICROBIANO"), QStringLiteral("A")},
                                                             {QStringLiteral("CONTROLADO"), QStringLiteral("C")}};

}  // namespace

TInventarioAnvisa::TInventarioAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TInventarioAnvisa"));
    PrepararJanela(this, kTitulo);

    LblSituacao = new QLabel(this);
    LblSituacao->setObjectName(QStringLiteral("LblSituacao"));
    LblSituacao->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // On a shared database medicines are chosen from the product list; otherwise they are entered
    // by barcode. Only one of the two pages is built, so the other page's widgets are not created
    // here, which is why AvaliarEstado and AlterarClasse test pointers before using them.
    if (sessao_.bancoCompartilhado) {
        TabProdutos = criarPaginaProdutos();
        PageControl->addTab(TabProdutos, QStringLiteral("&Medicamentos"));
    } else {
        TabCodigoBarras = criarPaginaCodigoBarras();
        PageControl->addTab(TabCodigoBarras, QStringLiteral("&Medicamentos"));
    }
    TabInsumos = criarPaginaInsumos();
    PageControl->addTab(TabInsumos, QStringLiteral("I&nsumos"));

    // The list of the page's type.
    EdtPesquisa = campo(this, "EdtPesquisa");
    EdtPesquisa->setProperty("searchBox", true);
    EdtPesquisa->setPlaceholderText(QStringLiteral("Pesquisar por código, nome ou Registro MS"));
    auto* lblPesquisa = new QLabel(QStringLiteral("&Pesquisar:"), this);
    lblPesquisa->setBuddy(EdtPesquisa);
    // The grid lists the items already entered for the current tab's type; its column names must
    // match the field names in the rows returned by Pesquisar.
    Grade = grade(this, "Grade", Modelo);
    Modelo->setColumns(
        {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("APRESENTACAO"), QStringLiteral("REGISTROMS"),
         QStringLiteral("LOTE"), QStringLiteral("QUANTIDADE"), QStringLiteral("VENCIMENTO"),
         QStringLiteral("UNIDADEMEDIDA"), QStringLiteral("CLASSETERAPEUTICA"), QStringLiteral("CNPJFORNECEDOR")},
        {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Apresentação"),
         QStringLiteral("Registro MS"), QStringLiteral("Lote"), QStringLiteral("Quantidade"),
         QStringLiteral("Vencimento"), QStringLiteral("Unid."), QStringLiteral("Classe"),
         QStringLiteral("CNPJ Fornecedor")});
    Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    MenuItens = new QMenu(Grade);
    MenuItens->setObjectName(QStringLiteral("MenuItens"));
    auto* alterar = MenuItens->addAction(QStringLiteral("Alterar &Lote e/ou Quantidade"));
    alterar->setObjectName(QStringLiteral("AlterarLoteQuantidade"));
    // The batch/quantity change is reached from the menu and, below, by double-clicking a row.
    connect(alterar, &QAction::triggered, this, [this] { AlterarLoteQuantidade(); });
    auto* alterarClasse = MenuItens->addAction(QStringLiteral("Alterar Classe &Terapêutica"));
    alterarClasse->setObjectName(QStringLiteral("AlterarClasseTerapeutica"));
    connect(alterarClasse, &QAction::triggered, this, [this] { AlterarClasse(); });
    connect(Grade, &QAbstractItemView::doubleClicked, this, [this] { AlterarLoteQuantidade(); });
    auto* copiarSem = MenuItens->addAction(QStringLiteral("Copiar Registro MS &sem máscara"));
    copiarSem->setObjectName(QStringLiteral("CopiarMSSemMascara"));
    connect(copiarSem, &QAction::triggered, this, [this] { CopiarRegistroMS(false); });
    auto* copiarCom = MenuItens->addAction(QStringLiteral("Copiar Registro MS &com máscara"));
    copiarCom->setObjectName(QStringLiteral("CopiarMSComMascara"));
    connect(copiarCom, &QAction::triggered, this, [this] { CopiarRegistroMS(true); });
    auto* copiarCodigo = MenuItens->addAction(QStringLiteral("Copiar Código de &Barras"));
    copiarCodigo->setObjectName(QStringLiteral("CopiarCodigoBarras"));
    connect(copiarCodigo, &QAction::triggered, this, [this] { CopiarCodigoBarras(); });
    // The menu pops up only on the medicine page, so changing the class and copying the Registro
    // MS or barcode are offered only for medicines.
    connect(Grade, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (tipoPagina() == QLatin1String(TipoMedicamento)) MenuItens->popup(Grade->viewport()->mapToGlobal(p));
    });
    BtnExcluir = botao(this, "BtnExcluir", QStringLiteral("E&xcluir"));
    connect(BtnExcluir, &QPushButton::clicked, this, &TInventarioAnvisa::BtnExcluirClick);
    // With search-after-Enter off, every edit refreshes the list; clearing the box always
    // refreshes, so the full list comes back either way.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!sessao_.pesquisaAposEnter || t.isEmpty()) AtualizarLista();
    });
    // Enter refreshes and, when something was found, moves focus to the grid so the user can act
    // on a row.
    connect(EdtPesquisa, &QLineEdit::returnPressed, this, [this] {
        AtualizarLista();
        if (Modelo->rowCount() > 0) Grade->setFocus();
    });

    // Confirmation and print.
    EdtDataReferencia = campoData(this, campos::DataReferencia, QDate::currentDate());
    auto* lblData = new QLabel(QStringLiteral("&Data de referência do estoque do inventário:"), this);
    lblData->setBuddy(EdtDataReferencia);
    BtnConfirmar = botao(this, "BtnConfirmar", QStringLiteral("C&onfirmar Inventário"));
    connect(BtnConfirmar, &QPushButton::clicked, this, &TInventarioAnvisa::BtnConfirmarClick);
    BtnImprimir = botao(this, "BtnImprimir", QStringLiteral("&Imprimir Inventário"));
    connect(BtnImprimir, &QPushButton::clicked, this, &TInventarioAnvisa::BtnImprimirClick);
    auto* btnFechar = botao(this, "BtnFechar", QStringLiteral("&Fechar"));
    // Closing rejects the dialog, so AbrirInventarioAnvisa reports that nothing was confirmed.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblSituacao);
    layout->addWidget(PageControl);
    auto* linhaPesquisa = new QHBoxLayout;
    linhaPesquisa->addWidget(lblPesquisa);
    linhaPesquisa->addWidget(EdtPesquisa, 1);
    linhaPesquisa->addWidget(BtnExcluir);
    layout->addLayout(linhaPesquisa);
    layout->addWidget(Grade, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lblData);
    rodape->addWidget(EdtDataReferencia);
    rodape->addWidget(BtnConfirmar);
    rodape->addStretch();
    rodape->addWidget(BtnImprimir);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    // The list depends on the current tab's type, so switching tabs reloads it.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { AtualizarLista(); });
    // The state is read before the first list load so that, when the inventory is already
    // confirmed, the entry groups and buttons start disabled.
    AvaliarEstado();
    AtualizarLista();
    resize(1000, 680);
}

// Builds the barcode entry page: Enter in the barcode field looks the product up, and the
// remaining fields are filled from the lookup or from the guide, or typed by hand.
QWidget* TInventarioAnvisa::criarPaginaCodigoBarras() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabCodigoBarras"));
    auto* grupo = new QGroupBox(QStringLiteral("Lançamento de Medicamentos"), p);
    grupo->setObjectName(QStringLiteral("GrupoCodigoBarras"));
    // 13 is the longest barcode the field takes; BtnGuiaClick cuts the guide's code to the same
    // length.
    EdtCodigoBarras = campo(grupo, campos::CodigoBarras, 13);
    // Enter looks the barcode up instead of moving on.
    EdtCodigoBarras->setProperty("searchBox", true);
    connect(EdtCodigoBarras, &QLineEdit::returnPressed, this, &TInventarioAnvisa::EdtCodigoBarrasEnter);
    EdtRegistroMS = campo(grupo, campos::RegistroMS);
    EdtRegistroMS->setInputMask(QLatin1String(MascaraRegistroMS));
    BtnGuia = botao(grupo, "BtnGuia", QStringLiteral("&Guia..."));
    connect(BtnGuia, &QPushButton::clicked, this, &TInventarioAnvisa::BtnGuiaClick);
    EdtNome = campo(grupo, campos::Nome, 50, true);
    EdtApresentacao = campo(grupo, "EdtApresentacao", 50, true);
    // Index 0 is a blank entry meaning no laboratory; the lookups below fall back to it when the
    // laboratory code is not in the list.
    CbLaboratorio = lista(grupo, "CbLaboratorio", {{QString(), QString()}});
    for (const LaboratorioInventario& l : Laboratorios(dm_)) CbLaboratorio->addItem(l.nome, l.codigo);
    EdtLote = campo(grupo, campos::Lote, 20, true);
    EdtQuantidade = campo(grupo, campos::Quantidade);
    // Medicines use three decimals for quantity, inputs six; the same counts are used when the
    // typed quantity is parsed and when the list shows it.
    EdtQuantidade->setText(NumeroParaTexto(1, 3, false));
    EdtVencimento = campoData(grupo, campos::Vencimento, QDate::currentDate());
    CbClasse = lista(grupo, "CbClasse", kClassesMedicamento);
    CbUnidade =
        lista(grupo, "CbUnidade",
              {{QStringLiteral("CAIXA"), QStringLiteral("Cx")}, {QStringLiteral("FRASCO"), QStringLiteral("Fr")}});
    BtnLancar = botao(grupo, "BtnLancar", QStringLiteral("&Lançar"));
    connect(BtnLancar, &QPushButton::clicked, this, &TInventarioAnvisa::BtnLancarClick);
    // Every change of the Registro MS, typed or filled in by a lookup, looks up the class known
    // for that registration and locks the class list when one is found.
    connect(EdtRegistroMS, &QLineEdit::textChanged, this, [this] { AplicarClasseConhecida(EdtRegistroMS, CbClasse); });

    auto* f = new QFormLayout;
    rotulo(f, QStringLiteral("Código de &barras:"), EdtCodigoBarras);
    auto* linhaRegistro = new QHBoxLayout;
    linhaRegistro->addWidget(EdtRegistroMS, 1);
    linhaRegistro->addWidget(BtnGuia);
    auto* lblReg = new QLabel(QStringLiteral("&Registro MS:"));
    lblReg->setBuddy(EdtRegistroMS);
    f->addRow(lblReg, linhaRegistro);
    rotulo(f, QStringLiteral("N&ome:"), EdtNome);
    rotulo(f, QStringLiteral("Apr&esentação:"), EdtApresentacao);
    rotulo(f, QStringLiteral("La&boratório:"), CbLaboratorio);
    rotulo(f, QStringLiteral("Lo&te:"), EdtLote);
    rotulo(f, QStringLiteral("&Quantidade:"), EdtQuantidade);
    rotulo(f, QStringLiteral("&Vencimento:"), EdtVencimento);
    rotulo(f, QStringLiteral("Cl&asse Terapêutica:"), CbClasse);
    rotulo(f, QStringLiteral("&Unidade:"), CbUnidade);
    auto* g = new QVBoxLayout(grupo);
    g->addLayout(f);
    g->addWidget(BtnLancar, 0, Qt::AlignRight);
    auto* l = new QVBoxLayout(p);
    l->addWidget(grupo);
    return p;
}

// Builds the product-list page used on a shared database: the user searches products, selects one,
// and the selected row supplies code, name, presentation and laboratory while the form supplies
// batch, quantity, expiry, registration, class and unit.
QWidget* TInventarioAnvisa::criarPaginaProdutos() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabProdutos"));
    auto* grupo = new QGroupBox(QStringLiteral("Lançamento de Medicamentos"), p);
    grupo->setObjectName(QStringLiteral("GrupoProdutos"));
    EdtPesquisaProduto = campo(grupo, campos::PesquisaProduto);
    EdtPesquisaProduto->setProperty("searchBox", true);
    EdtPesquisaProduto->setPlaceholderText(QStringLiteral("Código ou nome do produto"));
    GradeProdutos = grade(grupo, "GradeProdutos", ModeloProdutos);
    ModeloProdutos->setColumns(
        {QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("APRESENTACAO"),
         QStringLiteral("REGISTROMS"), QStringLiteral("LABORATORIO"), QStringLiteral("NOMELABORATORIO")},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Apresentação"),
         QStringLiteral("Registro MS"), QStringLiteral("Cód. Lab."), QStringLiteral("Laboratório")});
    GradeProdutos->setMinimumHeight(140);
    connect(EdtPesquisaProduto, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!sessao_.pesquisaAposEnter || t.isEmpty()) PesquisarProdutos();
    });
    connect(EdtPesquisaProduto, &QLineEdit::returnPressed, this, [this] {
        PesquisarProdutos();
        if (ModeloProdutos->rowCount() > 0) GradeProdutos->setFocus();
    });
    // Moving to another row copies that product's Registro MS, digits only, into the registration
    // field, which in turn applies its known class.
    connect(GradeProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ProdutoSelecionado(); });
    EdtLoteProduto = campo(grupo, campos::LoteProduto, 20, true);
    EdtQuantidadeProduto = campo(grupo, campos::QuantidadeProduto);
    EdtQuantidadeProduto->setText(NumeroParaTexto(1, 3, false));
    EdtVencimentoProduto = campoData(grupo, campos::VencimentoProduto, QDate::currentDate());
    EdtRegistroProduto = campo(grupo, campos::RegistroProduto);
    EdtRegistroProduto->setInputMask(QLatin1String(MascaraRegistroMS));
    CbClasseProduto = lista(grupo, "CbClasseProduto", kClassesMedicamento);
    CbUnidadeProduto =
        lista(grupo, "CbUnidadeProduto",
              {{QStringLiteral("CAIXA"), QStringLiteral("Cx")}, {QStringLiteral("FRASCO"), QStringLiteral("Fr")}});
    BtnLancarProduto = botao(grupo, "BtnLancarProduto", QStringLiteral("&Lançar"));
    connect(BtnLancarProduto, &QPushButton::clicked, this, &TInventarioAnvisa::BtnLancarProdutoClick);
    connect(EdtRegistroProduto, &QLineEdit::textChanged, this,
            [this] { AplicarClasseConhecida(EdtRegistroProduto, CbClasseProduto); });

    auto* f = new QFormLayout;
    rotulo(f, QStringLiteral("Lo&te:"), EdtLoteProduto);
    rotulo(f, QStringLiteral("&Quantidade:"), EdtQuantidadeProduto);
    rotulo(f, QStringLiteral("&Vencimento:"), EdtVencimentoProduto);
    rotulo(f, QStringLiteral("&Registro MS:"), EdtRegistroProduto);
    rotulo(f, QStringLiteral("Cl&asse Terapêutica:"), CbClasseProduto);
    rotulo(f, QStringLiteral("&Unidade:"), CbUnidadeProduto);
    auto* g = new QVBoxLayout(grupo);
    auto* lblPesq = new QLabel(QStringLiteral("Pesquisar &produto:"));
    lblPesq->setBuddy(EdtPesquisaProduto);
    g->addWidget(lblPesq);
    g->addWidget(EdtPesquisaProduto);
    g->addWidget(GradeProdutos);
    g->addLayout(f);
    g->addWidget(BtnLancarProduto, 0, Qt::AlignRight);
    auto* l = new QVBoxLayout(p);
    l->addWidget(grupo);
    // Fills the product grid once with an empty search so the list is not empty when the page
    // first shows.
    PesquisarProdutos();
    return p;
}

// Builds the inputs page: an input is chosen from the DCB list, and batch, quantity, expiry, unit,
// supplier CNPJ and class are filled in the form below it.
QWidget* TInventarioAnvisa::criarPaginaInsumos() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabInsumos"));
    auto* grupo = new QGroupBox(QStringLiteral("Lançamento de Insumos"), p);
    grupo->setObjectName(QStringLiteral("GrupoInsumos"));
    EdtPesquisaInsumo = campo(grupo, campos::PesquisaInsumo);
    EdtPesquisaInsumo->setProperty("searchBox", true);
    EdtPesquisaInsumo->setPlaceholderText(QStringLiteral("DCB ou nome do insumo"));
    GradeInsumos = grade(grupo, "GradeInsumos", ModeloInsumos);
    ModeloInsumos->setColumns({QStringLiteral("DCB"), QStringLiteral("INSUMO")},
                              {QStringLiteral("DCB"), QStringLiteral("Insumo")});
    GradeInsumos->setMinimumHeight(140);
    // Key presses on the inputs grid go through eventFilter first, which turns Enter and typing
    // into form and search actions.
    GradeInsumos->installEventFilter(this);
    connect(EdtPesquisaInsumo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!sessao_.pesquisaAposEnter || t.isEmpty()) PesquisarInsumos();
    });
    connect(EdtPesquisaInsumo, &QLineEdit::returnPressed, this, [this] {
        PesquisarInsumos();
        if (ModeloInsumos->rowCount() > 0) GradeInsumos->setFocus();
    });
    EdtLoteInsumo = campo(grupo, campos::LoteInsumo, 20, true);
    EdtQuantidadeInsumo = campo(grupo, campos::QuantidadeInsumo);
    EdtQuantidadeInsumo->setText(NumeroParaTexto(1, 6, false));
    EdtVencimentoInsumo = campoData(grupo, campos::VencimentoInsumo, QDate::currentDate());
    CbUnidadeInsumo = lista(grupo, "CbUnidadeInsumo",
                            {{QStringLiteral("Grama"), QStringLiteral("Gr")},
                             {QStringLiteral("Mililitro"), QStringLiteral("Ml")},
                             {QStringLiteral("Unidade"), QStringLiteral("Un")}});
    EdtCnpjFornecedor = campo(grupo, campos::CnpjFornecedor);
    // The CNPJ cannot be typed; the only way to set it is the supplier chooser, which writes it
    // already formatted.
    EdtCnpjFornecedor->setReadOnly(true);
    BtnFornecedor = botao(grupo, "BtnFornecedor", QStringLiteral("&Fornecedor..."));
    connect(BtnFornecedor, &QPushButton::clicked, this, &TInventarioAnvisa::BtnFornecedorClick);
    CbClasseInsumo = lista(grupo, "CbClasseInsumo",
                           {{QString(), QString()},
                            {QStringLiteral("ANTIMICROBIANO"), QStringLiteral("A")},
                            {QStringLiteral("MEDICAMENTO CONTROLADO"), QStringLiteral("C")}});
    BtnLancarInsumo = botao(grupo, "BtnLancarInsumo", QStringLiteral("&Lançar"));
    connect(BtnLancarInsumo, &QPushButton::clicked, this, &TInventarioAnvisa::BtnLancarInsumoClick);

    auto* f = new QFormLayout;
    rotulo(f, QStringLiteral("Lo&te:"), EdtLoteInsumo);
    rotulo(f, QStringLiteral("&Quantidade:"), EdtQuantidadeInsumo);
    rotulo(f, QStringLiteral("&Vencimento:"), EdtVencimentoInsumo);
    rotulo(f, QStringLiteral("&Unidade:"), CbUnidadeInsumo);
    auto* linhaCnpj = new QHBoxLayout;
    linhaCnpj->addWidget(EdtCnpjFornecedor, 1);
    linhaCnpj->addWidget(BtnFornecedor);
    auto* lblCnpj = new QLabel(QStringLiteral("C.N.P.J. do Fornecedor:"));
    lblCnpj->setBuddy(EdtCnpjFornecedor);
    f->addRow(lblCnpj, linhaCnpj);
    rotulo(f, QStringLiteral("Cl&asse Terapêutica:"), CbClasseInsumo);
    auto* g = new QVBoxLayout(grupo);
    auto* lblPesq = new QLabel(QStringLiteral("Pesquisar i&nsumo:"));
    lblPesq->setBuddy(EdtPesquisaInsumo);
    g->addWidget(lblPesq);
    g->addWidget(EdtPesquisaInsumo);
    g->addWidget(GradeInsumos);
    g->addLayout(f);
    g->addWidget(BtnLancarInsumo, 0, Qt::AlignRight);
    auto* l = new QVBoxLayout(p);
    l->addWidget(grupo);
    PesquisarInsumos();
    return p;
}

// For the inputs grid only, Enter jumps to the batch field to fill in the chosen input, and a
// printable key without Ctrl or Alt is moved into the search box. For example, pressing "d" on the
// grid focuses the search box, inserts "d" and, unless searching waits for Enter, filters the list
// at once.
bool TInventarioAnvisa::eventFilter(QObject* o, QEvent* e) {
    if (o == GradeInsumos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            EdtLoteInsumo->setFocus();
            return true;
        }
        // Typing on the list goes on in its search box.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            EdtPesquisaInsumo->setFocus();
            EdtPesquisaInsumo->insert(t);
            if (!sessao_.pesquisaAposEnter) PesquisarInsumos();
            return true;
        }
    }
    // Every other object and event goes through the usual dialog handling.
    return QDialog::eventFilter(o, e);
}

// Any tab other than the inputs tab counts as the medicine type, whichever of the two medicine
// pages was built.
QString TInventarioAnvisa::tipoPagina() const {
    return PageControl->currentWidget() == TabInsumos ? QLatin1String(TipoInsumo) : QLatin1String(TipoMedicamento);
}

// Reads from the database whether the inventory is confirmed and shows the date when it is. A
// confirmed inventory disables every group box and the entry, delete and confirm buttons; printing
// stays available.
void TInventarioAnvisa::AvaliarEstado() {
    confirmado_ = InventarioConfirmado(dm_);
    LblSituacao->setText(confirmado_
                             ? QStringLiteral("Inventário confirmado em: ") + DataParaTexto(DataConfirmacao(dm_))
                             : QStringLiteral("Inventário não Confirmado"));
    // findChildren also reaches the group boxes inside the tab pages, since they belong to the tab
    // widget, which belongs to this dialog.
    for (auto* g : findChildren<QGroupBox*>()) g->setEnabled(!confirmado_);
    for (auto* b : {BtnLancar, BtnLancarProduto, BtnLancarInsumo, BtnExcluir, BtnConfirmar})
        if (b) b->setEnabled(!confirmado_);
}

// Looks up the class already recorded for a registration and applies it to the page's class list.
// Only a registration with exactly 13 digits is looked up; any other length returns at once and
// leaves the list as it was.
void TInventarioAnvisa::AplicarClasseConhecida(QLineEdit* registro, QComboBox* classe) {
    const QString digitos = ExtraiNumero(registro->text());
    if (digitos.size() != 13) return;
    const QString c = ClasseConhecida(dm_, digitos);
    // findData gives -1 for a class missing from the list, and index 0 is the blank entry, so only
    // i > 0 selects and locks a class; otherwise the list goes back to blank and becomes editable.
    const int i = c.isEmpty() ? -1 : classe->findData(c);
    if (i > 0) {
        classe->setCurrentIndex(i);
        classe->setEnabled(false);
    } else {
        classe->setCurrentIndex(0);
        classe->setEnabled(true);
    }
}

// Shows the warning, then focuses the widget whose object name matches the field and selects its
// text when it is a line edit. It always returns false, so callers can write return recusar(...)
// from a boolean check.
bool TInventarioAnvisa::recusar(const QString& nomeCampo, const QString& mensagem) {
    Dialogs::instance().warning(this, kTitulo, mensagem);
    if (nomeCampo.isEmpty()) return false;
    if (auto* w = findChild<QWidget*>(nomeCampo)) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    }
    return false;
}

// The quantity column's decimals are set before filling so the grid shows 3 places for medicines
// and 6 for inputs.
void TInventarioAnvisa::AtualizarLista() {
    const bool insumo = tipoPagina() == QLatin1String(TipoInsumo);
    Modelo->setDecimals(QStringLiteral("QUANTIDADE"), insumo ? 6 : 3);
    try {
        // Pesquisar runs before preencher, so if the query throws, the grid keeps the rows it
        // already had and only the error is shown.
        preencher(Modelo, Pesquisar(dm_, tipoPagina(), EdtPesquisa->text()));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    // Selects the first row when none is current, so the menu actions and delete have a row to
    // work on right after a load.
    if (Modelo->rowCount() > 0 && !Grade->currentIndex().isValid()) Grade->selectRow(0);
}

void TInventarioAnvisa::PesquisarProdutos() {
    try {
        preencher(ModeloProdutos, inventory::PesquisarProdutos(dm_, EdtPesquisaProduto->text()));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
}

void TInventarioAnvisa::PesquisarInsumos() {
    try {
        preencher(ModeloInsumos, inventory::PesquisarInsumos(dm_, EdtPesquisaInsumo->text()));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
}

void TInventarioAnvisa::ProdutoSelecionado() {
    const QModelIndex i = GradeProdutos->currentIndex();
    if (!i.isValid()) return;
    EdtRegistroProduto->setText(ExtraiNumero(ModeloProdutos->value(i.row(), QStringLiteral("REGISTROMS")).toString()));
}

// Clears the product fields and resets batch, quantity and expiry before the lookup, so a barcode
// that is not found does not leave the previous product's data in the form.
void TInventarioAnvisa::EdtCodigoBarrasEnter() {
    if (EdtCodigoBarras->text().trimmed().isEmpty()) return;
    EdtRegistroMS->clear();
    EdtNome->clear();
    EdtApresentacao->clear();
    EdtLote->clear();
    EdtQuantidade->setText(NumeroParaTexto(1, 3, false));
    EdtVencimento->setText(DataParaTexto(QDate::currentDate()));
    std::optional<ProdutoLocalizado> p;
    try {
        p = LocalizarCodigoBarras(dm_, EdtCodigoBarras->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    // When no product is found, focus goes to the Registro MS so the user can type the medicine in
    // by hand.
    if (!p) {
        Dialogs::instance().information(this, kTitulo, QString::fromUtf8(mensagens::ProdutoNaoLocalizado));
        EdtRegistroMS->setFocus();
        return;
    }
    EdtNome->setText(p->nome.left(50));
    EdtApresentacao->setText(p->apresentacao.left(50));
    // A null laboratory, or a code missing from the list, leaves the blank entry selected.
    const int lab = p->laboratorio.isNull() ? -1 : CbLaboratorio->findData(p->laboratorio.toInt());
    CbLaboratorio->setCurrentIndex(lab > 0 ? lab : 0);
    EdtRegistroMS->setText(ExtraiNumero(p->registroMS));  // applies the known class
    // If the known class was applied and locked the list, the class needs no input and focus skips
    // to the batch.
    if (CbClasse->isEnabled())
        CbClasse->setFocus();
    else
        EdtLote->setFocus();
}

// Fills the barcode form from the item picked in the guide, in the same way as a barcode lookup;
// nothing changes when the guide is closed without a choice.
void TInventarioAnvisa::BtnGuiaClick() {
    const auto item = registries::EscolherNaGuia(this, dm_, sessao_, registries::ModoGuia::Inventario);
    if (!item) return;
    EdtCodigoBarras->setText(item->codigo.trimmed().left(13));
    EdtNome->setText(item->produto.trimmed().left(50));
    EdtApresentacao->setText(item->apresentacao.trimmed().left(50));
    const int lab = item->laboratorio.isNull() ? -1 : CbLaboratorio->findData(item->laboratorio.toInt());
    CbLaboratorio->setCurrentIndex(lab > 0 ? lab : 0);
    EdtRegistroMS->setText(ExtraiNumero(item->registroMS));
    if (CbClasse->isEnabled())
        CbClasse->setFocus();
    else
        EdtLote->setFocus();
}

// Validates the barcode form, builds the medicine item from it and stores it. After a successful
// entry the product fields stay filled so another batch of the same medicine can be entered;
// batch, quantity and expiry go back to their defaults, the known class is applied again, and the
// barcode is selected so the next scan replaces it.
void TInventarioAnvisa::BtnLancarClick() {
    if (confirmado_) {
        recusar(QString(), QString::fromUtf8(mensagens::InventarioConfirmado));
        return;
    }
    const EntradaCodigoBarras e{EdtRegistroMS->text(), EdtCodigoBarras->text(), EdtNome->text(),
                                EdtLote->text(),       EdtQuantidade->text(),   EdtVencimento->text()};
    // A returned refusal carries the field to focus and the message; nothing is stored.
    if (const auto r = ValidarCodigoBarras(e)) {
        recusar(r->campo, r->mensagem);
        return;
    }
    ItemInventario item;
    item.tipo = QLatin1String(TipoMedicamento);
    item.codigo = EdtCodigoBarras->text().trimmed();
    item.lote = EdtLote->text().trimmed();
    item.registroMS = ExtraiNumero(EdtRegistroMS->text());
    item.nome = EdtNome->text().trimmed();
    item.apresentacao = EdtApresentacao->text().trimmed();
    // The laboratory is stored as null when the blank entry is selected.
    item.laboratorio = CbLaboratorio->currentIndex() > 0 ? CbLaboratorio->currentData() : QVariant();
    // The typed text is parsed with three decimals and stored as a decimal with the same scale.
    item.quantidade = fb::Decimal::fromDouble(QuantidadeDigitada(EdtQuantidade->text(), 3), 3);
    item.vencimento = TextoParaData(EdtVencimento->text());
    item.unidade = dado(CbUnidade);
    item.classe = dado(CbClasse);
    try {
        // When the store reports the batch as already entered, focus goes to the batch field so it
        // can be corrected.
        if (Lancar(dm_, item) == Lancamento::JaLancado) {
            recusar(campos::Lote, QString::fromUtf8(mensagens::LoteJaLancado));
            return;
        }
    } catch (const fb::Error& err) {
        Dialogs::instance().error(this, kTitulo, err.message());
        return;
    }
    AtualizarLista();
    EdtLote->clear();
    EdtQuantidade->setText(NumeroParaTexto(1, 3, false));
    EdtVencimento->setText(DataParaTexto(QDate::currentDate()));
    AplicarClasseConhecida(EdtRegistroMS, CbClasse);
    EdtCodigoBarras->setFocus();
    EdtCodigoBarras->selectAll();
}

// Stores a medicine picked from the product list. The selection state goes into the validation so
// a missing product is refused, and the registration/batch pair is checked for an earlier entry
// before Lancar runs.
void TInventarioAnvisa::BtnLancarProdutoClick() {
    if (confirmado_) {
        recusar(QString(), QString::fromUtf8(mensagens::InventarioConfirmado));
        return;
    }
    const QModelIndex sel = GradeProdutos->currentIndex();
    const EntradaProduto e{sel.isValid(), EdtRegistroProduto->text(), EdtLoteProduto->text(),
                           EdtQuantidadeProduto->text(), EdtVencimentoProduto->text()};
    if (const auto r = ValidarProduto(e)) {
        recusar(r->campo, r->mensagem);
        return;
    }
    // Only the digits of the registration are compared and stored.
    const QString registro = ExtraiNumero(EdtRegistroProduto->text());
    try {
        if (RegistroLoteLancado(dm_, registro, EdtLoteProduto->text())) {
            recusar(campos::RegistroProduto, QString::fromUtf8(mensagens::RegistroLoteJaLancado));
            return;
        }
        ItemInventario item;
        item.tipo = QLatin1String(TipoMedicamento);
        // Code, name, presentation and laboratory come from the selected product row, not from
        // typed fields.
        item.codigo = ModeloProdutos->value(sel.row(), QStringLiteral("CODIGO")).toString().trimmed();
        item.lote = EdtLoteProduto->text().trimmed();
        item.registroMS = registro;
        item.nome = ModeloProdutos->value(sel.row(), QStringLiteral("PRODUTO")).toString().trimmed();
        item.apresentacao = ModeloProdutos->value(sel.row(), QStringLiteral("APRESENTACAO")).toString().trimmed();
        item.laboratorio = ModeloProdutos->value(sel.row(), QStringLiteral("LABORATORIO"));
        item.quantidade = fb::Decimal::fromDouble(QuantidadeDigitada(EdtQuantidadeProduto->text(), 3), 3);
        item.vencimento = TextoParaData(EdtVencimentoProduto->text());
        item.unidade = dado(CbUnidadeProduto);
        item.classe = dado(CbClasseProduto);
        if (Lancar(dm_, item) == Lancamento::JaLancado) {
            recusar(campos::LoteProduto, QString::fromUtf8(mensagens::LoteJaLancado));
            return;
        }
    } catch (const fb::Error& err) {
        Dialogs::instance().error(this, kTitulo, err.message());
        return;
    }
    AtualizarLista();
    // The class and unit lists are enabled again after each entry; the search box is selected for
    // picking the next product.
    CbClasseProduto->setEnabled(true);
    CbUnidadeProduto->setEnabled(true);
    EdtLoteProduto->clear();
    EdtQuantidadeProduto->setText(NumeroParaTexto(1, 3, false));
    EdtVencimentoProduto->setText(DataParaTexto(QDate::currentDate()));
    EdtPesquisaProduto->setFocus();
    EdtPesquisaProduto->selectAll();
}

void TInventarioAnvisa::BtnFornecedorClick() {
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    // The supplier's CNPJ is reduced to digits and then formatted; it is stored as digits again
    // when the input is entered.
    if (f) EdtCnpjFornecedor->setText(FormataCnpj(ExtraiNumero(f->cgc)));
}

// Stores an input picked from the DCB list. After a successful entry the whole form is cleared,
// including the search, and the DCB list is reloaded with an empty search for the next input.
void TInventarioAnvisa::BtnLancarInsumoClick() {
    if (confirmado_) {
        recusar(QString(), QString::fromUtf8(mensagens::InventarioConfirmado));
        return;
    }
    const QModelIndex sel = GradeInsumos->currentIndex();
    const EntradaInsumo e{sel.isValid(), EdtLoteInsumo->text(), EdtQuantidadeInsumo->text(),
                          EdtVencimentoInsumo->text(), EdtCnpjFornecedor->text()};
    if (const auto r = ValidarInsumo(e)) {
        recusar(r->campo, r->mensagem);
        return;
    }
    ItemInventario item;
    item.tipo = QLatin1String(TipoInsumo);
    // The DCB is the input's code; its Registro MS is derived from that code by Preenchezeros with
    // width 5.
    item.codigo = ModeloInsumos->value(sel.row(), QStringLiteral("DCB")).toString();
    item.lote = EdtLoteInsumo->text();
    item.nome = ModeloInsumos->value(sel.row(), QStringLiteral("INSUMO")).toString().trimmed();
    item.quantidade = fb::Decimal::fromDouble(QuantidadeDigitada(EdtQuantidadeInsumo->text(), 6), 6);
    item.registroMS = Preenchezeros(item.codigo, 5);
    item.unidade = dado(CbUnidadeInsumo);
    item.vencimento = TextoParaData(EdtVencimentoInsumo->text());
    item.cnpjFornecedor = ExtraiNumero(EdtCnpjFornecedor->text());
    item.classe = dado(CbClasseInsumo);
    try {
        if (Lancar(dm_, item) == Lancamento::JaLancado) {
            recusar(campos::LoteInsumo, QString::fromUtf8(mensagens::InsumoJaLancado));
            return;
        }
    } catch (const fb::Error& err) {
        Dialogs::instance().error(this, kTitulo, err.message());
        return;
    }
    AtualizarLista();
    EdtVencimentoInsumo->setText(DataParaTexto(QDate::currentDate()));
    EdtLoteInsumo->clear();
    EdtCnpjFornecedor->clear();
    EdtPesquisaInsumo->clear();
    PesquisarInsumos();
    EdtQuantidadeInsumo->setText(NumeroParaTexto(1, 6, false));
    EdtPesquisaInsumo->setFocus();
}

// Returns -1 when there is no current row or the row lies past the model's rows, so callers never
// read beyond the grid.
int TInventarioAnvisa::linhaAtual() const {
    const QModelIndex i = Grade->currentIndex();
    return i.isValid() && i.row() < Modelo->rowCount() ? i.row() : -1;
}

// Returns the trimmed value of a column in the current row, or an empty string when no row is
// current.
QString TInventarioAnvisa::texto(const char* coluna) const {
    const int l = linhaAtual();
    return l < 0 ? QString() : Modelo->value(l, QLatin1String(coluna)).toString().trimmed();
}

// A confirmed inventory is refused first, then a missing row is refused with the caller's message.
// Both paths warn the user and return false through recusar.
bool TInventarioAnvisa::acaoPermitida(const char* semLinha) {
    if (confirmado_) return recusar(QString(), QString::fromUtf8(mensagens::InventarioConfirmado));
    if (linhaAtual() < 0) return recusar(QString(), QString::fromUtf8(semLinha));
    return true;
}

// Opens the medicine or input dialog for changing batch and quantity on the current row. The key
// is taken from the row before the dialog opens, and the current quantity is read back from the
// grid as a decimal with 6 places.
void TInventarioAnvisa::AlterarLoteQuantidade() {
    if (!acaoPermitida(mensagens::NenhumItemSelecionado)) return;
    const bool insumo = tipoPagina() == QLatin1String(TipoInsumo);
    const ChaveInventario chave{tipoPagina(), texto("CODIGO"), texto("REGISTROMS"), texto("LOTE")};
    const fb::Decimal quantidade =
        fb::Decimal::fromDouble(Modelo->value(linhaAtual(), QStringLiteral("QUANTIDADE")).toDouble(), 6);
    // The dialog stores through this; an engine error (a batch already there) keeps it open.
    const movements::GravarLinhaInventario gravar = [this, chave, insumo](const movements::LinhaInventario& n) {
        AlterarLinha(dm_, chave, n.lote, n.quantidade,
                     insumo ? std::optional<QString>(n.cnpjFornecedor) : std::nullopt);
    };
    const auto alterada = insumo ? movements::AlterarQuantInsumo(this, dm_, sessao_, chave.lote, quantidade,
                                                                 texto("CNPJFORNECEDOR"), gravar)
                                 : movements::AlterarQuantidade(this, chave.lote, quantidade, gravar);
    // The list is reloaded only when the dialog reports a change.
    if (alterada) AtualizarLista();
}

// The class is changed per Registro MS, so after a change the known class is applied again to
// whichever registration fields exist, locking or unlocking their class lists.
void TInventarioAnvisa::AlterarClasse() {
    if (!acaoPermitida(mensagens::NenhumItemSelecionado)) return;
    if (tipoPagina() != QLatin1String(TipoMedicamento)) return;
    if (!movements::AlterarClasseTerapeutica(this, dm_, sessao_, texto("REGISTROMS"))) return;
    AtualizarLista();
    if (EdtRegistroMS) AplicarClasseConhecida(EdtRegistroMS, CbClasse);
    if (EdtRegistroProduto) AplicarClasseConhecida(EdtRegistroProduto, CbClasseProduto);
}

// The registration is stored as digits only, so the masked copy is formatted here with
// FormataRegistroMS.
void TInventarioAnvisa::CopiarRegistroMS(bool comMascara) {
    if (!acaoPermitida(mensagens::NenhumItemSelecionado)) return;
    const QString reg = texto("REGISTROMS");
    QGuiApplication::clipboard()->setText(comMascara ? FormataRegistroMS(reg) : reg);
}

void TInventarioAnvisa::CopiarCodigoBarras() {
    if (!acaoPermitida(mensagens::NenhumItemSelecionado)) return;
    QGuiApplication::clipboard()->setText(texto("CODIGO"));
}

// The row is deleted by type, code, registration and batch after the user agrees; the list is
// reloaded even when the delete fails.
void TInventarioAnvisa::BtnExcluirClick() {
    if (!acaoPermitida(mensagens::NadaParaExcluir)) return;
    if (!Dialogs::instance().question(this, kTitulo, QString::fromUtf8(mensagens::ConfirmaExclusao))) return;
    try {
        Excluir(dm_, {tipoPagina(), texto("CODIGO"), texto("REGISTROMS"), texto("LOTE")});
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    AtualizarLista();
}

// Printing is not blocked by confirmation, so a confirmed inventory can still be printed.
void TInventarioAnvisa::BtnImprimirClick() {
    try {
        reports::Visualizar(this, RelatorioInventario(dm_));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
}

// Confirmation runs only on a non-empty inventory, and the reference date is checked against the
// server's date rather than the local clock. During ConfirmarInventario the wait cursor is shown
// and the confirm, print and delete buttons are disabled. AvaliarEstado then re-reads the state,
// so a failure leaves the form editable and a success locks it. Print is enabled again by hand
// because AvaliarEstado does not manage it.
void TInventarioAnvisa::BtnConfirmarClick() {
    if (confirmado_) {
        recusar(QString(), QString::fromUtf8(mensagens::InventarioConfirmado));
        return;
    }
    QDate servidor;
    try {
        if (TotalItens(dm_) == 0) {
            recusar(QString(), QStringLiteral("O inventário não pode estar vazio!!!"));
            return;
        }
        servidor = dm_.DataServidor();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (const auto r = ValidarDataReferencia(EdtDataReferencia->text(), servidor)) {
        recusar(r->campo, r->mensagem);
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QString::fromUtf8(mensagens::PerguntaConfirmacao))) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (auto* b : {BtnConfirmar, BtnImprimir, BtnExcluir}) b->setEnabled(false);
    QString erro;
    // Failure is reported through the return value and the erro text, not by an exception, so no
    // try is needed here.
    const bool ok = ConfirmarInventario(dm_, sessao_.nomeUsuario, TextoParaData(EdtDataReferencia->text()), &erro);
    if (ok) {
        // The cursors are reloaded only after a successful confirmation; a failure here does not
        // undo it.
        try {
            RecarregarCursores(dm_);
        } catch (const fb::Error&) {
            // The cursors are read again when next used.
        }
    }
    QApplication::restoreOverrideCursor();
    BtnImprimir->setEnabled(true);
    AvaliarEstado();
    if (!ok) {
        Dialogs::instance().error(this, kTitulo, erro);
        return;
    }
    // The callback runs before the success messages so the caller's screens are already up to date
    // when the user reads them; accept then makes AbrirInventarioAnvisa return true.
    if (aoConfirmar) aoConfirmar();
    Dialogs::instance().information(this, kTitulo, QString::fromUtf8(mensagens::ConfirmadoComSucesso));
    Dialogs::instance().information(this, kTitulo, InstrucoesEnvio());
    accept();
}

// Opens the dialog through AbrirJanela and returns true only when it was accepted, which in this
// dialog happens only after a successful confirmation.
bool AbrirInventarioAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao,
                           const std::function<void()>& aoConfirmar) {
    bool confirmado = false;
    AbrirJanela(
        pai,
        [&](QWidget* p) {
            auto* w = new TInventarioAnvisa(p, dm, sessao);
            w->aoConfirmar = aoConfirmar;
            return w;
        },
        [&](QDialog& d) { confirmado = static_cast<TInventarioAnvisa&>(d).result() == QDialog::Accepted; });
    return confirmado;
}

}  // namespace inventory
