// Rules of the registries as tables of cases, and their data functions on a real database.
#include "data/Configuracao.h"
#include "data/ServicosFabricante.h"
#include "data/UDatacliente.h"
#include "registries/UInsumos.h"
#include "registries/UPartes.h"
#include "registries/UProdutos.h"
#include "registries/UReferencias.h"
#include "registries/URegrasInsumos.h"
#include "registries/URegrasPartes.h"
#include "registries/URegrasProdutos.h"
#include "support/BancoTeste.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace registries;

namespace {

// Collects the first column of each row as text, so a search result can be compared as an ordered
// list of keys.
QStringList codigos(const std::vector<fb::Row>& linhas) {
    QStringList l;
    for (const auto& r : linhas) l << r.at(0).toString();
    return l;
}

class Cadastros : public ::testing::Test {
protected:
    // Each test gets a database in BancoTeste's folder with the session marker set. `hoje` comes
    // from the server so dates line up with what the database stores.
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
    }
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    int contar(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p).toInt(); }
    // An empty registration is stored as NULL, not as an empty string.
    void produto(const QString& codigo, const QString& nome, const QString& regms = QString()) {
        sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS) VALUES (:C, :N, :R)",
            {{"C", codigo}, {"N", nome}, {"R", regms.isEmpty() ? QVariant() : QVariant(regms)}});
    }
    // The class row is upserted on the registration, so two batches of one registration keep a
    // single class. Every batch holds 2, so two batches of one product sum to 4.
    void estoque(const QString& codigo, const QString& regms, const QString& lote, const QString& classe) {
        if (!classe.isEmpty())
            sql("UPDATE OR INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) VALUES (:R, :C) "
                "MATCHING (REGISTROMS)",
                {{"R", regms}, {"C", classe}});
        sql("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) VALUES (:C, :L, 2, :R)",
            {{"C", codigo}, {"L", lote}, {"R", regms}});
    }

    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    QDate hoje;
};

}  // namespace

// ---------------------------------------------------------------- rules

TEST(RegrasProdutos, SaveDeleteAndPrincipleRefusals) {
    // Each case pairs the refusal obtained with the one expected; `std::nullopt` means accepted.
    struct Caso {
        const char* nome;
        std::optional<Recusa> obtida;
        std::optional<Recusa> esperada;
    };
    // The refusal for create and delete in a shared database. It carries no field name.
    const Recusa drovantis{QString(), "Operação permitida somente no sistema DROVANTIS!!!"};
    // Refusals with an empty field name point at no widget. Blank checks treat whitespace-only
    // text as blank.
    const Caso casos[] = {
        {"blank code", ValidarProduto(Produto{"  ", "X", {}, {}, {}, {}}),
         Recusa{"CODIGO", "O código de barras do medicamento não pode estar em branco!!!"}},
        {"blank name", ValidarProduto(Produto{"7891", " ", {}, {}, {}, {}}),
         Recusa{"PRODUTO", "O nome do medicamento não pode estar em branco!!!"}},
        {"complete", ValidarProduto(Produto{"7891", "X", {}, {}, {}, {}}), std::nullopt},
        {"new in a shared database", PodeCriarOuExcluirProduto(true), drovantis},
        {"new in an own database", PodeCriarOuExcluirProduto(false), std::nullopt},
        {"delete shared", PodeExcluirProduto(true, false), drovantis},
        {"delete moved", PodeExcluirProduto(false, true),
         Recusa{QString(), "Este medicamento não pode ser excluído, pois já possui movimentações cadastradas!!!"}},
        {"delete never moved", PodeExcluirProduto(false, false), std::nullopt},
        {"no principle row", ValidarEscolhaPrincipio({false, false, "B1"}),
         Recusa{QString(), "Nenhum princípio ativo foi selecionado!!!"}},
        {"principle already there", ValidarEscolhaPrincipio({true, true, "B1"}),
         Recusa{QString(), "Este princípio ativo já foi cadastrado!!!"}},
        {"principle without list", ValidarEscolhaPrincipio({true, false, ""}),
         Recusa{"LISTA",
                "Este princípio ativo está com o campo lista sem preencher. Preencha o campo e depois clique "
                "em SELECIONAR PRINCIPIO ATIVO novamente!!!"}},
        {"principle chosen", ValidarEscolhaPrincipio({true, false, "C1"}), std::nullopt},
        {"remove without principle", PodeRemoverPrincipio(false),
         Recusa{QString(), "Não há nenhum princípio ativo para ser excluído!!!"}},
        {"add without product", PodeAdicionarPrincipio(false), Recusa{QString(), "Nenhum Produto foi selecionado!!!"}},
    };
    for (const auto& c : casos) EXPECT_EQ(c.obtida, c.esperada) << c.nome;
    // A primary-key violation is turned into the duplicate-code message. Any other database text
    // is returned unchanged.
    EXPECT_EQ(MensagemFalhaGravacaoProduto("violation of PRIMARY or unique key constraint \"PK_PRODUTOS\""),
              "Este código de produto já existe!!!");
    EXPECT_EQ(MensagemFalhaGravacaoProduto("arithmetic exception"), "arithmetic exception");
}

// The checks run in the order legal name, trade name, CNPJ. 14 digits with a wrong check digit
// give "CNPJ inválido.", 13 digits give the length message, and a valid number passes masked or
// bare.
TEST(RegrasFornecedores, LegalNameTradeNameThenCnpj) {
    struct Caso {
        Fornecedor f;
        std::optional<Recusa> esperada;
    };
    const Caso casos[] = {
        {{{}, "", "", ""}, Recusa{"RAZAOSOCIAL", "É obrigatório o preenchimento da Razão Social!!!"}},
        {{{}, " ", "", "RAZAO"}, Recusa{"NOME", "É obrigatório o preenchimento do Nome Fantasia!!!"}},
        {{{}, "N", "11.111.111/1111-11", "R"}, Recusa{"CGC", "CNPJ inválido."}},
        {{{}, "N", "1122233300018", "R"}, Recusa{"CGC", "CNPJ deve ter 14 dígitos. (Apenas números)"}},
        {{{}, "N", "11.222.333/0001-81", "R"}, std::nullopt},
        {{{}, "N", "11222333000181", "R"}, std::nullopt},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ValidarFornecedor(c.f), c.esperada) << c.f.cgc.toStdString();
        // A supplier is discarded on close exactly when it would be refused.
        EXPECT_EQ(DescartarFornecedorAoFechar(c.f), c.esperada.has_value());
    }
}

TEST(RegrasCompradores, SharedDatabaseAndNewBuyerDefaults) {
    EXPECT_EQ(PodeCriarOuExcluirComprador(true),
              (Recusa{QString(), "Operação permitida somente no sistema DROVANTIS!!!"}));
    EXPECT_EQ(PodeCriarOuExcluirComprador(false), std::nullopt);
    const Comprador c = NovoComprador("MG");
    EXPECT_EQ(c.tipoDocumento, "2 - Carteira de Identidade");
    EXPECT_EQ(c.orgaoExpedidor, "SSP");
    EXPECT_EQ(c.ufDocumento, "MG");
    // The issuing-body list holds this entry with a trailing space, so it must be matched as
    // stored.
    EXPECT_TRUE(OrgaosExpedidores().contains("SEJSP "));
    EXPECT_EQ(SexoParaGravar("FEMININO"), "F");
    EXPECT_EQ(LegendaSexo("M"), "MASCULINO");
}

// Non-digits are dropped, so "a1b2-3" becomes "123".
TEST(RegrasInsumos, DigitsClassAndCsvSplit) {
    EXPECT_EQ(DcbSomenteDigitos("03.525"), "03525");
    EXPECT_EQ(DcbSomenteDigitos("a1b2-3"), "123");
    EXPECT_EQ(ClasseParaGravar("ANTIMICROBIANO"), "A");
    EXPECT_EQ(ClasseParaGravar("CONTROLADO"), "C");
    EXPECT_EQ(LegendaClasse("A"), "ANTIMICROBIANO");
    struct Caso {
        QString linha;
        std::optional<std::pair<QString, QString>> partes;
    };
    // A line splits at its first semicolon only, so the name may contain more. An empty code or a
    // missing separator rejects the line, while an empty name is allowed.
    const Caso casos[] = {
        {"123;ALPRAZOLAM", std::make_pair(QString("123"), QString("ALPRAZOLAM"))},
        {"124;NOME;COM PONTO E VIRGULA", std::make_pair(QString("124"), QString("NOME;COM PONTO E VIRGULA"))},
        {";SEM DCB", std::nullopt},
        {"SEM SEPARADOR", std::nullopt},
        {"125;", std::make_pair(QString("125"), QString())},
    };
    for (const auto& c : casos) EXPECT_EQ(DividirLinhaTabelaInsumos(c.linha), c.partes) << c.linha.toStdString();
}

// Traced cases: the last period ends at -20 and the first movement is at -20, so it is locked (the
// end is inclusive). For status "R", a period starting at -19 locks a movement at -20, while one
// starting at -20 does not.
TEST(RegrasInsumos, DcbLockAgainstTheLastValidation) {
    const QDate d = QDate::currentDate();
    struct Caso {
        const char* nome;
        std::optional<UltimaValidacao> v;
        std::optional<QDate> primeira;
        bool bloqueado;
    };
    const Caso casos[] = {
        {"nothing sent", std::nullopt, d.addDays(-20), false},
        {"never moved", UltimaValidacao{"A", d.addDays(-30), d.addDays(-10)}, std::nullopt, false},
        {"moved after the period sent", UltimaValidacao{"A", d.addDays(-40), d.addDays(-30)}, d.addDays(-20), false},
        {"moved within the period sent", UltimaValidacao{"V", d.addDays(-30), d.addDays(-10)}, d.addDays(-20), true},
        {"moved on its last day", UltimaValidacao{"A", d.addDays(-30), d.addDays(-20)}, d.addDays(-20), true},
        {"rejected period starting after the movement", UltimaValidacao{"R", d.addDays(-19), d.addDays(-10)},
         d.addDays(-20), true},
        {"rejected period holding the movement", UltimaValidacao{"R", d.addDays(-20), d.addDays(-10)}, d.addDays(-20),
         false},
    };
    for (const auto& c : casos) EXPECT_EQ(DcbBloqueado(c.v, c.primeira), c.bloqueado) << c.nome;
}

// ---------------------------------------------------------------- medicines

TEST_F(Cadastros, ProductSearchByCodeNameMaskedRegistrationAndFilters) {
    // Product 556 has no stock row, so it drops out of every search that requires movement.
    produto("7891", "CLONAZEPAM D'OESTE", "1234567890123");
    produto("78912", "AMOXICILINA", "1000000000011");
    produto("555", "DIAZEPAM", "1000000000028");
    produto("556", "SEM ESTOQUE");
    estoque("7891", "1234567890123", "L1", "C");
    estoque("78912", "1000000000011", "L2", "A");
    estoque("555", "1000000000028", "L3", "C");
    sql("INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, INSUMO, LISTA) VALUES ('555', '1', 'DIAZEPAM', 'B1')");
    // `f` holds, in order, the movement filter, the class (0 all, 1 controlled, 2 antimicrobial)
    // and the without-principle filter, as the case names show.
    struct Caso {
        const char* nome;
        QString texto;
        FiltrosProdutos f;
        QStringList esperados;  // ordered by name
    };
    // Results are ordered by name: AMOXICILINA, CLONAZEPAM, DIAZEPAM, SEM ESTOQUE. 555 has a
    // principle, so the without-principle filter removes it.
    const Caso casos[] = {
        {"empty lists all", "", {}, {"78912", "7891", "555", "556"}},
        {"code starts with", "7891", {}, {"78912", "7891"}},
        {"name contains, any case", "zepam", {}, {"7891", "555"}},
        {"apostrophe as typed", "D'OESTE", {}, {"7891"}},
        {"registration as 13 digits", "1234567890123", {}, {"7891"}},
        {"masked registration", "1.2345.6789.012-3", {}, {"7891"}},
        {"with a filter the code must be equal", "7891", {true, 0, false}, {"7891"}},
        {"moved", "", {true, 0, false}, {"78912", "7891", "555"}},
        {"moved and controlled", "", {true, 1, false}, {"7891", "555"}},
        {"moved and antimicrobial", "", {true, 2, false}, {"78912"}},
        {"class needs the first filter", "", {false, 2, false}, {"78912", "7891", "555", "556"}},
        {"without principle", "", {false, 0, true}, {"78912", "7891", "556"}},
        {"without principle while typing", "ZEPAM", {false, 0, true}, {"7891"}},
        {"all filters", "", {true, 1, true}, {"7891"}},
    };
    for (const auto& c : casos) EXPECT_EQ(codigos(PesquisarProdutos(*dm, c.texto, c.f)), c.esperados) << c.nome;
}

TEST_F(Cadastros, ProductSaveDuplicateCodeDeletionCheckAndPrinciple) {
    Produto p{"", "NOVO", "10 MG", {}, "", ""};
    // With an empty code, saving generates a code starting with "CODMS".
    const QString gerado = GravarProduto(*dm, p, QString());
    EXPECT_TRUE(gerado.startsWith("CODMS")) << gerado.toStdString();
    p.codigo = "7891";
    GravarProduto(*dm, p, QString());
    // Saving the same code twice raises fb::Error, whose message maps to the duplicate-code text.
    try {
        GravarProduto(*dm, p, QString());
        FAIL() << "a duplicate code must be refused";
    } catch (const fb::Error& e) {
        EXPECT_EQ(MensagemFalhaGravacaoProduto(e.message()), "Este código de produto já existe!!!");
    }
    p.produto = "RENOMEADO";
    p.codigo = "7892";
    // Passing the old code as the third argument renames the key: 7891 disappears and 7892 takes
    // its place.
    EXPECT_EQ(GravarProduto(*dm, p, "7891"), "7892");
    EXPECT_EQ(LerProduto(*dm, "7892")->produto, "RENOMEADO");
    EXPECT_FALSE(LerProduto(*dm, "7891").has_value());

    EXPECT_FALSE(ProdutoMovimentado(*dm, "7892"));
    // A single INVENTARIOANVISA row is enough for the product to count as moved.
    sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('M', '7892', 'L', "
        "'1000000000011', 1)");
    EXPECT_TRUE(ProdutoMovimentado(*dm, "7892"));
    EXPECT_FALSE(ProdutoMovimentado(*dm, gerado));
    // The generated product was never moved, so it can be deleted.
    ExcluirProduto(*dm, gerado);
    EXPECT_FALSE(LerProduto(*dm, gerado).has_value());

    EXPECT_FALSE(PrincipioDoProduto(*dm, "7892").has_value());
    AdicionarPrincipio(*dm, {"7892", "101", "ALPRAZOLAM", "B1"});
    EXPECT_TRUE(ProdutoTemPrincipio(*dm, "7892", "101"));
    AlterarListaPrincipio(*dm, "7892", "101", "B2");
    EXPECT_EQ(PrincipioDoProduto(*dm, "7892")->lista, "B2");
    RemoverPrincipio(*dm, "7892", "101");
    EXPECT_FALSE(PrincipioDoProduto(*dm, "7892").has_value());
}

TEST_F(Cadastros, ProductSearchListAndGuideLookup) {
    sql("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (10, 'LAB DEZ')");
    produto("7891", "CLONAZEPAM", "1234567890123");
    sql("UPDATE PRODUTOS SET LABORATORIO = 10, APRESENTACAO = '2 MG' WHERE CODIGO = '7891'");
    produto("7000", "SEM LAB");
    sql("UPDATE PRODUTOS SET LABORATORIO = 99 WHERE CODIGO = '7000'");
    estoque("7891", "1234567890123", "L1", "C");
    estoque("7891", "1234567890123", "L2", "C");
    // The name is joined with the presentation. Laboratory 99 has no row and reads "NÃO
    // CADASTRADO". Stock is 2+2=4 for the two batches of 7891 and 0 for 7000.
    const auto lista = PesquisarListaProdutos(*dm, "");
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].value("PRODUTO").toString(), "CLONAZEPAM 2 MG");
    EXPECT_EQ(lista[0].value("LABORATORIO").toString(), "LAB DEZ");
    EXPECT_EQ(fb::toDecimal(lista[0].value("ESTOQUE"), 6), (fb::Decimal{4000000, 6}));
    EXPECT_EQ(lista[1].value("LABORATORIO").toString(), "NÃO CADASTRADO");
    EXPECT_EQ(fb::toDecimal(lista[1].value("ESTOQUE"), 6), (fb::Decimal{0, 6}));
    EXPECT_EQ(codigos(PesquisarListaProdutos(*dm, "1234567890123")), QStringList{"7891"});
    // Unlike PesquisarProdutos, this list does not match a masked registration.
    EXPECT_TRUE(PesquisarListaProdutos(*dm, "1.2345.6789.012-3").empty());

    sql("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, LABORATORIO) VALUES "
        "('7891', '1234567890123', 'JA CADASTRADO', 10)");
    sql("INSERT INTO TABELAGUIADAFARMACIA (CODIGODEBARRAS, REGISTROMS, PRODUTO, LABORATORIO) VALUES "
        "('2000000000017', '1000000000011', 'DO GUIA', 10)");
    // 7891 is both in the guide and a product, yet it is listed only once.
    EXPECT_EQ(codigos(PesquisarGuia(*dm, "")), (QStringList{"7891", "2000000000017", "7000"}));
    const auto guia = PesquisarGuia(*dm, "GUIA");
    ASSERT_EQ(guia.size(), 1u);
    EXPECT_EQ(guia[0].value("REGMS").toString(), "1000000000011");
    EXPECT_EQ(guia[0].value("NOMELABORATORIO").toString(), "LAB DEZ");
    EXPECT_EQ(codigos(PesquisarGuia(*dm, "1234567890123")), QStringList{"7891"});
}

// ---------------------------------------------------------------- raw materials

TEST_F(Cadastros, EarliestMovementAndTheDcbLockFromTheDatabase) {
    // The first movement is the GRAVACAOINVENTARIO date (-20) once an inventory row exists. The
    // first validation ends at -21, before it, so nothing is locked. The second covers -20 to -14,
    // which holds it, so it is locked.
    GravarInsumo(*dm, {"101", "ALPRAZOLAM", "B1", QVariant("1.50"), "Psicotrópico", "C"}, QString());
    EXPECT_FALSE(PrimeiraMovimentacaoInsumo(*dm, "101").has_value());
    sql("INSERT INTO GRAVACAOINVENTARIO (DATA) VALUES (:D)", {{"D", hoje.addDays(-20)}});
    sql("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, REGISTROMS, QUANTIDADE) VALUES ('I', '101', 'L', '00101', "
        "1)");
    EXPECT_EQ(PrimeiraMovimentacaoInsumo(*dm, "101"), hoje.addDays(-20));
    EXPECT_FALSE(DcbBloqueado(LerUltimaValidacao(*dm), PrimeiraMovimentacaoInsumo(*dm, "101")));
    sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (1, :D, '10:00', :I, :F, 'A')",
        {{"D", hoje.addDays(-5)}, {"I", hoje.addDays(-30)}, {"F", hoje.addDays(-21)}});
    EXPECT_FALSE(DcbBloqueado(LerUltimaValidacao(*dm), PrimeiraMovimentacaoInsumo(*dm, "101")));
    sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
        "VALUES (2, :D, '10:00', :I, :F, 'A')",
        {{"D", hoje.addDays(-1)}, {"I", hoje.addDays(-20)}, {"F", hoje.addDays(-14)}});
    EXPECT_TRUE(DcbBloqueado(LerUltimaValidacao(*dm), PrimeiraMovimentacaoInsumo(*dm, "101")));

    const auto i = LerInsumo(*dm, "101");
    ASSERT_TRUE(i.has_value());
    // The factor "1.50" read back at scale 2 is 150.
    EXPECT_EQ(fb::toDecimal(i->fatorCorrecao, 2), (fb::Decimal{150, 2}));
    EXPECT_EQ(i->classeTerapeutica, "C");
    EXPECT_EQ(codigos(PesquisarInsumos(*dm, "10")), QStringList{"101"});
    EXPECT_EQ(codigos(PesquisarInsumos(*dm, "alpra")), QStringList{"101"});
    EXPECT_TRUE(PesquisarInsumos(*dm, "", true).empty());
}

TEST_F(Cadastros, TableDownloadSkipsExistingDcbsAndDeletesTheFile) {
    // DCB 101 already exists, so the download must keep its name.
    GravarInsumo(*dm, {"101", "JA EXISTE", "B1", {}, "", "C"}, QString());
    testsupport::FakeHttpServer http;
    testsupport::HttpReply r;
    r.contentType = "text/csv";
    // Of these lines, 101 exists, the empty DCB is rejected and the second 102 repeats, so only
    // 102 and 103 are added, which is why the count is 2.
    r.body = "101;OUTRO NOME\r\n102;CLONAZEPAM\r\n;SEM DCB\r\n103;NOME;COM PONTO E V\xCDRGULA\r\n102;REPETIDO";
    http.enqueue(r);
    data::Configuracao cfg(banco.pasta());
    // The table URL is the configured download server with the CSV path appended.
    cfg.gravarServico(data::servicos::ServidorDownload, http.baseUrl() + "/");
    cfg.salvar();
    const QString url = EnderecoTabelaInsumos(data::Configuracao(banco.pasta()));
    EXPECT_EQ(url, http.baseUrl() + "/trevalissystem/INSUMOS.CSV");

    EXPECT_EQ(BaixarTabelaInsumos(*dm, url, banco.pasta()), 2);
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].path, "/trevalissystem/INSUMOS.CSV");
    EXPECT_FALSE(QFile::exists(QDir(banco.pasta()).filePath("INSUMOS.CSV")));
    EXPECT_EQ(LerInsumo(*dm, "101")->insumo, "JA EXISTE");
    EXPECT_EQ(LerInsumo(*dm, "102")->insumo, "CLONAZEPAM");
    EXPECT_EQ(LerInsumo(*dm, "103")->insumo, QString::fromUtf8("NOME;COM PONTO E VÍRGULA"));

    // A 404 raises ErroReferencia and leaves no CSV file behind.
    testsupport::HttpReply falha;
    falha.status = 404;
    http.enqueue(falha);
    try {
        BaixarTabelaInsumos(*dm, url, banco.pasta());
        FAIL() << "a failed download must raise";
    } catch (const ErroReferencia& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Falha ao baixar a tabela de insumos")) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(banco.pasta()).filePath("INSUMOS.CSV")));
}

// ---------------------------------------------------------------- parties

TEST_F(Cadastros, KeysOfTheSmallRegistries) {
    // A new laboratory's key is 15000 plus the current generator value.
    const QVariant lab = GravarLaboratorio(*dm, {QVariant(), "LAB NOVO"}, true);
    EXPECT_EQ(lab.toLongLong(),
              15000 + dm->ConsultarValor("SELECT GEN_ID(GEN_LABORATORIOS, 0) FROM RDB$DATABASE").toLongLong());
    EXPECT_EQ(LerLaboratorio(*dm, lab)->nome, "LAB NOVO");
    GravarLaboratorio(*dm, {lab, "LAB RENOMEADO"}, false);
    EXPECT_EQ(codigos(PesquisarLaboratorios(*dm, "renom")), QStringList{lab.toString()});

    // The CNPJ is stored as digits only, and the supplier key is the generator's current value.
    const QVariant f = GravarFornecedor(*dm, {QVariant(), "FANTASIA", "11.222.333/0001-81", "RAZAO"});
    EXPECT_EQ(LerFornecedor(*dm, f)->cgc, "11222333000181");
    EXPECT_EQ(f.toLongLong(),
              dm->ConsultarValor("SELECT GEN_ID(GEN_FORNECEDORES_ID, 0) FROM RDB$DATABASE").toLongLong());

    // The state is stored in upper case. "123" matches the start of the number "12345", while
    // "234" from inside it finds nothing.
    const QVariant p = GravarPrescritor(*dm, {QVariant(), "DRA. ANA", "CRM", "sp", "12345"});
    EXPECT_EQ(LerPrescritor(*dm, p)->estado, "SP");
    EXPECT_EQ(codigos(PesquisarPrescritores(*dm, "123")), QStringList{p.toString()});
    EXPECT_TRUE(PesquisarPrescritores(*dm, "234").empty());

    // The complement is stored in upper case while the name keeps its accents and apostrophe. The
    // search must also match a text containing an apostrophe.
    Comprador c = NovoComprador("SP");
    c.nome = "JOÃO D'ÁVILA";
    c.sexo = SexoParaGravar("MASCULINO");
    c.nascimento = hoje.addYears(-30);
    c.complemento = "apto 1";
    const QVariant cc = GravarComprador(*dm, c);
    const auto lido = LerComprador(*dm, cc);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->nome, QString::fromUtf8("JOÃO D'ÁVILA"));
    EXPECT_EQ(lido->complemento, "APTO 1");
    EXPECT_EQ(lido->nascimento, hoje.addYears(-30));
    EXPECT_EQ(codigos(PesquisarCompradores(*dm, "D'ÁV")), QStringList{cc.toString()});
    ExcluirComprador(*dm, cc);
    EXPECT_FALSE(LerComprador(*dm, cc).has_value());
}
