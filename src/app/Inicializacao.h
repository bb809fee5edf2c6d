#pragma once

namespace app {

// The desktop program from process start to end; returns the exit code.
int executarPrograma(int argc, char** argv);

}  // namespace app
