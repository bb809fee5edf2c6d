/*
 * Reproduces in memory the engine's upper-casing and text ordering for Latin-1 text. It also reads
 * a compact fingerprint of whole tables in one query, so two readings can be compared to tell
 * whether cached rows must be read again.
 */
#include "data/PesquisaMemoria.h"

#include "data/UDatacliente.h"

#include <stdexcept>

namespace data {

QString MaiusculasBanco(QStringView s) {
    QString r(s.size(), Qt::Uninitialized);
    QChar* d = r.data();
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // Lower-case Latin-1 letters sit 0x20 above their capitals, e.g. ç (0xE7) becomes Ç
        // (0xC7); 0xF7 is the division sign and has no capital.
        const bool minuscula = (u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7);
        *d++ = QChar(minuscula ? char16_t(u - 0x20) : u);
    }
    return r;
}

int CompararComoBanco(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    // The rest of the longer text against the spaces that pad the shorter one.
    const QStringView resto = a.size() > n ? a.mid(n) : b.mid(n);
    // Example: "AB" against "ABC" leaves "C" from b, so sinal is -1, and 'C' above a space gives
    // -1; a rest made only of spaces gives 0.
    const int sinal = a.size() > n ? 1 : -1;
    for (const QChar c : resto) {
        if (c != u' ') return c.unicode() > u' ' ? sinal : -sinal;
    }
    return 0;
}

AssinaturaTabelas AssinaturaTabelas::ler(TDatacliente& dm, std::initializer_list<const char*> tabelas) {
    QStringList partes;
    for (const char* t : tabelas) {
        const QString nome = QString::fromLatin1(t);
        for (const QChar c : nome) {
            // The names are spliced into the SQL text, so only upper-case letters, digits and "_"
            // are let through.
            if (!(c.isUpper() || c.isDigit() || c == u'_')) throw std::invalid_argument("table name");
        }
        partes << QStringLiteral(
                      "(SELECT COUNT(*) AS N, COALESCE(SUM(RDB$RECORD_VERSION), 0) AS S, "
                      "COALESCE(MAX(RDB$RECORD_VERSION), 0) AS M FROM %1) T%2")
                      .arg(nome)
                      .arg(partes.size());
    }
    AssinaturaTabelas a;
    // With no tables the summary is empty and no query is run.
    if (partes.isEmpty()) return a;
    const auto linhas = dm.Consultar(QStringLiteral("SELECT * FROM ") + partes.join(QStringLiteral(" CROSS JOIN ")));
    for (const QVariant& v : linhas.at(0).values()) a.valores_.push_back(v.toLongLong());
    return a;
}

}  // namespace data
