#pragma once
// Window side of opening the database at start-up: what to do with a missing or damaged
// database file, and the notices, questions and progress of the upgrade runner.

#include "data/UAtualizaBanco.h"

class QWidget;

namespace data {
class Configuracao;
}

namespace app {

// Before connecting. A missing local database is created without asking only on a new
// installation; otherwise the user is told which file is missing and asked before an empty one
// is created, and a safety copy left beside it is offered for restore first. False when start-up
// must end (the user declined, or the reason was shown). Raises the engine's error of a creation.
bool PrepararArquivoBanco(const data::Configuracao& cfg, QWidget* pai = nullptr);

// After a failed connection: a damaged database with a safety copy beside it is offered for
// restore. True when the copy is in place and the connection may be tried again.
bool OferecerCopiaSeguranca(const data::Configuracao& cfg, const fb::Error& erro, QWidget* pai = nullptr);

// The runner's notices and questions through Dialogs, its progress in TProgresso windows.
data::OpcoesAtualizacao OpcoesAtualizacaoJanela(QWidget* pai = nullptr);
// Shows the runner's error or warning, if any.
void MostrarResultadoAtualizacao(const data::ResultadoAtualizacao& r, QWidget* pai = nullptr);

}  // namespace app
