// Finalisation of the inventory: the backup file, the two kinds chosen by the user and the
// upgrade-time finalisation, on a real database with real movements.
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "data/UFinalizaInventario.h"
#include "movimentos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <tuple>

namespace {

using Linha = std::tuple<QString, QString, QString, QString, qint64>;  // tipo, codigo, registro, lote, millionths

class FinalizaInventario : public ::testing::Test {
protected:
    void SetUp() override {
        // Movimentos works on this client's attachment and runs a procedure in its constructor, so
        // it can only be built after Conectar.
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        mov = std::make_unique<dbtest::Movimentos>(dm->IBVordane());
        dm->Executar(
            "INSERT INTO INSUMOS (DCB, INSUMO, LISTA, CLASSETERAPEUTICA) VALUES ('123', 'MORFINA', 'A1', 'C')");
        // Quantities are decimal text. The raw-material line has no registration, so
        // gravarInventario stores its code padded to five digits: 123 becomes 00123.
        mov->gravarInventario({{"M", "7891", "1000000000011", "A", "10"},
                               {"M", "7892", "1000000000022", "B", "4"},
                               {"I", "123", "", "C", "2.5"}});
        // A new batch comes in, one batch is sold out: the stock differs from the first inventory.
        mov->entrada({"M", "7891", "1000000000011", "D", "3"});
        // Selling all 4 units of batch B leaves its stock at zero, which estoqueNaoNulo drops; the
        // stock left is batch A with 10, batch D with 3 and the raw material with 2.5.
        mov->saida({{"M", "7892", "1000000000022", "B", "4"}});
        // One sending record, so the tests can see VALIDACAOANVISA emptied by a finalisation or
        // kept by a failed one.
        dm->Executar("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HASH) VALUES (1, CURRENT_DATE, 'H1')");
    }
    // The table name is pasted into the SQL text, so only the fixed names written in these tests
    // are passed.
    int contar(const char* tabela) {
        return dm->ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }
    // The inventory is read as a set, so row order does not matter. Quantities are scaled to six
    // decimals and compared as integers: 2.5 becomes 2500000.
    std::set<Linha> inventario() {
        std::set<Linha> r;
        for (const fb::Row& l :
             dm->Consultar("SELECT TIPO, CODIGO, REGISTROMS, LOTE, QUANTIDADE FROM INVENTARIOANVISA"))
            r.emplace(l.at(0).toString(), l.at(1).toString(), l.at(2).toString(), l.at(3).toString(),
                      fb::toDecimal(l.at(4), 6).value);
        return r;
    }
    // Builds the same tuple shape as inventario() from both stock tables, so the two can be
    // compared. Medicines get type M. Raw materials get type I, with their code padded by LPAD to
    // five characters as the registration; this matches how gravarInventario stores a blank
    // registration. Batches with zero quantity are left out.
    std::set<Linha> estoqueNaoNulo() {
        std::set<Linha> r;
        for (const fb::Row& l :
             dm->Consultar("SELECT 'M', CODIGOPRODUTO, REGISTROMS, LOTE, QUANTIDADE FROM ESTOQUEANVISA "
                           "WHERE QUANTIDADE <> 0 UNION ALL SELECT 'I', CODIGOINSUMO, "
                           "LPAD(CODIGOINSUMO, 5, '0'), LOTE, QUANTIDADE FROM ESTOQUEINSUMO "
                           "WHERE QUANTIDADE <> 0"))
            r.emplace(l.at(0).toString(), l.at(1).toString(), l.at(2).toString(), l.at(3).toString(),
                      fb::toDecimal(l.at(4), 6).value);
        return r;
    }
    // Movements, stock, sending record and inventory date are gone; only finalisation markers remain.
    void esperarCicloEncerrado(const QString& usuario) {
        for (const char* t :
             {"ENTRADACONTROLADOS", "ITENSENTRADACONTROLADOS", "SAIDACONTROLADOS", "ITENSSAIDACONTROLADOS",
              "ESTOQUEANVISA", "ESTOQUEINSUMO", "VALIDACAOANVISA", "GRAVACAOINVENTARIO"})
            EXPECT_EQ(contar(t), 0) << t;
        // ASSERT stops the helper when there is not exactly one marker, so marcas[0] is never read
        // from an empty result.
        const auto marcas = dm->Consultar("SELECT TIPO, OPERADOR FROM HISTORICOEXCLUSAOANVISA");
        ASSERT_EQ(marcas.size(), 1u);
        EXPECT_EQ(marcas[0].at(0).toString(), "Z");
        EXPECT_EQ(marcas[0].at(1).toString(), usuario);
    }

    testsupport::BancoTeste banco;
    std::unique_ptr<data::TDatacliente> dm;
    std::unique_ptr<dbtest::Movimentos> mov;
};

// Worked example: 5 March 2024 at 14:07:12 gives 05032024 and 1407; the seconds are not part of
// the name.
TEST(NomeBackupFinalizacao, DayMonthYearThenHourMinute) {
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 7, 12));
    EXPECT_EQ(data::NomeArquivoBackupFinalizacao(momento), "BackupFinalizacao_05032024_1407.fbk");
    // Two finalisations in the same minute share the name.
    EXPECT_EQ(data::NomeArquivoBackupFinalizacao(momento.addSecs(40)), data::NomeArquivoBackupFinalizacao(momento));
}

// One parameter case. nome names the test instance, and tipo is the kind passed to
// ExecutarFinalizacao. novoDoEstoque says whether the new inventory must equal the non-zero stock
// read beforehand or be empty.
struct CasoTipo {
    const char* nome;
    data::TipoFinalizacao tipo;
    bool novoDoEstoque;
};

class TiposFinalizacao : public FinalizaInventario, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TiposFinalizacao, CloseTheCycleAndLeaveTheNewInventory) {
    // The stock is read before finalising because finalisation empties both stock tables, as
    // esperarCicloEncerrado checks.
    const std::set<Linha> estoque = estoqueNaoNulo();
    ASSERT_EQ(estoque.size(), 3u);  // A, D and the raw material; B was sold out
    QString erro;
    // erro is filled by ExecutarFinalizacao and is printed only when the call returns false.
    ASSERT_TRUE(data::ExecutarFinalizacao(*dm, GetParam().tipo, "ANA", &erro)) << erro.toStdString();
    EXPECT_EQ(inventario(), GetParam().novoDoEstoque ? estoque : std::set<Linha>{});
    esperarCicloEncerrado("ANA");
}

INSTANTIATE_TEST_SUITE_P(Casos, TiposFinalizacao,
                         ::testing::Values(CasoTipo{"Vazio", data::TipoFinalizacao::Vazio, false},
                                           CasoTipo{"EstoqueAtual", data::TipoFinalizacao::EstoqueAtual, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FinalizaInventario, UpgradeTimeFinalisationBacksUpFirstThenEmptiesTheInventory) {
    // The test expects the backup in the database folder, under the name derived from this same
    // moment.
    const QDateTime momento = QDateTime(dm->DataServidor(), QTime(9, 30));
    data::FinalizarInventario(*dm, momento);
    const QFileInfo copia(QDir(banco.pasta()).filePath(data::NomeArquivoBackupFinalizacao(momento)));
    ASSERT_TRUE(copia.isFile());
    EXPECT_GT(copia.size(), 0);
    EXPECT_TRUE(inventario().empty());
    // With no user, the upgrade-time finalisation records this fixed text as the operator.
    esperarCicloEncerrado(QString::fromUtf8("Migração SNGPC 2.0"));
}

TEST_F(FinalizaInventario, AFailedBackupErasesNothing) {
    const QDateTime momento = QDateTime(dm->DataServidor(), QTime(9, 31));
    // A folder where the backup file should go makes the engine's backup fail.
    ASSERT_TRUE(QDir(banco.pasta()).mkdir(data::NomeArquivoBackupFinalizacao(momento)));
    // Snapshots taken before the failing call, so each count and set below can be compared with
    // the setup's state.
    const std::set<Linha> antes = inventario();
    const std::set<Linha> estoque = estoqueNaoNulo();
    // The engine error must reach the caller as fb::Error. Every check after it shows that nothing
    // was erased and no marker was written.
    EXPECT_THROW(data::FinalizarInventario(*dm, momento), fb::Error);
    EXPECT_EQ(inventario(), antes);
    EXPECT_EQ(estoqueNaoNulo(), estoque);
    EXPECT_EQ(contar("GRAVACAOINVENTARIO"), 1);
    EXPECT_EQ(contar("VALIDACAOANVISA"), 1);
    EXPECT_EQ(contar("ENTRADACONTROLADOS"), 1);
    EXPECT_EQ(contar("HISTORICOEXCLUSAOANVISA"), 0);
}

// With a server set the backup goes through it (TCP/IP), as the program's connection does.
TEST(FinalizaInventarioServidor, BackupThroughTheServerOfTheConnection) {
    REQUIRE_FB_SERVER(srv);
    // The process id in the folder name keeps concurrent runs apart, and any leftover folder from
    // an earlier run is removed first.
    const QString pasta =
        QDir(srv.pasta).filePath(QStringLiteral("finaliza-%1").arg(QCoreApplication::applicationPid()));
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    // The server writes the backup into the program folder: it must be writable by its group.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ExeGroup);
    fb::ConnectionParams p;
    p.server = srv.host;
    p.password = srv.senha;
    p.database = QDir(pasta).filePath("VORDANE.FDB");
    // p.server is set, so the database is created through that server at a path inside the folder
    // the server can write.
    data::CriarBancoDados(p);
    {
        // The scope makes salvar write Servidor and Caminho before TDatacliente reads the same
        // folder. The client then connects through the server, which ASSERT_FALSE(conexaoLocal())
        // confirms.
        data::Configuracao cfg(pasta);
        cfg.gravarTexto(data::chaves::Servidor, srv.host);
        cfg.gravarTexto(data::chaves::Caminho, p.database);
        cfg.salvar();
    }
    {
        data::TDatacliente dm(pasta);
        dm.CarregarParametrosConexao("SYSDBA", srv.senha);
        dm.Conectar();
        dm.DefinirMarcadorSessao();
        ASSERT_FALSE(dm.conexaoLocal());
        // One inventory-date row, so its count falling to zero shows the finalisation ran after
        // the backup succeeded.
        dm.Executar("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (CURRENT_DATE)");
        const QDateTime momento(dm.DataServidor(), QTime(8, 0));
        data::FinalizarInventario(dm, momento);
        EXPECT_GT(QFileInfo(QDir(pasta).filePath(data::NomeArquivoBackupFinalizacao(momento))).size(), 0);
        EXPECT_EQ(dm.ConsultarValor("SELECT COUNT(*) FROM GRAVACAOINVENTARIO").toInt(), 0);
        dm.Desconectar();
    }
    fb::Attachment att;
    att.attach(p);
    att.drop();
    QDir(pasta).removeRecursively();
}

}  // namespace
