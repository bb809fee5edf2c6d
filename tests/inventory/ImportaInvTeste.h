#pragma once
// The portal import's tests: tables as text, to compare the database before and after.

#include "InventarioTeste.h"

namespace importainvtest {

// The rows of a query, one line each, columns joined by "|" ("-" for null).
inline QStringList linhas(data::TDatacliente& dm, const QString& select) {
    QStringList r;
    for (const fb::Row& l : dm.Consultar(select)) {
        QStringList c;
        for (const QVariant& v : l.values()) c << (v.isNull() ? QStringLiteral("-") : v.toString().trimmed());
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

// Every table the import writes, as text.
inline QStringList retrato(data::TDatacliente& dm) {
    QStringList r;
    for (const char* s :
         {"SELECT * FROM PRODUTOS ORDER BY CODIGO", "SELECT * FROM INVENTARIOANVISA ORDER BY TIPO, CODIGO, LOTE",
          "SELECT * FROM AUXINVENTARIOANVISA ORDER BY TIPO, CODIGO, LOTE",
          "SELECT * FROM ESTOQUEANVISA ORDER BY CODIGOPRODUTO, LOTE",
          "SELECT * FROM ESTOQUEINSUMO ORDER BY CODIGOINSUMO, LOTE", "SELECT * FROM LABORATORIOS ORDER BY CODIGO",
          "SELECT * FROM INSUMOS ORDER BY DCB", "SELECT * FROM GRAVACAOINVENTARIO",
          "SELECT * FROM VALIDACAOANVISA ORDER BY SEQUENCIAL", "SELECT * FROM CODIGODEBARRAS",
          "SELECT * FROM REGISTROMS_CLASSETERAPEUTICA ORDER BY REGISTROMS", "SELECT * FROM PADRAO"})
        r << QString::fromLatin1(s) << linhas(dm, QString::fromLatin1(s));
    return r;
}

}  // namespace importainvtest
