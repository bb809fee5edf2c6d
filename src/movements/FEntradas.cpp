/*
 * A dialog for entering an invoice of received products: a header, a product search, item fields
 * and a pending list of launched items. The pending items live in pendentes_ and are rewritten to
 * a file under the configured folder after each change, so they survive closing the window; the
 * file is read back when the dialog opens. Launching turns the fields into a LancamentoItem, and
 * ValidarLancamento refuses it or returns the item to append. Saving validates the invoice, writes
 * it with GravarEntrada, then deletes the file and resets everything.
 */
#include "movements/FEntradas.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/UDatacliente.h"
#include "movements/FImportaXML.h"
#include "movements/URegrasEntradas.h"
#include "registries/FCadInsumos.h"
#include "registries/FCadProduto.h"
#include "registries/FFornecedor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace movements {

namespace {

const QString kTitulo = QStringLiteral("Entrada de Produtos");

// Date fields use the mask "00/00/0000" with underscores for blanks. Because of the mask, the text
// keeps its slashes even when no digit has been typed, so emptiness is tested with ExtraiNumero
// rather than on the text itself.
QLineEdit* campoData(QWidget* pai, const char* nome) {
    auto* d = new QLineEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setInputMask(QStringLiteral("00/00/0000;_"));
    return d;
}

}  // namespace

// Builds the layout and connects the signals. It then resets the header, checks Medicine (whose
// toggled handler fills the units, columns and search grid), and loads the pending file. In
// query-only mode every action button except Sair is disabled, and the launch and save handlers
// also return early.
TEntradas::TEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : QDialog(pai), dm_(dm), sessao_(sessao), somenteConsulta_(somenteConsulta) {
    setObjectName(QStringLiteral("TEntradas"));
    PrepararJanela(this, kTitulo);
    // arquivo_ is the path of the pending-items file. It must be set before LerPendentes at the
    // end of the constructor and before any call to salvarPendentes.
    arquivo_ = ArquivoPendentes(dm_.configuracao().pasta());

    // Header ------------------------------------------------------------------
    auto* cab = new QGroupBox(QStringLiteral("Nota Fiscal"), this);
    auto* gc = new QGridLayout(cab);
    RbCompra = new QRadioButton(QStringLiteral("Entrada originada por c&ompra"), cab);
    RbTransferencia = new QRadioButton(QStringLiteral("Entrada originada por tr&ansferência"), cab);
    RbCompra->setObjectName(QStringLiteral("RbCompra"));
    RbTransferencia->setObjectName(QStringLiteral("RbTransferencia"));
    auto* grupoOrigem = new QButtonGroup(this);
    grupoOrigem->addButton(RbCompra);
    grupoOrigem->addButton(RbTransferencia);
    EdtDataNota = campoData(cab, "EdtDataNota");
    EdtDataRecebimento = campoData(cab, "EdtDataRecebimento");
    EdtNumeroNota = new QLineEdit(cab);
    EdtNumeroNota->setObjectName(QStringLiteral("EdtNumeroNota"));
    // An invoice number is up to nine digits; the validator refuses any other character.
    EdtNumeroNota->setMaxLength(9);
    EdtNumeroNota->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdtNumeroNota));
    EdtNumeroNota->setProperty("searchBox", true);  // Enter goes to the product search
    EdtFornecedor = new QLineEdit(cab);
    EdtFornecedor->setObjectName(QStringLiteral("EdtFornecedor"));
    // The supplier is set only through definirFornecedor, from the lookup button or an XML import.
    // That is why the field is read-only and skipped by focus.
    EdtFornecedor->setReadOnly(true);
    EdtFornecedor->setFocusPolicy(Qt::NoFocus);
    BtnFornecedor = new QPushButton(QStringLiteral("&Buscar"), cab);
    BtnFornecedor->setObjectName(QStringLiteral("BtnFornecedor"));
    gc->addWidget(RbCompra, 0, 0, 1, 2);
    gc->addWidget(RbTransferencia, 0, 2, 1, 2);
    auto rotulo = [&](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, cab);
        l->setBuddy(buddy);
        return l;
    };
    gc->addWidget(rotulo(QStringLiteral("Data da Nota"), EdtDataNota), 1, 0);
    gc->addWidget(EdtDataNota, 1, 1);
    gc->addWidget(rotulo(QStringLiteral("Recebimento"), EdtDataRecebimento), 1, 2);
    gc->addWidget(EdtDataRecebimento, 1, 3);
    gc->addWidget(rotulo(QStringLiteral("Número da Nota"), EdtNumeroNota), 2, 0);
    gc->addWidget(EdtNumeroNota, 2, 1);
    gc->addWidget(rotulo(QStringLiteral("Fornecedor"), EdtFornecedor), 2, 2);
    auto* lf = new QHBoxLayout;
    lf->addWidget(EdtFornecedor);
    lf->addWidget(BtnFornecedor);
    gc->addLayout(lf, 2, 3);

    // Product search ------------------------------------------------------------
    auto* item = new QGroupBox(QStringLiteral("Produto"), this);
    auto* gi = new QGridLayout(item);
    RbMedicamento = new QRadioButton(QStringLiteral("&Medicamento"), item);
    RbInsumo = new QRadioButton(QStringLiteral("&Insumo"), item);
    RbTransformacao = new QRadioButton(QStringLiteral("&Transformação"), item);
    RbMedicamento->setObjectName(QStringLiteral("RbMedicamento"));
    RbInsumo->setObjectName(QStringLiteral("RbInsumo"));
    RbTransformacao->setObjectName(QStringLiteral("RbTransformacao"));
    auto* grupoTipo = new QButtonGroup(this);
    for (auto* b : {RbMedicamento, RbInsumo, RbTransformacao}) grupoTipo->addButton(b);
    EdtPesquisa = new QLineEdit(item);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setMaxLength(60);
    EdtPesquisa->setPlaceholderText(QStringLiteral("Digite o código, nome ou registro MS do medicamento ou insumo"));
    EdtPesquisa->setProperty("searchBox", true);
    GrdProdutos = new QTableView(item);
    GrdProdutos->setObjectName(QStringLiteral("GrdProdutos"));
    // Produtos holds the search results. Its columns are set by trocarTipo, which first runs when
    // the constructor checks Medicine.
    Produtos = new GridModel(this);
    attachGrid(GrdProdutos, Produtos);
    auto* tipos = new QHBoxLayout;
    tipos->addWidget(RbMedicamento);
    tipos->addWidget(RbInsumo);
    tipos->addWidget(RbTransformacao);
    tipos->addStretch();
    gi->addLayout(tipos, 0, 0, 1, 8);
    gi->addWidget(EdtPesquisa, 1, 0, 1, 8);
    gi->addWidget(GrdProdutos, 2, 0, 1, 8);

    // Item fields
    EdtLote = new QLineEdit(item);
    EdtLote->setObjectName(QStringLiteral("EdtLote"));
    EdtLote->setMaxLength(20);
    EdtQtdMedic = new QLineEdit(item);
    EdtQtdMedic->setObjectName(QStringLiteral("EdtQtdMedic"));
    CmbUnMedic = new QComboBox(item);
    CmbUnMedic->setObjectName(QStringLiteral("CmbUnMedic"));
    // CmbUnMedic is the unit of the packs taken in a transformation. It and EdtQtdMedic are
    // visible only for type T.
    CmbUnMedic->addItems({QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    EdtQuantidade = new QLineEdit(item);
    EdtQuantidade->setObjectName(QStringLiteral("EdtQuantidade"));
    CmbUnidade = new QComboBox(item);
    CmbUnidade->setObjectName(QStringLiteral("CmbUnidade"));
    EdtVencimento = campoData(item, "EdtVencimento");
    EdtRegistro = new QLineEdit(item);
    EdtRegistro->setObjectName(QStringLiteral("EdtRegistro"));
    CmbClasse = new QComboBox(item);
    CmbClasse->setObjectName(QStringLiteral("CmbClasse"));
    // Index 0 stands for class "A" and index 1 for "C", while -1 means unknown. ajustarClasse,
    // linhaSelecionada and BtnLancarClick all rely on this order.
    CmbClasse->addItems({QStringLiteral("ANTIMICROBIANO"), QStringLiteral("CONTROLADO")});
    LblQuantidade = new QLabel(QStringLiteral("Quantidade"), item);
    LblUnidade = new QLabel(QStringLiteral("Unidade"), item);
    LblQuantidade->setBuddy(EdtQuantidade);
    LblUnidade->setBuddy(CmbUnidade);
    auto* lblLote = new QLabel(QStringLiteral("Lote"), item);
    lblLote->setBuddy(EdtLote);
    auto* lblQtdMedic = new QLabel(QStringLiteral("Qtd.Medic."), item);
    auto* lblUnMedic = new QLabel(QStringLiteral("Un.Medic."), item);
    // These two labels are found by object name in trocarTipo, so they can be hidden together with
    // their fields.
    lblQtdMedic->setObjectName(QStringLiteral("LblQtdMedic"));
    lblUnMedic->setObjectName(QStringLiteral("LblUnMedic"));
    gi->addWidget(lblLote, 3, 0);
    gi->addWidget(lblQtdMedic, 3, 1);
    gi->addWidget(lblUnMedic, 3, 2);
    gi->addWidget(LblQuantidade, 3, 3);
    gi->addWidget(LblUnidade, 3, 4);
    gi->addWidget(new QLabel(QStringLiteral("Vencimento *"), item), 3, 5);
    gi->addWidget(new QLabel(QStringLiteral("Registro MS / DCB"), item), 3, 6);
    gi->addWidget(new QLabel(QStringLiteral("Classe Terapêutica"), item), 3, 7);
    gi->addWidget(EdtLote, 4, 0);
    gi->addWidget(EdtQtdMedic, 4, 1);
    gi->addWidget(CmbUnMedic, 4, 2);
    gi->addWidget(EdtQuantidade, 4, 3);
    gi->addWidget(CmbUnidade, 4, 4);
    gi->addWidget(EdtVencimento, 4, 5);
    gi->addWidget(EdtRegistro, 4, 6);
    gi->addWidget(CmbClasse, 4, 7);
    gi->addWidget(new QLabel(QStringLiteral("* O campo vencimento é só para controle interno, portanto, seu "
                                            "preenchimento é opcional"),
                             item),
                  5, 0, 1, 8);

    // Pending list and actions
    GrdPendentes = new QTableView(this);
    GrdPendentes->setObjectName(QStringLiteral("GrdPendentes"));
    Pendentes = new GridModel(this);
    // BtnExcluirClick reads the column names "RegistroMS", "Produto" and "Lote" back to find the
    // pending item. The two transfer columns are empty for rows that are not transformations (see
    // mostrarPendentes).
    Pendentes->setColumns(
        {"RegistroMS", "Produto", "Lote", "Quantidade", "UnidadeMedida", "ClasseTerapeutica", "QuantMedicTransf",
         "UnidMedicTransf"},
        {QStringLiteral("Reg.MS/DCB"), QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Quantidade"),
         QStringLiteral("Unidade"), QStringLiteral("Classe Terapêutica"), QStringLiteral("Qtd.Transf."),
         QStringLiteral("Un.Transf")});
    // Quantities show three decimals; transformation packs show none.
    Pendentes->setDecimals(QStringLiteral("Quantidade"), 3);
    Pendentes->setDecimals(QStringLiteral("QuantMedicTransf"), 0);
    attachGrid(GrdPendentes, Pendentes);
    BtnLancar = new QPushButton(QStringLiteral("&Lançar"), this);
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtnExcluirTodos = new QPushButton(QStringLiteral("Excluir To&dos"), this);
    BtnGravar = new QPushButton(QStringLiteral("F12 - &Gravar a Nota Fiscal"), this);
    BtnNovo = new QPushButton(QStringLiteral("&Novo Medicamento"), this);
    BtnImportar = new QPushButton(QStringLiteral("Importar &XML"), this);
    BtnFechar = new QPushButton(QStringLiteral("&Sair"), this);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnExcluirTodos->setObjectName(QStringLiteral("BtnExcluirTodos"));
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnImportar->setObjectName(QStringLiteral("BtnImportar"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    // No button is auto-default, so Enter in a field does not press a button and the event filter
    // decides what Enter does.
    for (auto* b : {BtnLancar, BtnExcluir, BtnExcluirTodos, BtnGravar, BtnNovo, BtnImportar, BtnFechar})
        b->setAutoDefault(false);
    auto* acoes = new QHBoxLayout;
    for (auto* b : {BtnLancar, BtnExcluir, BtnExcluirTodos, BtnNovo, BtnImportar, BtnGravar, BtnFechar})
        acoes->addWidget(b);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(cab);
    corpo->addWidget(item, 1);
    corpo->addLayout(acoes);
    corpo->addWidget(GrdPendentes, 1);
    resize(1000, 720);

    // Tab order: header, search, item fields, launch.
    setTabOrder(RbCompra, EdtDataNota);
    setTabOrder(EdtDataNota, EdtDataRecebimento);
    setTabOrder(EdtDataRecebimento, EdtNumeroNota);
    setTabOrder(EdtNumeroNota, BtnFornecedor);
    setTabOrder(BtnFornecedor, RbMedicamento);
    setTabOrder(RbMedicamento, EdtPesquisa);
    setTabOrder(EdtPesquisa, GrdProdutos);
    setTabOrder(GrdProdutos, EdtLote);
    setTabOrder(EdtLote, EdtQtdMedic);
    setTabOrder(EdtQtdMedic, CmbUnMedic);
    setTabOrder(CmbUnMedic, EdtQuantidade);
    setTabOrder(EdtQuantidade, CmbUnidade);
    setTabOrder(CmbUnidade, EdtVencimento);
    setTabOrder(EdtVencimento, EdtRegistro);
    setTabOrder(EdtRegistro, CmbClasse);
    setTabOrder(CmbClasse, BtnLancar);

    // These widgets send their key presses, and the two quantity fields also their focus-outs,
    // through eventFilter.
    for (QObject* o :
         {static_cast<QObject*>(RbCompra), static_cast<QObject*>(RbTransferencia), static_cast<QObject*>(EdtNumeroNota),
          static_cast<QObject*>(EdtPesquisa), static_cast<QObject*>(GrdProdutos), static_cast<QObject*>(EdtQuantidade),
          static_cast<QObject*>(EdtQtdMedic), static_cast<QObject*>(EdtRegistro), static_cast<QObject*>(GrdPendentes)})
        o->installEventFilter(this);

    connect(RbMedicamento, &QRadioButton::toggled, this, [this](bool on) {
        if (on) trocarTipo();
    });
    connect(RbInsumo, &QRadioButton::toggled, this, [this](bool on) {
        if (on) trocarTipo();
    });
    connect(RbTransformacao, &QRadioButton::toggled, this, [this](bool on) {
        if (on) trocarTipo();
    });
    // With search-after-Enter off, every edit searches. With it on, only clearing the field
    // searches here, and Enter triggers the search from the event filter.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!sessao_.pesquisaAposEnter || t.isEmpty()) PesquisarProdutos();
    });
    // Any change of the current search row refills the item's registration and class from that
    // row.
    connect(GrdProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { linhaSelecionada(); });
    // After each new result set the first row is made current, so the first match is ready to
    // launch. The explicit call covers an empty result, where no row change fires.
    connect(Produtos, &QAbstractItemModel::modelReset, this, [this] {
        if (Produtos->rowCount() > 0) GrdProdutos->setCurrentIndex(Produtos->index(0, 0));
        linhaSelecionada();
    });
    // The batch is upper-cased as it is typed, with the cursor kept where it was.
    connect(EdtLote, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtLote->cursorPosition();
        EdtLote->setText(t.toUpper());
        EdtLote->setCursorPosition(pos);
    });
    // Leaving the registration field looks up the class of a medicine registration typed by hand.
    connect(EdtRegistro, &QLineEdit::editingFinished, this, [this] { registroSaiu(); });
    connect(BtnLancar, &QPushButton::clicked, this, &TEntradas::BtnLancarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TEntradas::BtnExcluirClick);
    connect(BtnExcluirTodos, &QPushButton::clicked, this, &TEntradas::BtnExcluirTodosClick);
    // BtnGravarClick returns whether the invoice was saved; the button ignores that value.
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnNovo, &QPushButton::clicked, this, &TEntradas::BtnNovoClick);
    connect(BtnImportar, &QPushButton::clicked, this, &TEntradas::BtnImportarClick);
    connect(BtnFornecedor, &QPushButton::clicked, this, &TEntradas::BtnFornecedorClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);

    for (auto* w :
         {static_cast<QWidget*>(BtnLancar), static_cast<QWidget*>(BtnGravar), static_cast<QWidget*>(BtnExcluir),
          static_cast<QWidget*>(BtnExcluirTodos), static_cast<QWidget*>(BtnImportar), static_cast<QWidget*>(BtnNovo),
          static_cast<QWidget*>(BtnFornecedor)})
        w->setEnabled(!somenteConsulta_);

    limparCabecalho();
    RbMedicamento->setChecked(true);  // lists every medicine
    // If the pending file cannot be read, it is renamed with an ".ilegivel" suffix, a warning is
    // shown, and pendentes_ stays empty.
    try {
        pendentes_ = LerPendentes(arquivo_);
    } catch (const ErroPendentes& e) {
        // Kept aside so that nothing typed before is lost, and a fresh list starts.
        const QString guarda = arquivo_ + QStringLiteral(".ilegivel");
        // An earlier ".ilegivel" copy is removed first, because QFile::rename does not overwrite
        // an existing file.
        QFile::remove(guarda);
        QFile::rename(arquivo_, guarda);
        Dialogs::instance().warning(this, kTitulo,
                                    e.mensagem + QStringLiteral("\nO arquivo foi guardado como ") + guarda);
    }
    // Runs in both cases, showing the items read or an empty grid.
    mostrarPendentes();
    RbCompra->setFocus();
}

QString TEntradas::tipo() const {
    if (RbInsumo->isChecked()) return QStringLiteral("I");
    if (RbTransformacao->isChecked()) return QStringLiteral("T");
    return QStringLiteral("M");
}

// The header as typed. A date that does not parse stays an invalid QDate for ValidarNota to judge,
// and the supplier comes from cnpj_'s digits, not from the formatted field.
CabecalhoEntrada TEntradas::cabecalho() const {
    CabecalhoEntrada c;
    c.Origem = RbTransferencia->isChecked() ? QStringLiteral("T") : QStringLiteral("C");
    c.DataNota = TextoParaData(EdtDataNota->text());
    c.DataRecebimento = TextoParaData(EdtDataRecebimento->text());
    c.NumeroNota = EdtNumeroNota->text();
    c.CnpjFornecedor = cnpj_;
    return c;
}

// A field's number; text that does not parse counts as 0.
double TEntradas::numero(QLineEdit* e) const {
    bool ok = false;
    const double v = TextoParaNumero(e->text(), &ok);
    return ok ? v : 0;
}

// Rebuilds the item area for the checked type. This covers the unit lists, the pack fields shown
// only for transformations, and the registration mask and length: 17 with the mask for medicines,
// 5 for raw materials, 17 without a mask for transformations. Transformations also disable batch,
// expiry and registration, since these come from the chosen stock row. The search columns gain
// batch and stock for transformations. Finally the search and item are cleared, which runs a new
// search.
void TEntradas::trocarTipo() {
    const QString t = tipo();
    const bool transf = t == QLatin1String("T");
    const bool insumo = t == QLatin1String("I");
    CmbUnidade->clear();
    if (t == QLatin1String("M"))
        CmbUnidade->addItems({QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    else if (insumo)
        CmbUnidade->addItems({QStringLiteral("Grama"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    else
        CmbUnidade->addItems({QStringLiteral("Gramas"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    LblQuantidade->setText(transf ? QStringLiteral("Qtd. Insumo") : QStringLiteral("Quantidade"));
    LblUnidade->setText(transf ? QStringLiteral("Unid.Insumo") : QStringLiteral("Unidade"));
    EdtQtdMedic->setVisible(transf);
    CmbUnMedic->setVisible(transf);
    findChild<QLabel*>(QStringLiteral("LblQtdMedic"))->setVisible(transf);
    findChild<QLabel*>(QStringLiteral("LblUnMedic"))->setVisible(transf);
    EdtLote->setEnabled(!transf);
    EdtVencimento->setEnabled(!transf);
    EdtRegistro->setEnabled(!transf);
    EdtRegistro->setInputMask(t == QLatin1String("M") ? QString::fromLatin1(MascaraRegistroMS) : QString());
    EdtRegistro->setMaxLength(insumo ? 5 : 17);
    BtnNovo->setText(insumo ? QStringLiteral("&Novo Insumo") : QStringLiteral("&Novo Medicamento"));
    BtnImportar->setVisible(t == QLatin1String("M"));
    QStringList nomes{"CODIGO", "PRODUTO", "REGMS", "CLASSETERAPEUTICA", "LABORATORIO"};
    QStringList titulos{QStringLiteral("Código"), QStringLiteral("Produto"),
                        insumo ? QStringLiteral("DCB") : QStringLiteral("Registro MS"), QStringLiteral("Classe"),
                        QStringLiteral("Laboratório")};
    if (transf) {
        nomes << "LOTE"
              << "ESTOQUE";
        titulos << QStringLiteral("Lote") << QStringLiteral("Estoque");
    }
    Produtos->setColumns(nomes, titulos);
    Produtos->setDecimals(QStringLiteral("ESTOQUE"), 3);
    EdtPesquisa->clear();
    limparItem();
}

// Searches with the current type and text. A database error is shown and leaves the result empty,
// which still resets the grid. Rows other than raw materials get their registration formatted, and
// transformation rows also carry the LOTE and ESTOQUE columns that trocarTipo adds.
void TEntradas::PesquisarProdutos() {
    std::vector<fb::Row> linhas;
    try {
        linhas = PesquisarProdutosEntrada(dm_, tipo(), EdtPesquisa->text());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    const bool medicamento = tipo() != QLatin1String("I");
    QList<QVariantList> rows;
    for (const auto& r : linhas) {
        QVariantList v;
        for (const QString& n : {QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("REGMS"),
                                 QStringLiteral("CLASSETERAPEUTICA"), QStringLiteral("LABORATORIO")})
            v << r.value(n);
        if (medicamento) v[2] = FormataRegistroMS(v[2].toString().trimmed());
        if (tipo() == QLatin1String("T")) v << r.value("LOTE") << r.value("ESTOQUE");
        rows << v;
    }
    Produtos->setRows(rows);
}

// Copies the current search row into the item fields. With no row, a medicine keeps its typed
// registration so it can be entered by hand, the other types clear it, and the class is left blank
// and editable. For a raw material, the REGMS value is shown and made read-only when
// InsumoTemEstoque reports stock for the row's code, and the class is locked once known. For other
// types, the registration's digits are shown and the class comes from ajustarClasse.
void TEntradas::linhaSelecionada() {
    const int row = GrdProdutos->currentIndex().row();
    const QString t = tipo();
    if (row < 0 || row >= Produtos->rowCount()) {
        if (t != QLatin1String("M")) EdtRegistro->clear();
        CmbClasse->setCurrentIndex(-1);
        CmbClasse->setEnabled(true);
        return;
    }
    const QString registro = Produtos->value(row, "REGMS").toString();
    if (t == QLatin1String("I")) {
        const QString dcb = Produtos->value(row, "CODIGO").toString();
        EdtRegistro->setText(registro);
        EdtRegistro->setReadOnly(InsumoTemEstoque(dm_, dcb));
        const QString c = Produtos->value(row, "CLASSETERAPEUTICA").toString().trimmed();
        CmbClasse->setCurrentIndex(c == QLatin1String("A") ? 0 : c == QLatin1String("C") ? 1 : -1);
        CmbClasse->setEnabled(CmbClasse->currentIndex() < 0);
        return;
    }
    EdtRegistro->setReadOnly(false);
    EdtRegistro->setText(ExtraiNumero(registro));
    ajustarClasse(ExtraiNumero(registro));
}

// Only the medicine type looks the class up again here. Raw materials take their class from the
// row, and the field is disabled for transformations.
void TEntradas::registroSaiu() {
    if (tipo() == QLatin1String("M")) ajustarClasse(ExtraiNumero(EdtRegistro->text()));
}

// ClasseParaRegistro decides the class from the database's class for the registration and from the
// pending items. "A" selects index 0 and "C" index 1; anything else, including a database error,
// leaves the class blank and editable.
void TEntradas::ajustarClasse(const QString& registro) {
    QString classe;
    try {
        classe = ClasseParaRegistro(ClasseDoRegistro(dm_, registro), registro, pendentes_);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    CmbClasse->setCurrentIndex(classe == QLatin1String("A") ? 0 : classe == QLatin1String("C") ? 1 : -1);
    // A known class cannot be changed.
    CmbClasse->setEnabled(CmbClasse->currentIndex() < 0);
}

// Resets the item fields to a quantity of 1 and the server date as expiry. It then clears the
// search and refreshes the results, and the resulting model reset refills registration and class.
void TEntradas::limparItem() {
    EdtLote->clear();
    EdtQuantidade->setText(QStringLiteral("1"));
    EdtQtdMedic->setText(QStringLiteral("1"));
    CmbUnidade->setCurrentIndex(0);
    CmbUnMedic->setCurrentIndex(0);
    EdtVencimento->setText(DataParaTexto(dm_.DataServidor()));
    EdtPesquisa->clear();
    PesquisarProdutos();
}

// Resets the header to a purchase dated on the server date for both the note and the receipt, with
// no number and no supplier. The batch is cleared as well.
void TEntradas::limparCabecalho() {
    const QDate hoje = dm_.DataServidor();
    RbCompra->setChecked(true);
    EdtDataNota->setText(DataParaTexto(hoje));
    EdtDataRecebimento->setText(DataParaTexto(hoje));
    EdtNumeroNota->clear();
    EdtLote->clear();
    definirFornecedor(QString());
}

// cnpj_ keeps only the digits, and the field shows them formatted.
void TEntradas::definirFornecedor(const QString& cnpj) {
    cnpj_ = ExtraiNumero(cnpj);
    EdtFornecedor->setText(FormataCnpj(cnpj_));
    // The lookup button is reached by Tab only while no supplier is chosen.
    BtnFornecedor->setFocusPolicy(cnpj_.isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Focuses the widget whose object name is the refusal's field; a name that matches no widget does
// nothing.
void TEntradas::focar(const QString& campo) {
    if (auto* w = findChild<QWidget*>(campo)) w->setFocus();
}

// Rebuilds the pending grid from pendentes_ in the column order set in the constructor. A raw
// material shows its code as stored, other rows a formatted registration, and the pack columns are
// filled only for transformations.
void TEntradas::mostrarPendentes() {
    QList<QVariantList> rows;
    for (const auto& p : pendentes_) {
        const bool transf = p.Tipo == QLatin1String("T");
        rows << QVariantList{p.Tipo == QLatin1String("I") ? p.RegistroMS : FormataRegistroMS(p.RegistroMS),
                             p.Produto,
                             p.Lote,
                             p.Quantidade,
                             p.UnidadeMedida,
                             NomeClasse(p.ClasseTerapeutica),
                             transf ? QVariant(p.QuantMedicTransf) : QVariant(),
                             transf ? QVariant(p.UnidMedicTransf) : QVariant()};
    }
    Pendentes->setRows(rows);
}

// Rewrites the whole list after each change. If the write fails, the error is shown but the list
// and grid still change, so the file holds the last list written until a later write succeeds.
void TEntradas::salvarPendentes() {
    try {
        GravarPendentes(arquivo_, pendentes_);
    } catch (const ErroPendentes& e) {
        Dialogs::instance().error(this, kTitulo, e.mensagem);
    }
    mostrarPendentes();
}

// Gathers what ValidarLancamento needs from the fields and the current search row. The rules
// themselves, and the item that is built, belong to ValidarLancamento.
void TEntradas::BtnLancarClick() {
    if (somenteConsulta_) return;
    LancamentoItem l;
    l.tipo = tipo();
    const int row = GrdProdutos->currentIndex().row();
    l.temSelecao = row >= 0 && row < Produtos->rowCount();
    if (l.temSelecao) {
        l.codigo = Produtos->value(row, "CODIGO").toString();
        l.produto = Produtos->value(row, "PRODUTO").toString();
    }
    l.registroDigitado = EdtRegistro->text();
    l.lote = EdtLote->text();
    // The expiry is optional: an empty field stores none, a malformed one is refused.
    l.vencimento = TextoParaData(EdtVencimento->text());
    l.vencimentoValido = l.vencimento.isValid() || ExtraiNumero(EdtVencimento->text()).isEmpty();
    // Class index 0 gives "A", index 1 gives "C", and no selection gives an empty code.
    l.classe = CmbClasse->currentIndex() == 0   ? QStringLiteral("A")
               : CmbClasse->currentIndex() == 1 ? QStringLiteral("C")
                                                : QString();
    l.unidade = CodigoUnidade(CmbUnidade->currentText());
    l.quantidade = numero(EdtQuantidade);
    // Medicine quantities pass through TruncarQuantidade, the same rule the focus-out applies to
    // the field.
    if (l.tipo == QLatin1String("M")) l.quantidade = TruncarQuantidade(l.quantidade);
    // A transformation takes packs from a stocked medicine batch. The row's batch, registration
    // and stock are handed over, together with the stock at the receipt date. Its expiry is set to
    // the server date and counts as valid. An invalid receipt date stops the launch before the
    // stock query is made.
    if (l.tipo == QLatin1String("T") && l.temSelecao) {
        l.packs = TruncarQuantidade(numero(EdtQtdMedic));
        l.unidadePacks = CodigoUnidade(CmbUnMedic->currentText());
        l.loteLinha = Produtos->value(row, "LOTE").toString();
        l.registroLinha = Produtos->value(row, "REGMS").toString();
        l.estoqueLinha = Produtos->value(row, "ESTOQUE").toDouble();
        l.vencimento = dm_.DataServidor();
        l.vencimentoValido = true;
        l.dataRecebimentoTexto = EdtDataRecebimento->text();
        try {
            const QDate receb = TextoParaData(EdtDataRecebimento->text());
            if (!receb.isValid()) {
                Dialogs::instance().information(this, kTitulo, QStringLiteral("Data do recebimento inválida!!!"));
                EdtDataRecebimento->setFocus();
                return;
            }
            l.estoqueNaData = EstoqueMedicamentoEm(dm_, l.codigo, l.registroLinha, l.loteLinha, receb);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
            return;
        }
    }
    const ResultadoLancamento r = ValidarLancamento(l, pendentes_);
    if (r.recusa) {
        Dialogs::instance().information(this, kTitulo, r.recusa->mensagem);
        focar(r.recusa->campo);
        return;
    }
    // Once accepted, the item is appended, the file is rewritten and the last grid row is
    // selected. The item fields are then reset and focus returns to the search.
    pendentes_.push_back(r.item);
    salvarPendentes();
    GrdPendentes->setCurrentIndex(Pendentes->index(Pendentes->rowCount() - 1, 0));
    limparItem();
    EdtPesquisa->setFocus();
}

// Deletes one pending item after confirmation, using the first row when none is current. The first
// pending item whose batch, registration digits and product all match the grid row is removed, so
// when two items share these three values, the first one goes.
void TEntradas::BtnExcluirClick() {
    if (pendentes_.empty()) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Não existem registros a serem excluídos!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma a exclusão?"))) return;
    const int row = std::max(0, GrdPendentes->currentIndex().row());
    // The view may be sorted: find the pending row shown there.
    const QString lote = Pendentes->value(row, "Lote").toString();
    const QString reg = ExtraiNumero(Pendentes->value(row, "RegistroMS").toString());
    const QString prod = Pendentes->value(row, "Produto").toString();
    for (auto it = pendentes_.begin(); it != pendentes_.end(); ++it)
        if (it->Lote == lote && ExtraiNumero(it->RegistroMS) == reg && it->Produto == prod) {
            pendentes_.erase(it);
            break;
        }
    salvarPendentes();
}

// After confirmation, empties the list and writes the empty list to the file.
void TEntradas::BtnExcluirTodosClick() {
    if (pendentes_.empty()) {
        Dialogs::instance().information(this, kTitulo, QStringLiteral("Não existem registros a serem excluídos!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma a exclusão de todos os lançamentos?")))
        return;
    pendentes_.clear();
    salvarPendentes();
}

// Returns true only when the invoice was written. The server's current and minimum dates are read
// first, and ValidarNota checks the header and the pending list against them; a refusal focuses
// its field. After GravarEntrada succeeds, the pending file is deleted and header and item are
// reset. If it fails, the list and file are kept as they were.
bool TEntradas::BtnGravarClick() {
    if (somenteConsulta_) return false;
    const CabecalhoEntrada cab = cabecalho();
    QDate hoje, minima;
    try {
        hoje = dm_.DataServidor();
        minima = dm_.DataMinima();
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return false;
    }
    if (const auto r = ValidarNota(cab, pendentes_, hoje, minima)) {
        Dialogs::instance().information(this, kTitulo, r->mensagem);
        focar(r->campo);
        return false;
    }
    QString erro;
    if (!GravarEntrada(dm_, cab, pendentes_, &erro)) {
        Dialogs::instance().error(this, kTitulo, erro);
        return false;
    }
    pendentes_.clear();
    ExcluirPendentes(arquivo_);
    mostrarPendentes();
    limparCabecalho();
    limparItem();
    Dialogs::instance().information(this, kTitulo, QStringLiteral("As entradas foram lançadas com sucesso!!!"));
    RbCompra->setFocus();
    return true;
}

// Once the registry window has run, the search is repeated so a product just added can be listed.
void TEntradas::BtnNovoClick() {
    if (tipo() == QLatin1String("I"))
        registries::AbrirCadInsumos(this, dm_, sessao_);
    else
        registries::AbrirCadProduto(this, dm_, sessao_);
    PesquisarProdutos();
}

void TEntradas::BtnImportarClick() {
    // The import window receives this dialog both as its parent and as the TEntradas it works
    // with.
    TFrmImportaXML janela(this, dm_, sessao_, *this);
    janela.exec();
}

void TEntradas::BtnFornecedorClick() {
    // If no supplier is chosen, the current supplier is kept.
    if (const auto f = registries::SelecionarFornecedor(this, dm_, sessao_)) definirFornecedor(f->cgc);
}

// Fills the header from an imported invoice and replaces the pending list with its items. The file
// is rewritten after each item is appended, and written once more when the import has no items, so
// the emptied list is also stored.
void TEntradas::ReceberImportacao(const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& itens) {
    (cab.Origem == QLatin1String("T") ? RbTransferencia : RbCompra)->setChecked(true);
    definirFornecedor(cab.CnpjFornecedor);
    EdtDataNota->setText(DataParaTexto(cab.DataNota));
    EdtDataRecebimento->setText(DataParaTexto(cab.DataRecebimento));
    EdtNumeroNota->setText(cab.NumeroNota);
    pendentes_.clear();
    for (const auto& it : itens) {
        pendentes_.push_back(it);
        salvarPendentes();
    }
    if (itens.empty()) salvarPendentes();
}

// On leaving a quantity field, the pack field always, and the main quantity only for medicines, is
// passed through TruncarQuantidade and shown with no decimals. Key presses are then handled per
// widget; anything not consumed goes to QDialog.
bool TEntradas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && (o == EdtQuantidade || o == EdtQtdMedic)) {
        // Medicine packs are whole numbers.
        auto* ed = static_cast<QLineEdit*>(o);
        if (o == EdtQtdMedic || tipo() == QLatin1String("M"))
            ed->setText(NumeroParaTexto(TruncarQuantidade(numero(ed)), 0, false));
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if ((o == RbCompra || o == RbTransferencia) &&
        (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right))
        return true;  // arrow keys do not change the origin
    if (o == EdtNumeroNota && enter) {
        EdtPesquisa->setFocus();
        return true;
    }
    // In the search field, Enter (which searches first when search-after-Enter is on), Down or Up
    // moves into the results and makes the first row current if none is. With no results, the text
    // is selected for retyping.
    if (o == EdtPesquisa && (enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
        if (enter && sessao_.pesquisaAposEnter) PesquisarProdutos();
        if (Produtos->rowCount() > 0) {
            GrdProdutos->setFocus();
            if (!GrdProdutos->currentIndex().isValid()) GrdProdutos->setCurrentIndex(Produtos->index(0, 0));
        } else {
            EdtPesquisa->selectAll();
        }
        return true;
    }
    if (o == GrdProdutos) {
        // Enter on the results moves focus forward, skipping disabled and hidden widgets and a
        // read-only registration field, so it lands on the first field to fill.
        if (enter) {
            focusNextChild();
            while (QWidget* f = focusWidget()) {
                if (f->isEnabled() && f->isVisible() && !(f == EdtRegistro && EdtRegistro->isReadOnly())) break;
                focusNextChild();
            }
            return true;
        }
        const QString t = k->text();
        // Only printable text without Ctrl or Alt is taken, so Alt mnemonics and Ctrl shortcuts
        // still reach the dialog. The character replaces the whole search text.
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A character typed on the grid starts a new search.
            EdtPesquisa->setFocus();
            EdtPesquisa->setText(t);
            if (!sessao_.pesquisaAposEnter) PesquisarProdutos();
            return true;
        }
    }
    // Enter on the pending grid only moves focus to the next widget.
    if (o == GrdPendentes && enter) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TEntradas::keyPressEvent(QKeyEvent* e) {
    // F12 saves the invoice, as the button's text says; other keys keep QDialog's handling.
    if (e->key() == Qt::Key_F12) {
        BtnGravarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void AbrirEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    // AbrirJanela receives a factory that builds the dialog for the parent widget it passes in.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TEntradas(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
