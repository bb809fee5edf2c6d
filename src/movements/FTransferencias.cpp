#include "movements/FTransferencias.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/URegrasTransferencias.h"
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

namespace {
const QString kTitulo = QStringLiteral("Cadastro de Transferências - SNGPC ANVISA");

QLineEdit* campoData(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("00/00/0000;_"));
    return e;
}
}  // namespace

TTransfAnvisa::TTransfAnvisa(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TTransfAnvisa"));
    PrepararJanela(this, kTitulo);
    auto* corpo = new QVBoxLayout(this);

    auto* nota = new QGroupBox(QStringLiteral("Nota de Transferência"), this);
    auto* ln = new QGridLayout(nota);
    EdtCnpjDestino = new QLineEdit(nota);
    EdtCnpjDestino->setObjectName(QStringLiteral("EdtCnpjDestino"));
    EdtCnpjDestino->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    EdtNumeroNota = new QLineEdit(nota);
    EdtNumeroNota->setObjectName(QStringLiteral("EdtNumeroNota"));
    EdtNumeroNota->setMaxLength(9);
    EdtNumeroNota->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^-./]{0,9}$")), EdtNumeroNota));
    EdtDataNota = campoData(nota, campos::DataNota);
    EdtDataTransferencia = campoData(nota, campos::DataTransferencia);
    const QList<QPair<QString, QWidget*>> cab = {{QStringLiteral("&CNPJ Destinatário"), EdtCnpjDestino},
                                                 {QStringLiteral("N° da &Nota"), EdtNumeroNota},
                                                 {QStringLiteral("&Data da Nota"), EdtDataNota},
                                                 {QStringLiteral("T&ransferência"), EdtDataTransferencia}};
    for (int c = 0; c < cab.size(); ++c) {
        auto* l = new QLabel(cab[c].first, nota);
        l->setBuddy(cab[c].second);
        ln->addWidget(l, 0, c);
        ln->addWidget(cab[c].second, 1, c);
    }
    corpo->addWidget(nota);

    auto* tipos = new QGroupBox(QStringLiteral("Tipo do produto"), this);
    auto* lt = new QHBoxLayout(tipos);
    RbMedicamento = new QRadioButton(QStringLiteral("&Medicamento"), tipos);
    RbInsumo = new QRadioButton(QStringLiteral("&Insumo"), tipos);
    RbMedicamento->setObjectName(QStringLiteral("RbMedicamento"));
    RbInsumo->setObjectName(QStringLiteral("RbInsumo"));
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(RbMedicamento);
    grupo->addButton(RbInsumo);
    lt->addWidget(RbMedicamento);
    lt->addWidget(RbInsumo);
    lt->addStretch();
    RbMedicamento->setChecked(true);
    corpo->addWidget(tipos);

    Pesquisa = new TGradeEstoque(
        this, QStringLiteral("Digite o NÚMERO, NOME ou LOTE do medicamento ou insumo"), sessao.pesquisaAposEnter,
        [this](const QString& texto) { return PesquisarEstoque(dm_, OrigemEstoque::Transferencias, tipo(), texto); });
    corpo->addWidget(Pesquisa, 2);

    auto* entrada = new QGridLayout;
    auto* lblQtd = new QLabel(QStringLiteral("&Quantidade"), this);
    EdtQuantidade = new QLineEdit(this);
    EdtQuantidade->setObjectName(QStringLiteral("EdtQuantidade"));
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
    EdtCnpjFornecedor->setInputMask(QString::fromLatin1(MascaraCnpj) + QStringLiteral(";_"));
    EdtCnpjFornecedor->setReadOnly(true);
    EdtCnpjFornecedor->setFocusPolicy(Qt::NoFocus);
    BtnFornecedor = new QPushButton(QStringLiteral("&Fornecedor..."), this);
    BtnFornecedor->setObjectName(QStringLiteral("BtnFornecedor"));
    BtnLancar = new QPushButton(QStringLiteral("&Lançar"), this);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    entrada->addWidget(lblQtd, 0, 0);
    entrada->addWidget(EdtQuantidade, 1, 0);
    entrada->addWidget(lblUnidade, 0, 1);
    entrada->addWidget(CbUnidade, 1, 1);
    entrada->addWidget(LblFornecedor, 0, 2);
    entrada->addWidget(EdtCnpjFornecedor, 1, 2);
    entrada->addWidget(BtnFornecedor, 1, 3);
    entrada->addWidget(BtnLancar, 1, 4);
    corpo->addLayout(entrada);

    GradeItens = new QTableView(this);
    GradeItens->setObjectName(QStringLiteral("GradeItens"));
    modeloItens_ = new GridModel(this);
    modeloItens_->setColumns({QStringLiteral("REGISTRO"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                              QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADE"), QStringLiteral("IDX")},
                             {QStringLiteral("Reg.MS/DCB"), QStringLiteral("Produto"), QStringLiteral("Lote"),
                              QStringLiteral("Quantidade"), QStringLiteral("Unidade"), QString()});
    modeloItens_->setDecimals(QStringLiteral("QUANTIDADE"), 6);
    attachGrid(GradeItens, modeloItens_);
    GradeItens->setColumnHidden(5, true);
    GradeItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GradeItens->verticalHeader()->hide();
    GradeItens->setTabKeyNavigation(false);
    corpo->addWidget(GradeItens, 1);

    auto* botoes = new QHBoxLayout;
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnGravar = new QPushButton(QStringLiteral("F12 - &Gravar a Nota de Transferência"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BtnExcluir);
    botoes->addWidget(BtnGravar);
    corpo->addLayout(botoes);

    for (QPushButton* b : {BtnFornecedor, BtnLancar, BtnExcluir, BtnGravar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(EdtCnpjDestino, EdtNumeroNota);
    setTabOrder(EdtNumeroNota, EdtDataNota);
    setTabOrder(EdtDataNota, EdtDataTransferencia);
    setTabOrder(EdtDataTransferencia, RbMedicamento);
    setTabOrder(RbMedicamento, RbInsumo);
    setTabOrder(RbInsumo, Pesquisa->EdtPesquisa);
    setTabOrder(Pesquisa->EdtPesquisa, Pesquisa->Grade);
    setTabOrder(Pesquisa->Grade, EdtQuantidade);
    setTabOrder(EdtQuantidade, CbUnidade);
    setTabOrder(CbUnidade, BtnFornecedor);
    setTabOrder(BtnFornecedor, BtnLancar);
    setTabOrder(BtnLancar, GradeItens);
    setTabOrder(GradeItens, BtnExcluir);
    setTabOrder(BtnExcluir, BtnGravar);
    Pesquisa->setProximo(EdtQuantidade);

    connect(grupo, &QButtonGroup::buttonClicked, this, [this] { TipoClick(); });
    connect(Pesquisa, &TGradeEstoque::linhaMudou, this, [this] { LinhaMudou(); });
    connect(EdtQuantidade, &QLineEdit::editingFinished, this, [this] { QuantidadeSaida(); });
    connect(BtnFornecedor, &QPushButton::clicked, this, [this] { BtnFornecedorClick(); });
    // The supplier lookup is reached by Tab only while its CNPJ is still missing (Alt+F always).
    connect(EdtCnpjFornecedor, &QLineEdit::textChanged, this, [this] {
        BtnFornecedor->setFocusPolicy(ExtraiNumero(EdtCnpjFornecedor->text()).isEmpty() ? Qt::StrongFocus
                                                                                        : Qt::ClickFocus);
    });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { BtnLancarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { BtnGravarClick(); });

    if (somenteConsulta)
        for (QPushButton* b : {BtnLancar, BtnExcluir, BtnGravar}) b->setEnabled(false);

    QDate hoje;
    try {
        hoje = dm_.DataServidor();
    } catch (const fb::Error&) {
        hoje = QDate::currentDate();
    }
    EdtDataNota->setText(DataParaTexto(hoje));
    EdtDataTransferencia->setText(DataParaTexto(hoje));
    resize(900, 660);
    TipoClick();
    reiniciarItem();
    mostrarItens();
    EdtCnpjDestino->setFocus();
}

QString TTransfAnvisa::tipo() const {
    return RbInsumo->isChecked() ? QStringLiteral("I") : QStringLiteral("M");
}

void TTransfAnvisa::TipoClick() {
    CbUnidade->clear();
    if (tipo() == QLatin1String("M"))
        CbUnidade->addItems({QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    else
        CbUnidade->addItems({QStringLiteral("Grama"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    Pesquisa->definirTipo(tipo());
    LinhaMudou();
}

void TTransfAnvisa::LinhaMudou() {
    const auto linha = Pesquisa->atual();
    QString cnpj;
    if (tipo() == QLatin1String("I") && linha) {
        try {
            cnpj = FornecedorDoLote(dm_, QStringLiteral("I"), linha->codigo, linha->lote);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    }
    EdtCnpjFornecedor->setText(cnpj);
    const bool pedir = tipo() == QLatin1String("I") && cnpj.isEmpty();
    LblFornecedor->setVisible(pedir);
    EdtCnpjFornecedor->setVisible(pedir);
    BtnFornecedor->setVisible(pedir);
}

void TTransfAnvisa::QuantidadeSaida() {
    if (tipo() != QLatin1String("M")) return;
    bool ok = false;
    const double q = TextoParaNumero(EdtQuantidade->text(), &ok);
    if (ok) EdtQuantidade->setText(NumeroParaTexto(QuantidadeDoTipo(QStringLiteral("M"), q), 0, false));
}

void TTransfAnvisa::reiniciarItem() {
    EdtQuantidade->setText(QStringLiteral("1"));
    CbUnidade->setCurrentIndex(0);
}

void TTransfAnvisa::recusar(const QString& campo, const QString& mensagem) {
    Dialogs::instance().warning(this, kTitulo, mensagem);
    QWidget* w = campo == QLatin1String(campos::Pesquisa) ? Pesquisa->EdtPesquisa : findChild<QWidget*>(campo);
    if (w && w->isVisible()) w->setFocus();
}

void TTransfAnvisa::BtnLancarClick() {
    if (!BtnLancar->isEnabled()) return;
    QuantidadeSaida();
    const auto linha = Pesquisa->atual();
    LancamentoTransferencia l;
    l.selecionado = linha.has_value();
    l.dataTransferenciaDigitada = EdtDataTransferencia->text();
    l.dataTransferencia = TextoParaData(EdtDataTransferencia->text());
    ItemTransferencia& i = l.item;
    i.Tipo = tipo();
    bool ok = false;
    i.Quantidade = QuantidadeDoTipo(i.Tipo, TextoParaNumero(EdtQuantidade->text(), &ok));
    if (!ok) i.Quantidade = 0;
    i.UnidadeInsumo = UnidadeDaLegenda(CbUnidade->currentText());
    i.CNPJFornecedor = i.Tipo == QLatin1String("I") ? ExtraiNumero(EdtCnpjFornecedor->text()) : QString();
    if (linha) {
        i.CodigoProduto = linha->codigo;
        i.NomeProduto = linha->nome;
        i.RegistroMS = linha->registro;
        i.Lote = linha->lote;
        l.estoqueLote = linha->quantidade;
    }
    std::optional<Recusa> r;
    try {
        r = ValidarLancamentoTransferencia(l, itens_, [&] {
            return dm_.AnalisaEstoqueExato(i.CodigoProduto, i.RegistroMS, l.dataTransferencia, i.Tipo, i.Lote);
        });
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (r) {
        recusar(r->campo, r->mensagem);
        return;
    }
    itens_.push_back(i);
    mostrarItens();
    reiniciarItem();
    Pesquisa->EdtPesquisa->setFocus();
}

void TTransfAnvisa::BtnExcluirClick() {
    if (!BtnExcluir->isEnabled()) return;
    if (itens_.empty()) {
        Dialogs::instance().warning(this, kTitulo, QStringLiteral("Não existem registros a serem excluídos!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma a exclusão?"))) return;
    const QModelIndex m = GradeItens->currentIndex();
    const int linha = m.isValid() ? m.row() : 0;
    const int idx = modeloItens_->value(linha, QStringLiteral("IDX")).toInt();
    if (idx >= 0 && static_cast<size_t>(idx) < itens_.size()) itens_.erase(itens_.begin() + idx);
    mostrarItens();
}

void TTransfAnvisa::BtnGravarClick() {
    if (!BtnGravar->isEnabled()) return;
    GravacaoTransferencia g;
    g.nota.NumeroNota = EdtNumeroNota->text();
    g.nota.DataNota = TextoParaData(EdtDataNota->text());
    g.nota.DataTransferencia = TextoParaData(EdtDataTransferencia->text());
    g.nota.CNPJDestino = ExtraiNumero(EdtCnpjDestino->text());
    g.modoInsumo = tipo() == QLatin1String("I");
    g.cnpjFornecedorEntrada = EdtCnpjFornecedor->text();
    std::optional<Recusa> r;
    try {
        g.hoje = dm_.DataServidor();
        g.dataMinima = dm_.DataMinima();
        r = ValidarGravacaoTransferencia(g, itens_);
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (r) {
        recusar(r->campo, r->mensagem);
        return;
    }
    QString erro;
    std::optional<int> chave;
    try {
        chave = GravarTransferencia(dm_, g.nota, itens_, &erro);
    } catch (const fb::Error& e) {
        erro = e.message();
    }
    if (!chave) {
        Dialogs::instance().error(this, kTitulo, erro);
        return;
    }
    itens_.clear();
    mostrarItens();
    EdtCnpjDestino->clear();
    EdtNumeroNota->clear();
    reiniciarItem();
    Pesquisa->Pesquisar();
    Dialogs::instance().information(this, kTitulo, QStringLiteral("Transferências cadastradas com sucesso!!!"));
    Pesquisa->EdtPesquisa->setFocus();
}

void TTransfAnvisa::BtnFornecedorClick() {
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    if (!f) return;
    EdtCnpjFornecedor->setText(ExtraiNumero(f->cgc));
    BtnLancar->setFocus();
}

void TTransfAnvisa::mostrarItens() {
    QList<QVariantList> linhas;
    for (size_t n = 0; n < itens_.size(); ++n) {
        const ItemTransferencia& i = itens_[n];
        linhas << QVariantList{i.Tipo == QLatin1String("M") ? FormataRegistroMS(i.RegistroMS) : i.RegistroMS,
                               i.NomeProduto,
                               i.Lote,
                               i.Quantidade,
                               i.UnidadeInsumo,
                               static_cast<int>(n)};
    }
    modeloItens_->setRows(std::move(linhas));
    if (modeloItens_->rowCount() > 0) GradeItens->selectRow(modeloItens_->rowCount() - 1);
}

void AbrirTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TTransfAnvisa(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
