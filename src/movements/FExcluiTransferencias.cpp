#include "movements/FExcluiTransferencias.h"

#include "movements/Exclusoes.h"
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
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

namespace {
const QString kTitulo = QStringLiteral("Exclusão de Transferências");
}  // namespace

TExcluiTransferencias::TExcluiTransferencias(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao)
    : QDialog(pai), dm_(dm), sessao_(sessao) {
    setObjectName(QStringLiteral("TExcluiTransferencias"));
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
    btnExcluir = new QPushButton(QStringLiteral("&Excluir Item da Nota"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setAutoDefault(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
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
    resize(760, 540);
    PrepararJanela(this, kTitulo);
    Pesquisar();
}

void TExcluiTransferencias::Pesquisar() {
    const int atual = gradeNotas->indiceAtual();
    const int manter =
        atual >= 0 && atual < static_cast<int>(notas_.size()) ? notas_[static_cast<size_t>(atual)].sequencial : -1;
    notas_.clear();
    try {
        notas_ = PesquisarTransferencias(dm_, edtNota->text(), dm_.DataMinima());
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    QList<QVariantList> linhas;
    int manterIndice = -1;
    for (size_t i = 0; i < notas_.size(); ++i) {
        const NotaTransferenciaLancada& n = notas_[i];
        if (n.sequencial == manter) manterIndice = static_cast<int>(i);
        linhas.append({n.transferencia, n.dataNota, n.numero, FormataCnpj(n.cnpjDestino)});
    }
    gradeNotas->mostrar(linhas, manterIndice);
}

void TExcluiTransferencias::mostrarItens() {
    itens_.clear();
    const int i = gradeNotas->indiceAtual();
    if (i >= 0 && i < static_cast<int>(notas_.size())) {
        try {
            itens_ = ItensDaTransferencia(dm_, notas_[static_cast<size_t>(i)].sequencial);
        } catch (const fb::Error& e) {
            Dialogs::instance().error(this, kTitulo, e.message());
        }
    }
    QList<QVariantList> linhas;
    for (const ItemTransferenciaLancado& it : itens_)
        linhas.append({it.registroOuDcb.size() == 13 ? FormataRegistroMS(it.registroOuDcb) : it.registroOuDcb,
                       it.descricao, it.lote, it.quantidade.toDouble()});
    gradeItens->mostrar(linhas);
}

void TExcluiTransferencias::BtnExcluirClick() {
    Dialogs& dlg = Dialogs::instance();
    const int i = gradeItens->indiceAtual();
    if (notas_.empty() || i < 0 || i >= static_cast<int>(itens_.size())) {
        dlg.warning(this, kTitulo, QString::fromUtf8(MensagemNadaAExcluir));
        return;
    }
    if (!dlg.question(this, kTitulo, QStringLiteral("Confirma a exclusão do item da nota???"))) return;
    try {
        ExcluirItemTransferencia(dm_, itens_[static_cast<size_t>(i)].sequencial, sessao_.nomeUsuario);
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, MensagemFalhaExclusao(e.message()));
        return;
    }
    Pesquisar();
    dlg.information(this, kTitulo, QStringLiteral("Transferência excluída com sucesso!!!"));
}

void AbrirExclusaoTransferencias(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    AbrirJanela(principal, [&](QWidget* pai) { return new TExcluiTransferencias(pai, dm, sessao); });
}

}  // namespace movements
