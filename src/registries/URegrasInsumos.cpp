/*
 * Holds the raw-material registry rules as free functions with no shared state: fixed choice
 * lists, conversion between class captions and stored letters, the DCB lock decision and the
 * splitting of downloaded table lines.
 */
#include "registries/URegrasInsumos.h"

#include "common/Texto.h"

namespace registries {

const QStringList& Listas() {
    static const QStringList l{"A1", "A2", "A3", "B1", "B2", "C1", "C2", "C3", "C4", "C5", "D1"};
    return l;
}

const QStringList& Adendos() {
    static const QStringList l{QStringLiteral("Psicotrópico"), QStringLiteral("Não Psicotrópico")};
    return l;
}

const QStringList& ClassesTerapeuticas() {
    static const QStringList l{QStringLiteral("ANTIMICROBIANO"), QStringLiteral("CONTROLADO")};
    return l;
}

QString ClasseParaGravar(const QString& legenda) {
    return legenda.trimmed().left(1).toUpper();
}

QString LegendaClasse(const QString& classe) {
    // Prefix match on the trimmed, upper-cased value, so "c" gives "CONTROLADO"; an empty or
    // unknown value gives an empty caption.
    for (const QString& l : ClassesTerapeuticas())
        if (!classe.isEmpty() && l.startsWith(classe.trimmed().toUpper())) return l;
    return QString();
}

QString DcbSomenteDigitos(const QString& texto) {
    return ExtraiNumero(texto);
}

QDate DataReferenciaEnviada(const UltimaValidacao& v) {
    return v.status == QLatin1String("R") ? v.inicio.addDays(-1) : v.fim;
}

bool DcbBloqueado(const std::optional<UltimaValidacao>& v, const std::optional<QDate>& primeira) {
    // Without a validation row, a movement or a valid first date, the DCB stays editable.
    if (!v || !primeira || !primeira->isValid()) return false;
    const QDate ref = DataReferenciaEnviada(*v);
    return ref.isValid() && *primeira <= ref;
}

std::optional<std::pair<QString, QString>> DividirLinhaTabelaInsumos(const QString& linha) {
    const qsizetype i = linha.indexOf(u';');
    // without a ";" there is no DCB part
    if (i <= 0) return std::nullopt;
    return std::make_pair(linha.left(i), linha.mid(i + 1));
}

}  // namespace registries
