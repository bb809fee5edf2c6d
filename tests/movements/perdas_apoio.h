/*
 * Seeds a test database with products, raw materials and entries, and reads stock rows back. A
 * product or raw material is inserted before entrada records a batch of it. Each entrada opens an
 * invoice header and then adds its single item. saldo lets a test compare the resulting stock row
 * with an expected text.
 */
#pragma once
// Stock for the loss and transfer tests, recorded as the entry screen records it: through
// PROC_ENTRADACONTROLADOS, one transaction per entry.

#include "data/UDatacliente.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QString>

namespace perdastest {

// Product registrations and supplier CNPJs shared by the tests; kFornecedor is the default
// supplier of every entrada.
inline const QString R1 = QStringLiteral("1000000000001");
inline const QString R2 = QStringLiteral("1000000000002");
inline const QString kFornecedor = QStringLiteral("11222333000181");
inline const QString kOutroFornecedor = QStringLiteral("60701190000104");

inline void produto(data::TDatacliente& dm, const QString& codigo, const QString& nome, const QString& registro) {
    dm.Executar(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, REGMS, UNIDADEMEDIDA) "
                               "VALUES (:C, :N, 'CX 30', :R, 'Cx')"),
                {{"C", codigo}, {"N", nome}, {"R", registro}});
}

// The correction factor is fixed at 1 for every raw material created here.
inline void insumo(data::TDatacliente& dm, const QString& dcb, const QString& nome) {
    dm.Executar(QStringLiteral("INSERT INTO INSUMOS (DCB, INSUMO, FATORCORRECAO) VALUES (:D, :N, 1)"),
                {{"D", dcb}, {"N", nome}});
}

// One entry of one item received on `recebimento`; quantities with a decimal point.
inline void entrada(data::TDatacliente& dm, const QString& tipo, const QString& codigo, const QString& registro,
                    const QString& lote, const QString& quantidade, const QDate& recebimento,
                    const QString& cnpj = kFornecedor, const QString& packsTransformados = QString()) {
    // The same procedure object serves two transactions: the first, with CODIGONOTA 0, creates the
    // invoice and returns its key in CODIGOENTRADA; the second adds the item under that key.
    data::Procedimento p(dm, QStringLiteral("PROC_ENTRADACONTROLADOS"));
    dm.IniciarTransacao(p);
    p.setParametro("CODIGONOTA", 0);
    p.setParametro("ORIGEM", "C");
    p.setParametro("DATANOTA", recebimento);
    p.setParametro("DATARECEBIMENTO", recebimento);
    p.setParametro("NUMERONOTA", "100");
    p.setParametro("CNPJFORNECEDOR", cnpj);
    QString erro;
    // An ASSERT failure returns from this helper only, so the calling test goes on without the
    // item being recorded.
    ASSERT_TRUE(dm.FinalizarTransacao(p, false, true, &erro)) << erro.toStdString();
    const int nota = p.saida("CODIGOENTRADA").toInt();
    dm.IniciarTransacao(p);
    p.setParametro("CODIGONOTA", nota);
    p.setParametro("TIPO", tipo);
    p.setParametro("CODIGOPRODUTO", codigo);
    p.setParametro("REGISTROMS", registro);
    p.setParametro("LOTE", lote);
    // Expiry is set two years after receipt.
    p.setParametro("VENCIMENTO", recebimento.addYears(2));
    p.setParametro("QUANTIDADE", quantidade);
    // Medicines are counted in boxes; raw materials and transformed products in grams.
    p.setParametro("UNIDADEMEDIDA", tipo == QLatin1String("M") ? "Cx" : "Gr");
    // Only a transformed product carries how many boxes were transformed, taken from
    // packsTransformados.
    if (tipo == QLatin1String("T")) {
        p.setParametro("QTDMEDICTRANSFORMACAO", packsTransformados);
        p.setParametro("UNDMEDICTRANSFORMACAO", "Cx");
    }
    p.setParametro("CLASSETERAPEUTICA", "C");
    ASSERT_TRUE(dm.FinalizarTransacao(p, true, true, &erro)) << erro.toStdString();
}

// A stock row's quantity as text with six decimals ("" when the row does not exist).
inline QString saldo(data::TDatacliente& dm, const QString& tabela, const QString& colunaCodigo, const QString& codigo,
                     const QString& lote) {
    // Table and column names are pasted into the text, so they must come from the test itself;
    // code and batch go in as parameters.
    const auto l =
        dm.Consultar(QStringLiteral("SELECT CAST(QUANTIDADE AS NUMERIC(18,6)) FROM %1 WHERE %2 = :C AND LOTE = :L")
                         .arg(tabela, colunaCodigo),
                     {{"C", codigo}, {"L", lote}});
    // The first row's first column is rescaled to six places, so a quantity of 3 reads as
    // "3.000000".
    return l.empty() ? QString() : fb::toDecimal(l.front().at(0), 6).toString();
}

}  // namespace perdastest
