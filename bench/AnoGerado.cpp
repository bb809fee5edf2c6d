/*
 * Builds a generated pharmacy year once and reuses it across runs. The year is kept in an
 * "ano-gerado" folder beside the context folder, together with a text marker that holds its
 * inventory date. A run reuses the kept database only when the marker can be read. Otherwise the
 * folder is rebuilt. copiarAno then gives each group its own copy to measure on.
 */
#include "AnoGerado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace bench {

AnoGerado anoGerado(const Contexto& c) {
    // QFileInfo(c.pasta).absolutePath() is the parent of the context folder, so "/tmp/b/banco"
    // gives "/tmp/b/ano-gerado".
    const QString pasta = QDir(QFileInfo(c.pasta).absolutePath()).filePath(QStringLiteral("ano-gerado"));
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ANO.FDB"));
    const QString marca = QDir(pasta).filePath(QStringLiteral("inventario.txt"));
    QFile m(marca);
    // Reuse needs the database file, a readable marker and a valid ISO date in it. Any missing
    // piece falls through to regeneration.
    if (QFileInfo::exists(arquivo) && m.open(QIODevice::ReadOnly)) {
        const QDate d = QDate::fromString(QString::fromLatin1(m.readAll()).trimmed(), Qt::ISODate);
        if (d.isValid()) return {arquivo, d};
        m.close();
    }
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    fb::ConnectionParams p;
    p.database = arquivo;
    const FarmaciaGerada g = gerarFarmacia(p, Farmacia{});
    // The marker is written only after generation returns, so a generation that throws leaves no
    // marker and is redone next time.
    if (!m.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the year's marker");
    m.write(g.inventario.toString(Qt::ISODate).toLatin1());
    return {arquivo, g.inventario};
}

QString copiarAno(const AnoGerado& ano, const QString& pasta) {
    QDir().mkpath(pasta);
    const QString destino = QDir(pasta).filePath(QStringLiteral("VORDANE.FDB"));
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(destino);
    if (!QFile::copy(ano.arquivo, destino)) throw std::runtime_error("cannot copy the generated year");
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return destino;
}

}  // namespace bench
