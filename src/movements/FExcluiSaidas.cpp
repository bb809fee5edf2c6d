#include "movements/FExcluiSaidas.h"

#include "movements/Exclusoes.h"
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movements {

namespace {
const QString kTitulo = QStringLiteral("Exclusão de Receituários");
}  // namespace

TExcluiSaidas::TExcluiSaidas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TExcluiSaidas"));
    edtPesquisa = CaixaPesquisa(this, [this] { Pesquisar(); });
    auto* rotulo =
        new QLabel(QStringLiteral("&Digite o n° da receita, comprador, Prescritor ou produto da receita"), this);
    rotulo->setBuddy(edtPesquisa);
    gradeReceitas = new ListaExclusao(
        this, QStringLiteral("gradeReceitas"),
        {QStringLiteral("DATAVENDA"), QStringLiteral("NUMERONOTIFICACAO"), QStringLiteral("NOMEPRESCRITOR"),
         QStringLiteral("NOMECOMPRADOR"), QStringLiteral("NOMEPACIENTE")},
        {QStringLiteral("Data Venda"), QStringLiteral("N° Notificação"), QStringLiteral("Prescritor"),
         QStringLiteral("Comprador"), QStringLiteral("Paciente")});
    gradeItens = new ListaExclusao(
        this, QStringLiteral("gradeItens"),
        {QStringLiteral("CODIGOPRODUTO"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
         QStringLiteral("QUANTIDADE"), QStringLiteral("UNIDADEFARMACOTECNICA"), QStringLiteral("QUANTUNIDADEINSUMO"),
         QStringLiteral("UNIDADEMEDIDA")},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Qtd.Farmac."),
         QStringLiteral("Un.Farmac."), QStringLiteral("Qtd.Insumo"), QStringLiteral("Unidade")});
    gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    gradeItens->setDecimais(QStringLiteral("QUANTUNIDADEINSUMO"), 6);
    connect(gradeReceitas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    btnExcluir = new QPushButton(QStringLiteral("&Excluir a Receita"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setAutoDefault(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(edtPesquisa);
    lay->addWidget(gradeReceitas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    resize(860, 560);
    PrepararJanela(this, kTitulo);
    Pesquisar();
}

void TExcluiSaidas::Pesquisar() {
    receitas_.clear();
    try {
        receitas_ = PesquisarReceitas(dm_, edtPesquisa->text(), dm_.DataMinima());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    QList<QVariantList> linhas;
    for (const ReceitaLancada& r : receitas_) linhas.append({r.venda, r.notificacao, r.prescritor, r.comprador, r.paciente});
    gradeReceitas->mostrar(linhas);
}

void TExcluiSaidas::mostrarItens() {
    std::vector<ItemReceita> itens;
    const int i = gradeReceitas->indiceAtual();
    if (i >= 0 && i < static_cast<int>(receitas_.size())) {
        try {
            itens = ItensDaReceita(dm_, receitas_[static_cast<size_t>(i)].sequencial);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    }
    QList<QVariantList> linhas;
    for (const ItemReceita& it : itens)
        linhas.append({it.codigo, it.produto, it.lote, it.quantidade.toDouble(), it.unidadeFarmacotecnica,
                       it.quantidadeInsumo.toDouble(), it.unidade});
    gradeItens->mostrar(linhas);
}

void TExcluiSaidas::BtnExcluirClick() {
    Dialogs& dlg = Dialogs::instance();
    const int i = gradeReceitas->indiceAtual();
    if (i < 0 || i >= static_cast<int>(receitas_.size())) {
        dlg.warning(this, kTitulo, QString::fromUtf8(MensagemNadaAExcluir));
        return;
    }
    if (!dlg.question(this, kTitulo, QStringLiteral("Confirma a exclusão da receita???"))) return;
    try {
        ExcluirReceita(dm_, receitas_[static_cast<size_t>(i)].sequencial, sessao_.nomeUsuario);
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, MensagemFalhaExclusao(e.message()));
        return;
    }
    Pesquisar();
    dlg.information(this, kTitulo, QStringLiteral("Receituário excluído com sucesso!!!"));
}

void AbrirExclusaoReceituarios(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiSaidas(pai, dm, sessao); });
}

}  // namespace movements
