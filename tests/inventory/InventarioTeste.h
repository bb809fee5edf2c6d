/*
 * Base fixture for inventory tests: SetUp connects a TDatacliente to a fresh test database as
 * SYSDBA, sets the session marker, reads the server's date into hoje, fills the session user and
 * adds laboratories 15001 and 15002. The helpers insert products, guide rows, therapeutic classes,
 * insumos and inventory rows through dm, so they work only after SetUp. banco is declared before
 * dm, so dm is destroyed before the database it uses.
 */
#pragma once
// The inventory tests: a real database with the session marker set, the scripted dialogs, a
// session and the few registry rows the inventory pages look up.

#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace inventariotest {

inline constexpr auto CnpjValido = "11222333000181";

class Inventario : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
        sessao.codigoUsuario = 1;
        sessao.nomeUsuario = QStringLiteral("ANA FARMACEUTICA");
        sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (15001, 'Lab Alfa')");
        sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (15002, 'Lab Beta')");
    }
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    QVariant valor(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p); }
    int contar(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p).toInt(); }

    // Products default to laboratory 15002, and guide rows always use 15001; SetUp inserts both.
    void produto(const QString& codigo, const QString& nome, const QString& apres, const QVariant& regms = {},
                 const QVariant& lab = 15002) {
        sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, REGMS, LABORATORIO) VALUES (:C, :N, :A, :R, :L)",
            {{"C", codigo}, {"N", nome}, {"A", apres}, {"R", regms}, {"L", lab}});
    }
    void guia(const QString& barras, const QString& registro, const QString& nome, const QString& apres) {
        sql("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, APRESENTACAO, LABORATORIO) "
            "VALUES (:B, :R, :N, :A, 15001)",
            {{"B", barras}, {"R", registro}, {"N", nome}, {"A", apres}});
    }
    void classe(const QString& registro, const QString& c) {
        sql("INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) VALUES (:R, :C)",
            {{"R", registro}, {"C", c}});
    }
    void insumo(const QString& dcb, const QString& nome) {
        sql("INSERT INTO INSUMOS (DCB, INSUMO, LISTA, CLASSETERAPEUTICA) VALUES (:D, :N, 'C1', 'C')",
            {{"D", dcb}, {"N", nome}});
    }
    // An inventory row typed directly (the rows the window would add).
    void linha(const QString& tipo, const QString& codigo, const QString& registro, const QString& lote,
               const QString& quantidade, const QVariant& classe = QStringLiteral("C"), const QString& nome = "X") {
        // Rows of type "I" get unit "Gr" and CnpjValido as supplier CNPJ; other types get "Cx" and
        // a null CNPJ. The quantity text is converted with fb::Decimal::fromString, and the expiry
        // is one year after the current date.
        const bool insumo = tipo == "I";
        sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, REGISTROMS, LOTE, NOME, QUANTIDADE, VENCIMENTO, "
            "UNIDADEMEDIDA, CLASSETERAPEUTICA, CNPJFORNECEDOR) VALUES (:T, :C, :R, :L, :N, :Q, "
            "DATEADD(1 YEAR TO CURRENT_DATE), :U, :K, :CNPJ)",
            {{"T", tipo},
             {"C", codigo},
             {"R", registro},
             {"L", lote},
             {"N", nome},
             {"Q", fb::toVariant(fb::Decimal::fromString(quantidade))},
             {"U", insumo ? "Gr" : "Cx"},
             {"K", classe},
             {"CNPJ", insumo ? QVariant(QString::fromLatin1(CnpjValido)) : QVariant()}});
    }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    data::Sessao sessao;
    QDate hoje;
};

}  // namespace inventariotest
