#include "movements/FExcluiEntradas.h"

#include "movements/Exclusoes.h"
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movements {

namespace {
const QString kTitulo = QStringLiteral("Correção de Entradas");
}  // namespace

TExcluiEntradas::TExcluiEntradas(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TExcluiEntradas"));
    edtPesquisa = CaixaPesquisa(this, [this] { Pesquisar(); });
    auto* rotulo = new QLabel(QStringLiteral("&Digite o Número da Nota ou Nome do medicamento ou insumo "), this);
    rotulo->setBuddy(edtPesquisa);
    gradeNotas =
        new ListaExclusao(this, QStringLiteral("gradeNotas"),
                          {QStringLiteral("DATARECEBIMENTO"), QStringLiteral("DATANOTA"), QStringLiteral("NUMERONOTA"),
                           QStringLiteral("CNPJFORNECEDOR"), QStringLiteral("ORIGEM")},
                          {QStringLiteral("Recebido em"), QStringLiteral("Data da Nota"), QStringLiteral("N° da Nota"),
                           QStringLiteral("CNPJ do  Fornecedor"), QStringLiteral("Tipo de Aquisição")});
    gradeItens = new ListaExclusao(this, QStringLiteral("gradeItens"),
                                   {QStringLiteral("REGISTROMS"), QStringLiteral("PRODUTO"), QStringLiteral("LOTE"),
                                    QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE")},
                                   {QStringLiteral("Reg.MS/D.C.B."), QStringLiteral("Produto"), QStringLiteral("Lote"),
                                    QStringLiteral("Unidade"), QStringLiteral("Quantidade")});
    gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 6);
    connect(gradeNotas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    btnExcluir = new QPushButton(QStringLiteral("&Excluir Item"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setAutoDefault(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(edtPesquisa);
    lay->addWidget(gradeNotas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    resize(820, 560);
    PrepararJanela(this, kTitulo);
    Pesquisar();
}

void TExcluiEntradas::Pesquisar() {
    const int atual = gradeNotas->indiceAtual();
    const int manter =
        atual >= 0 && atual < static_cast<int>(notas_.size()) ? notas_[static_cast<size_t>(atual)].sequencial : -1;
    notas_.clear();
    try {
        notas_ = PesquisarEntradas(dm_, edtPesquisa->text(), dm_.DataMinima());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    QList<QVariantList> linhas;
    int manterIndice = -1;
    for (size_t i = 0; i < notas_.size(); ++i) {
        const NotaEntrada& n = notas_[i];
        if (n.sequencial == manter) manterIndice = static_cast<int>(i);
        linhas.append({n.recebimento, n.dataNota, n.numero, FormataCnpj(n.cnpj),
                       n.origem == QLatin1String("C")   ? QStringLiteral("Entrada por Compra")
                       : n.origem == QLatin1String("T") ? QStringLiteral("Entrada por Transferência")
                                                        : n.origem});
    }
    gradeNotas->mostrar(linhas, manterIndice);
}

void TExcluiEntradas::mostrarItens() {
    itens_.clear();
    const int i = gradeNotas->indiceAtual();
    if (i >= 0 && i < static_cast<int>(notas_.size())) {
        try {
            itens_ = ItensDaEntrada(dm_, notas_[static_cast<size_t>(i)].sequencial);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    }
    QList<QVariantList> linhas;
    for (const ItemEntradaLancada& it : itens_)
        linhas.append({it.tipo == QLatin1String("I") ? it.registroOuDcb : FormataRegistroMS(it.registroOuDcb),
                       it.produto, it.lote, it.unidade, it.quantidade.toDouble()});
    gradeItens->mostrar(linhas);
}

void TExcluiEntradas::BtnExcluirClick() {
    Dialogs& dlg = Dialogs::instance();
    const int i = gradeItens->indiceAtual();
    if (notas_.empty() || i < 0 || i >= static_cast<int>(itens_.size())) {
        dlg.warning(this, kTitulo, QString::fromUtf8(MensagemNadaAExcluir));
        return;
    }
    const ItemEntradaLancada item = itens_[static_cast<size_t>(i)];
    try {
        if (ExclusaoDeixaEstoqueNegativo(dm_, item)) {
            dlg.warning(this, kTitulo,
                        QStringLiteral("Esta entrada não pode ser excluidas pois existem saídas cadastradas que irão "
                                       "deixar o estoque negativo!!!"));
            return;
        }
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return;
    }
    if (!dlg.question(this, kTitulo, QStringLiteral("Confirma a exclusão do item da nota???"))) return;
    try {
        ExcluirItemEntrada(dm_, item.sequencial, sessao_.nomeUsuario);
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, MensagemFalhaExclusao(e.message()));
        return;
    }
    Pesquisar();
    dlg.information(this, kTitulo, QStringLiteral("Entrada excluída com sucesso!!!"));
}

void AbrirExclusaoEntradas(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiEntradas(pai, dm, sessao); });
}

}  // namespace movements
