#pragma once
// Scripted status replies of the fake SNGPC service (ConsultaDadosArquivoSNGPC), shaped as
// ANVISA's transmission status: the tags the program reads, dates as DD/MM/YYYY, the
// validation date after four spaces, error lines joined by [NOVA_LINHA].

#include <QDate>
#include <QString>
#include <QStringList>

#include "support/FakeSngpcServer.h"

namespace testsupport::statussngpc {

// Validated; accepted when `erros` is empty, rejected otherwise.
QString validado(const QString& hash, const QDate& inicio, const QDate& fim, const QDate& validacao,
                 const QStringList& erros = {});
// Received and not yet validated.
QString aguardando(const QString& hash, const QDate& inicio, const QDate& fim);
// The hash is not known.
QString hashDesconhecido(const QString& hash);
// The file is not confirmed yet.
QString naoConfirmado(const QString& hash);
// A period whose first and last day do not read as dates.
QString datasIlegiveis(const QString& hash);

// Queues the reply of the next ConsultaDadosArquivoSNGPC.
inline void responderStatus(FakeSngpcServer& servidor, const QString& texto) {
    servidor.replyResult(QStringLiteral("ConsultaDadosArquivoSNGPC"), texto);
}

}  // namespace testsupport::statussngpc
