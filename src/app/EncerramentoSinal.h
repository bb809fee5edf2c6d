#pragma once
// SIGTERM and SIGINT (logout, system shutdown, Ctrl+C) reach the program through the Firebird
// client library, which catches them, shuts the engine's connections and waits for the program.
// The program learns of it through the library's shutdown callback and ends itself through the
// event loop once the engine has finished.

#include <functional>

namespace app {

// Registers the callback once per process; `encerrar` then runs on the user-interface thread
// (queued to the application object) after each such signal. Call it before the first database
// access.
void InstalarEncerramentoPorSinal(std::function<void()> encerrar);

// True once a signal has shut the engine down: the connection is gone and must not be reopened.
bool MotorEncerradoPorSinal();

}  // namespace app
