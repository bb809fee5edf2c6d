/*
 * A gtest fixture that gives the prescription tests a connected TDatacliente on the test database,
 * plus helpers that insert medicines, raw materials and stock entries and read stock and the
 * counter back. SetUp must run first: it creates dm from banco's folder, connects as SYSDBA, sets
 * the session marker, takes hoje from the server and sets PADRAO.ESTADO to SP. Every helper goes
 * through dm, and entrada writes through fb::Transaction and fb::Statement on dm->IBVordane().
 * Tests build their dates from hoje, so they follow the server's date. dm is declared after banco,
 * so it is destroyed before banco is.
 */
#pragma once
// The prescription tests: a real database with the session marker, the scripted dialogs, stock
// created through PROC_ENTRADACONTROLADOS, and reading back what was stored.

#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QDate>
#include <memory>

namespace saidas {

class BancoSaidas : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
        sql("UPDATE PADRAO SET ESTADO = 'SP'");
    }

    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    QVariant valor(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p); }
    int contar(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p).toInt(); }

    // A medicine with its laboratory.
    void medicamento(const QString& codigo, const QString& nome,
                     const QString& apresentacao = QStringLiteral("CX 30")) {
        // Laboratory 1 is inserted only when it is missing, so any number of medicines can share
        // it without a duplicate insert.
        if (contar("SELECT COUNT(*) FROM LABORATORIOS WHERE CODIGO = 1") == 0)
            sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LAB TESTE')");
        sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO, CLASSETERAPEUTICA) "
            "VALUES (:C, :N, :A, 1, 'C')",
            {{"C", codigo}, {"N", nome}, {"A", apresentacao}});
    }
    // An invalid QVariant for fator stores NULL; the search tests expect a factor of 1 for such a
    // raw material.
    void insumo(const QString& dcb, const QString& nome, const QVariant& fator) {
        sql("INSERT INTO INSUMOS (DCB, INSUMO, LISTA, FATORCORRECAO, CLASSETERAPEUTICA) VALUES (:D, :N, 'C1', :F, 'C')",
            {{"D", dcb}, {"N", nome}, {"F", fator}});
    }

    // One entry of one item, received on `recebimento` from `cnpj` ("" stores no supplier).
    void entrada(const QString& tipo, const QString& codigo, const QString& registro, const QString& lote,
                 const QString& quantidade, const QDate& recebimento, const QString& cnpj = "12345678000195") {
        // Both executions run in this one transaction, which is committed only after the item is
        // stored.
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, :ORIGEM, :DATANOTA, "
                         ":DATARECEBIMENTO, :NUMERONOTA, :CNPJFORNECEDOR, :TIPO, :CODIGOPRODUTO, :REGISTROMS, "
                         ":LOTE, :VENCIMENTO, :QUANTIDADE, :UNIDADEMEDIDA, :QTDMEDICTRANSFORMACAO, "
                         ":UNDMEDICTRANSFORMACAO, :CLASSETERAPEUTICA)");
        // The first execution carries only the invoice header, with CODIGONOTA 0; its first result
        // column is the invoice code that the item execution needs.
        st.set("CODIGONOTA", 0);
        st.set("ORIGEM", "C");
        st.set("DATANOTA", recebimento);
        st.set("DATARECEBIMENTO", recebimento);
        st.set("NUMERONOTA", "123");
        // An empty cnpj becomes NULL, which stores a batch with no supplier.
        st.set("CNPJFORNECEDOR", cnpj.isEmpty() ? QVariant() : QVariant(cnpj));
        const int nota = st.execute().at(0).toInt();
        st.clearParams();
        st.set("CODIGONOTA", nota);
        st.set("TIPO", tipo);
        st.set("CODIGOPRODUTO", codigo);
        st.set("REGISTROMS", registro);
        st.set("LOTE", lote);
        // The expiry is always one year after the receipt, so no entry is expired on hoje.
        st.set("VENCIMENTO", recebimento.addYears(1));
        st.set("QUANTIDADE", quantidade);
        // Medicines are received in Cx and all other types in Gr; type T also gets a
        // transformation of 1 Cx.
        st.set("UNIDADEMEDIDA", tipo == "M" ? "Cx" : "Gr");
        if (tipo == "T") {
            st.set("QTDMEDICTRANSFORMACAO", "1");
            st.set("UNDMEDICTRANSFORMACAO", "Cx");
        }
        st.set("CLASSETERAPEUTICA", "C");
        st.execute();
        t.commit();
    }

    // Reads one batch's current quantity; when no row matches, the invalid QVariant converts to 0.
    double estoqueMedicamento(const QString& codigo, const QString& lote) {
        return valor("SELECT QUANTIDADE FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = :C AND LOTE = :L",
                     {{"C", codigo}, {"L", lote}})
            .toDouble();
    }
    double estoqueInsumo(const QString& dcb, const QString& lote) {
        return valor("SELECT QUANTIDADE FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = :C AND LOTE = :L",
                     {{"C", dcb}, {"L", lote}})
            .toDouble();
    }
    // The counter of the white prescription numbers, read raw so tests can compare it as an
    // integer.
    QVariant contador() { return valor("SELECT NUMERORECEITABRANCA FROM PADRAO"); }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    data::Sessao sessao;
    QDate hoje;
};

}  // namespace saidas
