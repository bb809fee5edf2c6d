/*
 * Converts dates and numbers to and from Brazilian text: DD/MM/YYYY dates, and numbers with a
 * decimal comma and optional dot thousands separators. The strings are assembled by hand from
 * QString::number and QDate parts, so the result does not depend on the default locale. Parsing
 * uses anchored regular expressions, and anything else counts as a failure.
 * AplicarFormatosRegionais separately sets pt_BR as the default locale for the widgets.
 */
#include "common/Formatos.h"

#include <QLocale>
#include <QRegularExpression>

QString DataParaTexto(const QDate& data) {
    if (!data.isValid()) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

QDate TextoParaData(const QString& texto) {
    // Only the shape is checked here, so text like 31/02/2024 matches and the QDate constructor
    // then returns an invalid date.
    static const QRegularExpression formato(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = formato.match(texto.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString NumeroParaTexto(double valor, int decimais, bool agrupar) {
    // QString::number always writes a '.' with no grouping, so the text is split at that dot. For
    // example, 1234.5 with 2 decimals gives "1234.50", which becomes "1.234" and "50", joined as
    // "1.234,50".
    QString texto = QString::number(valor, 'f', decimais);
    bool negativo = texto.startsWith(u'-');
    if (negativo) texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf(u'.');
    QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    if (agrupar) {
        // Dots go in from the right every three digits. For "1234567", i=4 gives "1234.567", then
        // i=1 gives "1.234.567".
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    }
    // No "-0,00" for tiny negative values.
    if (negativo && !texto.contains(QRegularExpression(QStringLiteral("[1-9]")))) negativo = false;
    return (negativo ? QStringLiteral("-") : QString()) + inteiro +
           (fracao.isEmpty() ? QString() : QStringLiteral(",") + fracao);
}

double TextoParaNumero(const QString& texto, bool* ok) {
    // The integer part is either a 1 to 3 digit head followed by groups of exactly three digits,
    // or plain digits. So "12.34" is rejected, and the fraction after the comma is optional.
    static const QRegularExpression formato(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = formato.match(texto.trimmed());
    if (!m.hasMatch()) {
        if (ok) *ok = false;
        return 0.0;
    }
    QString c = m.captured(1) + m.captured(2).remove(u'.');
    if (!m.captured(3).isEmpty()) c += u'.' + m.captured(3);
    return c.toDouble(ok);
}

void AplicarFormatosRegionais() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
