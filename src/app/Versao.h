#pragma once
#include <QString>

namespace app {

// "1.0.0.7": major, minor, release and build of this build.
QString versaoPrograma();
int numeroBuild();
// The splash label: "Revisão: " + build padded with zeros to three digits (nothing cut).
QString textoRevisao(int build);

}  // namespace app
