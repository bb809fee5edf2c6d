/*
 * Checks the table and column names against a plain-identifier pattern, then builds one INSERT or
 * UPDATE whose values are all named parameters and runs it in the caller's transaction. Names are
 * upper-cased before they enter the text, so the statement and its bindings agree whatever case
 * the caller used.
 */
#include "data/GravaRegistro.h"

#include <QRegularExpression>

namespace data {

bool IdentificadorValido(const QString& nome) {
    // A letter, then up to 62 letters, digits, "_" or "$": 63 characters at most. Only names that
    // pass this are ever spliced into the SQL text.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return ident.match(nome).hasMatch();
}

qint64 GravarRegistro(fb::Transaction& t, const QString& tabela, const QVariantMap& campos, const QStringList& chave,
                      Gravacao modo) {
    if (!IdentificadorValido(tabela)) throw fb::Error(QStringLiteral("Nome de tabela inválido: %1").arg(tabela));
    if (campos.isEmpty()) throw fb::Error(QStringLiteral("Nenhum campo para gravar em %1.").arg(tabela));
    // Column names compared without regard to case, as the engine does for plain identifiers.
    QStringList colunas;
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        if (!IdentificadorValido(it.key()))
            throw fb::Error(QStringLiteral("Nome de coluna inválido: %1").arg(it.key()));
        colunas << it.key().toUpper();
    }
    QStringList chaves;
    for (const QString& k : chave) {
        if (!IdentificadorValido(k)) throw fb::Error(QStringLiteral("Nome de coluna inválido: %1").arg(k));
        chaves << k.toUpper();
    }

    QString sql;
    if (modo == Gravacao::Incluir) {
        QStringList marcas;
        for (const QString& c : colunas) marcas << QLatin1Char(':') + c;
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela.toUpper(), colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    } else {
        // An UPDATE without key columns would have no WHERE and would change every row, so it is
        // refused before any SQL runs.
        if (chaves.isEmpty()) throw fb::Error(QStringLiteral("Alteração sem chave em %1.").arg(tabela));
        QStringList atribuicoes, condicoes;
        for (const QString& c : colunas)
            if (!chaves.contains(c)) atribuicoes << c + QStringLiteral(" = :") + c;
        for (const QString& k : chaves) {
            if (!colunas.contains(k))
                throw fb::Error(QStringLiteral("Valor da chave %1 ausente na alteração de %2.").arg(k, tabela));
            condicoes << k + QStringLiteral(" = :") + k;
        }
        if (atribuicoes.isEmpty()) return 0;  // nothing but the key: nothing to change
        sql =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(tabela.toUpper(), atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND ")));
    }
    fb::Statement st(t, sql);
    st.setEmptyStringsAsNull(true);
    // Every field is bound, key fields included, because in Alterar they feed the WHERE: {CODIGO
    // 7, NOME x} with key CODIGO gives "UPDATE T SET NOME = :NOME WHERE CODIGO = :CODIGO".
    for (auto it = campos.begin(); it != campos.end(); ++it) st.set(it.key().toUpper(), it.value());
    st.execute();
    return st.affectedRows();
}

}  // namespace data
