#include "app/FMenuSNGPC.h"

#include "data/UDatacliente.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace app {

TF_MenuSNGPC::TF_MenuSNGPC(data::TDatacliente& dm, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    setObjectName(QStringLiteral("TF_MenuSNGPC"));
    setWindowTitle(QStringLiteral("Farmavigil"));
    resize(1024, 700);
    auto* centro = new QWidget(this);
    auto* lay = new QVBoxLayout(centro);
    const QString razao = dm_.cursor(QStringLiteral("TBPadrao")).valor(QStringLiteral("RAZAOSOCIAL")).toString();
    auto* rotulo = new QLabel(razao.isEmpty() ? QStringLiteral("Farmavigil") : razao, centro);
    rotulo->setAlignment(Qt::AlignCenter);
    QFont f = rotulo->font();
    f.setPointSize(18);
    rotulo->setFont(f);
    lay->addWidget(rotulo);
    setCentralWidget(centro);
    statusBar()->showMessage(dm_.parametrosConexao().connectionString());
}

}  // namespace app
