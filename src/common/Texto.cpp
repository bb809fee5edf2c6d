#include "common/Texto.h"

QString ExtraiNumero(const QString& texto) {
    QString digitos;
    digitos.reserve(texto.size());
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') digitos.append(c);
    }
    return digitos;
}

QString Preenchezeros(const QString& texto, int largura) {
    return texto.trimmed().rightJustified(largura, u'0');
}
