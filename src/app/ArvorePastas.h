#pragma once
// The drive list and folder tree shared by the backup and restore windows.

#include <QStringList>

class QFileSystemModel;
class QTreeView;
class QWidget;

namespace app {

// "/" and the root of every mounted, ready volume.
QStringList UnidadesMontadas();

// A tree of the folders of `modelo` (folders only, read-only, name column alone), parented to `pai`.
QTreeView* CriarArvorePastas(QWidget* pai, QFileSystemModel* modelo, int alturaMinima);

}  // namespace app
