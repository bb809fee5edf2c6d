/*
 * Adds to a table view a context menu that copies the current row's REGISTROMS value to the
 * clipboard, either as stored or run through the registration mask. The column is found by name
 * through GridModel::ColumnNameRole each time it is needed, so the view's model may be set or
 * changed after the menu is attached.
 */
#include "common/PopCopiarMS.h"

#include "common/GridModel.h"
#include "common/Mascaras.h"
#include "common/Texto.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>

namespace {

int colunaRegistroMS(const QAbstractItemModel* model) {
    for (int c = 0; c < model->columnCount(); ++c) {
        // The comparison ignores case, and the first column whose name matches is used.
        if (model->headerData(c, Qt::Horizontal, GridModel::ColumnNameRole)
                .toString()
                .compare(QLatin1String("REGISTROMS"), Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

}  // namespace

bool CopiarRegistroMS(QTableView* view, bool comMascara) {
    const QAbstractItemModel* model = view->model();
    if (!model) return false;
    const int coluna = colunaRegistroMS(model);
    const int linha = view->currentIndex().row();
    if (coluna < 0 || linha < 0) return false;
    // EditRole is read and trimmed; an empty value returns false before the clipboard is touched.
    const QString registro = model->index(linha, coluna).data(Qt::EditRole).toString().trimmed();
    if (registro.isEmpty()) return false;
    // With the mask, the digits are extracted and then masked; when there are not exactly 13
    // digits, AplicaMascara returns them unchanged, so the bare digits are copied.
    QGuiApplication::clipboard()->setText(comMascara ? FormataRegistroMS(ExtraiNumero(registro)) : registro);
    return true;
}

void PopCopiarMS(QTableView* view) {
    // The menu is a child of the view and is freed with it; the actions use the view as context,
    // so their connections end when the view is destroyed.
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("PopCopiarMS"));
    QObject::connect(menu->addAction(QStringLiteral("Copiar Registro MS sem máscara")), &QAction::triggered, view,
                     [view] { CopiarRegistroMS(view, false); });
    QObject::connect(menu->addAction(QStringLiteral("Copiar Registro MS com máscara")), &QAction::triggered, view,
                     [view] { CopiarRegistroMS(view, true); });

    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, menu, [view, menu](const QPoint& pos) {
        // The model and column are checked on each request, so a list without REGISTROMS shows no
        // menu at all.
        if (!view->model() || colunaRegistroMS(view->model()) < 0) return;
        const QModelIndex clicked = view->indexAt(pos);
        // A right-click on a cell makes it current so the copy acts on the clicked row; a click on
        // empty space keeps the current row.
        if (clicked.isValid()) view->setCurrentIndex(clicked);
        // The position arrives in viewport coordinates, so it is mapped from the viewport, not
        // from the view.
        menu->popup(view->viewport()->mapToGlobal(pos));
    });
}
