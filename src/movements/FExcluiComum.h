#pragma once
// Pieces shared by the exclusion windows: a list over a vector of records (a hidden last column
// keeps each row's index, so sorting by a title never loses the record), the search box and the
// failure message of a deletion.

#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>

class GridModel;
class QLineEdit;

namespace movements {

class ListaExclusao : public QTableView {
    Q_OBJECT
public:
    // `nomes` and `titulos` of the visible columns; `decimais` by column name.
    ListaExclusao(QWidget* pai, const QString& nome, const QStringList& nomes, const QStringList& titulos);
    GridModel* modelo() const { return modelo_; }
    void setDecimais(const QString& coluna, int decimais);
    // Rows in record order (one value per visible column); selects the row of record `manter`
    // when it is still there, else the first one.
    void mostrar(const QList<QVariantList>& linhas, int manter = -1);
    // Index of the record of the current row, -1 when the list is empty.
    int indiceAtual() const;

signals:
    void linhaMudou();

private:
    GridModel* modelo_;
    int colunaIndice_;
};

// A search box: Enter searches, and so does clearing it.
QLineEdit* CaixaPesquisa(QWidget* pai, const std::function<void()>& pesquisar);

// "Falha na operação!!! Anote a mensagem abaixo e envie para a Trevalis System: " + CR LF + text.
QString MensagemFalhaExclusao(const QString& erro);

inline const char* const MensagemNadaAExcluir = "Não há itens para serem excluidos!!!";

}  // namespace movements
