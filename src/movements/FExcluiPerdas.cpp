#include "movements/FExcluiPerdas.h"

#include "movements/Exclusoes.h"
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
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
const QString kTitulo = QStringLiteral("Exclusão de Perdas");
const QStringList kColunas = {QStringLiteral("REGISTROMS"),     QStringLiteral("DATAPERDA"),
                              QStringLiteral("CNPJFORNECEDOR"), QStringLiteral("PRODUTO"),
                              QStringLiteral("LOTE"),           QStringLiteral("QUANTIDADE")};
}  // namespace

TExcluiPerdas::TExcluiPerdas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TExcluiPerdas"));
    auto* grupo = new QGroupBox(QStringLiteral("Pesquisar por"), this);
    rbMedicamentos = new QRadioButton(QStringLiteral("&Medicamentos"), grupo);
    rbMedicamentos->setObjectName(QStringLiteral("rbMedicamentos"));
    rbInsumos = new QRadioButton(QStringLiteral("&Insumos"), grupo);
    rbInsumos->setObjectName(QStringLiteral("rbInsumos"));
    rbMedicamentos->setChecked(true);
    auto* layGrupo = new QHBoxLayout(grupo);
    layGrupo->addWidget(rbMedicamentos);
    layGrupo->addWidget(rbInsumos);
    connect(rbMedicamentos, &QRadioButton::toggled, this, [this] { Pesquisar(); });
    grade =
        new ListaExclusao(this, QStringLiteral("grade"), kColunas,
                          {QStringLiteral("Registro MS"), QStringLiteral("Data Perda"), QStringLiteral("Fornecedor"),
                           QStringLiteral("Produto"), QStringLiteral("Lote"), QStringLiteral("Quantidade")});
    grade->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    btnExcluir = new QPushButton(QStringLiteral("&Excluir a Perda"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setAutoDefault(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grupo);
    lay->addWidget(grade, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    resize(820, 460);
    PrepararJanela(this, kTitulo);
    Pesquisar();
}

void TExcluiPerdas::Pesquisar() {
    const bool medicamentos = rbMedicamentos->isChecked();
    perdas_.clear();
    try {
        perdas_ = PesquisarPerdas(dm_, medicamentos ? QStringLiteral("M") : QStringLiteral("I"), dm_.DataMinima());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    grade->modelo()->setColumns(kColunas + QStringList{QStringLiteral("INDICE")},
                                {medicamentos ? QStringLiteral("Registro MS") : QStringLiteral("DCB"),
                                 QStringLiteral("Data Perda"), QStringLiteral("Fornecedor"), QStringLiteral("Produto"),
                                 QStringLiteral("Lote"), QStringLiteral("Quantidade"), QString()});
    grade->setDecimais(QStringLiteral("QUANTIDADE"), 3);
    grade->setColumnHidden(static_cast<int>(kColunas.size()), true);
    QList<QVariantList> linhas;
    for (const PerdaLancada& p : perdas_)
        linhas.append({medicamentos ? FormataRegistroMS(p.registroOuDcb) : p.registroOuDcb, p.data,
                       FormataCnpj(p.cnpjFornecedor), p.produto, p.lote, p.quantidade.toDouble()});
    grade->mostrar(linhas);
}

void TExcluiPerdas::BtnExcluirClick() {
    Dialogs& dlg = Dialogs::instance();
    const int i = grade->indiceAtual();
    if (i < 0 || i >= static_cast<int>(perdas_.size())) {
        dlg.warning(this, kTitulo, QString::fromUtf8(MensagemNadaAExcluir));
        return;
    }
    if (!dlg.question(this, kTitulo, QStringLiteral("Confirma a exclusão da receita???"))) return;
    try {
        ExcluirPerda(dm_, perdas_[static_cast<size_t>(i)].sequencial, sessao_.nomeUsuario);
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, MensagemFalhaExclusao(e.message()));
        return;
    }
    Pesquisar();
    dlg.information(this, kTitulo, QStringLiteral("Perda excluída com sucesso!!!"));
}

void AbrirExclusaoPerdas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiPerdas(pai, dm, sessao); });
}

}  // namespace movements
