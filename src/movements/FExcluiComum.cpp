/*
 * Implements the shared exclusion pieces: a sortable record list, the search box, the failure text
 * and the base window's deletion steps. Each list row carries its record's vector position in a
 * hidden trailing column, so selection survives sorting. mostrar refills the list and reselects
 * silently, then emits linhaMudou once. A deletion asks first, then refreshes the search, then
 * reports the result.
 */
#include "movements/FExcluiComum.h"

#include "common/Dialogs.h"
#include "common/GridModel.h"
#include "common/Janelas.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace movements {

ListaExclusao::ListaExclusao(QWidget* pai, const QString& nome, const QStringList& nomes, const QStringList& titulos)
    : QTableView(pai), modelo_(new GridModel(this)), colunaIndice_(static_cast<int>(nomes.size())) {
    setObjectName(nome);
    modelo_->setColumns(nomes + QStringList{QStringLiteral("INDICE")}, titulos + QStringList{QString()});
    attachGrid(this, modelo_);
    setColumnHidden(colunaIndice_, true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit linhaMudou(); });
}

void ListaExclusao::setDecimais(const QString& coluna, int decimais) {
    modelo_->setDecimals(coluna, decimais);
}

void ListaExclusao::mostrar(const QList<QVariantList>& linhas, int manter) {
    QList<QVariantList> rows;
    rows.reserve(linhas.size());
    // Position i is appended before any sorting, so row r's hidden value is still the record's
    // vector index after reordering.
    for (int i = 0; i < linhas.size(); ++i) rows.append(linhas[i] + QVariantList{i});
    // Blocking selection signals while rows are replaced and reselected means linhaMudou fires
    // exactly once below, even for an empty list.
    const QSignalBlocker bloqueio(selectionModel());
    modelo_->setRows(rows);
    int alvo = modelo_->rowCount() > 0 ? 0 : -1;
    // manter of -1 skips the scan and keeps row 0; with stored indices 2,0,1 and manter 1, alvo
    // becomes row 2.
    for (int r = 0; manter >= 0 && r < modelo_->rowCount(); ++r)
        if (modelo_->value(r, colunaIndice_).toInt() == manter) alvo = r;
    if (alvo >= 0) {
        setCurrentIndex(modelo_->index(alvo, 0));
        selectRow(alvo);
    } else {
        setCurrentIndex(QModelIndex());
    }
    emit linhaMudou();
}

int ListaExclusao::indiceAtual() const {
    if (modelo_->rowCount() == 0) return -1;
    const QModelIndex atual = currentIndex();
    // Without a current index, row 0's stored index is returned, which after sorting need not be
    // record 0.
    const int linha = atual.isValid() ? atual.row() : 0;
    return modelo_->value(linha, colunaIndice_).toInt();
}

QLineEdit* CaixaPesquisa(QWidget* pai, const std::function<void()>& pesquisar) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("edtPesquisa"));
    e->setProperty("searchBox", true);
    // pai is the connection context, so both connections end when pai is destroyed.
    QObject::connect(e, &QLineEdit::returnPressed, pai, pesquisar);
    QObject::connect(e, &QLineEdit::textChanged, pai, [pesquisar](const QString& t) {
        // Only clearing the box searches, so typing does not query on every keystroke.
        if (t.isEmpty()) pesquisar();
    });
    return e;
}

QString MensagemFalhaExclusao(const QString& erro) {
    return QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Trevalis System: \r\n") + erro;
}

TJanelaExclusao::TJanelaExclusao(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& nome,
                                 const QString& titulo)
    : QDialog(pai), dm_(dm), sessao_(sessao), titulo_(titulo) {
    setObjectName(nome);
}

QPushButton* TJanelaExclusao::criarBotaoExcluir(const QString& legenda) {
    btnExcluir = new QPushButton(legenda, this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    // With autoDefault off, the button cannot become the dialog's default, so Enter in a field
    // does not delete.
    btnExcluir->setAutoDefault(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    return btnExcluir;
}

void TJanelaExclusao::concluir(int largura, int altura) {
    resize(largura, altura);
    PrepararJanela(this, titulo_);
    // Pesquisar is virtual and runs the subclass's search, which fills the lists once the window
    // is sized and titled.
    Pesquisar();
}

bool TJanelaExclusao::haItem(int indice, size_t total) {
    // The sign check comes before the cast, so -1 is never converted to a huge size_t.
    if (indice >= 0 && static_cast<size_t>(indice) < total) return true;
    Dialogs::instance().warning(this, titulo_, QString::fromUtf8(MensagemNadaAExcluir));
    return false;
}

void TJanelaExclusao::confirmarExclusao(const QString& pergunta, const std::function<void()>& excluir,
                                        const QString& sucesso) {
    Dialogs& dlg = Dialogs::instance();
    if (!dlg.question(this, titulo_, pergunta)) return;
    // Only fb::Error is caught; it shows the prefixed message and skips both the refresh and the
    // success notice, while any other exception propagates.
    try {
        excluir();
    } catch (const fb::Error& e) {
        dlg.error(this, titulo_, MensagemFalhaExclusao(e.message()));
        return;
    }
    // The refresh runs before the success message, so the list is already updated when the user
    // reads it.
    Pesquisar();
    dlg.information(this, titulo_, sucesso);
}

void TJanelaExclusao::erroBanco(const fb::Error& e) {
    // Shows the database message as is, without the MensagemFalhaExclusao prefix.
    Dialogs::instance().error(this, titulo_, e.message());
}

}  // namespace movements
