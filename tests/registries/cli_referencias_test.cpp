// farmavigil-cli importar-referencias, run as the built program on a test database.
#include "data/UDatacliente.h"
#include "registries/UReferencias.h"
#include "support/BancoTeste.h"
#include "support/ExecutaCli.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

namespace {

using Saida = testsupport::SaidaCli;

// The test folder is passed as --home ahead of the given arguments, so the built program works on
// the same database the test checks.
Saida cli(const QString& pasta, const QStringList& args) {
    return testsupport::ExecutarCli(QStringList{"--home", pasta} + args);
}

// Each call opens a fresh connection with the SYSDBA credentials, so the count sees whatever the
// separate process committed.
int contar(const testsupport::BancoTeste& banco, const QString& sql) {
    data::TDatacliente dm(banco.pasta());
    dm.CarregarParametrosConexao("SYSDBA", "masterkey");
    dm.Conectar();
    return dm.ConsultarValor(sql).toInt();
}

}  // namespace

TEST(CliReferencias, ImportsTheShippedFilesOnceAndRefusesABadRawMaterialFileWhole) {
    testsupport::BancoTeste banco;
    registries::CopiarReferenciasPadrao(banco.pasta());
    // The number of lines in MEDICAMENTOS.TXT is the number of medicine rows the first run must
    // report and store.
    const int linhas = static_cast<int>(registries::LerLinhasReferencia(banco.arquivo("MEDICAMENTOS.TXT")).size());

    const Saida s = cli(banco.pasta(), {"importar-referencias"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("%1 medicamento(s) gravado(s)").arg(linhas))) << s.out.toStdString();
    EXPECT_EQ(contar(banco, "SELECT COUNT(*) FROM TABELAGUIADAFARMACIA"), linhas);
    const int insumos = contar(banco, "SELECT COUNT(*) FROM INSUMOS");
    EXPECT_GT(insumos, 0);
    EXPECT_TRUE(s.out.contains(QStringLiteral("%1 comando(s) executado(s)").arg(insumos))) << s.out.toStdString();

    // The second run still exits with 0. It reports that the medicine table is already filled and
    // leaves the INSUMOS count as it was.
    const Saida de_novo = cli(banco.pasta(), {"importar-referencias"});
    EXPECT_EQ(de_novo.codigo, 0);
    EXPECT_TRUE(de_novo.out.contains("a tabela de medicamentos já está preenchida")) << de_novo.out.toStdString();
    EXPECT_EQ(contar(banco, "SELECT COUNT(*) FROM INSUMOS"), insumos);

    {
        // INSUMOS is emptied while the medicines stay, so the next run goes on to the raw-material
        // file.
        data::TDatacliente dm(banco.pasta());
        dm.CarregarParametrosConexao("SYSDBA", "masterkey");
        dm.Conectar();
        dm.Executar("DELETE FROM INSUMOS");
    }
    QFile f(banco.arquivo("INSUMOS.TXT"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("INSERT INTO INSUMOS (DCB) VALUES ('77777');\r\nUPDATE FUNCIONARIOS SET SENHA = NULL;\r\n");
    f.close();
    const Saida recusa = cli(banco.pasta(), {"importar-referencias"});
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_TRUE(recusa.err.contains("INSUMOS.TXT")) << recusa.err.toStdString();
    EXPECT_TRUE(recusa.err.contains(QStringLiteral("linha %1").arg(2 * insumos + 1))) << recusa.err.toStdString();
    // After the refusal INSUMOS is still empty, so none of the file's commands were kept,
    // including the valid shipped ones.
    EXPECT_EQ(contar(banco, "SELECT COUNT(*) FROM INSUMOS"), 0);
}
