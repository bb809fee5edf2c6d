#include "movements/FPerdas.h"

#include "common/Dialogs.h"
#include "common/Formatos.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/URegrasPerdas.h"
#include "registries/FFornecedor.h"

#include <QButtonGroup>
#include <QComboBox>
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
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

namespace {
const QString kTitulo = QStringLiteral("Cadastro de Perdas");
}

TPerdas::TPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TPerdas"));
    PrepararJanela(this, kTitulo);
    auto* corpo = new QVBoxLayout(this);

    auto* tipos = new QGroupBox(QStringLiteral("Tipo do produto"), this);
    auto* lt = new QHBoxLayout(tipos);
    RbMedicamento = new QRadioButton(QStringLiteral("&Medicamento"), tipos);
    RbInsumo = new QRadioButton(QStringLiteral("&Insumo"), tipos);
    RbTransformacao = new QRadioButton(QStringLiteral("&Transformação"), tipos);
    RbMedicamento->setObjectName(QStringLiteral("RbMedicamento"));
    RbInsumo->setObjectName(QStringLiteral("RbInsumo"));
    RbTransformacao->setObjectName(QStringLiteral("RbTransformacao"));
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* r : {RbMedicamento, RbInsumo, RbTransformacao}) {
        grupo->addButton(r);
        lt->addWidget(r);
    }
    lt->addStretch();
    RbMedicamento->setChecked(true);
    corpo->addWidget(tipos);

    Pesquisa = new TGradeEstoque(this, QStringLiteral("Digite o Código, Número, Nome ou Lote do medicamento ou insumo"),
                                 sessao.pesquisaAposEnter, [this](const QString& texto) {
                                     return PesquisarEstoque(dm_, OrigemEstoque::Perdas, tipo(), texto);
                                 });
    corpo->addWidget(Pesquisa, 2);

    auto* entrada = new QGridLayout;
    auto* lblData = new QLabel(QStringLiteral("&Data da perda"), this);
    EdtData = new QLineEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setInputMask(QStringLiteral("00/00/0000;_"));
    lblData->setBuddy(EdtData);
    auto* lblMotivo = new QLabel(QStringLiteral("M&otivo"), this);
    CbMotivo = new QComboBox(this);
    CbMotivo->setObjectName(QStringLiteral("CbMotivo"));
    CbMotivo->addItems(MotivosPerda());
    lblMotivo->setBuddy(CbMotivo);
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
    BtnFornecedor = new QPushButton(QStringLiteral("&Fornecedor..."), this);
    BtnFornecedor->setObjectName(QStringLiteral("BtnFornecedor"));
    BtnLancar = new QPushButton(QStringLiteral("&Lançar"), this);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    entrada->addWidget(lblData, 0, 0);
    entrada->addWidget(EdtData, 1, 0);
    entrada->addWidget(lblMotivo, 0, 1);
    entrada->addWidget(CbMotivo, 1, 1);
    entrada->addWidget(lblQtd, 0, 2);
    entrada->addWidget(EdtQuantidade, 1, 2);
    entrada->addWidget(lblUnidade, 0, 3);
    entrada->addWidget(CbUnidade, 1, 3);
    entrada->addWidget(LblFornecedor, 0, 4);
    entrada->addWidget(EdtCnpjFornecedor, 1, 4);
    entrada->addWidget(BtnFornecedor, 1, 5);
    entrada->addWidget(BtnLancar, 1, 6);
    corpo->addLayout(entrada);

    GradePerdas = new QTableView(this);
    GradePerdas->setObjectName(QStringLiteral("GradePerdas"));
    modeloPerdas_ = new GridModel(this);
    modeloPerdas_->setColumns(
        {QStringLiteral("DATA"), QStringLiteral("PRODUTO"), QStringLiteral("MOTIVO"), QStringLiteral("LOTE"),
         QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADE"), QStringLiteral("IDX")},
        {QStringLiteral("Data"), QStringLiteral("Produto"), QStringLiteral("Motivo"), QStringLiteral("Lote"),
         QStringLiteral("Quantidade"), QStringLiteral("Unidade"), QString()});
    modeloPerdas_->setDecimals(QStringLiteral("QUANTIDADE"), 6);
    attachGrid(GradePerdas, modeloPerdas_);
    GradePerdas->setColumnHidden(6, true);
    GradePerdas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GradePerdas->verticalHeader()->hide();
    GradePerdas->setTabKeyNavigation(false);
    corpo->addWidget(GradePerdas, 1);

    auto* botoes = new QHBoxLayout;
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnGravar = new QPushButton(QStringLiteral("F12 - &Gravar as Perdas"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BtnExcluir);
    botoes->addWidget(BtnGravar);
    corpo->addLayout(botoes);

    for (QPushButton* b : {BtnFornecedor, BtnLancar, BtnExcluir, BtnGravar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Pesquisa->EdtPesquisa, Pesquisa->Grade);
    setTabOrder(Pesquisa->Grade, EdtData);
    setTabOrder(EdtData, CbMotivo);
    setTabOrder(CbMotivo, EdtQuantidade);
    setTabOrder(EdtQuantidade, CbUnidade);
    setTabOrder(CbUnidade, EdtCnpjFornecedor);
    setTabOrder(EdtCnpjFornecedor, BtnFornecedor);
    setTabOrder(BtnFornecedor, BtnLancar);
    setTabOrder(BtnLancar, GradePerdas);
    setTabOrder(GradePerdas, BtnExcluir);
    setTabOrder(BtnExcluir, BtnGravar);
    Pesquisa->setProximo(EdtData);

    connect(grupo, &QButtonGroup::buttonClicked, this, [this] { TipoClick(); });
    connect(Pesquisa, &TGradeEstoque::linhaMudou, this, [this] { LinhaMudou(); });
    connect(EdtQuantidade, &QLineEdit::editingFinished, this, [this] { QuantidadeSaida(); });
    connect(BtnFornecedor, &QPushButton::clicked, this, [this] { BtnFornecedorClick(); });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { BtnLancarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { BtnGravarClick(); });

    if (somenteConsulta)
        for (QPushButton* b : {BtnLancar, BtnExcluir, BtnGravar}) b->setEnabled(false);

    resize(900, 620);
    TipoClick();
    reiniciarEntrada();
    mostrarPendentes();
    Pesquisa->EdtPesquisa->setFocus();
}

QString TPerdas::tipo() const {
    if (RbInsumo->isChecked()) return QStringLiteral("I");
    if (RbTransformacao->isChecked()) return QStringLiteral("T");
    return QStringLiteral("M");
}

void TPerdas::TipoClick() {
    CbUnidade->clear();
    if (tipo() == QLatin1String("M"))
        CbUnidade->addItems({QStringLiteral("Caixa"), QStringLiteral("Frasco")});
    else
        CbUnidade->addItems({QStringLiteral("Grama"), QStringLiteral("Mililitro"), QStringLiteral("Unidade")});
    Pesquisa->definirTipo(tipo());
    LinhaMudou();
}

void TPerdas::LinhaMudou() {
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
    // The field is asked for only when the batch has no known supplier.
    const bool pedir = tipo() == QLatin1String("I") && cnpj.isEmpty();
    LblFornecedor->setVisible(pedir);
    EdtCnpjFornecedor->setVisible(pedir);
    BtnFornecedor->setVisible(pedir);
}

void TPerdas::QuantidadeSaida() {
    if (tipo() != QLatin1String("M")) return;
    bool ok = false;
    const double q = TextoParaNumero(EdtQuantidade->text(), &ok);
    if (ok) EdtQuantidade->setText(NumeroParaTexto(QuantidadeDoTipo(QStringLiteral("M"), q), 0, false));
}

void TPerdas::reiniciarEntrada() {
    QDate hoje;
    try {
        hoje = dm_.DataServidor();
    } catch (const fb::Error&) {
        hoje = QDate::currentDate();
    }
    EdtData->setText(DataParaTexto(hoje));
    EdtQuantidade->setText(QStringLiteral("1"));
    CbMotivo->setCurrentIndex(0);
    CbUnidade->setCurrentIndex(0);
}

void TPerdas::recusar(const QString& campo, const QString& mensagem) {
    Dialogs::instance().warning(this, kTitulo, mensagem);
    QWidget* w = campo == QLatin1String(campos::Pesquisa) ? Pesquisa->EdtPesquisa : findChild<QWidget*>(campo);
    if (w && !w->isVisible() && campo == QLatin1String(campos::CnpjFornecedor)) w = BtnFornecedor;
    if (w) w->setFocus();
}

void TPerdas::BtnLancarClick() {
    if (!BtnLancar->isEnabled()) return;
    QuantidadeSaida();
    const auto linha = Pesquisa->atual();
    LancamentoPerda l;
    l.selecionado = linha.has_value();
    l.dataDigitada = EdtData->text();
    Perda& p = l.perda;
    p.Tipo = tipo();
    p.DataPerda = TextoParaData(EdtData->text());
    p.MotivoPerda = QString::number(CbMotivo->currentIndex() + 1);
    bool ok = false;
    p.Quantidade = QuantidadeDoTipo(p.Tipo, TextoParaNumero(EdtQuantidade->text(), &ok));
    if (!ok) p.Quantidade = 0;
    p.UnidadeInsumo = UnidadeDaLegenda(CbUnidade->currentText());
    p.CNPJFornecedor = p.Tipo == QLatin1String("I") ? ExtraiNumero(EdtCnpjFornecedor->text()) : QString();
    if (linha) {
        p.CodigoProduto = linha->codigo;
        p.NomeProduto = linha->nome;
        p.RegistroMS = linha->registro;
        p.Lote = linha->lote;
        l.estoqueLote = linha->quantidade;
    }
    std::optional<Recusa> r;
    try {
        l.hoje = dm_.DataServidor();
        l.dataMinima = dm_.DataMinima();
        r = ValidarLancamentoPerda(l, perdas_, [&] {
            return dm_.AnalisaEstoqueExato(p.CodigoProduto, p.RegistroMS, p.DataPerda, p.Tipo, p.Lote);
        });
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
        return;
    }
    if (r) {
        recusar(r->campo, r->mensagem);
        return;
    }
    perdas_.push_back(p);
    mostrarPendentes();
    reiniciarEntrada();
    Pesquisa->EdtPesquisa->setFocus();
}

void TPerdas::BtnExcluirClick() {
    if (!BtnExcluir->isEnabled()) return;
    if (perdas_.empty()) {
        Dialogs::instance().warning(this, kTitulo, QStringLiteral("Não existem registros a serem excluídos!!!"));
        return;
    }
    if (!Dialogs::instance().question(this, kTitulo, QStringLiteral("Confirma a exclusão?"))) return;
    const QModelIndex i = GradePerdas->currentIndex();
    const int linha = i.isValid() ? i.row() : 0;
    const int idx = modeloPerdas_->value(linha, QStringLiteral("IDX")).toInt();
    if (idx >= 0 && static_cast<size_t>(idx) < perdas_.size()) perdas_.erase(perdas_.begin() + idx);
    mostrarPendentes();
}

void TPerdas::BtnGravarClick() {
    if (!BtnGravar->isEnabled()) return;
    if (auto r = ValidarGravacaoPerdas(perdas_)) {
        recusar(r->campo, r->mensagem);
        return;
    }
    QString erro;
    bool gravou = false;
    try {
        gravou = GravarPerdas(dm_, perdas_, &erro);
    } catch (const fb::Error& e) {
        erro = e.message();
    }
    if (!gravou) {
        Dialogs::instance().error(this, kTitulo, erro);
        return;
    }
    perdas_.clear();
    mostrarPendentes();
    reiniciarEntrada();
    Pesquisa->Pesquisar();
    Dialogs::instance().information(this, kTitulo, QStringLiteral("Perdas cadastradas com sucesso!!!"));
    Pesquisa->EdtPesquisa->setFocus();
}

void TPerdas::BtnFornecedorClick() {
    const auto f = registries::SelecionarFornecedor(this, dm_, sessao_);
    if (!f) return;
    EdtCnpjFornecedor->setText(ExtraiNumero(f->cgc));
    BtnLancar->setFocus();
}

void TPerdas::mostrarPendentes() {
    QList<QVariantList> linhas;
    for (size_t i = 0; i < perdas_.size(); ++i) {
        const Perda& p = perdas_[i];
        linhas << QVariantList{DataParaTexto(p.DataPerda),
                               p.NomeProduto,
                               TextoMotivoPerda(p.MotivoPerda),
                               p.Lote,
                               p.Quantidade,
                               p.UnidadeInsumo,
                               static_cast<int>(i)};
    }
    modeloPerdas_->setRows(std::move(linhas));
    if (modeloPerdas_->rowCount() > 0) GradePerdas->selectRow(modeloPerdas_->rowCount() - 1);
}

void AbrirPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, bool somenteConsulta) {
    AbrirJanela(pai, [&](QWidget* p) -> QDialog* { return new TPerdas(p, dm, sessao, somenteConsulta); });
}

}  // namespace movements
