/*
 * Restores a backup into VORDANE.TMP beside the configured database and swaps it in only while no
 * other user is attached. RestaurarParaTemporario runs first, and its result is passed to
 * ColocarBancoRestaurado. The caller must close its own connection between the two calls, because
 * OutrasConexoes counts every user attachment except the one it opens itself.
 */
#include "data/URestauracao.h"

#include "data/ArquivosBanco.h"
#include "data/UEstatisticas.h"
#include "data/fb/FbRestauracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

QString ArquivoRestauracao(const fb::ConnectionParams& conexao) {
    return QFileInfo(conexao.database).dir().filePath(QString::fromLatin1(NomeBancoRestaurado));
}

QString RestaurarParaTemporario(const fb::ConnectionParams& conexao, const QString& arquivoBackup,
                                const OpcoesRestauracao& opcoes, const fb::LineCallback& aoLer) {
    const QString temporario = ArquivoRestauracao(conexao);
    // The restore runs in create mode, not replace mode, so a working file left by an earlier run
    // has to go first.
    if (QFileInfo::exists(temporario) && !QFile::remove(temporario))
        throw ErroArquivo(QStringLiteral("Não foi possível remover \"%1\".").arg(temporario));
    fb::ConnectionParams destino = conexao;
    destino.database = temporario;
    fb::RestoreOptions o;
    o.pageSize = PaginaRestauracao;
    // Each repair reads malformed UNICODE_FSS text as ISO8859_1 and is requested only when its
    // option is set.
    if (opcoes.corrigirDados) o.fixFssData = QStringLiteral("ISO8859_1");
    if (opcoes.corrigirMetadados) o.fixFssMetadata = QStringLiteral("ISO8859_1");
    try {
        fb::restoreDatabase(destino, QDir::toNativeSeparators(arquivoBackup), o, aoLer);
        destino.forcedWrites.reset();
        fb::Attachment att;
        att.attach(destino);
        // Runs on the working file, so the restored database starts with selectivity computed from
        // its filled tables.
        AtualizarEstatisticasIndices(att);
        att.detach();
    } catch (...) {
        // A failure in the restore or in the statistics removes the working file, so a half-built
        // file is never swapped in.
        QFile::remove(temporario);
        throw;
    }
    return temporario;
}

int OutrasConexoes(const fb::ConnectionParams& conexao) {
    fb::Attachment att;
    att.attach(conexao);
    int n = 0;
    {
        fb::Transaction t(att, fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS"
                                           " WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
        n = st.scalar().toInt();
        t.commit();
    }
    att.detach();
    return n;
}

void ColocarBancoRestaurado(const fb::ConnectionParams& conexao, const QString& temporario) {
    const QString banco = conexao.database;
    // A file renamed under another user's open connection would go on being written there, and
    // those changes would be lost: the swap waits until nobody else is attached.
    int outras = 0;
    try {
        outras = OutrasConexoes(conexao);
    } catch (const fb::Error& e) {
        // Failing to count attachments refuses the swap the same way a positive count does, with
        // one error type for the caller.
        throw ErroArquivo(e.message());
    }
    if (outras > 0)
        throw ErroArquivo(
            QStringLiteral("Há %1 conexão(ões) abertas no banco de dados \"%2\".").arg(outras).arg(banco));
    TrocarArquivo(temporario, banco, NomeBancoAnterior(banco));
}

}  // namespace data
