#include "app/Inicializacao.h"

#include <QApplication>

namespace app {

int executarPrograma(int argc, char** argv) {
    QApplication a(argc, argv);
    return 0;
}

}  // namespace app
