/*
 * Lets the user decide what to do about problems found in a file before it is sent.
 * `TConfirmaProblemas` fills a read-only table with one row per problem and five columns: section,
 * document, product or lot, message and the window in which to correct it. "Corrigir primeiro"
 * rejects the dialog and "Enviar assim mesmo" accepts it. `ConfirmarProblemas` skips the dialog on
 * an empty list and returns true only when the user chooses to send.
 */
#include "sngpc/FConfirmaProblemas.h"

#include "common/Janelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TConfirmaProblemas::TConfirmaProblemas(QWidget* parent, const std::vector<sngpc::ProblemaEnvio>& problemas)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TConfirmaProblemas"));
    PrepararJanela(this, QStringLiteral("SNGPC - Verificação do Arquivo"));

    LblAviso = new QLabel(this);
    LblAviso->setWordWrap(true);
    LblAviso->setText(
        QStringLiteral("A ANVISA recusa o arquivo inteiro por um só elemento errado. Foram encontrados %1 "
                       "problema(s) no arquivo a enviar:")
            .arg(problemas.size()));

    // The row count comes from the list size, cast to int because that is the type `QTableWidget`
    // takes.
    GridProblemas = new QTableWidget(static_cast<int>(problemas.size()), 5, this);
    GridProblemas->setHorizontalHeaderLabels({QStringLiteral("Seção"), QStringLiteral("Documento"),
                                              QStringLiteral("Produto / lote"), QStringLiteral("Problema"),
                                              QStringLiteral("Corrigir em")});
    GridProblemas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridProblemas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridProblemas->setSelectionMode(QAbstractItemView::SingleSelection);
    GridProblemas->setWordWrap(true);
    GridProblemas->verticalHeader()->setVisible(false);
    GridProblemas->horizontalHeader()->setStretchLastSection(false);
    // Only the problem text stretches; the other columns keep the widths set by
    // `resizeColumnsToContents` below.
    GridProblemas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    for (int i = 0; i < static_cast<int>(problemas.size()); ++i) {
        const sngpc::ProblemaEnvio& p = problemas[static_cast<size_t>(i)];
        // This order must match the header labels above, since column `c` takes `valores[c]`.
        const QString valores[] = {p.secao, p.documento, p.produto, p.mensagem, p.janela};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(valores[c]);
            // The tooltip shows the full text of a cell whose column is too narrow for it.
            item->setToolTip(valores[c]);
            GridProblemas->setItem(i, c, item);
        }
    }
    GridProblemas->resizeColumnsToContents();
    GridProblemas->resizeRowsToContents();
    if (!problemas.empty()) GridProblemas->selectRow(0);

    BtnCorrigir = new QPushButton(QStringLiteral("&Corrigir primeiro"), this);
    BtnEnviar = new QPushButton(QStringLiteral("&Enviar assim mesmo"), this);
    // Correcting is the default, and Esc also rejects a `QDialog`, so only an explicit click sends
    // the file anyway.
    BtnCorrigir->setDefault(true);
    connect(BtnCorrigir, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnEnviar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnCorrigir);
    botoes->addWidget(BtnEnviar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblAviso);
    layout->addWidget(GridProblemas, 1);
    layout->addLayout(botoes);
    resize(980, 420);
    // Tab goes from the buttons to the table, so keyboard users reach the choice first.
    setTabOrder(BtnCorrigir, BtnEnviar);
    setTabOrder(BtnEnviar, GridProblemas);
    BtnCorrigir->setFocus();
}

namespace sngpc {

bool ConfirmarProblemas(QWidget* parent, const std::vector<ProblemaEnvio>& problemas) {
    // With no problems there is nothing to confirm, so sending goes ahead without a dialog.
    if (problemas.empty()) return true;
    TConfirmaProblemas janela(parent, problemas);
    return janela.exec() == QDialog::Accepted;
}

}  // namespace sngpc
