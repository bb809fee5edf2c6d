/*
 * Shows the history of sendings returned by `ListarHistorico` for the program folder: one row per
 * sending in a table, with the full record of the selected row shown below. `registros_` keeps one
 * `TextoRegistro` text per row at the same index, and each change of current cell shows that entry
 * in `Memo`. The first row is selected and shown at opening; an empty history shows a placeholder
 * text instead.
 */
#include "sngpc/FHistoricoEnvios.h"

#include "common/Formatos.h"
#include "common/Janelas.h"
#include "sngpc/UHistoricoEnvios.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sngpc {

THistoricoEnvios::THistoricoEnvios(const QString& pastaPrograma, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THistoricoEnvios"));
    PrepararJanela(this, QStringLiteral("Histórico de Envios"));

    const std::vector<EnvioHistorico> envios = ListarHistorico(pastaPrograma);
    Grade = new QTableWidget(int(envios.size()), 6, this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setHorizontalHeaderLabels({QStringLiteral("Data e Hora"), QStringLiteral("Arquivo"),
                                      QStringLiteral("Período"), QStringLiteral("Envio"), QStringLiteral("Usuário"),
                                      QStringLiteral("Hash")});
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(envios.size()); ++i) {
        const EnvioHistorico& e = envios[size_t(i)];
        // An inventory has a single date, so it shows only `de`; a movement shows `de` " a "
        // `ate`.
        const QString periodo =
            e.inventario ? DataParaTexto(e.de) : DataParaTexto(e.de) + QStringLiteral(" a ") + DataParaTexto(e.ate);
        const QStringList celulas{
            e.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            e.inventario ? QStringLiteral("Inventário") : QStringLiteral("Movimentação"),
            periodo,
            e.modo == QLatin1String("site") ? QStringLiteral("Site da ANVISA") : QStringLiteral("Direto"),
            e.usuario,
            e.hashAnvisa.isEmpty() ? e.hash : e.hashAnvisa};
        for (int c = 0; c < celulas.size(); ++c) Grade->setItem(i, c, new QTableWidgetItem(celulas[c]));
        // Appended in the same loop as the rows, so `registros_` index `i` always belongs to table
        // row `i`.
        registros_ << TextoRegistro(e);
    }
    Grade->resizeColumnsToContents();

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    if (envios.empty()) Memo->setPlainText(QStringLiteral("Nenhum arquivo foi enviado por este programa."));

    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda takes only the first argument, the new row. That row is -1 when the table loses
    // its current cell, and `mostrar` ignores it.
    connect(Grade, &QTableWidget::currentCellChanged, this, [this](int linha) { mostrar(linha); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(Grade, 1);
    l->addWidget(Memo, 2);
    l->addWidget(BtnFechar, 0, Qt::AlignRight);
    resize(820, 560);
    // The first row is selected and its record is also shown directly, so `Memo` is filled at
    // opening.
    if (!envios.empty()) {
        Grade->setCurrentCell(0, 0);
        mostrar(0);
    }
    Grade->setFocus();
}

void THistoricoEnvios::mostrar(int linha) {
    // An index out of range, such as -1, leaves the text in `Memo` as it was.
    if (linha >= 0 && linha < registros_.size()) Memo->setPlainText(registros_.at(linha));
}

void AbrirHistoricoEnvios(QWidget* principal, const QString& pastaPrograma) {
    AbrirJanela(principal, [&](QWidget* pai) { return new THistoricoEnvios(pastaPrograma, pai); });
}

}  // namespace sngpc
