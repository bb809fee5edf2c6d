#pragma once
// Reads a PDF back as text with pdftotext (poppler-utils), one string per page.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace reportstest {

inline QStringList PaginasPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

inline QString TextoPdf(const QString& arquivo) {
    return PaginasPdf(arquivo).join(QLatin1Char('\f'));
}

// Page size in points as pdfinfo reports it ("595.276 x 841.89 pts (A4)").
inline QString TamanhoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    if (!p.waitForFinished(60000)) return {};
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Page size:"))) return l.mid(10).trimmed();
    return {};
}

// Spaces collapsed, so layout columns compare as plain text.
// Ligatures the PDF text may carry ("ﬁ") are spelled out.
inline QString Simples(const QString& t) {
    QString s = t.simplified();
    s.replace(QChar(0xFB01), QStringLiteral("fi"));
    s.replace(QChar(0xFB02), QStringLiteral("fl"));
    return s;
}

// Without any blank, for lines whose spacing the text extraction does not keep.
inline QString SemBrancos(const QString& t) {
    QString s = Simples(t);
    s.remove(QLatin1Char(' '));
    return s;
}

}  // namespace reportstest
