/*
 * Implements the raw-material registry window on top of TCadastroRegistro. The base lists rows
 * through Listar, loads one through MostrarRegistro, and stores through Salvar and
 * ExcluirRegistro. This class supplies the form, a filter for moved materials, and two grids.
 * Loading a record fills the batch grid, whose current row drives the movement grid, and the
 * report button reads the same record key and batch row.
 */
#include "registries/FCadInsumos.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FAndamento.h"
#include "registries/FCadastroUtil.h"
#include "registries/UProdutos.h"
#include "registries/URegrasInsumos.h"
#include "registries/URelatorioLote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registries {

namespace {

// Builds a read-only grid bound to the model, with the row-number header hidden.
QTableView* grade(QWidget* pai, GridModel* m, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    attachGrid(g, m);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// Null gives empty text; otherwise the value is shown with two decimals and a comma as the decimal
// mark.
QString fator(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    return fb::toDecimal(v, 2).toString().replace(u'.', u',');
}

}  // namespace

TCadInsumos::TCadInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TCadastroRegistro(QStringLiteral("Cadastro de Insumos"), sessao.pesquisaAposEnter, pai),
      dm_(dm),
      sessao_(sessao) {
    setObjectName(QStringLiteral("TCadInsumos"));
    auto* c = new QWidget(this);
    auto* f = new QFormLayout(c);
    edtDcb = new QLineEdit(c);
    edtDcb->setObjectName(QStringLiteral("edtDcb"));
    edtDcb->setMaxLength(20);
    // Key presses and focus loss on the DCB field go through eventFilter.
    edtDcb->installEventFilter(this);
    edtInsumo = new QLineEdit(c);
    edtInsumo->setObjectName(QStringLiteral("edtInsumo"));
    edtInsumo->setMaxLength(60);
    cmbLista = new QComboBox(c);
    cmbLista->setObjectName(QStringLiteral("cmbLista"));
    cmbLista->addItems(Listas());
    edtFatorCorrecao = new QLineEdit(c);
    edtFatorCorrecao->setObjectName(QStringLiteral("edtFatorCorrecao"));
    // Accepts up to two decimals in Brazilian notation (comma as the decimal mark); campos
    // converts the text back before saving.
    auto* v = new QDoubleValidator(0, 9999999999999.0, 2, edtFatorCorrecao);
    v->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    v->setNotation(QDoubleValidator::StandardNotation);
    edtFatorCorrecao->setValidator(v);
    cmbAdendo = new QComboBox(c);
    cmbAdendo->setObjectName(QStringLiteral("cmbAdendo"));
    cmbAdendo->addItems(Adendos());
    cmbClasseTerapeutica = new QComboBox(c);
    cmbClasseTerapeutica->setObjectName(QStringLiteral("cmbClasseTerapeutica"));
    cmbClasseTerapeutica->addItems(ClassesTerapeuticas());
    f->addRow(rotulo(QStringLiteral("&DCB"), edtDcb, c), edtDcb);
    f->addRow(rotulo(QStringLiteral("&Insumo"), edtInsumo, c), edtInsumo);
    f->addRow(rotulo(QStringLiteral("&Lista"), cmbLista, c), cmbLista);
    f->addRow(rotulo(QStringLiteral("&Fator de Correção"), edtFatorCorrecao, c), edtFatorCorrecao);
    f->addRow(rotulo(QStringLiteral("Ade&ndo"), cmbAdendo, c), cmbAdendo);
    f->addRow(rotulo(QStringLiteral("Classe &Terapêutica"), cmbClasseTerapeutica, c), cmbClasseTerapeutica);
    MontarJanela(c, {"DCB", "INSUMO", "LISTA"},
                 {QStringLiteral("DCB"), QStringLiteral("Insumo"), QStringLiteral("Lista")},
                 QStringLiteral("Digite a DCB ou nome do insumo"));
    ligarBotoes();

    chkMovimentados = new QCheckBox(QStringLiteral("Exibir somente insumos &movimentados"), this);
    chkMovimentados->setObjectName(QStringLiteral("chkMovimentados"));
    // Toggling the filter reruns the search at once.
    connect(chkMovimentados, &QCheckBox::toggled, this, [this] { Pesquisar(); });
    lotes = new GridModel(this);
    lotes->setColumns({"LOTE", "QUANTIDADE"}, {QStringLiteral("Lote"), QStringLiteral("Quantidade")});
    lotes->setDecimals(QStringLiteral("QUANTIDADE"), 6);
    movimento = new GridModel(this);
    movimento->setColumns(
        {"DATA", "DESCRICAO", "QUANTIDADE", "SALDO"},
        {QStringLiteral("Data"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"), QStringLiteral("Saldo")});
    movimento->setDecimals(QStringLiteral("QUANTIDADE"), 6);
    movimento->setDecimals(QStringLiteral("SALDO"), 6);
    grdLotes = grade(this, lotes, "grdLotes");
    grdMovimento = grade(this, movimento, "grdMovimento");
    // Each change of batch row reloads the movement grid.
    connect(grdLotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostrarMovimento(); });
    btnRelatorio = new QPushButton(QStringLiteral("Gerar &Relatório"), this);
    btnRelatorio->setObjectName(QStringLiteral("btnRelatorio"));
    btnBaixar = new QPushButton(QStringLiteral("&Baixar tabela de insumos"), this);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    for (QPushButton* b : {btnRelatorio, btnBaixar}) b->setAutoDefault(false);
    connect(btnRelatorio, &QPushButton::clicked, this, &TCadInsumos::BtnRelatorioClick);
    connect(btnBaixar, &QPushButton::clicked, this, &TCadInsumos::BtnBaixarClick);
    // The cast assumes the layout left by the base window is a QVBoxLayout; the checkbox, grids
    // and buttons are added into it.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->insertWidget(2, chkMovimentados);
    auto* historico = new QHBoxLayout;
    auto* l1 = new QVBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("Estoque por lote"), this));
    l1->addWidget(grdLotes);
    auto* l2 = new QVBoxLayout;
    l2->addWidget(new QLabel(QStringLiteral("Movimentação do lote selecionado"), this));
    l2->addWidget(grdMovimento);
    historico->addLayout(l1, 1);
    historico->addLayout(l2, 2);
    lay->addLayout(historico, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnRelatorio);
    botoes->addWidget(btnBaixar);
    botoes->addStretch();
    lay->addLayout(botoes);
    // Qt runs this after any slot connected earlier to the same button, so it reads editando()
    // after those slots have run.
    connect(botaoGravar(), &QPushButton::clicked, this, [this] { chkMovimentados->setEnabled(!editando()); });
    resize(900, 700);
    Pesquisar();
}

Insumo TCadInsumos::campos() const {
    QString f = edtFatorCorrecao->text().trimmed();
    // Drops thousands dots and turns the comma into a dot, so "1.234,50" becomes "1234.50". Empty
    // text is stored as null.
    f.remove(u'.').replace(u',', u'.');
    return Insumo{DcbSomenteDigitos(edtDcb->text()), edtInsumo->text(),
                  cmbLista->currentText(),           f.isEmpty() ? QVariant() : QVariant(f),
                  cmbAdendo->currentText(),          ClasseParaGravar(cmbClasseTerapeutica->currentText())};
}

QList<QVariantList> TCadInsumos::Listar(const QString& filtro) {
    // Covers a call made before the constructor creates the checkbox; the filter then counts as
    // off.
    const bool movimentados = chkMovimentados && chkMovimentados->isChecked();
    return linhas(PesquisarInsumos(dm_, filtro, movimentados), {"DCB", "INSUMO", "LISTA"});
}

void TCadInsumos::MostrarRegistro(const QVariant& chave) {
    // A null key clears the form, and so does a key for which LerInsumo finds nothing.
    const auto i = chave.isNull() ? std::nullopt : LerInsumo(dm_, chave.toString());
    edtDcb->setText(i ? i->dcb : QString());
    edtInsumo->setText(i ? i->insumo : QString());
    // indexOf gives -1 for a value not in the list, which leaves the combo with no selection.
    cmbLista->setCurrentIndex(i ? static_cast<int>(Listas().indexOf(i->lista)) : -1);
    edtFatorCorrecao->setText(i ? fator(i->fatorCorrecao) : QString());
    cmbAdendo->setCurrentIndex(i ? static_cast<int>(Adendos().indexOf(i->adendo)) : -1);
    cmbClasseTerapeutica->setCurrentIndex(
        i ? static_cast<int>(ClassesTerapeuticas().indexOf(LegendaClasse(i->classeTerapeutica))) : -1);
    // a raw material that moved within a period already sent keeps its DCB
    edtDcb->setReadOnly(i && DcbBloqueado(LerUltimaValidacao(dm_), PrimeiraMovimentacaoInsumo(dm_, i->dcb)));
    // Skips the batch grids when this runs before the constructor has created them.
    if (lotes) {
        lotes->setRows(i ? linhas(LotesInsumo(dm_, i->dcb), {"LOTE", "QUANTIDADE"}) : QList<QVariantList>());
        // The first batch is selected so the movement grid has a batch to show. The direct call
        // also empties that grid when there is no batch.
        if (lotes->rowCount() > 0) grdLotes->selectRow(0);
        mostrarMovimento();
    }
}

void TCadInsumos::mostrarMovimento() {
    const QModelIndex i = grdLotes->currentIndex();
    // The key is the DCB of the loaded record. Without a record or a selected batch, the movement
    // grid is emptied.
    const QString dcb = chaveAtual().toString();
    if (!i.isValid() || dcb.isEmpty()) {
        movimento->setRows({});
        return;
    }
    // The DCB is passed as typed and through Preenchezeros(dcb, 5), along with the batch from
    // column 0 and kind "I".
    movimento->setRows(
        linhas(MovimentoLote(dm_, dcb, Preenchezeros(dcb, 5), lotes->value(i.row(), 0).toString(), QStringLiteral("I")),
               {"DATA", "DESCRICAO", "QUANTIDADE", "SALDO"}));
    // positioned on the current balance
    if (movimento->rowCount() > 0) grdMovimento->selectRow(movimento->rowCount() - 1);
}

void TCadInsumos::NovoRegistro() {
    MostrarRegistro(QVariant());
    edtDcb->setReadOnly(false);
}

std::optional<QVariant> TCadInsumos::Salvar(bool inclusao) {
    const Insumo i = campos();
    // An empty key means insert. An edit passes the key loaded before editing, since the typed DCB
    // may differ from it. The DCB returned becomes the key to show.
    GravarInsumo(dm_, i, inclusao ? QString() : chaveAtual().toString());
    return QVariant(i.dcb);
}

bool TCadInsumos::ExcluirRegistro(const QVariant& chave) {
    ExcluirInsumo(dm_, chave.toString());
    return true;
}

bool TCadInsumos::eventFilter(QObject* o, QEvent* e) {
    if (o == edtDcb) {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            // only digits are typed; editing and navigation keys pass
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit()) return true;
        } else if (e->type() == QEvent::FocusOut && editando()) {
            // On leaving the field while editing, text that holds more than digits (for example,
            // pasted text) is reduced to digits. setText runs only when that changes it.
            const QString d = DcbSomenteDigitos(edtDcb->text());
            if (d != edtDcb->text()) edtDcb->setText(d);
        }
    }
    // Events not swallowed above continue to the base filter.
    return TCadastroRegistro::eventFilter(o, e);
}

void TCadInsumos::BtnBaixarClick() {
    // The download does nothing while a record is being edited.
    if (editando()) return;
    try {
        // The progress object lives inside the try, so its destructor closes the window before any
        // error is shown.
        AndamentoProgresso andamento(this);
        BaixarTabelaInsumos(dm_, EnderecoTabelaInsumos(dm_.configuracao()), dm_.configuracao().pasta(), &andamento);
    } catch (const ErroReferencia& e) {
        mostrarErro(e.mensagem());
    } catch (const fb::Error& e) {
        mostrarErro(e.message());
    }
    // The list is refreshed after success and after failure.
    Pesquisar();
}

void TCadInsumos::BtnRelatorioClick() {
    const QModelIndex i = grdLotes->currentIndex();
    const QString dcb = chaveAtual().toString();
    // Needs a loaded record and a selected batch. The report gets the same DCB, padded number,
    // batch and kind as the movement grid.
    if (!i.isValid() || dcb.isEmpty()) return;
    AbrirRelatorioMovimentoLote(this, dm_, sessao_,
                                {dcb, edtInsumo->text(), QString(), Preenchezeros(dcb, 5),
                                 lotes->value(i.row(), 0).toString(), QStringLiteral("I")});
}

void AbrirCadInsumos(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao) {
    // AbrirJanela receives a factory that builds the window for the parent it is given.
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TCadInsumos(p, dm, sessao); });
}

}  // namespace registries
