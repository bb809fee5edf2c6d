/*
 * The product registry window: a form with barcode, name, presentation, laboratory and M.S.
 * registration, an active-principle group, list filters kept in the configuration, and two tabs of
 * batch grids with their movements (medicines and transformed medicines). The base window drives
 * searching, showing, saving and deleting through the overrides here. Listar and ListarParcial
 * feed the list using filtros(). MostrarRegistro fills the form, then the stock, both batch grids,
 * their movements and the principle. pronto_ is set only at the end of the constructor; until then
 * filtros() returns defaults and MostrarRegistro and mostrarPrincipio leave the later-built
 * widgets alone. atualizarEstado ties what is enabled to editando(), and AoFechar writes the
 * filter choices back.
 */
#include "registries/FCadProduto.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FCadastroUtil.h"
#include "registries/FPesqGuia.h"
#include "registries/FPesqInsumos.h"
#include "registries/URegrasInsumos.h"
#include "registries/URegrasProdutos.h"
#include "registries/URelatorioLote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace registries {

namespace {

// A read-only grid bound to `m`, with the row header hidden and the object name set so the grid
// can be found by name.
QTableView* grade(QWidget* pai, GridModel* m, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    attachGrid(g, m);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// Builds a four-column movement model with quantity and balance shown to 3 decimals. It is called
// once per tab, so medicines and transformed medicines each get their own model.
GridModel* modeloMovimento(QObject* pai) {
    auto* m = new GridModel(pai);
    m->setColumns(
        {"DATA", "DESCRICAO", "QUANTIDADE", "SALDO"},
        {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"), QStringLiteral("Saldo")});
    m->setDecimals(QStringLiteral("QUANTIDADE"), 3);
    m->setDecimals(QStringLiteral("SALDO"), 3);
    return m;
}

}  // namespace

TCadProduto::TCadProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Produtos"), sessao.pesquisaAposEnter, pai),
      dm_(dm),
      sessao_(sessao) {
    setObjectName(QStringLiteral("TCadProduto"));
    auto* c = new QWidget(this);
    auto* f = new QFormLayout(c);
    edtCodigo = new QLineEdit(c);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setMaxLength(20);
    edtProduto = new QLineEdit(c);
    edtProduto->setObjectName(QStringLiteral("edtProduto"));
    edtProduto->setMaxLength(50);
    edtApresentacao = new QLineEdit(c);
    edtApresentacao->setObjectName(QStringLiteral("edtApresentacao"));
    edtApresentacao->setMaxLength(50);
    cmbLaboratorio = new QComboBox(c);
    cmbLaboratorio->setObjectName(QStringLiteral("cmbLaboratorio"));
    // A blank first item with null data. A product without a laboratory, or with one not in the
    // list, lands on index 0, and campos() then yields a null laboratory.
    cmbLaboratorio->addItem(QString(), QVariant());
    // Each row shows column 1 and stores column 0 as item data. That data is what findData later
    // matches against a product's laboratory.
    for (const fb::Row& r : LaboratoriosPorNome(dm_)) cmbLaboratorio->addItem(r.at(1).toString(), r.at(0));
    lblRegistro = new QLabel(c);
    lblRegistro->setObjectName(QStringLiteral("lblRegistro"));
    f->addRow(rotulo(QStringLiteral("Código de &Barras"), edtCodigo, c), edtCodigo);
    f->addRow(rotulo(QStringLiteral("N&ome do Medicamento"), edtProduto, c), edtProduto);
    f->addRow(rotulo(QStringLiteral("A&presentação"), edtApresentacao, c), edtApresentacao);
    f->addRow(rotulo(QStringLiteral("&Laboratório"), cmbLaboratorio, c), cmbLaboratorio);
    f->addRow(new QLabel(QStringLiteral("Registro M.S."), c), lblRegistro);
    // These list columns are the same three that Listar and ListarParcial pick from the query
    // rows.
    MontarJanela(c, {"CODIGO", "PRODUTO", "APRESENTACAO"},
                 {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Apresentação")},
                 QStringLiteral("Digite o código, nome do medicamento ou Registro MS"));
    // Called after MontarJanela, as the base requires. Every handler on this object is connected
    // after this call, so the disconnects inside it do not remove them.
    ligarBotoes();

    btnGuia = new QPushButton(QStringLiteral("G&uia de medicamentos"), this);
    btnGuia->setObjectName(QStringLiteral("btnGuia"));
    grpPrincipio = new QGroupBox(QStringLiteral("Princípio Ativo"), this);
    auto* gp = new QFormLayout(grpPrincipio);
    // Both principle fields are display-only. The principle changes only through Adicionar,
    // Remover and the list combo.
    edtDcbPrincipio = new QLineEdit(grpPrincipio);
    edtDcbPrincipio->setReadOnly(true);
    edtPrincipio = new QLineEdit(grpPrincipio);
    edtPrincipio->setReadOnly(true);
    cmbListaPrincipio = new QComboBox(grpPrincipio);
    cmbListaPrincipio->setObjectName(QStringLiteral("cmbListaPrincipio"));
    // mostrarPrincipio selects by position in this same Listas() result, so the items must stay in
    // that order.
    cmbListaPrincipio->addItems(Listas());
    btnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), grpPrincipio);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnRemover = new QPushButton(QStringLiteral("Re&mover"), grpPrincipio);
    btnRemover->setObjectName(QStringLiteral("btnRemover"));
    gp->addRow(QStringLiteral("D.C.B."), edtDcbPrincipio);
    gp->addRow(QStringLiteral("Princípio Ativo"), edtPrincipio);
    gp->addRow(rotulo(QStringLiteral("L&ista"), cmbListaPrincipio, grpPrincipio), cmbListaPrincipio);
    auto* bp = new QHBoxLayout;
    bp->addWidget(btnAdicionar);
    bp->addWidget(btnRemover);
    gp->addRow(bp);
    lblEstoque = new QLabel(this);
    lblEstoque->setObjectName(QStringLiteral("lblEstoque"));

    // The configuration is read once here, to restore the three filters saved by AoFechar.
    const data::Configuracao cfg(dm_.configuracao().pasta());
    chkMovimentados = new QCheckBox(QStringLiteral("Exibir somente medicamentos movimen&tados"), this);
    chkMovimentados->setObjectName(QStringLiteral("chkMovimentados"));
    cmbClasse = new QComboBox(this);
    cmbClasse->setObjectName(QStringLiteral("cmbClasse"));
    cmbClasse->addItems({QStringLiteral("Exibir todas as classes terapêuticas"),
                         QStringLiteral("Exibir somente os controlados"),
                         QStringLiteral("Exibir somente os antimicrobianos")});
    chkSemPrincipio = new QCheckBox(QStringLiteral("Exibir somente medicamentos &sem princípio ativo"), this);
    chkSemPrincipio->setObjectName(QStringLiteral("chkSemPrincipio"));
    // The filters are restored before their signals are connected (further below). Restoring them
    // therefore does not start a search; the one search runs at the end of the constructor.
    chkMovimentados->setChecked(cfg.flagMovimentacao());
    // Keeps a stored value inside the three items. A stored 5 becomes 2 and a stored -1 becomes 0.
    cmbClasse->setCurrentIndex(std::clamp(cfg.flagClasseTerapeutica(), 0, 2));
    chkSemPrincipio->setChecked(cfg.flagPrincipioAtivo());

    lotesM = new GridModel(this);
    lotesM->setColumns({"REGISTROMS", "CLASSE", "LOTE", "QUANTIDADE"},
                       {QStringLiteral("Registro M.S."), QStringLiteral("Classe Terapêutica"), QStringLiteral("Lote"),
                        QStringLiteral("Quantidade")});
    lotesM->setDecimals(QStringLiteral("QUANTIDADE"), 3);
    lotesT = new GridModel(this);
    lotesT->setColumns({"REGISTROMS", "LOTE", "QUANTIDADE"},
                       {QStringLiteral("Registro M.S."), QStringLiteral("Lote"), QStringLiteral("Quantidade")});
    lotesT->setDecimals(QStringLiteral("QUANTIDADE"), 3);
    movimentoM = modeloMovimento(this);
    movimentoT = modeloMovimento(this);
    paginas = new QTabWidget(this);
    // Pointers to the member grids, so the loop fills grdLotesM/grdMovimentoM on page 0 and
    // grdLotesT/grdMovimentoT on page 1.
    QTableView** grades[2][2] = {{&grdLotesM, &grdMovimentoM}, {&grdLotesT, &grdMovimentoT}};
    GridModel* modelos[2][2] = {{lotesM, movimentoM}, {lotesT, movimentoT}};
    const QString titulos[2] = {QStringLiteral("Histórico de Movimentações de Medicamentos"),
                                QStringLiteral("Histórico de Movimentações de Transformados")};
    for (int p = 0; p < 2; ++p) {
        auto* pagina = new QWidget(paginas);
        auto* l = new QVBoxLayout(pagina);
        *grades[p][0] = grade(pagina, modelos[p][0], p == 0 ? "grdLotesM" : "grdLotesT");
        *grades[p][1] = grade(pagina, modelos[p][1], p == 0 ? "grdMovimentoM" : "grdMovimentoT");
        auto* rel = new QPushButton(QStringLiteral("Gerar &Relatório"), pagina);
        rel->setAutoDefault(false);
        // Captured by value, so each page's report button and selection handler stay bound to
        // their own page.
        const bool transf = p == 1;
        connect(rel, &QPushButton::clicked, this, [this, transf] { BtnRelatorioClick(transf); });
        // Moving the current batch row of a page reloads that page's movement grid.
        connect((*grades[p][0])->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, transf] { mostrarMovimento(transf); });
        l->addWidget(*grades[p][0]);
        l->addWidget(*grades[p][1]);
        l->addWidget(rel);
        paginas->addTab(pagina, titulos[p]);
    }

    // The base's vertical layout gets the guide row at index 1, the principle group at 2 and the
    // filters at 4, counted after the earlier inserts. The tabs are appended with stretch 1 so
    // they take the spare height.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    auto* topo = new QHBoxLayout;
    topo->addWidget(btnGuia);
    topo->addWidget(lblEstoque);
    topo->addStretch();
    lay->insertLayout(1, topo);
    lay->insertWidget(2, grpPrincipio);
    auto* filtrosLay = new QHBoxLayout;
    filtrosLay->addWidget(chkMovimentados);
    filtrosLay->addWidget(cmbClasse);
    filtrosLay->addWidget(chkSemPrincipio);
    lay->insertLayout(4, filtrosLay);
    lay->addWidget(paginas, 1);
    // These buttons never become the dialog's default button, which Enter would otherwise press.
    for (QPushButton* b : {btnGuia, btnAdicionar, btnRemover}) b->setAutoDefault(false);

    connect(btnGuia, &QPushButton::clicked, this, &TCadProduto::BtnGuiaClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TCadProduto::BtnAdicionarClick);
    connect(btnRemover, &QPushButton::clicked, this, &TCadProduto::BtnRemoverClick);
    // `activated` fires only on a user choice, not on the setCurrentIndex in mostrarPrincipio.
    // Only real picks write the list, and nothing is written when the product has no principle. A
    // database error is shown, and the combo keeps the chosen text.
    connect(cmbListaPrincipio, &QComboBox::activated, this, [this] {
        const auto p = PrincipioDoProduto(dm_, chaveAtual().toString());
        if (!p) return;
        try {
            AlterarListaPrincipio(dm_, p->codigoProduto, p->dcb, cmbListaPrincipio->currentText());
        } catch (const fb::Error& e) {
            mostrarErro(e.message());
        }
    });
    // Toggling either checkbox first recomputes the enabled state, because cmbClasse depends on
    // chkMovimentados. It then searches again with the new filters.
    for (QCheckBox* chk : {chkMovimentados, chkSemPrincipio})
        connect(chk, &QCheckBox::toggled, this, [this] {
            atualizarEstado();
            Pesquisar();
        });
    connect(cmbClasse, &QComboBox::currentIndexChanged, this, [this] { Pesquisar(); });
    // the state follows every action that may start or end an edit
    for (QPushButton* b : {botaoNovo(), botaoGravar(), botaoCancelar(), botaoExcluir()})
        connect(b, &QPushButton::clicked, this, &TCadProduto::atualizarEstado);
    // `textEdited` fires only on typing, so programmatic fills do not come through here.
    // BtnGuiaClick calls atualizarEstado itself for that reason.
    for (QLineEdit* e : {edtCodigo, edtProduto, edtApresentacao})
        connect(e, &QLineEdit::textEdited, this, &TCadProduto::atualizarEstado);
    connect(cmbLaboratorio, &QComboBox::currentIndexChanged, this, &TCadProduto::atualizarEstado);
    // Set before the first search and state update, so both reach the widgets built after
    // MontarJanela.
    pronto_ = true;
    resize(980, 760);
    Pesquisar();
    atualizarEstado();
}

// Before construction ends, the list is searched with default filters, because the filter widgets
// may not exist yet.
FiltrosProdutos TCadProduto::filtros() const {
    if (!pronto_) return {};
    return FiltrosProdutos{chkMovimentados->isChecked(), cmbClasse->currentIndex(), chkSemPrincipio->isChecked()};
}

// The registration comes from regms_, not a widget. It is filled by the shown record, the guide or
// PreencherRegistroMS.
Produto TCadProduto::campos() const {
    return Produto{
        edtCodigo->text(), edtProduto->text(), edtApresentacao->text(), cmbLaboratorio->currentData(), regms_,
        QString()};
}

// While editing, the guide, principle group and movement filter are disabled. The class combo is
// enabled only when not editing and "movimentados" is checked, and the principle is refreshed
// (blank while editing).
void TCadProduto::atualizarEstado() {
    const bool ed = editando();
    btnGuia->setEnabled(!ed);
    grpPrincipio->setEnabled(!ed);
    chkMovimentados->setEnabled(!ed);
    cmbClasse->setEnabled(!ed && chkMovimentados->isChecked());
    mostrarPrincipio();
}

QList<QVariantList> TCadProduto::Listar(const QString& filtro) {
    return linhas(PesquisarProdutos(dm_, filtro, filtros()), {"CODIGO", "PRODUTO", "APRESENTACAO"});
}

// Same columns and filters as Listar, but hands the base a FonteGrade over an opened query instead
// of a full result, so the list can be loaded in parts.
std::function<bool(QList<QVariantList>&, int)> TCadProduto::ListarParcial(const QString& filtro) {
    return data::FonteGrade(AbrirPesquisaProdutos(dm_, filtro, filtros()), {"CODIGO", "PRODUTO", "APRESENTACAO"});
}

// Stores the raw registration and shows it formatted.
void TCadProduto::PreencherRegistroMS(const QString& registro) {
    regms_ = registro;
    lblRegistro->setText(FormataRegistroMS(regms_));
}

void TCadProduto::MostrarRegistro(const QVariant& chave) {
    // A null key or an unreadable product leaves `p` empty, which clears every field below.
    const auto p = chave.isNull() ? std::nullopt : LerProduto(dm_, chave.toString());
    edtCodigo->setText(p ? p->codigo : QString());
    edtProduto->setText(p ? p->produto : QString());
    edtApresentacao->setText(p ? p->apresentacao : QString());
    // findData gives -1 for a laboratory not in the combo, and max turns that into the blank item
    // 0.
    cmbLaboratorio->setCurrentIndex(p ? std::max(0, cmbLaboratorio->findData(p->laboratorio)) : 0);
    regms_ = p ? p->regms : QString();
    lblRegistro->setText(FormataRegistroMS(regms_));
    // The stock, batch grids, movements and principle are filled only after construction.
    if (!pronto_) return;
    const QString codigo = p ? p->codigo : QString();
    lblEstoque->setText(QStringLiteral("Estoque Atual: ") +
                        (p ? EstoqueAtual(dm_, codigo).toString().replace(u'.', u',') : QStringLiteral("0,000")));
    QList<QVariantList> lm;
    // Medicine batches get a formatted registration and the class name in place of its code.
    // Transformed batches below are taken as they come.
    if (p)
        for (const fb::Row& r : LotesMedicamento(dm_, codigo))
            lm << QVariantList{FormataRegistroMS(r.at(0).toString()), NomeClasseTerapeutica(r.at(1).toString()),
                               r.at(2), r.at(3)};
    lotesM->setRows(lm);
    lotesT->setRows(p ? linhas(LotesTransformados(dm_, codigo), {"REGISTROMS", "LOTE", "QUANTIDADE"})
                      : QList<QVariantList>());
    // Selecting the first batch shows its movement. The explicit calls below also cover an empty
    // grid, which clears the movement, and a row that did not change, which sends no signal.
    if (lotesM->rowCount() > 0) grdLotesM->selectRow(0);
    if (lotesT->rowCount() > 0) grdLotesT->selectRow(0);
    mostrarMovimento(false);
    mostrarMovimento(true);
    mostrarPrincipio();
}

void TCadProduto::mostrarPrincipio() {
    if (!pronto_) return;
    const QString codigo = chaveAtual().toString();
    // With no current key, or while editing, there is no principle to show.
    const auto p = codigo.isEmpty() || editando() ? std::nullopt : PrincipioDoProduto(dm_, codigo);
    edtDcbPrincipio->setText(p ? p->dcb : QString());
    edtPrincipio->setText(p ? p->insumo : QString());
    // indexOf gives -1 for a list name not among Listas(), which leaves the combo blank.
    cmbListaPrincipio->setCurrentIndex(p ? static_cast<int>(Listas().indexOf(p->lista)) : -1);
    // The list can be changed only when a principle exists, and one can be added only when none
    // exists. Remover stays enabled and checks for itself on click.
    cmbListaPrincipio->setEnabled(p.has_value());
    btnAdicionar->setEnabled(!p.has_value());
}

void TCadProduto::mostrarMovimento(bool transf) {
    GridModel* lotes = transf ? lotesT : lotesM;
    GridModel* mov = transf ? movimentoT : movimentoM;
    QTableView* g = transf ? grdLotesT : grdLotesM;
    QTableView* gm = transf ? grdMovimentoT : grdMovimentoM;
    const QModelIndex i = g->currentIndex();
    const QString codigo = chaveAtual().toString();
    // With no current batch or no product, the movement grid is emptied.
    if (!i.isValid() || codigo.isEmpty()) {
        mov->setRows({});
        return;
    }
    const QString lote = lotes->value(i.row(), QStringLiteral("LOTE")).toString();
    // transformed batches are kept by product and batch: any registration matches
    const QString registro =
        transf ? QString() : ExtraiNumero(lotes->value(i.row(), QStringLiteral("REGISTROMS")).toString());
    // "T" asks for a transformed batch's movement and "M" for a medicine's.
    mov->setRows(linhas(MovimentoLote(dm_, codigo, registro, lote, transf ? QStringLiteral("T") : QStringLiteral("M")),
                        {"DATA", "DESCRICAO", "QUANTIDADE", "SALDO"}));
    // Selects the last movement row.
    if (mov->rowCount() > 0) gm->selectRow(mov->rowCount() - 1);
}

void TCadProduto::NovoRegistro() {
    MostrarRegistro(QVariant());
}

std::optional<Recusa> TCadProduto::Validar() {
    if (auto r = ValidarProduto(campos())) {
        // The rule's field name is mapped to the widget the base should focus. Any field other
        // than CODIGO is sent to edtProduto.
        r->campo = r->campo == QLatin1String("CODIGO") ? QStringLiteral("edtCodigo") : QStringLiteral("edtProduto");
        return r;
    }
    return std::nullopt;
}

std::optional<QVariant> TCadProduto::Salvar(bool inclusao) {
    try {
        // An empty key asks GravarProduto to insert, and any other key updates that product. The
        // key it returns becomes the current record.
        return QVariant(GravarProduto(dm_, campos(), inclusao ? QString() : chaveAtual().toString()));
    } catch (const fb::Error& e) {
        // A database error is shown with the product message. Returning nullopt reports the failed
        // save to the base.
        Dialogs::instance().warning(this, windowTitle(), MensagemFalhaGravacaoProduto(e.message()));
        return std::nullopt;
    }
}

bool TCadProduto::ExcluirRegistro(const QVariant& chave) {
    // Exceptions are not caught here; excluirClick shows them and skips the refresh.
    ExcluirProduto(dm_, chave.toString());
    return true;
}

std::optional<Recusa> TCadProduto::PodeIncluir() const {
    return PodeCriarOuExcluirProduto(sessao_.bancoCompartilhado);
}

std::optional<Recusa> TCadProduto::PodeExcluir(const QVariant& chave) const {
    // Deletion also depends on whether the product has movement.
    return PodeExcluirProduto(sessao_.bancoCompartilhado, ProdutoMovimentado(dm_, chave.toString()));
}

void TCadProduto::BtnGuiaClick() {
    // Filling from the guide creates products, so it is refused under the same rule as "Novo".
    if (const auto r = PodeCriarOuExcluirProduto(sessao_.bancoCompartilhado)) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        return;
    }
    const auto item = EscolherNaGuia(this, dm_, sessao_, ModoGuia::Produto);
    if (!item) return;
    // Starts a new record only when not already editing, so the guide can also overwrite a record
    // being edited. This calls the base's BtnNovoClick directly, as the refusal was already
    // checked above.
    if (!editando()) BtnNovoClick();
    edtCodigo->setText(item->codigo);
    edtProduto->setText(item->produto);
    edtApresentacao->setText(item->apresentacao);
    cmbLaboratorio->setCurrentIndex(std::max(0, cmbLaboratorio->findData(item->laboratorio)));
    regms_ = item->registroMS;
    lblRegistro->setText(FormataRegistroMS(regms_));
    // The fields were set programmatically, which fires no textEdited, so the state is refreshed
    // here.
    atualizarEstado();
}

void TCadProduto::BtnAdicionarClick() {
    const QString codigo = chaveAtual().toString();
    // A principle can be added only to a saved product, one with a current key.
    if (const auto r = PodeAdicionarPrincipio(!codigo.isEmpty())) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        return;
    }
    EscolherPrincipio(this, dm_, sessao_, codigo);
    mostrarPrincipio();
    // The list is searched again because the "sem princípio ativo" filter may now exclude this
    // product.
    Pesquisar();
}

void TCadProduto::BtnRemoverClick() {
    const auto p = PrincipioDoProduto(dm_, chaveAtual().toString());
    if (const auto r = PodeRemoverPrincipio(p.has_value())) {
        Dialogs::instance().warning(this, windowTitle(), r->mensagem);
        return;
    }
    if (!Dialogs::instance().question(this, windowTitle(), QStringLiteral("Confirma a exclusão?"))) return;
    // `p` is known to hold a value here, because PodeRemoverPrincipio refused when it did not.
    RemoverPrincipio(dm_, p->codigoProduto, p->dcb);
    mostrarPrincipio();
}

void TCadProduto::BtnRelatorioClick(bool transf) {
    QTableView* g = transf ? grdLotesT : grdLotesM;
    GridModel* lotes = transf ? lotesT : lotesM;
    const QModelIndex i = g->currentIndex();
    // The report needs both a current batch and a current product.
    if (!i.isValid() || chaveAtual().isNull()) return;
    AbrirRelatorioMovimentoLote(
        this, dm_, sessao_,
        {chaveAtual().toString(), edtProduto->text(), edtApresentacao->text(),
         ExtraiNumero(lotes->value(i.row(), QStringLiteral("REGISTROMS")).toString()),
         lotes->value(i.row(), QStringLiteral("LOTE")).toString(), transf ? QStringLiteral("T") : QStringLiteral("M")});
}

// The three filter choices are stored under their configuration keys. A failed save is shown and
// not rethrown, so closing goes on.
void TCadProduto::AoFechar() {
    data::Configuracao cfg(dm_.configuracao().pasta());
    cfg.gravarBooleano(QString::fromLatin1(data::chaves::FlagMovimentacao), chkMovimentados->isChecked());
    cfg.gravarInteiro(QString::fromLatin1(data::chaves::FlagClasseTerapeutica), cmbClasse->currentIndex());
    cfg.gravarBooleano(QString::fromLatin1(data::chaves::FlagPrincipioAtivo), chkSemPrincipio->isChecked());
    try {
        cfg.salvar();
    } catch (const std::exception& e) {
        mostrarErro(QString::fromUtf8(e.what()));
    }
}

void AbrirCadProduto(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    // Opens the window through AbrirJanela with a factory that builds it under the given parent.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TCadProduto(p, dm, sessao); });
}

}  // namespace registries
