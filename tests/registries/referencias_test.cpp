// Reference files: reading, the medicine guide, the raw-material inserts and the prescribers,
// on a real database.
#include "data/UDatacliente.h"
#include "registries/UReferencias.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace registries;
using testsupport::BancoTeste;

namespace {

// A line of MEDICAMENTOS.TXT with each text placed at its 1-based position.
QString linhaMedicamento(std::initializer_list<std::pair<int, QString>> campos, int tamanho = 511) {
    // Starts as tamanho spaces and overwrites each text at its position. The line grows only when
    // a text runs past the end. A 13-character registration at 499 ends at column 511 and needs no
    // growth.
    QString l(tamanho, u' ');
    for (const auto& [pos, texto] : campos) {
        if (pos - 1 + texto.size() > l.size()) l.resize(pos - 1 + texto.size(), u' ');
        l.replace(pos - 1, texto.size(), texto);
    }
    return l;
}

// Laboratory code right-justified in columns 11-16 (123 becomes "   123"), laboratory name at 17,
// product at 47, a fixed presentation at 92, bar code at 253 and registration at 499.
QString medicamento(int lab, const QString& nomeLab, const QString& produto, const QString& barras,
                    const QString& registro) {
    return linhaMedicamento({{11, QString::number(lab).rightJustified(6)},
                             {17, nomeLab},
                             {47, produto},
                             {92, QStringLiteral("10 MG COM CT X 30")},
                             {253, barras},
                             {499, registro}});
}

// The QFile closes when it goes out of scope, so the bytes are on disk when the helper returns.
void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Joins with CRLF by default and adds no ending after the last line; callers append one when they
// need it.
QByteArray latin1(const QStringList& linhas, const char* fim = "\r\n") {
    return linhas.join(QString::fromLatin1(fim)).toLatin1();
}

class Referencias : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
    }
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    int contar(const QString& s) { return dm->ConsultarValor(s).toInt(); }
    QString arquivo(const QString& nome) { return banco.arquivo(nome); }

    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
};

// Records each phase's text and maximum and counts steps. iniciar resets posicao, so posicao
// counts only the latest phase.
class Contador : public Andamento {
public:
    void iniciar(const QString& t, int m) override {
        textos << t;
        maximo = m;
        posicao = 0;
    }
    void avancar() override { ++posicao; }
    QStringList textos;
    int maximo = -1;
    int posicao = 0;
};

}  // namespace

// Without a byte order mark the bytes are read in the Brazilian code page; UTF-8, UTF-16LE and
// UTF-16BE marks override it. The expected strings show how each input must decode.
TEST(LeituraReferencia, CodePageOfBrazilUnlessAByteOrderMarkSaysOtherwise) {
    struct Caso {
        QByteArray bytes;
        QString texto;
    };
    // The UTF-16LE case takes 8 raw bytes, four 16-bit characters. The UTF-16BE case gives its
    // length, 6, because it has zero bytes, which would otherwise end the array at the first one.
    const Caso casos[] = {
        {QByteArray("Jo\xE3o \x93"
                    "A\x94 \x80"),
         QString::fromUtf8("João “A” €")},
        {QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("João “A”").toUtf8(), QString::fromUtf8("João “A”")},
        {QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"Ação"), 8),
         QString::fromUtf8("Ação")},
        {QByteArray("\xFE\xFF\x00\xC7\x00"
                    "A",
                    6),
         QString::fromUtf8("ÇA")},
    };
    for (const auto& c : casos) EXPECT_EQ(DecodificarReferencia(c.bytes), c.texto) << c.bytes.toHex().toStdString();
}

// CRLF, LF and CR all end a line. An empty line between two endings is kept, a final ending adds
// no empty entry, and empty input gives no lines.
TEST(LeituraReferencia, LinesEndInAnyWayAndTheLastMayLackItsEnd) {
    EXPECT_EQ(DividirLinhas("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(DividirLinhas("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(DividirLinhas(""), QStringList());
}

// The error raised for a file that cannot be read must name that file.
TEST(LeituraReferencia, AMissingFileIsNamedInTheMessage) {
    testsupport::TestDir dir;
    try {
        LerLinhasReferencia(dir.file("MEDICAMENTOS.TXT"));
        FAIL() << "a missing file must raise";
    } catch (const ErroReferencia& e) {
        EXPECT_TRUE(e.mensagem().contains("MEDICAMENTOS.TXT")) << e.mensagem().toStdString();
    }
}

// tomada needs both presence tests: columns 243-255 for the bar code and 489-498 for the
// registration. The fields are read from their own columns whatever those tests decide.
TEST(LinhaMedicamentoColunas, FixedColumnsAndPresenceTests) {
    struct Caso {
        const char* nome;
        QString linha;
        bool tomada;
        int laboratorio;
        QString barras;
        QString registro;
    };
    // replace(10, 6, ...) overwrites columns 11-16. A code such as " 12A  " reads as laboratory 0.
    const Caso casos[] = {
        {"whole line", medicamento(123, "LAB", "PRODUTO A", "7890000000017", "1000000000011"), true, 123,
         "7890000000017", "1000000000011"},
        // blank at 243-255: a bar code standing only at 256-265 does not count
        {"bar code only after the presence test",
         linhaMedicamento({{11, "     1"}, {256, "0000000017"}, {499, "1000000000011"}}), false, 1, "0000000017",
         "1000000000011"},
        {"text at 489-498 alone passes the registration presence test",
         linhaMedicamento({{11, "     1"}, {253, "7890000000017"}, {489, "X"}}), true, 1, "7890000000017", ""},
        {"laboratory code not a number",
         medicamento(0, "LAB", "P", "7890000000024", "1000000000028").replace(10, 6, " 12A  "), true, 0,
         "7890000000024", "1000000000028"},
        {"line ending before the registration", linhaMedicamento({{11, "     7"}, {253, "7890000000031"}}, 300), false,
         7, "7890000000031", ""},
        {"registration cut short by the line end",
         linhaMedicamento({{11, "     7"}, {253, "7890000000031"}, {499, "10000"}}, 503), true, 7, "7890000000031",
         "10000"},
    };
    for (const auto& c : casos) {
        const LinhaMedicamento m = LerLinhaMedicamento(c.linha);
        EXPECT_EQ(m.tomada, c.tomada) << c.nome;
        EXPECT_EQ(m.laboratorio, c.laboratorio) << c.nome;
        EXPECT_EQ(m.codigoBarras, c.barras) << c.nome;
        EXPECT_EQ(m.registroMS, c.registro) << c.nome;
    }
    // Laboratory name, product and presentation are trimmed of surrounding spaces.
    const LinhaMedicamento m = LerLinhaMedicamento(medicamento(5, " LAB X ", " NOME ", "1", "2"));
    EXPECT_EQ(m.nomeLaboratorio, "LAB X");
    EXPECT_EQ(m.produto, "NOME");
    EXPECT_EQ(m.apresentacao, "10 MG COM CT X 30");
}

// On its own database the import drops old laboratories and products and writes 3 of the 6 lines
// (A, B, E). Laboratories 10, 20 and 30 are created, even from skipped lines. Laboratory 10 keeps
// the first name seen.
TEST_F(Referencias, OwnDatabaseRebuildsLaboratoriesSkipsDuplicatesAndEmptiesProducts) {
    sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (999, 'ANTIGO')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'ANTIGO')");
    const QStringList linhas{
        medicamento(10, "PRIMEIRO NOME", "PRODUTO A", "7890000000017", "1000000000011"),
        medicamento(10, "SEGUNDO NOME", "PRODUTO B", "7890000000024", "1000000000028"),
        // same registration, another bar code: skipped, its laboratory still counts
        medicamento(20, "LAB VINTE", "PRODUTO C", "7890000000031", "1000000000011"),
        // same bar code, another registration: skipped
        medicamento(30, "LAB TRINTA", "PRODUTO D", "7890000000017", "1000000000035"),
        // laboratory not a number: reference row with laboratory 0, no laboratory created
        medicamento(0, "SEM CODIGO", "PRODUTO E", "7890000000048", "1000000000042").replace(10, 6, "ABC   "),
        // not taken: blank presence test; its laboratory is not created
        linhaMedicamento({{11, "    40"}, {17, "NAO TOMADA"}, {256, "0000000055"}, {499, "1000000000059"}}),
    };
    // A trailing CRLF is added, yet the progress still counts 6 steps; the final ending adds no
    // line, and skipped lines advance too.
    gravar(arquivo("MEDICAMENTOS.TXT"), latin1(linhas) + "\r\n");
    Contador c;
    const ResultadoGuia r = ImportarGuiaFarmacia(*dm, arquivo("MEDICAMENTOS.TXT"), &c);
    EXPECT_EQ(r.gravadas, 3);
    EXPECT_EQ(c.textos, QStringList{"Criando Tabela Auxiliar..."});
    EXPECT_EQ(c.maximo, linhas.size());
    EXPECT_EQ(c.posicao, linhas.size());

    // Ordered by bar code: ...017 (A), ...024 (B), ...048 (E).
    const auto guia = dm->Consultar(
        "SELECT CODIGODEBARRAS, REGISTROMS, PRODUTO, LABORATORIO FROM TABELAGUIADAFARMACIA ORDER BY CODIGODEBARRAS");
    ASSERT_EQ(guia.size(), 3u);
    EXPECT_EQ(guia[0].at(2).toString(), "PRODUTO A");
    EXPECT_EQ(guia[0].at(3).toInt(), 10);
    EXPECT_EQ(guia[1].at(2).toString(), "PRODUTO B");
    EXPECT_EQ(guia[2].at(2).toString(), "PRODUTO E");
    EXPECT_EQ(guia[2].at(3).toInt(), 0);

    const auto labs = dm->Consultar("SELECT CODIGO, NOME FROM LABORATORIOS ORDER BY CODIGO");
    ASSERT_EQ(labs.size(), 3u);
    EXPECT_EQ(labs[0].at(1).toString(), "PRIMEIRO NOME");
    EXPECT_EQ(labs[1].at(0).toInt(), 20);
    EXPECT_EQ(labs[2].at(0).toInt(), 30);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTOS"), 0);
}

// With MODULO set as shared, the import leaves the existing laboratories and products alone and
// stores guide rows with a NULL laboratory.
TEST_F(Referencias, SharedDatabaseKeepsLaboratoriesAndProductsAndStoresNoLaboratory) {
    sql("UPDATE PADRAO SET MODULO = 'DROVANTIS'");
    sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (999, 'DO ERP')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('P1', 'DO ERP')");
    gravar(arquivo("MEDICAMENTOS.TXT"),
           latin1({medicamento(10, "LAB", "PRODUTO A", "7890000000017", "1000000000011")}));
    ImportarGuiaFarmacia(*dm, arquivo("MEDICAMENTOS.TXT"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM TABELAGUIADAFARMACIA WHERE LABORATORIO IS NULL"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LABORATORIOS WHERE CODIGO = 999"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LABORATORIOS"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTOS"), 1);
}

TEST(VerificacaoInsumosComandos, OnlyPlainInsertsWithLiteralsAreAccepted) {
    const QString ok1 = "INSERT INTO INSUMOS (DCB, INSUMO, LISTA)";
    const QString ok2 = "VALUES ('1', 'D''ÁGUA', 'B1');";
    struct Caso {
        const char* nome;
        QStringList linhas;
        int linhaRecusada;
    };
    const Caso casos[] = {
        {"two-line inserts and blank lines",
         {ok1, ok2, "", "INSERT INTO PRINCIPIOSATIVOS", "VALUES ('P', '1', 'X', NULL)"},
         0},
        {"one-line statement as the last line",
         {ok1, ok2, "INSERT INTO INSUMOS VALUES ('2', 'B', 'C1', 1.5, '', 'C')"},
         0},
        {"a second statement on the second line", {ok1, "VALUES ('1', 'A', 'B1'); DELETE FROM INSUMOS"}, 1},
        {"a comment", {ok1, "VALUES ('1', 'A', 'B1') -- x"}, 1},
        {"a block comment", {"INSERT /* x */ INTO INSUMOS (DCB)", "VALUES ('1')"}, 1},
        {"another table", {ok1, ok2, "INSERT INTO FUNCIONARIOS (NOME, SENHA)", "VALUES ('X', 'Y')"}, 3},
        {"execute block", {"EXECUTE BLOCK AS BEGIN INSERT INTO INSUMOS (DCB) VALUES ('9'); END"}, 1},
        {"merely contains INSERT", {"UPDATE INSUMOS SET INSUMO = 'INSERT'", "WHERE DCB = '1'"}, 1},
        {"another statement on a line of its own", {ok1, ok2, "DELETE FROM INSUMOS;"}, 3},
        {"an expression instead of a literal", {ok1, "VALUES ((SELECT FIRST 1 NOME FROM FUNCIONARIOS), 'A', 'B1')"}, 1},
        {"a function call", {"INSERT INTO INSUMOS (DCB)", "VALUES (GEN_ID(GEN_PRODUTOS, 1))"}, 1},
        {"an unclosed literal", {ok1, "VALUES ('1, 'A', 'B1')"}, 1},
        {"columns and values differ", {ok1, "VALUES ('1', 'A')"}, 1},
        {"insert from select", {"INSERT INTO INSUMOS (DCB)", "SELECT CODIGO FROM PRODUTOS"}, 1},
        {"a parameter marker", {"INSERT INTO INSUMOS (DCB)", "VALUES (?)"}, 1},
        {"returning clause", {"INSERT INTO INSUMOS (DCB)", "VALUES ('1') RETURNING DCB"}, 1},
    };
    for (const auto& c : casos) {
        const VerificacaoInsumos v = VerificarInsumos(c.linhas);
        EXPECT_EQ(v.linhaRecusada, c.linhaRecusada) << c.nome;
        EXPECT_EQ(v.aceita(), c.linhaRecusada == 0) << c.nome;
        if (!v.aceita()) {
            EXPECT_TRUE(v.comandos.empty()) << c.nome;
        }
    }
    // A two-line insert is parsed into table, columns and literal values, with the doubled quote
    // in 'D''ÁGUA' reduced to one.
    const VerificacaoInsumos v = VerificarInsumos({ok1, ok2});
    ASSERT_EQ(v.comandos.size(), 1u);
    EXPECT_EQ(v.comandos[0].tabela, "INSUMOS");
    EXPECT_EQ(v.comandos[0].colunas, (QStringList{"DCB", "INSUMO", "LISTA"}));
    EXPECT_EQ(v.comandos[0].valores.at(1).toString(), QString::fromUtf8("D'ÁGUA"));
}

// Any refused line, or a row the database rejects, leaves INSUMOS empty, and the error names the
// file and the line. The good file comes last, so its rows remain for the checks after the loop.
TEST_F(Referencias, RawMaterialFileIsWrittenWholeOrNotAtAll) {
    const QStringList bom{"INSERT INTO INSUMOS (DCB, INSUMO, LISTA, FATORCORRECAO)",
                          "VALUES ('101', 'ALPRAZOLAM D''OESTE', 'B1', 1.25);",
                          "INSERT INTO INSUMOS (DCB, INSUMO, LISTA)", "VALUES ('102', 'CLONAZEPAM', NULL);"};
    struct Caso {
        const char* nome;
        QStringList linhas;
        int gravados;
        QString linhaNaMensagem;  // empty: accepted
    };
    const Caso casos[] = {
        {"refused statement after good ones",
         bom + QStringList{"INSERT INTO INSUMOS (DCB)", "VALUES ('103'); DROP TABLE X"}, 0, "linha 5"},
        {"duplicate key refused by the database",
         bom + QStringList{"INSERT INTO INSUMOS (DCB, INSUMO)", "VALUES ('101', 'X')"}, 0, "linha 5"},
        {"good file", bom, 2, {}},
    };
    for (const auto& c : casos) {
        // Emptied on every pass, so each case's count reflects only its own file.
        sql("DELETE FROM INSUMOS");
        gravar(arquivo("INSUMOS.TXT"), latin1(c.linhas));
        if (c.linhaNaMensagem.isEmpty()) {
            Contador a;
            EXPECT_EQ(ImportarInsumos(*dm, arquivo("INSUMOS.TXT"), &a), c.gravados) << c.nome;
            EXPECT_EQ(a.textos, QStringList{"Importando Princípios Ativos"});
            // One progress step per file line: 4 steps for the 4 lines of the good file.
            EXPECT_EQ(a.posicao, c.linhas.size());
        } else {
            try {
                ImportarInsumos(*dm, arquivo("INSUMOS.TXT"));
                ADD_FAILURE() << c.nome << ": the file must be refused";
            } catch (const ErroReferencia& e) {
                EXPECT_TRUE(e.mensagem().contains("INSUMOS.TXT")) << e.mensagem().toStdString();
                EXPECT_TRUE(e.mensagem().contains(c.linhaNaMensagem)) << e.mensagem().toStdString();
            }
        }
        EXPECT_EQ(contar("SELECT COUNT(*) FROM INSUMOS"), c.gravados) << c.nome;
    }
    const auto r = dm->Consultar("SELECT INSUMO, FATORCORRECAO FROM INSUMOS WHERE DCB = '101'");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].at(0).toString(), "ALPRAZOLAM D'OESTE");
    // 1.25 stored in FATORCORRECAO reads back as 125 at scale 2.
    EXPECT_EQ(fb::toDecimal(r[0].at(1), 2), (fb::Decimal{125, 2}));
}

TEST(LinhaPrescritorColunas, FixedColumns) {
    // The first 10 columns hold the right-aligned registration, then a 2-letter state, then the
    // name with its surrounding spaces trimmed.
    const LinhaPrescritor p = LerLinhaPrescritor(QStringLiteral("    123456SP   JOSÉ DA SILVA   "));
    EXPECT_EQ(p.registro, "123456");
    EXPECT_EQ(p.estado, "SP");
    EXPECT_EQ(p.nome, QString::fromUtf8("JOSÉ DA SILVA"));
    EXPECT_EQ(Estados().size(), 27);
    EXPECT_EQ(Estados().front(), "AC");
    EXPECT_EQ(Estados().back(), "TO");
}

TEST_F(Referencias, PrescribersOfTheChosenStatesAreInsertedAndRefusedLinesSkipped) {
    // A check constraint makes the database reject the "RECUSADO" row. That line is skipped
    // without stopping the rest.
    sql("ALTER TABLE PRESCRITORES ADD CONSTRAINT CK_TESTE_RECUSA CHECK (NOME <> 'RECUSADO')");
    const QStringList linhas{
        "       111SP   ANA",   "       222MG   BRUNO",  "       333SP   RECUSADO",
        "       444SP   CARLA", "       555RJ   DANIEL", "",
        "       666MG   EVA",
    };
    Contador a;
    // 4 inserted: ANA, BRUNO, CARLA and EVA. RJ is not among the chosen states, the blank line is
    // skipped and RECUSADO is rejected. Phases run MG then SP, not in the order the states were
    // passed.
    EXPECT_EQ(ImportarPrescritores(*dm, linhas, {"SP", "MG"}, &a), 4);
    EXPECT_EQ(a.textos, (QStringList{"Importando Prescritores de MG", "Importando Prescritores de SP"}));
    // Ordered by registration 111, 222, 444 and 666, so EVA is last. The council is always stored
    // as CRM here.
    const auto r = dm->Consultar("SELECT NOME, CONSELHO, ESTADO, REGISTRO FROM PRESCRITORES ORDER BY REGISTRO");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].at(0).toString(), "ANA");
    EXPECT_EQ(r[0].at(1).toString(), "CRM");
    EXPECT_EQ(r[0].at(2).toString(), "SP");
    EXPECT_EQ(r[0].at(3).toString(), "111");
    EXPECT_EQ(r[3].at(0).toString(), "EVA");
}

// CopiarReferenciasPadrao copies only the sample files missing from the folder and returns their
// names. The existing INSUMOS.TXT stays byte for byte, and a second call copies nothing.
TEST_F(Referencias, ShippedSamplesAreCopiedOnceAndImportWhole) {
    testsupport::TestDir dir;
    gravar(dir.file("INSUMOS.TXT"), "INSERT INTO INSUMOS (DCB)\r\nVALUES ('1')\r\n");
    const QStringList copiados = CopiarReferenciasPadrao(dir.path());
    EXPECT_EQ(copiados, (QStringList{"MEDICAMENTOS.TXT", "Prescritores.txt", "TABELA.TXT"}));
    QFile proprio(dir.file("INSUMOS.TXT"));
    ASSERT_TRUE(proprio.open(QIODevice::ReadOnly));
    EXPECT_EQ(proprio.readAll(), QByteArray("INSERT INTO INSUMOS (DCB)\r\nVALUES ('1')\r\n"));
    EXPECT_TRUE(CopiarReferenciasPadrao(dir.path()).isEmpty());

    const QStringList medicamentos = LerLinhasReferencia(dir.file("MEDICAMENTOS.TXT"));
    // Every line of the shipped medicines file is written, and at least one laboratory is created.
    const ResultadoGuia g = ImportarGuiaFarmacia(*dm, dir.file("MEDICAMENTOS.TXT"));
    EXPECT_EQ(g.gravadas, medicamentos.size());
    EXPECT_GT(g.laboratorios, 0);

    QFile::remove(dir.file("INSUMOS.TXT"));
    // With INSUMOS.TXT removed, the sample is copied again and imports with a positive count that
    // matches the table.
    CopiarReferenciasPadrao(dir.path());
    const int insumos = ImportarInsumos(*dm, dir.file("INSUMOS.TXT"));
    EXPECT_GT(insumos, 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INSUMOS"), insumos);

    const QStringList prescritores = LerLinhasReferencia(dir.file("Prescritores.txt"));
    // Across all 27 states every sample prescriber is inserted, and each name contains 'EXEMPLO'.
    EXPECT_EQ(ImportarPrescritores(*dm, prescritores, Estados()), prescritores.size());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRESCRITORES WHERE NOME CONTAINING 'EXEMPLO'"), prescritores.size());
}
