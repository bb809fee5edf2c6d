// The data module on a real database at the current schema.
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

// Each test gets a fresh test database, a scripted Dialogs that records what would be shown, and a
// data module on an embedded connection. The session marker is set after Conectar, on the open
// connection.
class Datacliente : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
    }
    // Dates come from the server, so they match what the database compares against.
    QDate hoje() { return dm->DataServidor(); }
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }

    // banco is declared before dm, so it is built first and destroyed after the data module that
    // uses its folder.
    BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
};

TEST(DataclienteConexao, EmbeddedUnlessAServerIsSet) {
    testsupport::TestDir dir;
    struct Caso {
        QString ini;
        QString servidor;
        QString conexao;
    };
    const QString pasta = dir.path();
    // A missing or empty Caminho falls back to VORDANE.FDB in the program folder. A server turns
    // the path into server/3050:path. The third case uses lower-case section and keys.
    const Caso casos[] = {
        {"", "", QDir(pasta).filePath("VORDANE.FDB")},
        {"[Vordane]\r\nCaminho=/dados/banco.fdb\r\n", "", "/dados/banco.fdb"},
        {"[vordane]\r\nservidor=srv01\r\ncaminho=C:\\dados\\VORDANE.FDB\r\n", "srv01", "srv01/3050:C:\\dados\\VORDANE.FDB"},
        {"[Vordane]\r\nServidor=\r\nCaminho=\r\n", "", QDir(pasta).filePath("VORDANE.FDB")},
    };
    for (const auto& c : casos) {
        // The file from the previous case is removed first, so the first case runs with no
        // settings file.
        QFile::remove(dir.file("VORDANE.INI"));
        if (!c.ini.isEmpty()) {
            QFile f(dir.file("VORDANE.INI"));  // the name is matched without regard to case
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini.toLatin1());
        }
        data::TDatacliente dm(pasta);
        dm.CarregarParametrosConexao("SYSDBA", "x");
        EXPECT_EQ(dm.parametrosConexao().server, c.servidor) << c.ini.toStdString();
        EXPECT_EQ(dm.parametrosConexao().connectionString(), c.conexao) << c.ini.toStdString();
        EXPECT_EQ(dm.parametrosConexao().charset, "ISO8859_1");
        // Loading the parameters does not open a connection.
        EXPECT_FALSE(dm.Conectado());
    }
}

TEST_F(Datacliente, ANewDatabaseIsAtTheCurrentVersionWithSynchronousWrites) {
    EXPECT_EQ(dm->ConsultarValor("SELECT NUMERO FROM VERSAO").toInt(), data::VersaoAtualEsquema);
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM PADRAO").toInt(), 1);
    // MON$FORCED_WRITES of 1 means the database writes synchronously.
    EXPECT_EQ(dm->ConsultarValor("SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
}

// Without a given key, TBProdutos yields CODMS plus a counter, and a given key is kept as is.
// Laboratories start at 15001, and prescribers are consecutive. AutoIncremento then returns 3,
// following CODMS1 and CODMS2 on the same generator.
TEST_F(Datacliente, NewKeysFollowTheCursorRules) {
    EXPECT_EQ(dm->ChaveNovoRegistro("TBProdutos").toString(), "CODMS1");
    EXPECT_EQ(dm->ChaveNovoRegistro("TBProdutos").toString(), "CODMS2");
    EXPECT_EQ(dm->ChaveNovoRegistro("TBProdutos", "7891").toString(), "7891");
    EXPECT_EQ(dm->ChaveNovoRegistro("TBLaboratorios").toLongLong(), 15001);
    EXPECT_EQ(dm->ChaveNovoRegistro("TBLaboratorios", 12).toLongLong(), 12);
    const qint64 a = dm->ChaveNovoRegistro("TBPrescritores").toLongLong();
    EXPECT_EQ(dm->ChaveNovoRegistro("TBPrescritores").toLongLong(), a + 1);
    EXPECT_EQ(dm->AutoIncremento("GEN_PRODUTOS"), 3);
    // A generator name carrying SQL is refused with fb::Error, as is an unknown generator.
    EXPECT_THROW(dm->AutoIncremento("GEN_PRODUTOS,1) FROM RDB$DATABASE; --"), fb::Error);
    EXPECT_THROW(dm->AutoIncremento("GEN_NAO_EXISTE"), fb::Error);
}

TEST_F(Datacliente, DataMinimaFollowsTheLastFileAndTheInventory) {
    const QDate d = hoje();
    // Neither a file nor an inventory: the day after the zero date, nothing refused.
    EXPECT_EQ(dm->DataMinima(), QDate(1899, 12, 31));

    // With only an inventory 40 days back, the minimum is the next day: d-39.
    sql("INSERT INTO GRAVACAOINVENTARIO (DATA, HORA, USUARIO) VALUES (:D, CURRENT_TIME, 'X')", {{"D", d.addDays(-40)}});
    EXPECT_EQ(dm->DataMinima(), d.addDays(-39));

    // A file with status V covering d-20 to d-14 moves the minimum to the day after its end, d-13,
    // later than the inventory.
    sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (1, :D, CURRENT_TIME, :I, :F, 'V')",
        {{"D", d}, {"I", d.addDays(-20)}, {"F", d.addDays(-14)}});
    EXPECT_EQ(dm->DataMinima(), d.addDays(-13));

    // With status R the file's period is open again, so the minimum falls to its start, d-20.
    // Status A counts like V.
    sql("UPDATE VALIDACAOANVISA SET STATUSXML = 'R'");
    EXPECT_EQ(dm->DataMinima(), d.addDays(-20));

    sql("UPDATE VALIDACAOANVISA SET STATUSXML = 'A'");
    EXPECT_EQ(dm->DataMinima(), d.addDays(-13));
}

TEST_F(Datacliente, AnalisaEstoqueAddsTheMovementsUpToTheDate) {
    const QDate d = hoje();
    const QString reg = "1234567890123";
    sql("INSERT INTO GRAVACAOINVENTARIO (DATA, HORA, USUARIO) VALUES (:D, CURRENT_TIME, 'X')", {{"D", d.addDays(-30)}});
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('P1', 'DIAZEPAM', :R)", {{"R", reg}});
    sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, QUANTIDADE, REGISTROMS, CLASSETERAPEUTICA) "
        "VALUES ('M', 'P1', 'L1', 'DIAZEPAM', 10, :R, 'C')",
        {{"R", reg}});

    // Header first, then each item, in one transaction committed with the last call.
    data::Procedimento entrada(*dm, "PROC_ENTRADACONTROLADOS");
    dm->IniciarTransacao(entrada);
    entrada.setParametro("CODIGONOTA", 0);
    entrada.setParametro("ORIGEM", "C");
    entrada.setParametro("DATANOTA", d.addDays(-10));
    entrada.setParametro("DATARECEBIMENTO", d.addDays(-10));
    entrada.setParametro("NUMERONOTA", "123");
    entrada.setParametro("CNPJFORNECEDOR", "11222333000181");
    QString erro1;
    ASSERT_TRUE(dm->FinalizarTransacao(entrada, false, true, &erro1)) << erro1.toStdString();
    // The header's output CODIGOENTRADA is the note code that each item call passes as CODIGONOTA.
    const int nota = entrada.saida("CODIGOENTRADA").toInt();
    ASSERT_GT(nota, 0);
    dm->IniciarTransacao(entrada);
    entrada.setParametro("CODIGONOTA", nota);
    entrada.setParametro("TIPO", "M");
    entrada.setParametro("CODIGOPRODUTO", "P1");
    entrada.setParametro("REGISTROMS", reg);
    entrada.setParametro("LOTE", "L1");
    entrada.setParametro("QUANTIDADE", 5);
    entrada.setParametro("UNIDADEMEDIDA", "CX");
    entrada.setParametro("CLASSETERAPEUTICA", "C");
    QString erro2;
    ASSERT_TRUE(dm->FinalizarTransacao(entrada, true, true, &erro2)) << erro2.toStdString();

    // Inventory 10 plus the entry of 5 dated d-10 gives 15 at d. At d-11 the entry does not count
    // yet, so the result is 10. Another lot or type gives 0.
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("P1", reg, d, "M", "L1"), 15.0);
    // The masked registration and the lot padded with spaces find the same row.
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("P1", "1.2345.6789.012-3", d, "M", " L1 "), 15.0);
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("P1", reg, d.addDays(-11), "M", "L1"), 10.0);
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("P1", reg, d, "M", "OUTRO"), 0.0);
    EXPECT_DOUBLE_EQ(dm->AnalisaEstoque("P1", reg, d, "I", "L1"), 0.0);
    // The exact form is text with six decimals.
    EXPECT_EQ(dm->AnalisaEstoqueExato("P1", reg, d, "M", "L1").toString(), "15.000000");

    // A loss committed afterwards is seen by the next call (no stale snapshot).
    data::Procedimento perda(*dm, "PROC_CADASTRAPERDA");
    dm->IniciarTransacao(perda);
    perda.setParametro("DATAPERDA", d);
    perda.setParametro("TIPO", "M");
    perda.setParametro("CODIGOPRODUTO", "P1");
    perda.setParametro("MOTIVO", "1");
    perda.setParametro("REGISTROMS", reg);
    perda.setParametro("LOTE", "L1");
    // Decimal{1500, 3} is 1.500, so the stock at d becomes 15 - 1.5 = 13.5. At d-1 the loss, dated
    // d, does not count yet.
    perda.setParametro("QUANTIDADE", fb::toVariant(fb::Decimal{1500, 3}));
    perda.setParametro("UNIDADEMEDIDA", "CX");
    QString erro3;
    ASSERT_TRUE(dm->FinalizarTransacao(perda, true, true, &erro3)) << erro3.toStdString();
    EXPECT_EQ(dm->AnalisaEstoqueExato("P1", reg, d, "M", "L1").toString(), "13.500000");
    EXPECT_EQ(dm->AnalisaEstoqueExato("P1", reg, d.addDays(-1), "M", "L1").toString(), "15.000000");
}

TEST_F(Datacliente, FinalizarTransacaoCutsTextAndRollsBackEverythingOnFailure) {
    dm->Executar("CREATE TABLE TESTE (NOME VARCHAR(5), N INTEGER)");
    dm->Executar(
        "CREATE PROCEDURE PROC_TESTE (NOME VARCHAR(5), N INTEGER) AS BEGIN "
        "IF (N < 0) THEN EXCEPTION EXC_QUANTIDADEINVALIDA; INSERT INTO TESTE VALUES (:NOME, :N); END");
    // The flag is cleared so the test can see that a successful commit sets it.
    dm->FazBackup = false;

    data::Procedimento p(*dm, "PROC_TESTE");
    dm->IniciarTransacao(p);
    p.setParametro("NOME", "ABCDEFGH");  // longer than declared: cut, not refused
    ASSERT_TRUE(dm->FinalizarTransacao(p, true, true));
    EXPECT_TRUE(dm->FazBackup);
    EXPECT_EQ(dm->ConsultarValor("SELECT NOME || '/' || N FROM TESTE").toString(), "ABCDE/0");  // null integer -> 0

    // A movement of three items whose second fails leaves nothing behind.
    dm->FazBackup = false;
    dm->IniciarTransacao(p);
    p.setParametro("NOME", "item1");
    p.setParametro("N", 1);
    // Passing false leaves item1 uncommitted, so the failure of item2 discards it too.
    ASSERT_TRUE(dm->FinalizarTransacao(p, false, true));
    dm->FazBackup = false;  // a failure restores the value it found
    dm->IniciarTransacao(p);
    p.setParametro("NOME", "item2");
    p.setParametro("N", -1);
    QString msg;
    // The message is returned through msg, and nothing goes to the dialogs.
    EXPECT_FALSE(dm->FinalizarTransacao(p, false, true, &msg));
    EXPECT_FALSE(dm->FazBackup);
    EXPECT_TRUE(dialogs.calls().isEmpty());  // the data module reports, the window shows
    EXPECT_TRUE(msg.startsWith("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("EXC_QUANTIDADEINVALIDA")) << msg.toStdString();
    // Only the first test's row ABCDE remains; item1 went with the rollback.
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM TESTE").toInt(), 1);

    // The next movement starts a fresh transaction.
    dm->IniciarTransacao(p);
    p.setParametro("NOME", "novo");
    p.setParametro("N", 2);
    ASSERT_TRUE(dm->FinalizarTransacao(p, true, true));
    // Only ABCDE and novo are present: item1 and item2 left nothing.
    EXPECT_EQ(dm->ConsultarValor("SELECT LIST(NOME, ',') FROM TESTE").toString(), "ABCDE,novo");
}

// The cut applies to the text as stored (typographic characters in their Latin-1 forms); a
// character without such a form fails the movement with the field's name.
TEST_F(Datacliente, FinalizarTransacaoCutsTheStoredFormAndRefusesWhatCannotBeStored) {
    dm->Executar("CREATE TABLE TESTE (NOME VARCHAR(5))");
    dm->Executar("CREATE PROCEDURE PROC_TESTE (NOME VARCHAR(5)) AS BEGIN INSERT INTO TESTE VALUES (:NOME); END");
    data::Procedimento p(*dm, "PROC_TESTE");
    dm->IniciarTransacao(p);
    // "a€bcd" is five characters, but € is stored as EUR. The stored form aEURbcd is cut to five:
    // aEURb.
    p.setParametro("NOME", QString::fromUtf8("a€bcd"));
    ASSERT_TRUE(dm->FinalizarTransacao(p, true, true));
    EXPECT_EQ(dm->ConsultarValor("SELECT NOME FROM TESTE").toString(), "aEURb");

    dm->IniciarTransacao(p);
    // The snowman has no stored form, so the movement fails with the field's name and the table
    // keeps its single row.
    p.setParametro("NOME", QString::fromUtf8("a☃"));
    QString erro;
    EXPECT_FALSE(dm->FinalizarTransacao(p, true, true, &erro));
    EXPECT_TRUE(erro.contains(QString::fromUtf8("O campo NOME contém caracteres que não podem ser gravados: ☃.")))
        << erro.toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(dm->ConsultarValor("SELECT COUNT(*) FROM TESTE").toInt(), 1);
}

TEST_F(Datacliente, SearchHelpersReplaceClausesAndFindMaskedRegistrations) {
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('A1', 'ALPRAZOLAM', '1111111111111')");
    sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES ('B2', 'BROMAZEPAM', NULL)");
    sql("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE) VALUES ('B2', '1234567890123', 'L', 1)");

    data::Consulta& c = dm->cursor("TBProdutos");
    // The condition carries the :PRODUTO parameter, but the cursor's SQL gets no WHERE, so opening
    // it lists both products.
    const QString cond = dm->ConfiguraPesquisa(c);
    EXPECT_TRUE(cond.contains(":PRODUTO"));
    EXPECT_FALSE(c.sql().contains("WHERE"));
    c.abrir();
    EXPECT_EQ(c.registros(), 2);

    // "zepam" matches BROMAZEPAM and not ALPRAZOLAM, whatever the letter case.
    dm->SearchRegister(c, "PRODUTO", "zepam");
    ASSERT_EQ(c.registros(), 1);
    EXPECT_EQ(c.linha(0).value("CODIGO").toString(), "B2");

    // B2's own REGMS is NULL, so the masked registration finds it through its ESTOQUEANVISA row.
    dm->SearchRegister(c, "PRODUTO", "1.2345.6789.012-3");  // typed with its mask
    ASSERT_EQ(c.registros(), 1);
    EXPECT_EQ(c.linha(0).value("CODIGO").toString(), "B2");

    // The text is bound as a parameter, so it matches no row.
    dm->SearchRegister(c, "PRODUTO", "' OR 1=1 --");  // a value, never SQL
    EXPECT_EQ(c.registros(), 0);

    // An empty search removes the filter, and both products come back.
    dm->SearchRegister(c, "PRODUTO", "");
    EXPECT_EQ(c.registros(), 2);

    // A given condition replaces the default one; here it matches the code A1 only.
    dm->SearchRegister(c, "PRODUTO", "A1", "P.CODIGO = :PRODUTO");
    EXPECT_EQ(c.registros(), 1);

    // After ordering by name descending and clearing the condition, both rows return with
    // BROMAZEPAM first.
    dm->SQLOrder(c, {"P.PRODUTO DESC"}, true);
    dm->SQLWhere(c, {}, true);
    ASSERT_EQ(c.registros(), 2);
    EXPECT_EQ(c.linha(0).value("PRODUTO").toString(), "BROMAZEPAM");
}

TEST_F(Datacliente, ALostConnectionIsReopenedWithTheSessionMarker) {
    const QString marcador = "SELECT RDB$GET_CONTEXT('USER_SESSION', 'AUTENTIC') FROM RDB$DATABASE";
    EXPECT_EQ(dm->ConsultarValor(marcador).toString(), "FARMAVIGIL");
    const qint64 id = dm->IBVordane().attachmentId();

    // Deleting the row for dm's attachment from MON$ATTACHMENTS, through another attachment, ends
    // dm's connection on the server side.
    fb::Attachment outro;
    outro.attach(banco.parametros());
    {
        fb::Transaction t(outro);
        fb::Statement s(t, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID");
        s.set("ID", id);
        s.execute();
        t.commit();
    }
    int reconexoes = 0;
    // The next query must reconnect exactly once, emit reconectado, and set the marker again on an
    // attachment with a new id.
    QObject::connect(dm.get(), &data::TDatacliente::reconectado, [&] { ++reconexoes; });
    EXPECT_EQ(dm->ConsultarValor(marcador).toString(), "FARMAVIGIL");
    EXPECT_EQ(reconexoes, 1);
    EXPECT_NE(dm->IBVordane().attachmentId(), id);
}

TEST_F(Datacliente, TcpConnectionThroughTheServer) {
    REQUIRE_FB_SERVER(srv);
    // The server must own the file it opens: create a database through it.
    testsupport::TestDir pasta;
    // The process id in the file name keeps concurrent runs from sharing the database on the
    // server.
    const QString arquivo = QDir(srv.pasta).filePath(QStringLiteral("dm-%1.fdb").arg(QCoreApplication::applicationPid()));
    fb::ConnectionParams p;
    p.server = srv.host;
    p.database = arquivo;
    p.password = srv.senha;
    {
        fb::Attachment a;
        // The database is created through the server, and the block closes this attachment before
        // the data module connects.
        a.create(p);
        a.executeImmediate("CREATE TABLE X (V INTEGER)");
    }
    data::Configuracao cfg(pasta.path());
    cfg.gravarTexto("Servidor", srv.host);
    cfg.gravarTexto("Caminho", arquivo);
    cfg.salvar();
    data::TDatacliente tcp(pasta.path());
    tcp.CarregarParametrosConexao("SYSDBA", "senha-errada");
    // A wrong password must fail the connection.
    EXPECT_THROW(tcp.Conectar(), fb::Error);  // credentials are proven over TCP
    tcp.CarregarParametrosConexao("SYSDBA", srv.senha);
    tcp.Conectar();
    // TCPv4 as the remote protocol shows the connection goes through the server and not the
    // embedded engine.
    EXPECT_EQ(tcp.ConsultarValor("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                  .toString(),
              "TCPv4");
    tcp.Desconectar();
    // The database is dropped through the server that created it.
    fb::Attachment a;
    a.attach(p);
    a.drop();
}

}  // namespace
