/*
 * Splits a SELECT text into its start, WHERE condition, the part from GROUP BY, HAVING, PLAN or
 * UNION, the ORDER BY list and the trailing ROWS or FOR UPDATE, then puts it back together, so a
 * caller can replace just the filter or just the ordering. localizar scans the text once, skipping
 * literals, comments and parenthesised text, and records the first top-level keyword of each
 * group. separar cuts the text between consecutive marks, and montar rebuilds it with fixed
 * keywords and line breaks.
 */
#include "data/ClausulasSQL.h"

#include <QRegularExpression>

namespace data {

namespace {

struct Marca {
    qsizetype pos = -1;  // start of the keyword
    qsizetype fim = -1;  // after the keyword
};

// Top-level keyword positions (outside parentheses, literals and comments).
void localizar(const QString& s, Marca& where, Marca& group, Marca& order, Marca& fim) {
    static const QRegularExpression kw(
        QStringLiteral("\\G(WHERE|GROUP\\s+BY|HAVING|PLAN|ORDER\\s+BY|ROWS|FOR\\s+UPDATE|UNION)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    int nivel = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n && !(s[j] == c && !(j + 1 < n && s[j + 1] == c))) j += (s[j] == c) ? 2 : 1;
            i = j + 1;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            const qsizetype j = s.indexOf('\n', i);
            i = j < 0 ? n : j;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            continue;
        }
        if (c == '(') ++nivel;
        if (c == ')') --nivel;
        const bool inicioPalavra = i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == '_' || s[i - 1] == '$');
        // Keywords count only at nesting level 0 and at the start of a word, so a WHERE inside a
        // subquery or the end of a name such as XWHERE is ignored.
        if (nivel == 0 && inicioPalavra && c.isLetter()) {
            const auto m = kw.match(s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const QString k = m.captured(1).toUpper();
                Marca mk{i, m.capturedEnd(1)};
                // WHERE counts only before any group or ORDER BY mark: a WHERE after UNION matches
                // no branch and stays inside resto with the second SELECT.
                if (k == QLatin1String("WHERE") && where.pos < 0 && group.pos < 0 && order.pos < 0) where = mk;
                else if ((k.startsWith(QLatin1String("GROUP")) || k == QLatin1String("HAVING") || k == QLatin1String("PLAN") ||
                          k == QLatin1String("UNION")) && group.pos < 0 && order.pos < 0)
                    group = mk;
                else if (k.startsWith(QLatin1String("ORDER")) && order.pos < 0) order = mk;
                else if ((k == QLatin1String("ROWS") || k.startsWith(QLatin1String("FOR"))) && fim.pos < 0) fim = mk;
                // A matched keyword is skipped whole, even when it set no mark, so its letters are
                // not scanned again.
                i = m.capturedEnd(1);
                continue;
            }
        }
        ++i;
    }
}

}  // namespace

ClausulasSQL ClausulasSQL::separar(const QString& sql) {
    Marca w, g, o, f;
    localizar(sql, w, g, o, f);
    ClausulasSQL c;
    const qsizetype n = sql.size();
    // proximo gives the nearest mark after depois, or the text's end when there is none.
    auto proximo = [&](qsizetype depois, std::initializer_list<qsizetype> marcas) {
        qsizetype r = n;
        for (auto m : marcas)
            if (m >= 0 && m > depois && m < r) r = m;
        return r;
    };
    const qsizetype fimInicio = proximo(-1, {w.pos, g.pos, o.pos, f.pos});
    c.inicio = sql.left(fimInicio).trimmed();
    // where and orderBy start after their keywords, while resto and fim keep theirs; e.g. "SELECT
    // * FROM T WHERE A=1 ORDER BY B" gives inicio "SELECT * FROM T", where "A=1", orderBy "B".
    if (w.pos >= 0) c.where = sql.mid(w.fim, proximo(w.pos, {g.pos, o.pos, f.pos}) - w.fim).trimmed();
    if (g.pos >= 0) c.resto = sql.mid(g.pos, proximo(g.pos, {o.pos, f.pos}) - g.pos).trimmed();
    if (o.pos >= 0) c.orderBy = sql.mid(o.fim, proximo(o.pos, {f.pos}) - o.fim).trimmed();
    if (f.pos >= 0) c.fim = sql.mid(f.pos).trimmed();
    return c;
}

QString ClausulasSQL::montar() const {
    QString s = inicio;
    // An empty or blank condition drops the whole WHERE clause, so substituirWhere with "" removes
    // the filter.
    if (!where.trimmed().isEmpty()) s += QStringLiteral("\nWHERE ") + where;
    if (!resto.isEmpty()) s += QLatin1Char('\n') + resto;
    // A blank ordering likewise drops ORDER BY, which lets substituirOrderBy clear the ordering.
    if (!orderBy.trimmed().isEmpty()) s += QStringLiteral("\nORDER BY ") + orderBy;
    if (!fim.isEmpty()) s += QLatin1Char('\n') + fim;
    return s;
}

QString substituirWhere(const QString& sql, const QString& condicao) {
    ClausulasSQL c = ClausulasSQL::separar(sql);
    // Only the condition changes; every other part is rebuilt from the split text.
    c.where = condicao.trimmed();
    return c.montar();
}

QString substituirOrderBy(const QString& sql, const QString& ordem) {
    ClausulasSQL c = ClausulasSQL::separar(sql);
    c.orderBy = ordem.trimmed();
    return c.montar();
}

}  // namespace data
