/*
 * Finds transfer invoices by invoice number, lists the items of the chosen invoice, and deletes
 * one item after a confirmation. Like the entry window, it fills the generic two-grid deletion
 * window through four overrides. Here, though, the search runs from a button, or from Enter in the
 * number field, rather than from a search box. Unlike entries, no stock check runs before the
 * confirmation.
 */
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
    : JanelaExclusaoTransferencias(pai, dm, sessao, QStringLiteral("TExcluiTransferencias"),
                                   QStringLiteral("Exclusão de Transferências")) {
    edtNota = new QLineEdit(this);
    edtNota->setObjectName(QStringLiteral("edtNota"));
    // Invoice numbers are limited to nine characters.
    edtNota->setMaxLength(9);
    // Marked as a search box so the window's Enter filter leaves Enter to returnPressed, which
    // then clicks btnPesquisar.
    edtNota->setProperty("searchBox", true);
    auto* rotulo = new QLabel(QStringLiteral("&Digite o Número da Nota "), this);
    rotulo->setBuddy(edtNota);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar Nota"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Auto-default is off, so the button is reached only by a click or through the returnPressed
    // connection below.
    btnPesquisar->setAutoDefault(false);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
    connect(edtNota, &QLineEdit::returnPressed, btnPesquisar, &QPushButton::click);
    // Four invoice fields and four item fields, each matched to the header at the same position.
    criarListas({QStringLiteral("DATATRANSFERENCIA"), QStringLiteral("DATANOTA"), QStringLiteral("NUMERONOTA"),
                 QStringLiteral("CNPJDESTINO")},
                {QStringLiteral("Data da Transf."), QStringLiteral("Data da Nota"), QStringLiteral("N° da Nota"),
                 QStringLiteral("CNPJ do Destinatário")},
                {QStringLiteral("REGISTROMS"), QStringLiteral("DESCRICAO"), QStringLiteral("LOTE"),
                 QStringLiteral("QUANTIDADE")},
                {QStringLiteral("Reg.MS/D.C.B."), QStringLiteral("Descrição"), QStringLiteral("Lote"),
                 QStringLiteral("Quantidade")});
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

std::vector<NotaTransferenciaLancada> TExcluiTransferencias::pesquisarNotas() {
    return PesquisarTransferencias(dm_, edtNota->text(), dm_.DataMinima());
}

QVariantList TExcluiTransferencias::linhaNota(const NotaTransferenciaLancada& n) const {
    return {n.transferencia, n.dataNota, n.numero, FormataCnpj(n.cnpjDestino)};
}

std::vector<ItemTransferenciaLancado> TExcluiTransferencias::itensDaNota(int sequencial) {
    return ItensDaTransferencia(dm_, sequencial);
}

QVariantList TExcluiTransferencias::linhaItem(const ItemTransferenciaLancado& i) const {
    // A 13-character code is treated as an MS registration and masked. A code of any other length
    // is shown as stored.
    return {i.registroOuDcb.size() == 13 ? FormataRegistroMS(i.registroOuDcb) : i.registroOuDcb, i.descricao, i.lote,
            i.quantidade.toDouble()};
}

void TExcluiTransferencias::BtnExcluirClick() {
    const auto item = itemAtual();
    if (!item) return;
    confirmarExclusao(
        QStringLiteral("Confirma a exclusão do item da nota???"),
        [&] { ExcluirItemTransferencia(dm_, item->sequencial, sessao_.nomeUsuario); },
        QStringLiteral("Transferência excluída com sucesso!!!"));
}

void AbrirExclusaoTransferencias(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiTransferencias(pai, dm, sessao); });
}

}  // namespace movements
