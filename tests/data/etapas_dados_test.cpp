// The data work of the upgrade steps, on databases of the versions before each step.
#include "banco_versao.h"
#include "data/Esquema.h"
#include "data/UAtualizaBanco.h"
#include "data/UVerificaEstoque.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTime>
#include <gtest/gtest.h>

using dbtest::BancoVersao;
using dbtest::linhas;
using dbtest::sql;
using dbtest::valor;

namespace {

// One opened progress window: the title, text and maximum passed to criarProgresso.
struct Janela {
    QString titulo;
    QString texto;
    int maximo;
};

// Records the progress and wait windows the runner opens.
struct Janelas {
    // Windows in the order the runner opens them. avancos counts avancar calls on all of them
    // together.
    std::vector<Janela> abertas;
    int avancos = 0;

    // Each progress object bumps the shared counter through a raw pointer into Janelas, so Janelas
    // must outlive any progress object the runner still holds.
    class Progresso : public data::ProgressoAtualizacao {
    public:
        explicit Progresso(int* avancos) : avancos_(avancos) {}
        void avancar() override { ++*avancos_; }

    private:
        int* avancos_;
    };

    // Replaces the runner's window factory so every window opened is recorded. The lambda captures
    // this, so the same lifetime rule applies.
    void instalar(data::OpcoesAtualizacao& op) {
        op.criarProgresso = [this](const QString& titulo, const QString& texto, int maximo) {
            abertas.push_back({titulo, texto, maximo});
            return std::make_unique<Progresso>(&avancos);
        };
    }
};

// Runs the upgrade up to step ultima, recording windows only when janelas is given.
data::ResultadoAtualizacao atualizar(data::TDatacliente& dm, int ultima, Janelas* janelas = nullptr) {
    data::OpcoesAtualizacao op;
    op.ultimaEtapa = ultima;
    if (janelas) janelas->instalar(op);
    return dbtest::atualizarComDialogos(dm, op);
}

// ------------------------------------------------------------------ step 3

QByteArray linhaTabela(const QString& codigo, const QString& nome, const QString& apresentacao) {
    // Builds one fixed-width line of the table file: the code padded to 9, 37 filler characters,
    // name and presentation padded to 45 each, then CRLF. leftJustified pads without cutting, and
    // Latin-1 keeps each accented letter to one byte.
    QString l = codigo.leftJustified(9, ' ') + QString(37, QLatin1Char('x'));
    l += nome.leftJustified(45, ' ') + apresentacao.leftJustified(45, ' ');
    return l.toLatin1() + "\r\n";
}

// Builds a version-2 database so step 3 runs next. It holds suppliers with a punctuated, a
// digits-only and a null CGC; products whose names the table splits, one with an apostrophe and
// one absent from the table; and a table line with no product.
class Etapa3 : public ::testing::Test {
protected:
    void SetUp() override {
        dm = banco.conectar();
        auto& att = dm->IBVordane();
        sql(att, "INSERT INTO FORNECEDORES (CODIGO, CGC) VALUES (1, '12.345.678/0001-95')");
        sql(att, "INSERT INTO FORNECEDORES (CODIGO, CGC) VALUES (2, '98765432000110')");
        sql(att, "INSERT INTO FORNECEDORES (CODIGO, CGC) VALUES (3, NULL)");
        sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('000000123', 'RIVOTRIL 2MG 30 COMP')");
        // The doubled quote is the SQL escape for the apostrophe.
        sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('000000456', 'JOANA D''ARC 10MG')");
        sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO) VALUES ('000000789', 'FORA DA TABELA')");
        QFile f(banco.arquivo("tabela.txt"));  // found without regard to letter case
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhaTabela("000000123", "RIVOTRIL", "2MG C/ 30 COMPRIMIDOS"));
        f.write(linhaTabela("000000456", "JOANA D'ARC AÇÚCAR", "10MG"));
        // This code has no product in the database.
        f.write(linhaTabela("000000999", "SEM PRODUTO", "X"));
    }
    // Reads one column of a product by its code, binding the code as a parameter.
    QString produto(const QString& codigo, const QString& coluna) {
        return valor(dm->IBVordane(), QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODIGO = :C").arg(coluna),
                     {{"C", codigo}})
            .toString();
    }

    // Declared before dm, so the connection is destroyed before the database.
    BancoVersao banco{2};
    std::unique_ptr<data::TDatacliente> dm;
};

TEST_F(Etapa3, SuppliersKeepOnlyDigitsAndYesSplitsNameAndPresentationFromTheTable) {
    ScriptedDialogs dialogs;
    dialogs.answerQuestion(true);
    Janelas janelas;
    // Runs step 3 with the split question answered Yes and the windows recorded.
    const auto r = atualizar(*dm, 3, &janelas);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    // Exactly one question is asked: the one about splitting names.
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Question),
              QStringList{QString::fromUtf8(data::mensagens::PerguntaSepararNomes)});
    auto& att = dm->IBVordane();
    // Punctuation is stripped from the CGC. A digits-only CGC is unchanged, and NULL stays NULL.
    EXPECT_EQ(valor(att, "SELECT CGC FROM FORNECEDORES WHERE CODIGO = 1").toString(), "12345678000195");
    EXPECT_EQ(valor(att, "SELECT CGC FROM FORNECEDORES WHERE CODIGO = 2").toString(), "98765432000110");
    EXPECT_TRUE(valor(att, "SELECT CGC FROM FORNECEDORES WHERE CODIGO = 3").isNull());

    // Name and presentation come from the table line with the same code, and accents read from the
    // Latin-1 file arrive intact.
    EXPECT_EQ(produto("000000123", "PRODUTO"), "RIVOTRIL");
    EXPECT_EQ(produto("000000123", "APRESENTACAO"), "2MG C/ 30 COMPRIMIDOS");
    EXPECT_EQ(produto("000000456", "PRODUTO"), QString::fromUtf8("JOANA D'ARC AÇÚCAR"));
    EXPECT_EQ(produto("000000456", "APRESENTACAO"), "10MG");
    // A product absent from the table keeps its name.
    EXPECT_EQ(produto("000000789", "PRODUTO"), "FORA DA TABELA");

    // A single processing window is opened for the whole step.
    ASSERT_EQ(janelas.abertas.size(), 1u);
    EXPECT_EQ(janelas.abertas[0].titulo, "Aguarde o Processamento...");
    EXPECT_EQ(janelas.abertas[0].texto, "Atualizando a estrutura...");
    EXPECT_EQ(janelas.abertas[0].maximo, 15004);
    EXPECT_EQ(janelas.avancos, 3);  // one per line of the file
}

// Answering No skips the split and opens no window. The supplier cleaning still runs and the
// version still reaches 3.
TEST_F(Etapa3, NoLeavesTheNamesAsTheyWere) {
    ScriptedDialogs dialogs;
    dialogs.answerQuestion(false);
    Janelas janelas;
    const auto r = atualizar(*dm, 3, &janelas);
    ASSERT_FALSE(r.falhou);
    EXPECT_EQ(r.versao, 3);
    EXPECT_EQ(produto("000000123", "PRODUTO"), "RIVOTRIL 2MG 30 COMP");
    EXPECT_TRUE(produto("000000123", "APRESENTACAO").isEmpty());
    EXPECT_TRUE(janelas.abertas.empty());
    EXPECT_EQ(valor(dm->IBVordane(), "SELECT CGC FROM FORNECEDORES WHERE CODIGO = 1").toString(), "12345678000195");
}

// ------------------------------------------------------------------ step 9

struct CasoCorte {
    // inventario means a recorded inventory exists, ultimoArquivo that PADRAO holds a last-file
    // date, and haCorte whether the step is expected to find a cut-off and flag movements.
    const char* nome;
    bool inventario;
    bool ultimoArquivo;
    bool pendente;  // a file not yet accepted, whose period ends at the cut-off
    bool haCorte;
};

void PrintTo(const CasoCorte& c, std::ostream* os) {
    *os << c.nome;
}

class CorteEtapa9 : public ::testing::TestWithParam<CasoCorte> {};

// Every case places its movements around d, so the same expectations hold whenever a cut-off is
// found at d.
TEST_P(CorteEtapa9, MovementsAroundTheCutOffAreFlaggedAndMovedPastIt) {
    const CasoCorte c = GetParam();
    BancoVersao banco(8);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    const QDate t = dbtest::hoje(att);
    const QDate d = t.addDays(-30);  // the cut-off every case is built around

    // With a last-file date, the inventory is 10 days older than d, so d is not the inventory date
    // in those cases. With the inventory alone, it is d itself.
    if (c.inventario)
        sql(att, "INSERT INTO GRAVACAOINVENTARIO (DATA, HORA, USUARIO) VALUES (:D, '08:00', 'X')",
            {{"D", c.ultimoArquivo ? d.addDays(-10) : d}});
    // When a pending file exists, the last-file date is d + 5, so in that case d has to come from
    // the pending file that ends there. Without a last file the column is NULL.
    sql(att, "INSERT INTO PADRAO (CODIGO, DATAULTIMOARQUIVOANVISA) VALUES (1, :D)",
        {{"D", c.ultimoArquivo ? QVariant(c.pendente ? d.addDays(5) : d) : QVariant()}});
    // an accepted file (always removed when both dates are set) and the pending ones
    sql(att, "INSERT INTO VALIDACAOANVISA (DATA, HORA, FINALPERIODO, ACEITO) VALUES (:A, '09:00', :F, 'SIM')",
        {{"A", d.addDays(1)}, {"F", d.addDays(4)}});
    // Two pending files on the same day: the 10:00 one ends at d and the 11:00 one at d + 3.
    if (c.pendente) {
        sql(att, "INSERT INTO VALIDACAOANVISA (DATA, HORA, FINALPERIODO) VALUES (:A, '11:00', :F)",
            {{"A", d.addDays(2)}, {"F", d.addDays(3)}});
        sql(att, "INSERT INTO VALIDACAOANVISA (DATA, HORA, FINALPERIODO) VALUES (:A, '10:00', :F)",
            {{"A", d.addDays(2)}, {"F", d}});
    }
    // entries: one old, one registered later with dates before the cut-off
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, DATANOTA, DATARECEBIMENTO, DATAOCORRENCIA) VALUES (1, :A, :A, :B)",
        {{"A", d.addDays(-3)}, {"B", d.addDays(-1)}});
    // Entry 2 dates its note 3 days before d, but was received and occurred at d + 2.
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, DATANOTA, DATARECEBIMENTO, DATAOCORRENCIA) VALUES (2, :A, :B, :C)",
        {{"A", d.addDays(-3)}, {"B", d.addDays(2)}, {"C", d.addDays(2)}});
    // sales: one old, one later whose prescription is 40 days older than the sale
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL, DATAOCORRENCIA, DATAPRESCRICAO) VALUES (1, :A, :A)",
        {{"A", d}});
    // The prescription is 40 days older than the sale at d + 3.
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL, DATAOCORRENCIA, DATAPRESCRICAO) VALUES (2, :A, :P)",
        {{"A", d.addDays(3)}, {"P", d.addDays(3 - 40)}});
    // Each sale has one medicine item, which is where the flag is expected.
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO) VALUES (1, 'M', 'P')");
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO) VALUES (2, 'M', 'P')");
    // The loss is dated d - 5 but occurred at d + 1.
    sql(att, "INSERT INTO ITENSPERDA (SEQUENCIAL, DATAPERDA, DATAOCORRENCIA) VALUES (1, :A, :B)",
        {{"A", d.addDays(-5)}, {"B", d.addDays(1)}});
    // The transfer is dated d - 1 and occurred on d itself.
    sql(att, "INSERT INTO TRANSFERENCIAANVISA (SEQUENCIAL, DATATRANSFERENCIA, DATAOCORRENCIA) VALUES (1, :A, :B)",
        {{"A", d.addDays(-1)}, {"B", d}});

    ScriptedDialogs dialogs;
    // Runs the steps up to 9; no question is scripted.
    const auto r = atualizar(*dm, 9);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(r.versao, 9);

    const auto um = [&](const QString& s) { return valor(att, s); };
    const int aceitos = um("SELECT COUNT(*) FROM VALIDACAOANVISA WHERE ACEITO IS NOT NULL").toInt();
    // Only the accepted file carries ACEITO.
    EXPECT_EQ(aceitos, c.inventario && c.ultimoArquivo ? 0 : 1);
    // Without a cut-off nothing is flagged, entry 2 keeps its note date, and the sales get no
    // DATAVENDA.
    if (!c.haCorte) {
        EXPECT_EQ(um("SELECT COUNT(*) FROM ENTRADACONTROLADOS WHERE ENVIOFORMATOANTIGO IS NOT NULL").toInt(), 0);
        EXPECT_EQ(um("SELECT DATANOTA FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 2").toDate(), d.addDays(-3));
        EXPECT_TRUE(um("SELECT DATAVENDA FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 2").isNull());
        return;
    }
    // In these cases, a movement occurring after d is flagged N, and any of its dates before d
    // moves to d1, the day after. A movement occurring on or before d is flagged Y and left alone.
    const QDate d1 = d.addDays(1);
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 1").toString(), "Y");
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 2").toString(), "N");
    EXPECT_EQ(um("SELECT DATANOTA FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 1").toDate(), d.addDays(-3));
    EXPECT_EQ(um("SELECT DATANOTA FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 2").toDate(), d1);
    EXPECT_EQ(um("SELECT DATARECEBIMENTO FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = 2").toDate(), d1);
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM ITENSSAIDACONTROLADOS WHERE SEQUENCIALSAIDA = 1").toString(), "Y");
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM ITENSSAIDACONTROLADOS WHERE SEQUENCIALSAIDA = 2").toString(), "N");
    // DATAVENDA is filled from each sale's occurrence date.
    EXPECT_EQ(um("SELECT DATAVENDA FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 1").toDate(), d);
    EXPECT_EQ(um("SELECT DATAVENDA FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 2").toDate(), d.addDays(3));
    // The 40-day-old prescription is brought to 30 days before the sale, d + 3 - 30. The same-day
    // prescription is unchanged.
    EXPECT_EQ(um("SELECT DATAPRESCRICAO FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 2").toDate(), d.addDays(3 - 30));
    EXPECT_EQ(um("SELECT DATAPRESCRICAO FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 1").toDate(), d);
    // The loss, occurring at d + 1, is flagged N, and its date d - 5 moves to d1.
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM ITENSPERDA").toString(), "N");
    EXPECT_EQ(um("SELECT DATAPERDA FROM ITENSPERDA").toDate(), d1);
    // The transfer occurred on d, so it is flagged Y and keeps its date d - 1.
    EXPECT_EQ(um("SELECT ENVIOFORMATOANTIGO FROM TRANSFERENCIAANVISA").toString(), "Y");
    EXPECT_EQ(um("SELECT DATATRANSFERENCIA FROM TRANSFERENCIAANVISA").toDate(), d.addDays(-1));
}

// Only the case without an inventory finds no cut-off, even though it has a last-file date.
INSTANTIATE_TEST_SUITE_P(Casos, CorteEtapa9,
                         ::testing::Values(CasoCorte{"PendingFile", true, true, true, true},
                                           CasoCorte{"LastFileDate", true, true, false, true},
                                           CasoCorte{"InventoryOnly", true, false, false, true},
                                           CasoCorte{"LastFileOnly", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ steps 10 and 11

TEST(EtapasDados, Steps10And11FillTheHighestSequencesAndStep10ClearsMedicineOutputs) {
    // Version 9 database with one validation row, and movements whose highest sequences differ
    // from the last ones inserted.
    BancoVersao banco(9);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    sql(att, "INSERT INTO VALIDACAOANVISA (FINALPERIODO) VALUES (CURRENT_DATE)");
    // 7 is inserted before 3, so the fill must take the highest value, not the last one inserted.
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (7)");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (3)");
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL) VALUES (5)");
    sql(att, "INSERT INTO ITENSPERDA (SEQUENCIAL) VALUES (4)");
    // The medicine output's supplier and unit fields are expected to be cleared; the raw material
    // output's fields are kept.
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CNPJFORNECEDOR, UNIDADEFARMACOTECNICA, "
             "QUANTUNIDADEINSUMO, UNIDADEINSUMO) VALUES (5, 'M', '123', 'Ca', 2, 'Gr')");
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CNPJFORNECEDOR, UNIDADEFARMACOTECNICA, "
             "QUANTUNIDADEINSUMO, UNIDADEINSUMO) VALUES (5, 'I', '123', 'Ca', 2, 'Gr')");
    ScriptedDialogs dialogs;
    ASSERT_EQ(atualizar(*dm, 10).versao, 10);
    // With no transfer rows, the transfer sequence is filled with 0.
    const auto v = linhas(att, "SELECT SEQUENCIALENTRADA, SEQUENCIALSAIDA, SEQUENCIALPERDA, SEQUENCIALTRANSFERENCIA "
                               "FROM VALIDACAOANVISA");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].at(0).toInt(), 7);
    EXPECT_EQ(v[0].at(1).toInt(), 5);
    EXPECT_EQ(v[0].at(2).toInt(), 4);
    EXPECT_EQ(v[0].at(3).toInt(), 0);
    const auto m = linhas(att, "SELECT CNPJFORNECEDOR, UNIDADEFARMACOTECNICA, QUANTUNIDADEINSUMO, UNIDADEINSUMO "
                               "FROM ITENSSAIDACONTROLADOS WHERE TIPOPRODUTO = 'M'");
    // All four fields of the medicine output are NULL.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.at(0).at(i).isNull()) << i;
    EXPECT_EQ(valor(att, "SELECT UNIDADEINSUMO FROM ITENSSAIDACONTROLADOS WHERE TIPOPRODUTO = 'I'").toString(), "Gr");

    // Step 11 repeats the fill on a database that stopped at version 10.
    sql(att, "INSERT INTO TRANSFERENCIAANVISA (SEQUENCIAL) VALUES (9)");
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL) VALUES (6)");
    // After step 11, the new transfer 9 and output 6 are the highest and replace 0 and 5.
    ASSERT_EQ(atualizar(*dm, 11).versao, 11);
    EXPECT_EQ(valor(att, "SELECT SEQUENCIALTRANSFERENCIA FROM VALIDACAOANVISA").toInt(), 9);
    EXPECT_EQ(valor(att, "SELECT SEQUENCIALSAIDA FROM VALIDACAOANVISA").toInt(), 6);
    EXPECT_EQ(dialogs.messages().size(), 2);  // one warning per run
}

// ------------------------------------------------------------------ steps 12, 15, 17, 19

TEST(EtapasDados, Steps12To19CarryListsRegistrationsAndUnpaddedDcbCodes) {
    // Version 11 database. It is upgraded first to 12 and then to 19, so step 12's effect on B is
    // seen before step 19 overwrites it.
    BancoVersao banco(11);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    sql(att, "INSERT INTO INSUMOS (DCB, INSUMO, LISTA) VALUES ('12', 'DIAZEPAM', 'B1')");
    sql(att, "INSERT INTO INSUMOS (DCB, INSUMO, LISTA) VALUES ('7', 'CLONAZEPAM', 'B2')");
    // Principle A has no list, B has C1, and C has a DCB that matches no raw material.
    sql(att, "INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, LISTA) VALUES ('A', '12', NULL)");
    sql(att, "INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, LISTA) VALUES ('B', '12', 'C1')");
    sql(att, "INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, LISTA) VALUES ('C', '99', NULL)");
    sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P1', 'UM', NULL)");
    sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P2', 'DOIS', '1999999999999')");
    // The P1 row inserted first carries 1000000000002, yet step 15 takes 1000000000001, so the
    // choice does not follow insertion order.
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS) VALUES ('M', 'P1', 'L2', '1000000000002')");
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS) VALUES ('M', 'P1', 'L1', '1000000000001')");
    // Entries 1 and 2 are raw materials whose codes match DCB 12 and 7 once the leading zeros go.
    // Entry 3 matches no DCB, 4 is a medicine and 5 has no zeros, so those three keep their codes.
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, TIPO, CODIGOPRODUTO) VALUES (1, 'I', '00012')");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, TIPO, CODIGOPRODUTO) VALUES (2, 'I', '0007')");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, TIPO, CODIGOPRODUTO) VALUES (3, 'I', '00099')");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, TIPO, CODIGOPRODUTO) VALUES (4, 'M', '00012')");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, TIPO, CODIGOPRODUTO) VALUES (5, 'I', '12')");

    ScriptedDialogs dialogs;
    ASSERT_EQ(atualizar(*dm, 12).versao, 12);
    // step 12: only the empty lists
    EXPECT_EQ(valor(att, "SELECT LISTA FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = 'A'").toString(), "B1");
    EXPECT_EQ(valor(att, "SELECT LISTA FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = 'B'").toString(), "C1");

    ASSERT_EQ(atualizar(*dm, 19).versao, 19);
    // step 15: the registration of the product's first inventory row
    EXPECT_EQ(valor(att, "SELECT REGMS FROM PRODUTOS WHERE CODIGO = 'P1'").toString(), "1000000000001");
    EXPECT_EQ(valor(att, "SELECT REGMS FROM PRODUTOS WHERE CODIGO = 'P2'").toString(), "1999999999999");
    // step 17: raw-material codes with leading zeros become the DCB
    const auto codigo = [&](int s) {
        return valor(att, "SELECT CODIGOPRODUTO FROM ENTRADACONTROLADOS WHERE SEQUENCIAL = :S", {{"S", s}}).toString();
    };
    EXPECT_EQ(codigo(1), "12");
    EXPECT_EQ(codigo(2), "7");
    EXPECT_EQ(codigo(3), "00099");
    EXPECT_EQ(codigo(4), "00012");
    EXPECT_EQ(codigo(5), "12");
    // step 19: every list follows the raw material
    EXPECT_EQ(valor(att, "SELECT LISTA FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = 'B'").toString(), "B1");
    EXPECT_TRUE(valor(att, "SELECT LISTA FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = 'C'").isNull());
}

// ------------------------------------------------------------------ step 22

struct CasoEtapa22 {
    const char* nome;
    int versao;         // 19: step 20 runs in the same run; 20: it ran before
    bool finalizacao;   // the inventory is finalised
};

void PrintTo(const CasoEtapa22& c, std::ostream* os) {
    *os << c.nome;
}

class Etapa22 : public ::testing::TestWithParam<CasoEtapa22> {};

TEST_P(Etapa22, FinalisesTheInventoryOnlyAfterStep20OfTheSameRun) {
    const CasoEtapa22 c = GetParam();
    BancoVersao banco(c.versao);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    // A recorded inventory plus one raw material inventory row, so there is something for a
    // finalisation to clear.
    sql(att, "INSERT INTO GRAVACAOINVENTARIO (DATA, HORA, USUARIO) VALUES (CURRENT_DATE, '08:00', 'ANA')");
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) "
             "VALUES ('I', '12', 'L1', '00012', 5)");
    // Product 789 has registration 1000000000001, and one principle is filed under that
    // registration instead of the code. OUTRO matches no product registration.
    sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('789', 'UM', '1000000000001')");
    sql(att, "INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB) VALUES ('1000000000001', '12')");
    sql(att, "INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB) VALUES ('OUTRO', '12')");

    ScriptedDialogs dialogs;
    Janelas janelas;
    // Runs up to step 22 with the windows recorded.
    const auto r = atualizar(*dm, 22, &janelas);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(r.versao, 22);
    const int gravacao = valor(att, "SELECT COUNT(*) FROM GRAVACAOINVENTARIO").toInt();
    const int inventario = valor(att, "SELECT COUNT(*) FROM INVENTARIOANVISA").toInt();
    const auto marcas = linhas(att, "SELECT TIPO, TABELA, OPERADOR FROM HISTORICOEXCLUSAOANVISA");
    // Finalising clears both inventory tables, leaves one history mark of type Z with the
    // migration operator, and opens one window.
    if (c.finalizacao) {
        EXPECT_EQ(gravacao, 0);
        EXPECT_EQ(inventario, 0);
        ASSERT_EQ(marcas.size(), 1u);
        EXPECT_EQ(marcas[0].at(0).toString(), "Z");
        EXPECT_EQ(marcas[0].at(2).toString(), QString::fromUtf8("Migração SNGPC 2.0"));
        ASSERT_EQ(janelas.abertas.size(), 1u);
        EXPECT_EQ(janelas.abertas[0].texto, QString::fromUtf8("Aguarde... Finalizando Inventário"));
    } else {
        // With step 20 run earlier, step 22 leaves the inventory and history untouched and opens
        // no window.
        EXPECT_EQ(gravacao, 1);
        EXPECT_EQ(inventario, 1);
        EXPECT_TRUE(marcas.empty());
        EXPECT_TRUE(janelas.abertas.empty());
    }
    // In both cases a principle filed under a registration moves to the product's code.
    EXPECT_EQ(valor(att, "SELECT COUNT(*) FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = '789'").toInt(), 1);
    EXPECT_EQ(valor(att, "SELECT COUNT(*) FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = 'OUTRO'").toInt(), 1);
}

// From version 19, step 20 runs in the same run and the inventory is finalised; from version 20 it
// is not.
INSTANTIATE_TEST_SUITE_P(Casos, Etapa22,
                         ::testing::Values(CasoEtapa22{"Step20InThisRun", 19, true},
                                           CasoEtapa22{"Step20Earlier", 20, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ steps 23 and 26

TEST(EtapasDados, Steps23And26RenameTheOldClassAndCouncil) {
    // Version 22 database upgraded to 26.
    BancoVersao banco(22);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    // Inventory class M is expected to become C, while A stays.
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, CLASSETERAPEUTICA) "
             "VALUES ('M', 'P1', 'L1', '1000000000001', 'M')");
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, CLASSETERAPEUTICA) "
             "VALUES ('M', 'P2', 'L1', '1000000000002', 'A')");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (1)");
    // The entry item with class M must become C as well.
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE, "
             "CLASSETERAPEUTICA) VALUES (1, 'I', '12', 'L1', 1, 'M')");
    // Council CORE becomes COREN; CRM is untouched.
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL, CONSELHOPROFISSIONAL) VALUES (1, 'CORE')");
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL, CONSELHOPROFISSIONAL) VALUES (2, 'CRM')");
    ScriptedDialogs dialogs;
    ASSERT_EQ(atualizar(*dm, 26).versao, 26);
    EXPECT_EQ(valor(att, "SELECT CLASSETERAPEUTICA FROM INVENTARIOANVISA WHERE CODIGO = 'P1'").toString(), "C");
    EXPECT_EQ(valor(att, "SELECT CLASSETERAPEUTICA FROM INVENTARIOANVISA WHERE CODIGO = 'P2'").toString(), "A");
    EXPECT_EQ(valor(att, "SELECT CLASSETERAPEUTICA FROM ITENSENTRADACONTROLADOS").toString(), "C");
    EXPECT_EQ(valor(att, "SELECT CONSELHOPROFISSIONAL FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 1").toString(), "COREN");
    EXPECT_EQ(valor(att, "SELECT CONSELHOPROFISSIONAL FROM SAIDACONTROLADOS WHERE SEQUENCIAL = 2").toString(), "CRM");
}

// ------------------------------------------------------------------ steps 41 to 43

// The recomputation shares the definition of verificar-estoque: each movement counts in the stock
// of its own type, and the inventory only while it is recorded.
struct CasoRecalculo {
    const char* nome;
    // Whether a GRAVACAOINVENTARIO row exists when the steps run.
    bool inventarioGravado;
    double medicamento;  // P1/L1 after step 43
};

class RecalculoEtapas41a43 : public ::testing::TestWithParam<CasoRecalculo> {};

TEST_P(RecalculoEtapas41a43, RecomputeTheStockByCodeAndBatchAsTheStockCheckDoes) {
    BancoVersao banco(40);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    // The session marker is set on this connection before the test rows are written.
    dm->DefinirMarcadorSessao();
    // medicine P1/L1: inventory 10, entry 5, output 3, transfer 2; the loss of type T is not medicine
    sql(att,
        "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) "
        "VALUES ('M', 'P1', 'L1', '1000000000001', 10)");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (1)");
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
             "VALUES (1, 'M', 'P1', '1000000000001', 'L1', 5)");
    // Raw material 12/L9 enters with 100.
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE) "
             "VALUES (1, 'I', '12', 'L9', 100)");
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL) VALUES (1)");
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO, REGISTROMS, LOTE, "
             "QUANTIDADE) VALUES (1, 'M', 'P1', '1000000000001', 'L1', 3)");
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO, LOTE, QUANTIDADE, "
             "QUANTUNIDADEINSUMO) VALUES (1, 'I', '12', 'L9', 30, 0.5)");
    sql(att, "INSERT INTO ITENSPERDA (TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
             "VALUES ('T', 'P1', '1000000000001', 'L1', 1)");
    sql(att, "INSERT INTO TRANSFERENCIAANVISA (SEQUENCIAL) VALUES (1)");
    sql(att, "INSERT INTO ITENSTRANSFERENCIAANVISA (SEQUENCIALTRANSFERENCIA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, "
             "QUANTIDADE) VALUES (1, 'M', 'P1', '1000000000001', 'L1', 2)");
    sql(att, "INSERT INTO ITENSTRANSFERENCIAANVISA (SEQUENCIALTRANSFERENCIA, TIPO, CODIGOPRODUTO, LOTE, QUANTIDADE) "
             "VALUES (1, 'I', '12', 'L9', 4.25)");
    // wrong balances, and a batch without any movement
    sql(att,
        "UPDATE OR INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, REGISTROMS, QUANTIDADE) "
        "VALUES ('P1', 'L1', '1000000000001', 999) MATCHING (CODIGOPRODUTO, LOTE)");
    // P9 has no movement at all; the recomputation leaves its row at 0 instead of deleting it.
    sql(att,
        "UPDATE OR INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, REGISTROMS, QUANTIDADE) "
        "VALUES ('P9', 'L1', '1000000000009', 7) MATCHING (CODIGOPRODUTO, LOTE)");
    // The raw material row starts at a wrong 1 and must be recomputed.
    sql(att,
        "UPDATE OR INSERT INTO ESTOQUEINSUMO (CODIGOINSUMO, LOTE, QUANTIDADE) VALUES ('12', 'L9', 1) "
        "MATCHING (CODIGOINSUMO, LOTE)");
    // The recorded inventory decides whether its 10 packs count.
    if (GetParam().inventarioGravado)
        sql(att, "INSERT INTO GRAVACAOINVENTARIO (DATA, HORA, USUARIO) VALUES (CURRENT_DATE, CURRENT_TIME, 'TESTE')");
    dm->Desconectar();
    dm->Conectar();  // the runner's connection has no marker of its own yet

    ScriptedDialogs dialogs;
    // Runs steps 41 to 43 on the fresh connection.
    const auto r = atualizar(*dm, 43);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(r.versao, 43);
    // With the inventory recorded, P1/L1 is 10 + 5 - 3 - 2 = 10; without it, 5 - 3 - 2 = 0. The
    // type T loss is not subtracted.
    EXPECT_EQ(valor(att, "SELECT QUANTIDADE FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = 'P1'").toDouble(),
              GetParam().medicamento);
    EXPECT_EQ(valor(att, "SELECT QUANTIDADE FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = 'P9'").toDouble(), 0.0);
    EXPECT_EQ(
        valor(att, "SELECT CAST(QUANTIDADE AS VARCHAR(30)) FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = '12'").toString(),
        "80.750000");  // 100 - 30 x 0.5 - 4.25

    // The upgraded database passes the stock check.
    const auto fim = atualizar(*dm, data::VersaoAtualEsquema);
    ASSERT_FALSE(fim.falhou) << dialogs.messages().join("\n").toStdString();
    for (const auto& d : data::VerificarEstoque(att)) ADD_FAILURE() << data::DescreverDiferenca(d).toStdString();
}

// The two cases differ only in the recorded inventory, giving 10 versus 0.
INSTANTIATE_TEST_SUITE_P(Casos, RecalculoEtapas41a43,
                         ::testing::Values(CasoRecalculo{"InventarioGravado", true, 10.0},
                                           CasoRecalculo{"InventarioNaoGravado", false, 0.0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------ step 44

TEST(EtapasDados, Step44FillsRegistrationsDropsRowsWithoutAnyAndPadsRawMaterials) {
    // Version 43 database for step 44.
    BancoVersao banco(43);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    dm->DefinirMarcadorSessao();
    // P1's product registration 1000000000009 is not what its stock row gets. The expected
    // 1000000000005 comes from the entry items, and the empty registration there is not taken.
    sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P1', 'UM', '1000000000009')");
    sql(att, "INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P2', 'DOIS', NULL)");
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL) VALUES (1)");
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
             "VALUES (1, 'M', 'P1', '1000000000005', 'L1', 1)");
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) "
             "VALUES (1, 'M', 'P1', '', 'L1', 1)");
    // P1's stock row has no registration and gains one. P2's row has an empty one, with no product
    // registration and no movement, and is dropped. P3 already has one and stays.
    sql(att, "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('P1', 'L1', NULL, 4)");
    sql(att, "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('P2', 'L1', '', 3)");
    sql(att, "INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, REGISTROMS, QUANTIDADE) "
             "VALUES ('P3', 'L1', '1000000000003', 2)");
    // Raw material inventory rows without a registration get the code padded to five digits, so 12
    // becomes 00012. The six-digit 123456 is unchanged, and a registration already set stays as it
    // is.
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS) VALUES ('I', '12', 'L1', NULL)");
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS) VALUES ('I', '123456', 'L1', '')");
    sql(att, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS) VALUES ('I', '7', 'L1', '00070')");
    dm->Desconectar();
    dm->Conectar();

    ScriptedDialogs dialogs;
    const auto r = atualizar(*dm, 44);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(r.versao, 44);
    // Only P1 and P3 are left.
    const auto estoque = linhas(att, "SELECT CODIGOPRODUTO, REGISTROMS, QUANTIDADE FROM ESTOQUEANVISA ORDER BY 1");
    ASSERT_EQ(estoque.size(), 2u);
    EXPECT_EQ(estoque[0].at(0).toString(), "P1");
    EXPECT_EQ(estoque[0].at(1).toString(), "1000000000005");  // the smallest registration found
    // P1 keeps its quantity 4 while gaining the registration.
    EXPECT_EQ(estoque[0].at(2).toDouble(), 4.0);
    EXPECT_EQ(estoque[1].at(0).toString(), "P3");
    const auto registro = [&](const char* codigo) {
        return valor(att, "SELECT REGISTROMS FROM INVENTARIOANVISA WHERE CODIGO = :C", {{"C", codigo}}).toString();
    };
    EXPECT_EQ(registro("12"), "00012");
    EXPECT_EQ(registro("123456"), "123456");
    EXPECT_EQ(registro("7"), "00070");
}

// ------------------------------------------------------------------ step 50

int paginasCache(const BancoVersao& banco) {
    fb::Attachment a;
    a.attach(banco.parametros());
    const int n = valor(a, "SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").toInt();
    a.detach();
    return n;
}

TEST(EtapasDados, Step50KeepsTheBooksRowsOfTheMovementsAlreadyRecordedAndRaisesTheCache) {
    BancoVersao banco(49);
    // The database must start below the target for the raise to show.
    ASSERT_LT(paginasCache(banco), data::PaginasCacheBanco);
    auto dm = banco.conectar();
    auto& att = dm->IBVordane();
    dm->DefinirMarcadorSessao();
    // A purchase entry whose supplier and note number appear in the book description.
    sql(att, "INSERT INTO ENTRADACONTROLADOS (SEQUENCIAL, ORIGEM, CNPJFORNECEDOR, NUMERONOTA, DATARECEBIMENTO) "
             "VALUES (1, 'C', '11222333000181', '456', '2026-03-02')");
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIAL, SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, "
             "LOTE, QUANTIDADE) VALUES (10, 1, 'M', 'P1', '1000000000001', 'L1', 20)");
    // a transformation consumes 2 packs of P1
    sql(att, "INSERT INTO ITENSENTRADACONTROLADOS (SEQUENCIAL, SEQUENCIALENTRADA, TIPO, CODIGOPRODUTO, REGISTROMS, "
             "LOTE, QUANTIDADE, QUANTMEDICAMENTOTRANSFORMACAO) VALUES (11, 1, 'T', 'P1', '1000000000001', 'L1', 1, 2)");
    // A sale whose notification, prescriber and patient appear in the description.
    sql(att, "INSERT INTO SAIDACONTROLADOS (SEQUENCIAL, DATAVENDA, TIPORECEITUARIO, NUMERONOTIFICACAO, "
             "REGPROFISSIONAL, UFCONSELHO, NOMECOMPRADOR, NOMEPACIENTE) "
             "VALUES (1, '2026-03-05', '5', 'N9', '123', 'SP', 'COMPRADOR', 'PACIENTE')");
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIAL, SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO, "
             "REGISTROMS, LOTE, QUANTIDADE) VALUES (20, 1, 'M', 'P1', '1000000000001', 'L1', 3)");
    // an item whose prescription is gone, and a loss without quantity
    sql(att, "INSERT INTO ITENSSAIDACONTROLADOS (SEQUENCIAL, SEQUENCIALSAIDA, TIPOPRODUTO, CODIGOPRODUTO, "
             "REGISTROMS, LOTE, QUANTIDADE) VALUES (21, 99, 'M', 'P1', '1000000000001', 'L1', 1)");
    // The loss motive 3 appears as text in the description; with no quantity, its PERDA is 0.
    sql(att, "INSERT INTO ITENSPERDA (SEQUENCIAL, DATAPERDA, TIPO, CODIGOPRODUTO, REGISTROMS, LOTE, MOTIVO) "
             "VALUES (30, '2026-03-06', 'M', 'P1', '1000000000001', 'L1', '3')");
    // A transfer whose destination appears in the description.
    sql(att, "INSERT INTO TRANSFERENCIAANVISA (SEQUENCIAL, DATATRANSFERENCIA, CNPJDESTINO) "
             "VALUES (1, '2026-03-07', '99888777000166')");
    sql(att, "INSERT INTO ITENSTRANSFERENCIAANVISA (SEQUENCIAL, SEQUENCIALTRANSFERENCIA, TIPO, CODIGOPRODUTO, "
             "REGISTROMS, LOTE, QUANTIDADE) VALUES (40, 1, 'M', 'P1', '1000000000001', 'L1', 4)");
    dm->Desconectar();
    dm->Conectar();

    ScriptedDialogs dialogs;
    // Runs step 50 on the fresh connection.
    const auto r = atualizar(*dm, 50);
    ASSERT_FALSE(r.falhou) << dialogs.messages().join("\n").toStdString();
    ASSERT_EQ(r.versao, 50);
    // Every book row in key order, with the quantities cast to text.
    const auto l = linhas(att,
                          "SELECT SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE, CAST(ENTRADA AS "
                          "VARCHAR(30)), CAST(SAIDA AS VARCHAR(30)), CAST(PERDA AS VARCHAR(30)) FROM MOVIMENTOSLIVRO "
                          "ORDER BY SEQUENCIA, SEQUENCIAL");
    // In this data SEQUENCIA is 1 for the entry, 2 for sale items, 3 for the loss, 4 for the
    // transfer and 5 for the transformation. Item 21, whose prescription is gone, still gets a row
    // with empty date and description. The transformation's 2 packs appear as an output dated from
    // its entry.
    const QStringList esperado = {
        "1|10|M|P1|2026-03-02|Entrada por Compra (Fornec.: 11222333000181 - N.Fiscal: 456)|L1|20.000000|0.000000|0.000000",
        "2|20|M|P1|2026-03-05|Saída por Venda (Notif.: N9 - Presc.: 123/SP - Paciente: PACIENTE)|L1|0.000000|3.000000|0.000000",
        "2|21|M|P1|||L1|0.000000|1.000000|0.000000",
        "3|30|M|P1|2026-03-06|Saída por Perda (Motivo: Vencimento)|L1|0.000000|0.000000|0.000000",
        "4|40|M|P1|2026-03-07|Saída por Transferência (Destino: 99888777000166)|L1|0.000000|4.000000|0.000000",
        "5|11|M|P1|2026-03-02|Saída por Transformação|L1|0.000000|2.000000|0.000000",
    };
    QStringList obtido;
    // Each row becomes one pipe-joined string with dates in ISO form; a null date gives an empty
    // field.
    for (const auto& row : l) {
        QStringList campos;
        for (const QVariant& v : row.values())
            campos << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        obtido << campos.join(QLatin1Char('|'));
    }
    EXPECT_EQ(obtido, esperado);

    // the movements recorded after the upgrade are kept by the triggers
    dm->DefinirMarcadorSessao();
    // Changing the patient rewrites the stored description of sale item 20.
    sql(att, "UPDATE SAIDACONTROLADOS SET NOMEPACIENTE = 'OUTRO' WHERE SEQUENCIAL = 1");
    EXPECT_EQ(valor(att, "SELECT DESCRICAO FROM MOVIMENTOSLIVRO WHERE SEQUENCIA = 2 AND SEQUENCIAL = 20").toString(),
              QString::fromUtf8("Saída por Venda (Notif.: N9 - Presc.: 123/SP - Paciente: OUTRO)"));
    // Deleting the transfer item removes its book row.
    sql(att, "DELETE FROM ITENSTRANSFERENCIAANVISA WHERE SEQUENCIAL = 40");
    EXPECT_EQ(valor(att, "SELECT COUNT(*) FROM MOVIMENTOSLIVRO WHERE SEQUENCIA = 4").toInt(), 0);

    // Disconnect first, then read the buffers through a fresh attachment.
    dm->Desconectar();
    EXPECT_EQ(paginasCache(banco), data::PaginasCacheBanco);
}

// The database is first attached with twice the target buffers. AmpliarCacheBanco must then leave
// that larger value in place.
TEST(EtapasDados, TheCacheIsRaisedOnlyWhenSmaller) {
    BancoVersao banco(0);
    fb::ConnectionParams maior = banco.parametros();
    maior.pageBuffers = data::PaginasCacheBanco * 2;
    {
        fb::Attachment a;
        a.attach(maior);
        a.detach();
    }
    data::AmpliarCacheBanco(banco.parametros());
    EXPECT_EQ(paginasCache(banco), data::PaginasCacheBanco * 2);
}

}  // namespace
