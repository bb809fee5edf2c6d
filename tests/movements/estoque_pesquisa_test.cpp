// The stock search of the prescription, loss and transfer screens answers from rows kept in
// memory: the same rows, in the same order, as the database's own CONTAINING, STARTING WITH and
// ORDER BY on the same data, and never a stock the database no longer has.
#include "common/Texto.h"
#include "data/PesquisaMemoria.h"
#include "data/UDatacliente.h"
#include "movements/UEstoqueLotes.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <memory>

using namespace movements;

namespace {

QString latin1(const char* s) {
    return QString::fromLatin1(s);
}

// The database's answer to the same search: the query the screens ran before their rows were kept
// in memory.
QString consultaBanco(OrigemEstoque origem, const QString& tipo) {
    // Saidas differs from the other two origins in one way here: it trims the DCB and text columns
    // before they are padded, matched or shown.
    const bool saidas = origem == OrigemEstoque::Saidas;
    // Kind "I" searches input stock. Every other kind searches products, through the
    // transformation table or the controlled table.
    if (tipo == "I") {
        const QString dcb = saidas ? "TRIM(I.DCB)" : "I.DCB";
        // Codes shorter than five characters are left-padded with zeros. "12" becomes "00012",
        // while "123456" and "00999" stay as they are. Untrimmed, " 77" has length 3 and pads to
        // "00 77". Trimmed first, as in Saidas, it becomes "00077".
        const QString pad = QString("CASE WHEN CHAR_LENGTH(%1) >= 5 THEN %1 ELSE LPAD(%1, 5, '0') END").arg(dcb);
        // Only rows with nonzero quantity qualify, ordered by name and then batch. CONTAINING is
        // case-insensitive, while STARTING WITH is case-sensitive. Outside Saidas, the raw DCB may
        // also match by prefix, so " 77" is found by " 77".
        return QString(
                   "SELECT I.DCB, %1, I.INSUMO, CAST(NULL AS VARCHAR(40)), E.LOTE "
                   "FROM INSUMOS I JOIN ESTOQUEINSUMO E ON E.CODIGOINSUMO = I.DCB WHERE E.QUANTIDADE <> 0 "
                   "AND ((%1) STARTING WITH :T%2 OR I.INSUMO CONTAINING :T OR E.LOTE CONTAINING :T) "
                   "ORDER BY 3, 5")
            .arg(pad, saidas ? "" : " OR I.DCB STARTING WITH :T");
    }
    // Only transformed products in Saidas take the registration and the bare name from the
    // product. Every other case uses the stock row's registration and "product presentation".
    const bool produto = saidas && tipo == "T";
    // Any kind other than "T" reads ESTOQUEANVISA, so "M" and unknown kinds share that table.
    const QString estoque = tipo == "T" ? "ESTOQUETRANSFORMACAO" : "ESTOQUEANVISA";
    const QString registro = produto ? "P.REGMS" : "E.REGISTROMS";
    // COALESCE keeps a missing product or presentation from nulling the whole name. TRIM drops the
    // separating space left behind, so P3, which has no product, shows only its presentation.
    const QString nome = produto ? "P.PRODUTO" : "TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, ''))";
    // The LEFT JOIN keeps products whose laboratory is absent (lab 0 stored as NULL, or 99 with no
    // such row), leaving the laboratory column NULL. Matches are by name, code prefix,
    // registration prefix or batch.
    return QString(
               "SELECT P.CODIGO, COALESCE(%1, ''), %2, L.NOME, E.LOTE FROM PRODUTOS P JOIN %3 E "
               "ON E.CODIGOPRODUTO = P.CODIGO LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
               "WHERE E.QUANTIDADE <> 0 AND (%2 CONTAINING :T OR E.CODIGOPRODUTO STARTING WITH :T "
               "OR %1 STARTING WITH :T OR E.LOTE CONTAINING :T) ORDER BY 3, 5")
        .arg(registro, nome, estoque);
}

// Each test gets fresh fixture rows and its own connection, and compares the in-memory search
// against the equivalent SQL run on that connection.
class PesquisaEstoqueBanco : public ::testing::Test {
protected:
    void SetUp() override {
        dm = conectar();
        // Names with accents in both cases, apostrophes, no product or no presentation, a missing
        // laboratory, a lower-case code, names that differ only past their end, Latin-1 letters
        // the database does not upper-case, batches with lower case and a trailing space.
        exec("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LAB UM')");
        // The doubled quote is SQL escaping for an apostrophe. The trailing space survives only
        // outside Saidas, whose rows are trimmed by doBanco.
        exec("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (2, 'LAB D''OURO ')");
        // A null pointer in any text field, or lab 0, is inserted as SQL NULL rather than as text.
        struct P {
            const char* codigo;
            const char* produto;
            const char* apresentacao;
            int lab;
            const char* registro;
        };
        // The two "AB" products differ only in a trailing "!". The two "abc" codes differ in case,
        // so the case-sensitive code prefix finds one or the other.
        const P produtos[] = {
            {"P1",
             "\xe1"
             "cido valpr\xf3ico",
             "250 mg", 1, "1000000000001"},
            {"P2",
             "\xc1"
             "CIDO F\xd3LICO",
             nullptr, 0, "1000000000002"},
            {"P3", nullptr, "SOLU\xc7\xc3O ORAL", 2, "1000000000003"},
            {"P4", "D'\xc1GUA", "CX", 99, "1000000000004"},
            {"abc123", "AB", nullptr, 1, "2000000000005"},
            {"ABC124", "AB!", nullptr, 1, "2000000000006"},
            {"P7", "\xff\xb5 TESTE \xdf", "1", 2, "3000000000007"},
            {"P8", "ZETA", "", 1, nullptr},
        };
        // Values are bound as parameters, so apostrophes and Latin-1 bytes need no SQL escaping.
        for (const P& p : produtos) {
            dm->Executar(
                "INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO, REGMS) "
                "VALUES (:C, :N, :A, :L, :R)",
                {{"C", latin1(p.codigo)},
                 {"N", p.produto ? QVariant(latin1(p.produto)) : QVariant()},
                 {"A", p.apresentacao ? QVariant(latin1(p.apresentacao)) : QVariant()},
                 {"L", p.lab ? QVariant(p.lab) : QVariant()},
                 {"R", p.registro ? QVariant(latin1(p.registro)) : QVariant()}});
        }
        struct E {
            const char* codigo;
            const char* registro;
            const char* lote;
            const char* quantidade;
        };
        // P1 holds the same batch under two registrations. P8's "VAZIO" row has quantity 0 and
        // stays hidden until a test refills it.
        const E estoque[] = {
            {"P1", "1000000000001", "L1", "5"},     {"P1", "1000000000001", "l2a", "3"},
            {"P1", "1000000000009", "L1", "1"},     {"P2", "1000000000002", "LOTE ", "2"},
            {"P3", "1000000000003", "X-9", "4"},    {"P4", "1000000000004", "A'B", "1"},
            {"abc123", "2000000000005", "Z1", "1"}, {"ABC124", "2000000000006", "Z1", "1"},
            {"P7", "3000000000007", "\xe9L", "7"},  {"P8", "4000000000008", "K", "2"},
            {"P8", "4000000000008", "VAZIO", "0"},
        };
        // Every stock row is written to both the controlled and the transformation table, so the
        // kinds can be told apart only by their batches.
        for (const E& e : estoque) {
            for (const char* tabela : {"ESTOQUEANVISA", "ESTOQUETRANSFORMACAO"}) {
                // In the transformation table the batch gains "T" plus the registration's last
                // digit. P8's "K" becomes "KT8", and P2's "LOTE " becomes "LOTE T2", losing its
                // trailing space in the middle.
                dm->Executar(
                    QString("INSERT INTO %1 (CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
                            "VALUES (:C, :R, :L, :Q)")
                        .arg(tabela),
                    {{"C", latin1(e.codigo)},
                     {"R", latin1(e.registro)},
                     {"L", latin1(e.lote) +
                               (QString(tabela) == "ESTOQUETRANSFORMACAO" ? "T" + latin1(e.registro).right(1) : "")},
                     {"Q", latin1(e.quantidade)}});
            }
        }
        // Reused for the input batches, where the second field holds the batch instead of the
        // name.
        struct I {
            const char* dcb;
            const char* nome;
        };
        // " 77" has a leading space and no name, which tests both DCB padding rules. "00999" is
        // already five characters long and is never padded.
        const I insumos[] = {{"12", "\xc9TER"}, {"123456", "\xe9ter et\xedlico"}, {" 77", nullptr}, {"00999", "CAF'E"}};
        for (const I& i : insumos) {
            dm->Executar("INSERT INTO INSUMOS (DCB, INSUMO, FATORCORRECAO) VALUES (:D, :N, 1)",
                         {{"D", latin1(i.dcb)}, {"N", i.nome ? QVariant(latin1(i.nome)) : QVariant()}});
        }
        // Every input batch gets quantity 1.5, which is nonzero, so all of them are searchable.
        const I lotesInsumo[] = {{"12", "LI"}, {"12", "li2"}, {"123456", "LI"}, {" 77", "N1"}, {"00999", "C9"}};
        for (const I& l : lotesInsumo) {
            dm->Executar("INSERT INTO ESTOQUEINSUMO (CODIGOINSUMO, LOTE, QUANTIDADE) VALUES (:D, :L, 1.5)",
                         {{"D", latin1(l.dcb)}, {"L", latin1(l.nome)}});
        }
    }

    // Opens a further connection on the same test database, marked as a session. The second test
    // uses this to commit changes from outside.
    std::unique_ptr<data::TDatacliente> conectar() {
        auto d = std::make_unique<data::TDatacliente>(banco.pasta());
        d->CarregarParametrosConexao("SYSDBA", "masterkey");
        d->Conectar();
        d->DefinirMarcadorSessao();
        return d;
    }
    // For literal SQL written in UTF-8 source text; parameterised inserts go through Executar
    // directly.
    void exec(const char* sql) { dm->Executar(QString::fromUtf8(sql)); }

    // code|registration|name|laboratory|batch of each row, as the screen shows it.
    static QString descrever(const LinhaEstoque& l) {
        return QStringList{l.codigo, l.registro, l.nome, l.laboratorio, l.lote}.join('|');
    }
    // Applies the screen's own text rules before querying. The text is trimmed, and outside Saidas
    // it is cut to 60 characters, so the 61-character `longo` becomes 59 'A's and a 'B'.
    QStringList doBanco(OrigemEstoque origem, const QString& tipo, QString texto) {
        texto = texto.trimmed();
        if (origem != OrigemEstoque::Saidas) texto = texto.left(60);
        const bool saidas = origem == OrigemEstoque::Saidas;
        QStringList r;
        for (const fb::Row& l : dm->Consultar(consultaBanco(origem, tipo), {{"T", texto}})) {
            // Saidas trims every column read through t. The batch column is never trimmed, so
            // "LOTE " keeps its space in every origin.
            auto t = [&](int i) { return saidas ? l.at(i).toString().trimmed() : l.at(i).toString(); };
            // Outside Saidas, product registrations pass through ExtraiNumero; input rows keep the
            // padded DCB text.
            const QString registro = saidas || tipo == "I" ? t(1) : ExtraiNumero(l.at(1).toString());
            r << QStringList{t(0), registro, t(2), t(3), l.at(4).toString()}.join('|');
        }
        return r;
    }
    // Calls ler with 3 until it returns false, collecting every row into v. The rows are then
    // formatted like doBanco's, so the two lists compare element by element.
    static QStringList daMemoria(PesquisaEstoque& p, data::TDatacliente& d, const QString& tipo, const QString& texto) {
        std::vector<LinhaEstoque> v;
        const auto leitor = p.abrir(d, tipo, texto);
        while (leitor->ler(3, v)) {
        }
        QStringList r;
        for (const LinhaEstoque& l : v) r << descrever(l);
        return r;
    }

    // Declared before dm, so the database exists before the connection opens and is destroyed only
    // after the connection is released.
    testsupport::BancoTeste banco;
    std::unique_ptr<data::TDatacliente> dm;
};

TEST_F(PesquisaEstoqueBanco, SameRowsAndOrderAsTheDatabase) {
    // 61 characters, one past the 60 kept outside Saidas. Cutting it changes which prefix is
    // searched.
    const QString longo = QString(59, 'A') + "BC";
    // Mixed case, accented and apostrophe texts, registration and code prefixes, zero-padded DCBs,
    // surrounding spaces and a text that matches nothing. Each one exercises a rule of
    // consultaBanco.
    const char* const textos[] = {"a",
                                  "\xc1",
                                  "\xe1",
                                  "\xe1"
                                  "cido",
                                  " \xc1"
                                  "CIDO F ",
                                  "D'\xc1",
                                  "d'\xe1gua",
                                  "'",
                                  "L",
                                  "l2",
                                  "LOTE",
                                  "ote",
                                  "1000000000",
                                  "1000000000005",
                                  "abc",
                                  "ABC",
                                  "P",
                                  "p",
                                  "x-9",
                                  "\xff",
                                  "\xb5",
                                  "\xdf",
                                  "\xc9",
                                  "\xe9ter",
                                  "sOLU\xe7\xe3o",
                                  "00",
                                  "0001",
                                  "12",
                                  "00 7",
                                  " 77",
                                  "lab",
                                  "ZETA",
                                  "K",
                                  "VAZIO",
                                  "T",
                                  "zzz"};
    QStringList casos;
    for (const char* t : textos) casos << latin1(t);
    // The empty text matches every row with nonzero quantity, since CONTAINING '' is true.
    casos << longo << "";
    for (const OrigemEstoque origem : {OrigemEstoque::Saidas, OrigemEstoque::Perdas, OrigemEstoque::Transferencias}) {
        // One search object per origin is reused for every kind and text. Its kept rows must
        // therefore answer later searches exactly as a fresh query would.
        PesquisaEstoque p(origem);
        for (const QString tipo : {"M", "T", "I"}) {
            // Transfers have no transformed-product search; the test at the end checks it returns
            // nothing.
            if (origem == OrigemEstoque::Transferencias && tipo == "T") continue;
            for (const QString& texto : casos) {
                SCOPED_TRACE(
                    (QString("origin %1, kind %2, text '%3'").arg(int(origem)).arg(tipo, texto)).toStdString());
                const QStringList esperado = doBanco(origem, tipo, texto);
                EXPECT_EQ(daMemoria(p, *dm, tipo, texto), esperado);
                if (texto.isEmpty()) {
                    // Guards against a comparison of two empty lists passing without proving
                    // anything.
                    EXPECT_GE(esperado.size(), 5) << "the fixture lists its rows";
                }
            }
        }
    }
    // The kinds are kept apart, and transfers offer no transformed product.
    EXPECT_TRUE(PesquisarEstoque(*dm, OrigemEstoque::Transferencias, "T", "").empty());
    // A character the database cannot hold matches nothing (the database would refuse the text).
    EXPECT_TRUE(PesquisarEstoque(*dm, OrigemEstoque::Perdas, "M", QString::fromUtf8("\xe2\x82\xac")).empty());
}

TEST_F(PesquisaEstoqueBanco, ReadsAgainWhatAnotherTransactionChanged) {
    PesquisaEstoque p(OrigemEstoque::Perdas);
    // "VAZIO" is hidden by its zero quantity, so only batch K shows.
    ASSERT_EQ(daMemoria(p, *dm, "M", "ZETA"), QStringList{"P8|4000000000008|ZETA|LAB UM|K"});

    // Changes committed by another connection: a name, a laboratory, a stock row added, one emptied.
    auto outro = conectar();
    outro->Executar("UPDATE PRODUTOS SET PRODUTO = 'ZETA NOVO' WHERE CODIGO = 'P8'");
    // The same search object reports the new name, so a committed change to a product is read
    // again.
    EXPECT_EQ(daMemoria(p, *dm, "M", "ZETA"), QStringList{"P8|4000000000008|ZETA NOVO|LAB UM|K"});
    outro->Executar("UPDATE LABORATORIOS SET NOME = 'LAB NOVO' WHERE CODIGO = 1");
    // Emptying K and filling VAZIO swaps which batch of P8 is listed.
    outro->Executar("UPDATE ESTOQUEANVISA SET QUANTIDADE = 0 WHERE CODIGOPRODUTO = 'P8' AND LOTE = 'K'");
    outro->Executar("UPDATE ESTOQUEANVISA SET QUANTIDADE = 3 WHERE CODIGOPRODUTO = 'P8' AND LOTE = 'VAZIO'");
    EXPECT_EQ(daMemoria(p, *dm, "M", "ZETA"), QStringList{"P8|4000000000008|ZETA NOVO|LAB NOVO|VAZIO"});
    const auto linhas = PesquisarEstoque(*dm, OrigemEstoque::Perdas, "M", "VAZIO");
    ASSERT_EQ(linhas.size(), 1u);
    // The quantity is reported as text with six decimals.
    EXPECT_EQ(linhas[0].quantidade.toString(), "3.000000");

    // A transaction that started before a later, committed one and commits after the rows were read:
    // its change carries an older transaction number than the rows already there.
    fb::Transaction antiga(outro->IBVordane());
    fb::Statement nome(antiga, "UPDATE PRODUTOS SET PRODUTO = 'TARDE' WHERE CODIGO = 'P8'");
    nome.execute();
    dm->Executar("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P9', 'NOVO')");
    // The uncommitted rename is not visible yet, so ZETA is still listed once.
    EXPECT_EQ(daMemoria(p, *dm, "M", "ZETA").size(), 1);
    antiga.commit();
    // Once committed, the older transaction's rename replaces ZETA, even though a newer commit was
    // already read.
    EXPECT_TRUE(daMemoria(p, *dm, "M", "ZETA").isEmpty());
    EXPECT_EQ(daMemoria(p, *dm, "M", "TARDE"), QStringList{"P8|4000000000008|TARDE|LAB NOVO|VAZIO"});
    // A search of another screen or kind is unaffected by this one's rows.
    EXPECT_EQ(daMemoria(p, *dm, "T", "TARDE"), QStringList{"P8|4000000000008|TARDE|LAB NOVO|KT8"});
}

TEST(PesquisaMemoria, DatabaseTextRules) {
    // Lower-case bytes e0 and fe map to c0 and de, and ASCII letters are upper-cased. Bytes f7,
    // ff, b5 and df are left as they are.
    EXPECT_EQ(data::MaiusculasBanco(latin1("a\xe0\xfe\xf7\xff\xb5\xdfz")), latin1("A\xc0\xde\xf7\xff\xb5\xdfZ"));
    struct Caso {
        const char* a;
        const char* b;
        int sinal;
    };
    // Trailing spaces do not count, so "AB" equals "AB " and "" equals " ". The tab in "AB\t"
    // sorts below the space that "AB" is padded with. Case counts: "a" sorts after "B". Bytes
    // above 0x7f sort after "z".
    for (const Caso& c : {Caso{"AB", "AB ", 0}, Caso{"AB", "AB!", -1}, Caso{"AB\t", "AB", -1}, Caso{"", " ", 0},
                          Caso{"B", "AB", 1}, Caso{"a", "B", 1}, Caso{"\xe9", "z", 1}}) {
        const int r = data::CompararComoBanco(latin1(c.a), latin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " / " << c.b;
        const int inverso = data::CompararComoBanco(latin1(c.b), latin1(c.a));
        EXPECT_EQ((inverso > 0) - (inverso < 0), -c.sinal) << c.b << " / " << c.a;
    }
}

}  // namespace
