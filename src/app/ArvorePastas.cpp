/*
 * Lists "/" plus the root path of each valid, ready mounted volume, skipping duplicates. It also
 * sets up the given file system model to show folders only, read-only, from "/", and shows it in a
 * headerless tree with only the name column.
 */
#include "app/ArvorePastas.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>

namespace app {

QStringList UnidadesMontadas() {
    QStringList r{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !r.contains(v.rootPath())) r << v.rootPath();
    return r;
}

QTreeView* CriarArvorePastas(QWidget* pai, QFileSystemModel* modelo, int alturaMinima) {
    modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modelo->setReadOnly(true);
    modelo->setRootPath(QStringLiteral("/"));
    auto* arvore = new QTreeView(pai);
    arvore->setObjectName(QStringLiteral("TvPastas"));
    arvore->setModel(modelo);
    // Column 0 (the name) stays visible; every later column of the model is hidden.
    for (int c = 1; c < modelo->columnCount(); ++c) arvore->hideColumn(c);
    arvore->header()->hide();
    arvore->setMinimumHeight(alturaMinima);
    return arvore;
}

}  // namespace app
