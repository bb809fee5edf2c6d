/*
 * Converts between bare digit strings and their punctuated forms, using masks where '0' marks a
 * digit slot and every other character is fixed punctuation. AplicaMascara fills the slots left to
 * right, and the fixed-format helpers wrap it with the header masks. RemoveMascara goes the other
 * way: it accepts either the bare digits or a text that matches the mask character by character.
 * CEP and phone formatting first drop every non-digit, then choose a mask by how many digits are
 * left.
 */
#include "common/Mascaras.h"

namespace {

bool soDigitos(const QString& texto) {
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

qsizetype posicoesDeDigito(const QString& mascara) {
    return mascara.count(u'0');
}

}  // namespace

QString AplicaMascara(const QString& digitos, const QString& mascara) {
    // A digit count different from the mask's slot count, or any non-digit, returns the input as
    // given; e.g. "12345678" with "00000-000" (8 slots) gives "12345-678", while "1234567" comes
    // back unchanged.
    if (digitos.size() != posicoesDeDigito(mascara) || !soDigitos(digitos)) return digitos;
    QString resultado = mascara;
    qsizetype proximo = 0;
    for (QChar& c : resultado) {
        if (c == u'0') c = digitos.at(proximo++);
    }
    return resultado;
}

QString RemoveMascara(const QString& texto, const QString& mascara) {
    const QString t = texto.trimmed();
    // Bare digits are accepted before the positional check, so both "12345678" and "12345-678"
    // yield "12345678".
    if (t.size() == posicoesDeDigito(mascara) && soDigitos(t)) return t;
    // The text is compared position by position, so it must have exactly the mask's length; a
    // partly typed text gives empty.
    if (t.size() != mascara.size()) return {};
    QString digitos;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar m = mascara.at(i);
        const QChar c = t.at(i);
        if (m == u'0') {
            if (c < u'0' || c > u'9') return {};
            digitos.append(c);
        } else if (c != m) {
            return {};
        }
    }
    return digitos;
}

QString FormataRegistroMS(const QString& digitos) {
    return AplicaMascara(digitos, QLatin1String(MascaraRegistroMS));
}

QString FormataCnpj(const QString& digitos) {
    return AplicaMascara(digitos, QLatin1String(MascaraCnpj));
}

QString FormataCpf(const QString& digitos) {
    return AplicaMascara(digitos, QLatin1String(MascaraCpf));
}

QString ReduzRegistroMS(const QString& texto) {
    const QString t = texto.trimmed();
    // Takes positions 0, 2-5, 7-10, 12-14 and 16, skipping the four punctuation positions of
    // MascaraRegistroMS; a text of another length comes back untrimmed.
    if (t.size() != 17) return texto;
    return t.mid(0, 1) + t.mid(2, 4) + t.mid(7, 4) + t.mid(12, 3) + t.mid(16, 1);
}

QString FormataCep(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9') d.append(c);
    if (d.isEmpty()) return {};
    // Only exactly 8 digits are masked; any other count returns the original text trimmed,
    // punctuation included, not the extracted digits.
    return d.size() == 8 ? AplicaMascara(d, QLatin1String(MascaraCep)) : texto.trimmed();
}

QString FormataTelefone(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9') d.append(c);
    // The digit count alone picks the layout: "11 98765 4321" has 11 digits and becomes
    // "(11)98765-4321".
    switch (d.size()) {
        case 0:
            return {};
        case 8:
            return AplicaMascara(d, QStringLiteral("0000-0000"));
        case 9:
            return AplicaMascara(d, QStringLiteral("00000-0000"));
        case 10:
            return AplicaMascara(d, QStringLiteral("(00)0000-0000"));
        case 11:
            return AplicaMascara(d, QStringLiteral("(00)00000-0000"));
        default:
            return texto.trimmed();
    }
}
