// The check before sending: a clean week passes ANVISA's schema and the other checks, and each
// cause of refusal recorded through the program's procedures is found, named and sent to the
// window that corrects it.
#include "sngpc/UVerificaEnvio.h"

#include "CenarioSNGPC.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace cenario;
using sngpc::PeriodoEnvio;
using sngpc::ProblemaEnvio;

namespace {

// Shared values: the company CNPJ in punctuated form, the supplier CNPJ reused on every
// raw-material item, and two registration numbers that appear in the expected product texts.
const QString kCGC = QStringLiteral("11.222.333/0001-81");
const QString kCPF = QStringLiteral("12345678909");
const QString kFornecedor = QStringLiteral("44555666000177");
const QString kReg1 = QStringLiteral("1000000000011");
const QString kReg3 = QStringLiteral("1000000000033");

// Day/month/year, the date form the problem messages are expected to contain.
QString br(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Formats each problem as one bracketed line of its six fields, so a failing check shows every
// problem that was found.
std::string listar(const std::vector<ProblemaEnvio>& v) {
    std::string s;
    for (const auto& p : v)
        s += "\n  [" + p.secao.toStdString() + " | " + p.documento.toStdString() + " | " + p.produto.toStdString() +
             " | " + p.campo.toStdString() + " | " + p.mensagem.toStdString() + " | " + p.janela.toStdString() + "]";
    return s;
}

// A pharmacy with its inventory recorded on D0 and accepted by ANVISA up to the day before D, and
// a week D..D+6 of every kind of movement, all of it as ANVISA accepts it.
class VerificaEnvio : public ::testing::Test {
public:
    // Public: the table of cases below prepares the fixture through them.
    Banco& banco() { return b; }
    // Day n counted from D, the first day of the checked week; negative n falls before it, e.g.
    // dia(-3) is three days before D.
    QDate dia(int n) const { return D.addDays(n); }

protected:
    // The order matters: the company first, then the inventory saved on D0, thirty days before
    // today. Next comes an accepted period D-7..D-1, so a week starting at D continues the last
    // accepted one. The movements follow.
    void SetUp() override {
        b.empresa(kCGC, kCPF);
        D0 = b.hoje.addDays(-30);
        D = b.hoje.addDays(-10);
        b.inventario("M", "P1", "CLONAZEPAM 2MG", "L1", "100", kReg1, "", "Cx", "C");
        b.inventario("I", "123", "CLONAZEPAM", "I1", "5000", "00123", kFornecedor, "GR", "C");
        b.chamar("PROC_GRAVAINVENTARIO", {{"USUARIO", "TESTE"}, {"DATA", D0}});
        b.dm->Executar(
            "INSERT INTO VALIDACAOANVISA (INICIOPERIODO, FINALPERIODO, HASH, ENVIOINVENTARIO, STATUSXML) "
            "VALUES (:I, :F, 'ABC', 'N', 'A')",
            {{"I", D.addDays(-7)}, {"F", D.addDays(-1)}});

        // Batch L1 ends the week at 100 + 10 - 2 - 1 - 1 = 106 boxes, the figure the
        // negative-stock case relies on.
        b.entrada({"C", D.addDays(-1), D, "1001", kFornecedor},
                  {{"M", "P1", kReg1, "L1", "10", "Cx", "C"}, {"I", "123", "00123", "I1", "100", "GR", "C"}});
        b.receita(receita(D.addDays(1)), {{"M", "P1", kReg1, "L1", "2", "Cx"}, itemInsumo("30", "0.25")});
        b.transferencia({D.addDays(2), D.addDays(2), "5001", "99888777000166"},
                        {{"M", "P1", kReg1, "L1", "1", "Cx"}, {"I", "123", "00123", "I1", "1.5", "GR", kFornecedor}});
        b.perda({D.addDays(3), "M", "P1", "3", kReg1, "L1", "1", "Cx"});
        b.perda({D.addDays(3), "I", "123", "1", "00123", "I1", "0.5", "GR", kFornecedor});
    }

public:
    // The defaults form a prescription that passes every check; conselho and notificacao can be
    // changed so a case breaks only that field.
    Receita receita(const QDate& venda, const QString& conselho = "CRM",
                    const QString& notificacao = "SP123456") const {
        return {.venda = venda,
                .tipoReceituario = "2",
                .notificacao = notificacao,
                .prescricao = venda,
                .prescritor = "Dra. Ana Lúcia",
                .registroProfissional = "12345",
                .conselho = conselho,
                .ufConselho = "SP",
                .comprador = "Joaquim Souza",
                .tipoDocumento = "2",
                .numeroDocumento = "123456789",
                .orgao = "SSP",
                .ufDocumento = "SP"};
    }

    // A raw-material sale line. The count of units and the amount per unit vary per case, and an
    // empty cnpj produces the missing-supplier case.
    static ItemReceita itemInsumo(const QString& unidades, const QString& porUnidade,
                                  const QString& cnpj = kFornecedor) {
        return {.tipo = "I",
                .produto = "123",
                .registro = "00123",
                .lote = "I1",
                .quantidade = unidades,
                .unidade = "GR",
                .porUnidade = porUnidade,
                .unidadeFarmacotecnica = "Ca",
                .cnpjFornecedor = cnpj};
    }

protected:
    std::vector<ProblemaEnvio> verificarSemana() {
        // The movement period spans the seven days D through D+6.
        return sngpc::VerificarEnvio(*b.dm, sngpc::PeriodoMovimentacao(D, D.addDays(6)));
    }

    Banco b;
    QDate D0, D;
};

TEST_F(VerificaEnvio, CleanWeekAndItsInventoryPass) {
    const auto semana = verificarSemana();
    EXPECT_TRUE(semana.empty()) << listar(semana);
    // The inventory of D0 is checked on its own period and must also be free of problems.
    const auto inventario = sngpc::VerificarEnvio(*b.dm, sngpc::PeriodoInventario(D0));
    EXPECT_TRUE(inventario.empty()) << listar(inventario);
}

// One row of the problem table. preparar adds the faulty record to the clean week, and campo,
// secao and janela are the expected field, section and correcting window. outrosCampos lists extra
// fields the same change may also break.
struct CasoProblema {
    const char* nome;
    std::function<void(VerificaEnvio&)> preparar;
    const char* campo;
    const char* secao;
    const char* janela;
    std::function<QStringList(const VerificaEnvio&)> trechos;  // in the message
    const char* produto;                                       // part of the product and batch ("" none)
    std::set<QString> outrosCampos = {};                       // other fields allowed, same window
};

class ProblemaDoArquivo : public VerificaEnvio, public ::testing::WithParamInterface<CasoProblema> {};

// Every problem found must have either the expected field or one listed in outrosCampos, all in
// the case's window, and at least one must have the expected field.
TEST_P(ProblemaDoArquivo, IsFoundWithItsDocumentAndWindow) {
    const CasoProblema& c = GetParam();
    c.preparar(*this);
    const auto problemas = verificarSemana();
    ASSERT_FALSE(problemas.empty()) << c.nome;
    bool achou = false;
    for (const ProblemaEnvio& p : problemas) {
        if (p.campo != QLatin1String(c.campo)) {
            EXPECT_TRUE(c.outrosCampos.count(p.campo)) << "unexpected problem:" << listar({p});
            EXPECT_EQ(p.janela, QString::fromUtf8(c.janela)) << listar({p});
            continue;
        }
        achou = true;
        EXPECT_EQ(p.secao, QLatin1String(c.secao)) << listar({p});
        EXPECT_EQ(p.janela, QString::fromUtf8(c.janela)) << listar({p});
        EXPECT_FALSE(p.documento.isEmpty()) << listar({p});
        for (const QString& t : c.trechos(*this)) EXPECT_TRUE(p.mensagem.contains(t)) << t.toStdString() << listar({p});
        // An empty produto string skips the product check.
        if (*c.produto) {
            EXPECT_TRUE(p.produto.contains(QString::fromUtf8(c.produto))) << listar({p});
        }
    }
    EXPECT_TRUE(achou) << c.campo << listar(problemas);
}

using F = VerificaEnvio;

INSTANTIATE_TEST_SUITE_P(
    Tabela, ProblemaDoArquivo,
    ::testing::Values(
        CasoProblema{"CouncilOutsideTheSchemaList",
                     [](F& f) {
                         // COREN is not among the councils the schema accepts, and the message
                         // must quote it and list the accepted ones.
                         f.banco().receita(f.receita(f.dia(2), "COREN"), {{"M", "P1", kReg1, "L1", "1", "Cx"}});
                     },
                     "conselhoProfissional", "saidaMedicamentoVendaAoConsumidor", "Cadastro de Receituários",
                     [](const F&) {
                         return QStringList{"\"COREN\"", "CRM, CRMV, CRO, CRF, RMS"};
                     },
                     ""},
        CasoProblema{
            "NotificationLongerThanTen",
            [](F& f) {
                // An eleven-character notification number, one more than the ten allowed.
                f.banco().receita(f.receita(f.dia(2), "CRM", "12345678901"), {{"M", "P1", kReg1, "L1", "1", "Cx"}});
            },
            "numeroNotificacaoMedicamento", "saidaMedicamentoVendaAoConsumidor", "Cadastro de Receituários",
            [](const F&) {
                return QStringList{"12345678901", "11 caracteres", "no máximo 10"};
            },
            ""},
        CasoProblema{"TransformationTransferHasNoSection",
                     [](F& f) {
                         // A transformation item, type T, is received on D-5 and transferred on
                         // D+4; such transfers have no section in the file.
                         f.banco().entrada({"C", f.dia(-5), f.dia(-5), "1002", kFornecedor},
                                           {{"T", "P3", kReg3, "LT1", "0.5", "ML", "C", "2", "Fr"}});
                         f.banco().transferencia({f.dia(4), f.dia(4), "5002", "99888777000166"},
                                                 {{"T", "P3", kReg3, "LT1", "0.1", "ML"}});
                     },
                     "saidaMedicamentoTransformacaoTransferencia", "saidaMedicamentoTransformacaoTransferencia",
                     "Exclusão de Transferências", [](const F&) { return QStringList{"medicamento manipulado"}; },
                     "1000000000033 lote LT1"},
        CasoProblema{"UnitCountWrittenAsZero",
                     [](F& f) { f.banco().receita(f.receita(f.dia(2)), {F::itemInsumo("0.04", "0.25")}); },
                     "quantidadeDeUnidadesFarmacotecnicas", "saidaInsumoVendaAoConsumidor", "Cadastro de Receituários",
                     [](const F&) {
                         // A count of 0.04 units, written with one decimal, becomes "0.0" and
                         // fails the greater-than-zero rule.
                         return QStringList{"\"0.0\"", "maior que zero"};
                     },
                     "00123 lote I1"},
        CasoProblema{"UnitCountWrittenAsTenThousand",
                     [](F& f) { f.banco().receita(f.receita(f.dia(2)), {F::itemInsumo("9999.96", "0.001")}); },
                     "quantidadeDeUnidadesFarmacotecnicas", "saidaInsumoVendaAoConsumidor", "Cadastro de Receituários",
                     [](const F&) {
                         // A count of 9999.96, written with one decimal, becomes "10000.0" and
                         // fails the below-10000 rule.
                         return QStringList{"\"10000.0\"", "menores que 10000"};
                     },
                     "00123 lote I1"},
        CasoProblema{"CompanyWithoutCnpj",
                     [](F& f) { f.banco().dm->Executar("UPDATE PADRAO SET CGC = ''"); },
                     "cnpjEmissor",
                     "cabecalho",
                     "Dados da Empresa",
                     [](const F&) {
                         // An empty company CNPJ also empties the destination and origin CNPJ
                         // fields, so those two are allowed as extra problems.
                         return QStringList{"CNPJ da empresa está vazio", "14 dígitos"};
                     },
                     "",
                     {"cnpjDestino", "cnpjOrigem"}},
        CasoProblema{"CompanyWithoutCpf",
                     [](F& f) { f.banco().dm->Executar("UPDATE PADRAO SET CPFRESPONSAVELANVISA = NULL"); },
                     "cpfTransmissor", "cabecalho", "Dados da Empresa",
                     [](const F&) { return QStringList{"C.P.F. do responsável técnico está vazio"}; }, ""},
        CasoProblema{"RawMaterialWithoutDcb",
                     [](F& f) {
                         // A raw-material entry with an empty DCB code.
                         f.banco().entrada({"C", f.dia(1), f.dia(1), "1003", kFornecedor},
                                           {{"I", "124", "", "I9", "10", "GR", "C"}});
                     },
                     "codigoInsumo", "entradaInsumos", "Cadastro de Insumos",
                     [](const F&) { return QStringList{"Código DCB do insumo está vazio"}; }, "lote I9"},
        CasoProblema{"RawMaterialWithoutSupplierCnpj",
                     [](F& f) { f.banco().receita(f.receita(f.dia(2)), {F::itemInsumo("10", "0.25", "")}); },
                     "insumoCNPJFornecedor", "saidaInsumoVendaAoConsumidor", "Cadastro de Receituários",
                     [](const F&) { return QStringList{"CNPJ do fornecedor do insumo está vazio"}; },
                     "DCB 00123 lote I1"},
        CasoProblema{"TransferInvoiceNotAWholeNumber",
                     [](F& f) {
                         // The invoice number NF-77 is not a whole number.
                         f.banco().transferencia({f.dia(4), f.dia(4), "NF-77", "99888777000166"},
                                                 {{"M", "P1", kReg1, "L1", "1", "Cx"}});
                     },
                     "numeroNotaFiscal", "saidaMedicamentoTransferencia", "Cadastro de Transferências",
                     [](const F&) {
                         return QStringList{"\"NF-77\"", "número inteiro"};
                     },
                     ""},
        CasoProblema{"PeriodNotContinuingTheLastAccepted",
                     [](F& f) {
                         // The last accepted period now ends on D-3, so the next one must start on
                         // D-2, but the checked week starts on D.
                         f.banco().dm->Executar("UPDATE VALIDACAOANVISA SET FINALPERIODO = :F", {{"F", f.dia(-3)}});
                     },
                     "dataInicio", "cabecalho", "Configuração de Datas de Envio",
                     [](const F& f) {
                         return QStringList{br(f.dia(-3)), "deve começar em " + br(f.dia(-2))};
                     },
                     ""},
        CasoProblema{"BatchStockNegativeOnADayOfThePeriod",
                     [](F& f) {
                         // 106 in stock; 150 sold on D+4 and 100 received only on D+6.
                         f.banco().receita(f.receita(f.dia(4)), {{"M", "P1", kReg1, "L1", "150", "Cx"}});
                         // 106 - 150 = -44 on D+4; the entry on D+6 comes too late to cover that
                         // day.
                         f.banco().entrada({"C", f.dia(6), f.dia(6), "1004", kFornecedor},
                                           {{"M", "P1", kReg1, "L1", "100", "Cx", "C"}});
                     },
                     "quantidade", "medicamentos", "Cadastro de Entradas",
                     [](const F& f) {
                         return QStringList{"(-44)", br(f.dia(4))};
                     },
                     "Registro MS 1000000000011 lote L1"},
        CasoProblema{"RegistrationUnderTwoClasses",
                     [](F& f) {
                         // The same registration entered under class A, while the other records
                         // use class C.
                         f.banco().entrada({"C", f.dia(1), f.dia(1), "1005", kFornecedor},
                                           {{"M", "P1", kReg1, "L1", "5", "Cx", "A"}});
                     },
                     "classeTerapeutica", "entradaMedicamentos", "Correção de Classe Terapêutica",
                     [](const F&) {
                         return QStringList{"Registro MS 1000000000011", "Nota 1001"};
                     },
                     "1000000000011 lote L1"}),
    [](const ::testing::TestParamInfo<CasoProblema>& i) { return std::string(i.param.nome); });

// The inventory file goes through the same schema: its rows are corrected in the inventory window.
TEST_F(VerificaEnvio, InventoryRowWithoutSupplierCnpjIsFound) {
    // An inventory row with an empty supplier CNPJ must be the only problem found, corrected in
    // the inventory window.
    b.inventario("I", "125", "ALPRAZOLAM", "I7", "3", "00125", "", "GR", "C");
    const auto problemas = sngpc::VerificarEnvio(*b.dm, sngpc::PeriodoInventario(D0));
    ASSERT_EQ(problemas.size(), 1u) << listar(problemas);
    EXPECT_EQ(problemas[0].campo, "insumoCNPJFornecedor");
    EXPECT_EQ(problemas[0].secao, "entradaInsumos");
    EXPECT_EQ(problemas[0].janela, "Cadastrar Inventário");
    EXPECT_EQ(problemas[0].documento, "Inventário de " + br(D0));
    EXPECT_EQ(problemas[0].produto, "DCB 00125 lote I7");
}

}  // namespace
