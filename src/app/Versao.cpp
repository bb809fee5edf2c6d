/*
 * Exposes the version text and build number from the generated version header, and formats the
 * splash revision label.
 */
#include "app/Versao.h"

#include "version.h"

namespace app {

QString versaoPrograma() {
    return QStringLiteral(FV_VERSION_TEXT);
}

int numeroBuild() {
    return FV_VERSION_BUILD;
}

QString textoRevisao(int build) {
    // Example: build 7 gives "Revisão: 007", while 1234 stays "Revisão: 1234".
    return QStringLiteral("Revisão: ") + QStringLiteral("%1").arg(build, 3, 10, QLatin1Char('0'));
}

}  // namespace app
