/*
 * Lists the losses of either medicines or raw materials and deletes the selected one after a
 * confirmation. Two radio buttons choose the kind, and each switch re-runs Pesquisar. Pesquisar
 * refills perdas_ and rebuilds the grid, appending the rows in perdas_ order. BtnExcluirClick
 * relies on that order when it reads the sequencial at the grid's current index.
 */
#include "movements/FExcluiPerdas.h"

#include "movements/Exclusoes.h"

#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace movements {

namespace {
// Grid field names shared by the constructor and Pesquisar. Their count is also the position of
// the hidden INDICE column.
const QStringList kColunas = {QStringLiteral("REGISTROMS"),     QStringLiteral("DATAPERDA"),
                              QStringLiteral("CNPJFORNECEDOR"), QStringLiteral("PRODUTO"),
                              QStringLiteral("LOTE"),           QStringLiteral("QUANTIDADE")};
}  // namespace

TExcluiPerdas::TExcluiPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TJanelaExclusao(pai, dm, sessao, QStringLiteral("TExcluiPerdas"), QStringLiteral("Exclusão de Perdas")) {
    auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
    rbMedicamentos = new QRadioButton(QStringLiteral("&Medicamentos"), grupo);
    rbMedicamentos->setObjectName(QStringLiteral("rbMedicamentos"));
    rbInsumos = new QRadioButton(QStringLiteral("&Insumos"), grupo);
    rbInsumos->setObjectName(QStringLiteral("rbInsumos"));
    rbMedicamentos->setChecked(true);
    auto* layGrupo = new QHBoxLayout(grupo);
    layGrupo->addWidget(rbMedicamentos);
    layGrupo->addWidget(rbInsumos);
    // Only rbMedicamentos is connected. Both buttons share the group box, so auto-exclusivity
    // means every switch either checks or unchecks it, and toggled fires in both directions.
    connect(rbMedicamentos, &QRadioButton::toggled, this, [this] { Pesquisar(); });
    grade =
        new ListaExclusao(this, QStringLiteral("grade"), kColunas,
                          {QStringLiteral("Registro MS"), QStringLiteral("Data Perda"), QStringLiteral("Fornecedor"),
                           QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Quantidade")});
    grade->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    criarBotaoExcluir(QStringLiteral("&Excluir a Perda"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupo);
    lay->addWidget(grade, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    concluir(820, 460);
}

void TExcluiPerdas::Pesquisar() {
    const bool medicamentos = rbMedicamentos->isChecked();
    perdas_.clear();
    perdas_ = carregar([&] {
        // The kind code is "M" for medicines and "I" for raw materials.
        return PesquisarPerdas(dm_, medicamentos ? QStringLiteral("M") : QStringLiteral("I"), dm_.DataMinima());
    });
    // The columns are replaced on every search because the first header reads "Registro MS" for
    // medicines and "DCB" for raw materials. An extra INDICE field with an empty header is
    // appended.
    grade->modelo()->setColumns(kColunas + QStringList{QStringLiteral("INDICE")},
                                {medicamentos ? QStringLiteral("Registro MS") : QStringLiteral("DCB"),
                                 QStringLiteral("Data Perda"), QStringLiteral("Fornecedor"), QStringLiteral("Produto"),
                                 QStringLiteral("Lote"), QStringLiteral("Quantidade"), QString()});
    // The three-decimal display is applied again after the columns are replaced.
    grade->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    // Hides the appended column. kColunas.size() is six, which is the zero-based position of
    // INDICE.
    grade->setColumnHidden(static_cast<int>(kColunas.size()), true);
    QList<QVariantList> linhas;
    for (const PerdaLancada& p : perdas_)
        linhas.append({medicamentos ? FormataRegistroMS(p.registroOuDcb) : p.registroOuDcb, p.data,
                       FormataCnpj(p.cnpjFornecedor), p.produto, p.lote, p.quantidade.toDouble()});
    grade->mostrar(linhas);
}

void TExcluiPerdas::BtnExcluirClick() {
    const int i = grade->indiceAtual();
    // haItem is given the grid index and the list size before perdas_ is indexed.
    if (!haItem(i, perdas_.size())) return;
    // The sequencial is copied before the confirmation, so the deletion lambda uses a plain local
    // value.
    const int sequencial = perdas_[static_cast<size_t>(i)].sequencial;
    confirmarExclusao(
        QStringLiteral("Confirma a exclusão da receita???"),
        [&] { ExcluirPerda(dm_, sequencial, sessao_.nomeUsuario); }, QStringLiteral("Perda excluída com sucesso!!!"));
}

void AbrirExclusaoPerdas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiPerdas(pai, dm, sessao); });
}

}  // namespace movements
