/*
 * Registers the "versao" subcommand, which prints the program version and always returns exit code
 * 0.
 */
#include "app/Versao.h"
#include "cli/Comandos.h"

namespace {

const cli::Registro versao("versao", "versao                      mostra a versão do programa", [](cli::Contexto& c) {
    c.out << app::versaoPrograma() << "\n";
    return 0;
});

}  // namespace
