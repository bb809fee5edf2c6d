/*
 * Builds grid rows from database rows by picking the named columns in order, and makes labels
 * whose mnemonic moves focus to a field.
 */
#include "registries/FCadastroUtil.h"

#include <QLabel>

namespace registries {

QList<QVariantList> linhas(const std::vector<fb::Row>& rows, const QStringList& colunas) {
    QList<QVariantList> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const fb::Row& r : rows) {
        QVariantList l;
        for (const QString& c : colunas) l << r.value(c);
        out << l;
    }
    return out;
}

QLabel* rotulo(const QString& texto, QWidget* campo, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setBuddy(campo);
    return l;
}

}  // namespace registries
