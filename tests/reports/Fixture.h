/*
 * Builds a pharmacy database for the report tests and fills it through the program's own stored
 * procedures. SetUp opens the connection, reads the server date into `hoje`, puts `ano` two years
 * back and writes the single company row that the reports print. The registry helpers insert plain
 * rows. `entrada`, `saida`, `perda`, `transferencia` and `inventario` each open their own
 * transaction and commit it at the end. The multi-item helpers first run the procedure once with
 * header values only, which returns the new document code, then run it once per item under that
 * code. `mi` turns decimals into millionths so amounts at any scale compare as integers.
 */
#pragma once
// A pharmacy database for the report tests: products, raw materials and movements stored
// through the program's own procedures, each dated as the test asks (dates derived from the
// server's CURRENT_DATE).

#include "common/Formatos.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QDate>
#include <memory>

namespace reportstest {

// One movement or inventory line; the same struct serves every helper, and each helper reads only
// the fields it needs.
struct Item {
    QString tipo;  // M, I, T
    QString codigo;
    QString registro;
    QString lote;
    QString quantidade;                    // decimal point
    QString porUnidade = QString();        // outputs of I: QUANTUNIDADEINSUMO; entries of T: packs consumed
    QString forma = QStringLiteral("Ca");  // outputs of I: pharmaceutical form
    QString unidade = QString();           // default Cx for M/T, Gr for I
};

class Farmacia : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
        // With a server date in 2026, `ano` is 2024, so dia(5, 10) is 2024-05-10, and dia(1, 10,
        // 1) in 2025 is still before `hoje`.
        ano = hoje.year() - 2;  // a whole past year, with the next one also in the past
        // UPDATE OR INSERT ... MATCHING (CODIGO) leaves exactly one row with code 1 whether or not
        // one exists already; the tests look for these values (for example 'SECRETARIA X' and
        // 'LIC-77') on the report headers.
        sql("UPDATE OR INSERT INTO PADRAO (CODIGO, RAZAOSOCIAL, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CGC, "
            "NUMEROLICENCA, NUMEROCRF, NOMERESPONSAVEL, SECRETARIASAUDE, VIGILANCIASANITARIA) VALUES (1, "
            "'FARMACIA MODELO LTDA', 'DROGA MODELO', 'RUA A 10', 'CENTRO', 'CAMPINAS', 'SP', '11222333000181', "
            "'LIC-77', 'CRF-55', 'ANA RESPONSAVEL', 'SECRETARIA X', 'VISA Y') MATCHING (CODIGO)");
    }
    // Month and day are taken as given, with no check; a nonexistent day such as dia(2, 30) yields
    // an invalid QDate.
    QDate dia(int mes, int d, int deslocAno = 0) const { return QDate(ano + deslocAno, mes, d); }

    // Runs a statement through the data module with named parameters, outside the transactions the
    // movement helpers open.
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }

    void produto(const QString& codigo, const QString& nome, const QString& apres) {
        sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO) VALUES (:C, :N, :A)",
            {{"C", codigo}, {"N", nome}, {"A", apres}});
    }
    // `adendo` defaults to an empty QVariant; a value such as "Psicotrópico" is what the BSPO test
    // relies on to count a C1 output as psychotropic.
    void insumo(const QString& dcb, const QString& nome, const QString& lista, const QVariant& adendo = {},
                const QString& classe = QStringLiteral("C")) {
        sql("INSERT INTO INSUMOS (DCB, INSUMO, LISTA, ADENDO, CLASSETERAPEUTICA) VALUES (:D, :N, :L, :A, :C)",
            {{"D", dcb}, {"N", nome}, {"L", lista}, {"A", adendo}, {"C", classe}});
    }
    void principio(const QString& codigo, const QString& dcb, const QString& nome, const QString& lista) {
        sql("INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, INSUMO, LISTA) VALUES (:P, :D, :N, :L)",
            {{"P", codigo}, {"D", dcb}, {"N", nome}, {"L", lista}});
    }
    void fornecedor(int codigo, const QString& nome, const QString& cnpj) {
        sql("INSERT INTO FORNECEDORES (CODIGO, NOME, CGC) VALUES (:C, :N, :G)",
            {{"C", codigo}, {"N", nome}, {"G", cnpj}});
    }

    // An empty string becomes an invalid QVariant, so an item with no registration sends no text
    // for REGISTROMS instead of "".
    static QVariant texto(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
    // An explicit unit wins; otherwise raw materials ("I") get Gr and every other type, M and T
    // included, gets Cx.
    static QString unidade(const Item& i) {
        if (!i.unidade.isEmpty()) return i.unidade;
        return i.tipo == QLatin1String("I") ? QStringLiteral("Gr") : QStringLiteral("Cx");
    }

    // One invoice with its items; `classe` empty stores items without class.
    void entrada(const QDate& data, const std::vector<Item>& itens, const QString& nota = QStringLiteral("123"),
                 const QString& classe = QStringLiteral("C"), QChar origem = QLatin1Char('C'),
                 const QString& cnpj = QStringLiteral("12345678000195")) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, :ORIGEM, :DATANOTA, :DATARECEBIMENTO, "
                         ":NUMERONOTA, :CNPJFORNECEDOR, :TIPO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :VENCIMENTO, "
                         ":QUANTIDADE, :UNIDADEMEDIDA, :QTDMEDICTRANSFORMACAO, :UNDMEDICTRANSFORMACAO, "
                         ":CLASSETERAPEUTICA)");
        // The header call passes code 0 and only note-level values; the note code it returns in
        // the first result column becomes `n` for every item.
        st.set("CODIGONOTA", 0);
        st.set("ORIGEM", QString(origem));
        st.set("DATANOTA", data);
        st.set("DATARECEBIMENTO", data);
        st.set("NUMERONOTA", nota);
        st.set("CNPJFORNECEDOR", cnpj);
        const int n = st.execute().at(0).toInt();
        for (const Item& i : itens) {
            // Clearing before each item stops header values from reaching item calls and stops one
            // item's values from carrying over, e.g. the transformation fields set only for "T".
            st.clearParams();
            st.set("CODIGONOTA", n);
            st.set("TIPO", i.tipo);
            st.set("CODIGOPRODUTO", i.codigo);
            st.set("REGISTROMS", texto(i.registro));
            st.set("LOTE", i.lote);
            // Every lot expires one year after the server date, so the lots are never expired at
            // `hoje` and fall inside a window from `hoje` to two years later.
            st.set("VENCIMENTO", hoje.addYears(1));
            st.set("QUANTIDADE", i.quantidade);
            st.set("UNIDADEMEDIDA", unidade(i));
            // For a transformed item, `porUnidade` is the number of packs consumed, always in Cx;
            // the BMPO test counts those packs as output of the medicine.
            if (i.tipo == QLatin1String("T")) {
                st.set("QTDMEDICTRANSFORMACAO", i.porUnidade);
                st.set("UNDMEDICTRANSFORMACAO", "Cx");
            }
            // The class is sent with each item, not with the header; passing an empty `classe`
            // sends it without a value through `texto`.
            st.set("CLASSETERAPEUTICA", texto(classe));
            st.execute();
        }
        t.commit();
    }

    void saida(const QDate& data, const std::vector<Item>& itens, const QString& notificacao = QStringLiteral("N1")) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(
            t,
            "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CODIGORECEITA, :DATAVENDA, :TIPORECEITUARIO, "
            ":NUMERONOTIFICACAO, :DATAPRESCRICAO, :NOMEPRESCRITOR, :REGPROFISSIONAL, :CONSELHOPROFISSIONAL, "
            ":UFCONSELHO, :NOMECOMPRADOR, :TIPODOCUMENTO, :NUMERODOCUMENTO, :ORGAOEXPEDIDOR, :UFDOCUMENTO, "
            ":NOMEPACIENTE, :IDADEPACIENTE, :UNIDADEIDADEPACIENTE, :SEXOPACIENTE, :TIPOUSO, :TIPOPRODUTO, "
            ":CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, :QUANTIDADEPRESCRITA, :UNIDADEFARMACOTECNICA, "
            ":QUANTUNIDADEINSUMO, :UNIDADEMEDIDA, :USOCONTINUO, :CID10, :CNPJFORNECEDOR)");
        // Same header-then-items pattern as `entrada`: code 0 creates the prescription and `r` is
        // the code returned for the items. The prescription is dated one day before the sale.
        st.set("CODIGORECEITA", 0);
        st.set("DATAVENDA", data);
        st.set("TIPORECEITUARIO", "2");
        st.set("NUMERONOTIFICACAO", notificacao);
        st.set("DATAPRESCRICAO", data.addDays(-1));
        st.set("NOMEPRESCRITOR", "DR PRESCRITOR");
        st.set("REGPROFISSIONAL", "4321");
        st.set("CONSELHOPROFISSIONAL", "CRM");
        st.set("UFCONSELHO", "SP");
        st.set("NOMECOMPRADOR", "JOAO COMPRADOR");
        st.set("TIPODOCUMENTO", "2");
        st.set("NUMERODOCUMENTO", "999");
        st.set("ORGAOEXPEDIDOR", "SSP");
        st.set("UFDOCUMENTO", "SP");
        st.set("TIPOUSO", "1");
        const int r = st.execute().at(0).toInt();
        for (const Item& i : itens) {
            st.clearParams();
            st.set("CODIGORECEITA", r);
            st.set("TIPOPRODUTO", i.tipo);
            st.set("CODIGOPRODUTO", i.codigo);
            st.set("REGISTROMS", texto(i.registro));
            st.set("LOTE", i.lote);
            st.set("QUANTIDADE", i.quantidade);
            // Prescribed and dispensed quantities are always the same value here.
            st.set("QUANTIDADEPRESCRITA", i.quantidade);
            st.set("UNIDADEMEDIDA", unidade(i));
            // Only raw materials and transformed items send a per-unit amount and a form. For
            // example Item{"I", "123", "", "L1", "3", "2"} sells 3 capsules of 2 Gr, which the
            // BSPO figures count as 6.
            if (i.tipo != QLatin1String("M")) {
                st.set("QUANTUNIDADEINSUMO", i.porUnidade);
                st.set("UNIDADEFARMACOTECNICA", i.forma);
            }
            st.execute();
        }
        t.commit();
    }

    // A single loss is stored by one procedure call, with no header. Motive "2" is reported back
    // as "Avaria" in the BSPO test.
    void perda(const QDate& data, const Item& i, const QString& motivo = QStringLiteral("2")) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_CADASTRAPERDA(:DATAPERDA, :TIPO, :CODIGOPRODUTO, :MOTIVO, "
                         ":REGISTROMS, :LOTE, :QUANTIDADE, :UNIDADEMEDIDA, :CNPJFORNECEDOR)");
        st.set("DATAPERDA", data);
        st.set("TIPO", i.tipo);
        st.set("CODIGOPRODUTO", i.codigo);
        st.set("MOTIVO", motivo);
        st.set("REGISTROMS", texto(i.registro));
        st.set("LOTE", i.lote);
        st.set("QUANTIDADE", i.quantidade);
        st.set("UNIDADEMEDIDA", unidade(i));
        // The supplier CNPJ is fixed to the same value as the `entrada` default, so losses match
        // lots bought with the defaults.
        st.set("CNPJFORNECEDOR", "12345678000195");
        st.execute();
        t.commit();
    }

    // The default destination CNPJ is the one the BSPO test registers as supplier 2, so the
    // transfer appears there as a sale to that company.
    void transferencia(const QDate& data, const std::vector<Item>& itens, const QString& nota = QStringLiteral("77"),
                       const QString& destino = QStringLiteral("99888777000166")) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_TRANSFERENCIAANVISA(:CODIGONOTA, :DATANOTA, :DATATRANSFERENCIA, "
                         ":NUMERONOTA, :CNPJDESTINO, :TIPO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, "
                         ":UNIDADEMEDIDA, :CNPJFORNECEDOR)");
        st.set("CODIGONOTA", 0);
        st.set("DATANOTA", data);
        st.set("DATATRANSFERENCIA", data);
        st.set("NUMERONOTA", nota);
        st.set("CNPJDESTINO", destino);
        const int n = st.execute().at(0).toInt();
        for (const Item& i : itens) {
            st.clearParams();
            st.set("CODIGONOTA", n);
            st.set("TIPO", i.tipo);
            st.set("CODIGOPRODUTO", i.codigo);
            st.set("REGISTROMS", texto(i.registro));
            st.set("LOTE", i.lote);
            st.set("QUANTIDADE", i.quantidade);
            st.set("UNIDADEMEDIDA", unidade(i));
            st.execute();
        }
        t.commit();
    }

    // Inventory rows recorded on `data` (recording clears every movement, so it comes first).
    void inventario(const QDate& data, const std::vector<Item>& linhas) {
        // The rows and the recording procedure share one transaction, so PROC_GRAVAINVENTARIO sees
        // the rows inserted just before it.
        fb::Transaction t(dm->IBVordane());
        fb::Statement ins(
            t,
            "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, QUANTIDADE, REGISTROMS, "
            "UNIDADEMEDIDA, CLASSETERAPEUTICA) VALUES (:TIPO, :CODIGO, :LOTE, :NOME, :QTD, :REG, :UN, 'C')");
        // No clearParams is needed here because every parameter of the insert is set again for
        // each row.
        for (const Item& i : linhas) {
            ins.set("TIPO", i.tipo);
            ins.set("CODIGO", i.codigo);
            ins.set("LOTE", i.lote);
            ins.set("NOME", QStringLiteral("PRODUTO ") + i.codigo);
            ins.set("QTD", i.quantidade);
            // Without a registration, the product code is stored in its place.
            ins.set("REG", i.registro.isEmpty() ? i.codigo : i.registro);
            ins.set("UN", unidade(i));
            ins.execute();
        }
        fb::Statement g(t, "EXECUTE PROCEDURE PROC_GRAVAINVENTARIO(:USUARIO, :DATA)");
        g.set("USUARIO", "TESTE");
        g.set("DATA", data);
        g.execute();
        t.commit();
    }

    // Owns the test database folder whose path SetUp passes to the data module.
    testsupport::BancoTeste banco;
    // Created in SetUp and connected there; every helper goes through it.
    std::unique_ptr<data::TDatacliente> dm;
    // Server date read at SetUp, used as the issue date on report covers and as the base for lot
    // expiry.
    QDate hoje;
    int ano = 0;
};

// "12.5" at scale 6 as millionths, for comparing decimals.
inline qint64 mi(const char* t) {
    return fb::Decimal::fromString(QString::fromLatin1(t)).rescaled(6).value;
}
// Same rescaling for decimals the reports return. For example "50" and 50.000000 both give
// 50000000, and "12.5" gives 12500000.
inline qint64 mi(const fb::Decimal& d) {
    return d.rescaled(6).value;
}

}  // namespace reportstest
