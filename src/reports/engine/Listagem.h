#pragma once
// The common layout of the listing reports: a page header with "Data:", "Hora:", the title and
// "Página:", header lines, column titles, one line per row (optionally grouped under a group
// line) and a closing line.

#include "reports/engine/Relatorio.h"

#include <QDateTime>
#include <memory>

namespace reports {

struct Coluna {
    QString titulo;   // "\n" separates the two lines of a caption
    double peso = 1;  // share of the page width
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

struct Listagem {
    QString titulo;
    QStringList cabecalho;  // lines under the title (type, period)
    std::vector<Coluna> colunas;
    std::vector<QStringList> linhas;  // formatted cells, one list per row
    // Optional, one per row: the group line printed above a run of rows with the same text.
    QStringList grupos;
    QString rodape;  // closing line after the rows
    QString semLinhas = QStringLiteral("Nenhum registro encontrado para as opções escolhidas.");
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QDateTime impressao = QDateTime::currentDateTime();
};

// Formats of the printed cells.
QString Data(const QDate& d);                     // DD/MM/YYYY, empty when invalid
QString Numero(const QVariant& v, int decimais);  // decimal comma, no grouping; empty when null

Relatorio MontarListagem(std::shared_ptr<const Listagem> l);

// Paints column titles in the band (used by the other layouts too).
void PintarTitulos(Pintor& p, const std::vector<Coluna>& colunas, double altura, double tamanho = 7.5);
// Paints a row's cells in the column positions.
void PintarCelulas(Pintor& p, const std::vector<Coluna>& colunas, const QStringList& celulas, double altura,
                   double tamanho = 7.5, bool negrito = false);

}  // namespace reports
