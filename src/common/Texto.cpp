/*
 * Text helpers for digits, zero padding and conversion to Latin-1 bytes. ParaLatin1 copies every
 * UTF-16 unit up to 0xFF directly and sends each other character through SubstitutoLatin1. That
 * function first checks a fixed table of typographic characters, then falls back to Unicode
 * compatibility decomposition and keeps only its printable Latin-1 pieces. Characters that yield
 * nothing make ParaLatin1 return false and can be collected for the caller.
 */
#include "common/Texto.h"

#include <QList>

QString ExtraiNumero(const QString& texto) {
    QString digitos;
    // Reserving the full length means at most one allocation, since the result is never longer
    // than the input.
    digitos.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') digitos.append(c);
    }
    return digitos;
}

QString Preenchezeros(const QString& texto, int largura) {
    // rightJustified is called without truncation, so "  42 " at width 5 gives "00042" and a
    // 7-character text stays 7 characters.
    return texto.trimmed().rightJustified(largura, u'0');
}

namespace {

// One replacement: a code point and the ASCII text written in its place.
struct Substituto {
    char32_t c;
    const char* texto;
};
// Typographic characters that have no compatibility decomposition into Latin-1.
constexpr Substituto kSubstitutos[] = {
    {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},  {0x2032, "'"},  {0x2039, "'"}, {0x203A, "'"},
    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2033, "\""}, {0x2010, "-"}, {0x2011, "-"},
    {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},  {0x2212, "-"},  {0x2022, "-"}, {0x20AC, "EUR"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0141, "L"},  {0x0142, "l"},  {0x0110, "D"},  {0x0111, "d"},
};

// Printable ASCII plus the printable upper half of Latin-1 (no-break space to ÿ); control
// characters are excluded.
bool latin1Imprimivel(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

}  // namespace

QByteArray SubstitutoLatin1(char32_t c) {
    // The table is checked first because its characters yield no Latin-1 piece through
    // decomposition.
    for (const Substituto& s : kSubstitutos)
        if (s.c == c) return QByteArray(s.texto);
    // NFKD splits a character such as U+0103 into 'a' plus a combining breve; the mark lies above
    // 0xFF and is dropped, leaving "a".
    const QString decomposto = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray out;
    for (const char32_t d : decomposto.toUcs4())
        if (latin1Imprimivel(d)) out.append(static_cast<char>(d));
    return out;
}

bool ParaLatin1(QStringView texto, QByteArray& destino, QString* semForma) {
    destino.clear();
    destino.reserve(texto.size());
    bool completo = true;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        // Units up to 0xFF, control characters included, are copied as their single byte with no
        // check.
        if (u <= 0xFF) {
            destino.append(static_cast<char>(u));
            continue;
        }
        char32_t c = u;
        // A valid surrogate pair is joined into one code point and the index moves past the low
        // half; a lone surrogate stays as it is.
        if (QChar::isHighSurrogate(u) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(u, texto[++i].unicode());
        // A lone surrogate is given no substitute, so it is always reported as having no form.
        const QByteArray s = QChar::isSurrogate(c) ? QByteArray() : SubstitutoLatin1(c);
        if (!s.isEmpty()) {
            destino.append(s);
            continue;
        }
        completo = false;
        if (semForma) {
            // For a lone surrogate the unit itself is listed; duplicates are skipped so each
            // character appears once.
            const QString ch = QChar::isSurrogate(c) ? QString(QChar(u)) : QString::fromUcs4(&c, 1);
            if (!semForma->contains(ch)) semForma->append(ch);
        }
    }
    return completo;
}
