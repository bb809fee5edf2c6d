/*
 * Program entry; all start-up is left to app::executarPrograma.
 */
#include "app/Inicializacao.h"

int main(int argc, char** argv) {
    return app::executarPrograma(argc, argv);
}
