#include "movements/FExcluiTransferencias.h"

#include "movements/Exclusoes.h"

#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movements {

TExcluiTransferencias::TExcluiTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : TJanelaExclusao(pai, dm, sessao, QStringLiteral("TExcluiTransferencias"),
                      QStringLiteral("Exclusão de Transferências")) {
    edtNota = new QLineEdit(this);
    edtNota->setObjectName(QStringLiteral("edtNota"));
    edtNota->setMaxLength(9);
    edtNota->setProperty("searchBox", true);
    auto* rotulo = new QLabel(QStringLiteral("&Digite o Número da Nota "), this);
    rotulo->setBuddy(edtNota);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar Nota"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(edtNota, &QLineEdit::returnPressed, btnPesquisar, &QPushButton::click);
    gradeNotas = new ListaExclusao(this, QStringLiteral("gradeNotas"),
                                   {QStringLiteral("DATATRANSFERENCIA"), QStringLiteral("DATANOTA"),
                                    QStringLiteral("NUMERONOTA"), QStringLiteral("CNPJDESTINO")},
                                   {QStringLiteral("Data da Transf."), QStringLiteral("Data da Nota"),
                                    QStringLiteral("N° da Nota"), QStringLiteral("CNPJ do Destinatário")});
    gradeItens = new ListaExclusao(this, QStringLiteral("gradeItens"),
                                   {QStringLiteral("REGISTROMS"), QStringLiteral("DESCRICAO"), QStringLiteral("LOTE"),
                                    QStringLiteral("QUANTIDADE")},
                                   {QStringLiteral("Reg.MS/D.C.B."), QStringLiteral("Descrição"),
                                    QStringLiteral("Lote"), QStringLiteral("Quantidade")});
    gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 6);
    connect(gradeNotas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    criarBotaoExcluir(QStringLiteral("&Excluir Item da Nota"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(rotulo);
    topo->addWidget(edtNota);
    topo->addWidget(btnPesquisar);
    topo->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(gradeNotas, 1);
    lay->addWidget(gradeItens, 1);
    lay->addWidget(btnExcluir, 0, Qt::AlignRight);
    concluir(760, 540);
}

void TExcluiTransferencias::Pesquisar() {
    const int manter = SequencialAtual(gradeNotas, notas_);
    notas_.clear();
    notas_ = carregar([this] { return PesquisarTransferencias(dm_, edtNota->text(), dm_.DataMinima()); });
    QList<QVariantList> linhas;
    for (const NotaTransferenciaLancada& n : notas_)
        linhas.append({n.transferencia, n.dataNota, n.numero, FormataCnpj(n.cnpjDestino)});
    gradeNotas->mostrar(linhas, IndiceDoSequencial(notas_, manter));
}

void TExcluiTransferencias::mostrarItens() {
    itens_.clear();
    const int i = gradeNotas->indiceAtual();
    if (i >= 0 && i < static_cast<int>(notas_.size()))
        itens_ = carregar([&] { return ItensDaTransferencia(dm_, notas_[static_cast<size_t>(i)].sequencial); });
    QList<QVariantList> linhas;
    for (const ItemTransferenciaLancado& it : itens_)
        linhas.append({it.registroOuDcb.size() == 13 ? FormataRegistroMS(it.registroOuDcb) : it.registroOuDcb,
                       it.descricao, it.lote, it.quantidade.toDouble()});
    gradeItens->mostrar(linhas);
}

void TExcluiTransferencias::BtnExcluirClick() {
    const int i = gradeItens->indiceAtual();
    if (!haItem(notas_.empty() ? -1 : i, itens_.size())) return;
    const int sequencial = itens_[static_cast<size_t>(i)].sequencial;
    confirmarExclusao(
        QStringLiteral("Confirma a exclusão do item da nota???"),
        [&] { ExcluirItemTransferencia(dm_, sequencial, sessao_.nomeUsuario); },
        QStringLiteral("Transferência excluída com sucesso!!!"));
}

void AbrirExclusaoTransferencias(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiTransferencias(pai, dm, sessao); });
}

}  // namespace movements
