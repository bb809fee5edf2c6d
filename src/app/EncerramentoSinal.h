#pragma once
// SIGTERM and SIGINT (a logout, a system shutdown, Ctrl+C) end the desktop program through its own
// closing path. The Firebird client library installs handlers for both that shut the engine's
// connections down and leave the program running without a database; the program replaces them
// with its own, so the engine stays up until the program detaches normally.

#include <functional>

class QWidget;

namespace app {

// Makes the client library install its handlers, then installs the program's own for SIGTERM and
// SIGINT. `encerrar` runs on the user-interface thread (from the event loop running at that moment,
// a modal window's included) once per signal; by default the open windows close as described at
// EncerrarJanelas. Call it after the QApplication exists.
void InstalarEncerramentoPorSinal(std::function<void()> encerrar = {});

// The window whose closing ends the program (none during start-up).
void DefinirJanelaPrincipal(QWidget* principal);

// The closing path of a signal: the modal windows close (innermost first; a window that opens later,
// before the main window exists, closes in turn), then the main window closes and its closing work
// runs as on a normal exit, its own windows (the automatic backup) left to finish.
void EncerrarJanelas();

// Reinstalls the program's handlers if something replaced them (call after the first attach).
void ConfirmarEncerramentoPorSinal();

// True once a termination signal arrived.
bool EncerramentoPorSinalPedido();

// Back to the state before any signal, the default closing path installed (a new start in the same
// process, as the tests make).
void RedefinirEncerramentoPorSinal();

}  // namespace app
