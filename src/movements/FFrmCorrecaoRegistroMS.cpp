/*
 * Finds stock batches by registration number, lets the user pick one in the grid and gives it a
 * new registration. Pesquisar fills lotes_ from PesquisarLotesRegistro and copies it into the grid
 * model, with each row carrying its position in lotes_. selecionado maps the current grid row back
 * to its batch through that position. BtnAlterarClick checks the new number against the batch's
 * class and against the class already stored for that number, writes it with AlterarRegistroLote,
 * then searches again. The constructor ends with one search that shows no warning.
 */
#include "movements/FFrmCorrecaoRegistroMS.h"

#include "movements/Correcoes.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"
#include "common/Mascaras.h"
#include "data/UDatacliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace movements {

namespace {

const QString kTitulo = QStringLiteral("Correção de Registro MS");

// Keeps only the digit characters, so mask separators and the "_" blank character are dropped; a
// field left untouched gives an empty string.
QString digitos(const QString& texto) {
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

QLineEdit* campoRegistro(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // The ";_" suffix makes "_" the mask's blank character, which digitos later removes before any
    // search or validation.
    e->setInputMask(QString::fromLatin1(MascaraRegistroMS) + QStringLiteral(";_"));
    return e;
}

}  // namespace

TFrmCorrecaoRegistroMS::TFrmCorrecaoRegistroMS(QWidget* pai, data::TDatacliente& dm, const data::Sessao&)
    : QDialog(pai), dm_(dm) {
    setObjectName(QStringLiteral("TFrmCorrecaoRegistroMS"));
    edtPesquisa = campoRegistro(this, QStringLiteral("edtPesquisa"));
    edtPesquisa->setProperty("searchBox", true);
    // Enter in the search box and the Pesquisar button both search with the empty-result warning
    // turned on.
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisar(true); });
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(true); });

    modelo = new GridModel(this);
    // The hidden last column keeps the batch's place in lotes_ whatever the sorting.
    modelo->setColumns({QStringLiteral("CODIGOPRODUTO"), QStringLiteral("REGISTROMS"), QStringLiteral("PRODUTO"),
                        QStringLiteral("CLASSETERAPEUTICA"), QStringLiteral("LOTE"), QStringLiteral("INDICE")},
                       {QStringLiteral("Código"), QStringLiteral("Registro MS"), QStringLiteral("Produto"),
                        QStringLiteral("Classe Terapêutica"), QStringLiteral("Lote"), QString()});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    attachGrid(grade, modelo);
    grade->setColumnHidden(5, true);

    edtNovoRegistro = campoRegistro(this, QStringLiteral("edtNovoRegistro"));
    btnAlterar = new QPushButton(QStringLiteral("Alterar &Reg.MS"), this);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnAlterar->setAutoDefault(false);
    connect(btnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });

    auto* rotuloPesquisa = new QLabel(QStringLiteral("Registro MS a &corrigir"), this);
    rotuloPesquisa->setBuddy(edtPesquisa);
    auto* rotuloNovo = new QLabel(QStringLiteral("&Novo Registro MS"), this);
    rotuloNovo->setBuddy(edtNovoRegistro);
    auto* topo = new QHBoxLayout;
    topo->addWidget(rotuloPesquisa);
    topo->addWidget(edtPesquisa, 1);
    topo->addWidget(btnPesquisar);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(rotuloNovo);
    baixo->addWidget(edtNovoRegistro, 1);
    baixo->addWidget(btnAlterar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(grade, 1);
    lay->addLayout(baixo);
    resize(820, 440);
    PrepararJanela(this, kTitulo);
    // The first search passes avisar false, so opening the window never shows the empty-result
    // warning.
    Pesquisar(false);
}

void TFrmCorrecaoRegistroMS::Pesquisar(bool avisar) {
    // Cleared first because the assignment below is skipped when the query throws; a failed search
    // then shows an empty list instead of the previous batches.
    lotes_.clear();
    try {
        lotes_ = PesquisarLotesRegistro(dm_, digitos(edtPesquisa->text()), LerDataLimiteCorrecao(dm_));
    } catch (const fb::Error& e) {
        Dialogs::instance().error(this, kTitulo, e.message());
    }
    QList<QVariantList> linhas;
    for (size_t i = 0; i < lotes_.size(); ++i) {
        const LoteRegistro& l = lotes_[i];
        // The last value is i, the batch's place in lotes_; it lands in the hidden INDICE column.
        // For example, lotes_[2] sorted to the top row still resolves to lotes_[2] in selecionado.
        linhas.append({l.codigoProduto, FormataRegistroMS(l.registroMS), l.produto, ClasseComoTexto(l.classe), l.lote,
                       static_cast<int>(i)});
    }
    modelo->setRows(linhas);
    // Selecting the first row gives selecionado a current row, and "Alterar" is only enabled while
    // there is at least one row.
    if (!linhas.isEmpty()) grade->selectRow(0);
    btnAlterar->setEnabled(!linhas.isEmpty());
    if (linhas.isEmpty() && avisar)
        Dialogs::instance().warning(
            this, kTitulo,
            QStringLiteral(
                "Não existe nenhum registro MS com este número, ou caso exista, ele já pode ter sido enviado, "
                "validado e aceito pela ANVISA!!!"));
}

const LoteRegistro* TFrmCorrecaoRegistroMS::selecionado() const {
    const QModelIndex atual = grade->currentIndex();
    // Without a current index, row 0 is used; on an empty grid row 0 fails the rowCount check and
    // null is returned.
    const int linha = atual.isValid() ? atual.row() : 0;
    if (linha < 0 || linha >= modelo->rowCount()) return nullptr;
    const int indice = modelo->value(linha, QStringLiteral("INDICE")).toInt();
    // The stored index is range-checked against lotes_ before it is dereferenced.
    if (indice < 0 || indice >= static_cast<int>(lotes_.size())) return nullptr;
    return &lotes_[static_cast<size_t>(indice)];
}

void TFrmCorrecaoRegistroMS::BtnAlterarClick() {
    const LoteRegistro* lote = selecionado();
    if (!lote) return;
    const QString novo = digitos(edtNovoRegistro->text());
    Dialogs& dlg = Dialogs::instance();
    try {
        std::optional<QString> classeDoNovo;
        // Only a complete 13-digit number is looked up for an existing class; for shorter input
        // classeDoNovo stays empty and ValidarNovoRegistroMS judges the number alone.
        if (novo.size() == 13) classeDoNovo = ClasseAtualDoRegistro(dm_, novo);
        // A refusal carries the message and, when its field is non-empty, sends the focus to the
        // new-registration box; nothing is written in that case.
        if (const auto r = ValidarNovoRegistroMS(novo, lote->classe, classeDoNovo)) {
            dlg.warning(this, kTitulo, r->mensagem);
            if (!r->campo.isEmpty()) edtNovoRegistro->setFocus();
            return;
        }
        AlterarRegistroLote(dm_, *lote, novo);
    } catch (const fb::Error& e) {
        dlg.error(this, kTitulo, e.message());
        return;
    }
    // The list is rebuilt with the same search text, silently, before the success message is
    // shown.
    Pesquisar(false);
    dlg.information(this, kTitulo, QStringLiteral("Registro MS alterado com sucesso!!!"));
}

void AbrirCorrecaoRegistroMS(QWidget* principal, data::TDatacliente& dm, const data::Sessao& sessao) {
    // AbrirJanela receives a factory that builds the dialog under the parent it supplies.
    AbrirJanela(principal, [&](QWidget* pai) { return new TFrmCorrecaoRegistroMS(pai, dm, sessao); });
}

}  // namespace movements
