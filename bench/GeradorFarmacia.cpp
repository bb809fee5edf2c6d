/*
 * Fills a Firebird pharmacy database in two transactions. The first writes the company data, raw
 * materials, report list selections, two-batch inventory and one active principle per medicine.
 * The second runs a year of dispensings, entries, losses and transfers through the database's
 * procedures, plus an optional dense final week. All random choices come from one mt19937 seeded
 * by Farmacia::semente, so a given seed yields the same choices. Gerador's item counter decides
 * when the year stops, numbers documents and paces commits. A final read-only pass counts every
 * movement table.
 */
#include "GeradorFarmacia.h"

#include "data/Esquema.h"
#include "data/UDatacliente.h"

#include <random>

namespace bench {

namespace {

// Zero-pads to 12 digits after a leading "1", so i = 42 gives "1000000000042".
QString registro(int i) {
    return QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
}

// i = 7 gives "M00007". Indexes of 100000 or more get more digits.
QString codigoMed(int i) {
    return QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Raw material i has DCB 1000 + i, so 300 raw materials span "1000" to "1299".
QString dcb(int i) {
    return QString::number(1000 + i);
}

// The pharmacy, its pharmacist, its distributor and the branch it transfers to (valid check digits).
const char kCnpjEmpresa[] = "11.222.333/0001-81";
const char kCpfResponsavel[] = "12345678909";
const char kCnpjFornecedor[] = "12345678000195";
const char kCnpjFilial[] = "11444777000161";

// Shared by the movement lambdas. itens counts movement items only, not document headers.
struct Gerador {
    fb::Attachment& att;
    std::mt19937 rnd;
    int itens = 0;

    // Returns 0 to n - 1, so n must be positive. A zero count of medicines or raw materials would
    // divide by zero here.
    int sorteio(int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); }

    // Runs at the start of each explicit transaction, after an existence check in RDB$PROCEDURES.
    // The check lets the same filler work on schemas that lack the procedure.
    void marcador(fb::Transaction& t) {
        // Older schemas have neither the marker procedure nor the guard that needs it.
        fb::Statement existe(
            t, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PROC_SETCONTEXTO'"));
        if (existe.scalar().toInt() == 0) return;
        fb::Statement s(t, QStringLiteral("EXECUTE PROCEDURE PROC_SETCONTEXTO(:V)"));
        s.set("V", QString::fromLatin1(data::MarcadorSessao));
        s.execute();
    }
};

// The eleven list names double as parameter names of the LISTARELATORIOSANVISA statement.
const QStringList kListas = {"A1", "A2", "A3", "B1", "B2", "C1", "C2", "C3", "C4", "C5", "D1"};

// A raw material's list: most in B1 and C1 (the commonest in pharmacies), the rest spread.
QString listaInsumo(int i) {
    // i = 0 gives B1 and i = 1 gives C1. i = 2 gives kListas[0] = A1, and i = 5 gives kListas[1] =
    // A2. So two thirds of the raw materials fall in B1 or C1.
    if (i % 3 == 0) return QStringLiteral("B1");
    if (i % 3 == 1) return QStringLiteral("C1");
    return kListas.at((i / 3) % kListas.size());
}

}  // namespace

// Schema creation comes first, so params.database must name a file that CriarBancoDados can
// create.
FarmaciaGerada gerarFarmacia(const fb::ConnectionParams& params, const Farmacia& f) {
    data::CriarBancoDados(params);
    return preencherFarmacia(params, f);
}

FarmaciaGerada preencherFarmacia(const fb::ConnectionParams& params, const Farmacia& f) {
    fb::Attachment att;
    att.attach(params);
    Gerador g{att, std::mt19937(f.semente)};
    FarmaciaGerada r;

    fb::Transaction t(att);
    g.marcador(t);
    // Today is the server's date. The inventory is 366 days earlier, so the 365 movement days run
    // from hoje - 365 to yesterday.
    const QDate hoje = fb::Statement(t, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).scalar().toDate();
    r.inventario = hoje.addDays(-366);

    // The company data every file carries in its header.
    {
        // No WHERE clause, so every PADRAO row gets these values.
        fb::Statement emp(t, QStringLiteral("UPDATE PADRAO SET CGC = :C, CPFRESPONSAVELANVISA = :F"));
        emp.set("C", QString::fromLatin1(kCnpjEmpresa));
        emp.set("F", QString::fromLatin1(kCpfResponsavel));
        emp.execute();
    }

    // Registries and the inventory: two batches per medicine, one per raw material.
    {
        // Raw materials (and so the principles made of them) spread over the lists and both classes.
        fb::Statement ins(
            t, QStringLiteral("INSERT INTO INSUMOS (DCB, INSUMO, LISTA, CLASSETERAPEUTICA) VALUES (:D, :N, :L, :C)"));
        for (int i = 0; i < f.insumos; ++i) {
            ins.set("D", dcb(i));
            ins.set("N", QStringLiteral("INSUMO CONTROLADO %1").arg(i));
            ins.set("L", listaInsumo(i));
            // One raw material in four (i % 4 == 3) gets class A, the rest class C.
            ins.set("C", i % 4 == 3 ? QStringLiteral("A") : QStringLiteral("C"));
            ins.execute();
        }
        // The report list selections, as the report windows create them.
        fb::Statement lst(
            t,
            QStringLiteral(
                "UPDATE OR INSERT INTO LISTARELATORIOSANVISA (RELATORIO, A1, A2, A3, B1, B2, C1, C2, C3, C4, C5, D1) "
                "VALUES (:R, :A1, :A2, :A3, :B1, :B2, :C1, :C2, :C3, :C4, :C5, :D1) MATCHING (RELATORIO)"));
        // Each report gets a row per list. A marked list stores its own name, and an unmarked one
        // stores "XX" (see the loop below).
        const std::pair<const char*, QStringList> selecoes[] = {{"BSPO", kListas},
                                                                {"BMPO", {"A1", "A2", "A3", "B2", "C4"}},
                                                                {"RMNRA", {"A1", "A2", "A3"}},
                                                                {"RMNRB", {"B2"}}};
        for (const auto& [rel, marcadas] : selecoes) {
            lst.set("R", QString::fromLatin1(rel));
            for (const QString& l : kListas) lst.set(l, marcadas.contains(l) ? l : QStringLiteral("XX"));
            lst.execute();
        }
        fb::Statement inv(
            t, QStringLiteral(
                   "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, APRESENTACAO, QUANTIDADE, REGISTROMS, "
                   "VENCIMENTO, UNIDADEMEDIDA, CLASSETERAPEUTICA, CNPJFORNECEDOR) "
                   "VALUES (:T, :C, :L, :N, :A, :Q, :R, :V, :U, 'C', :F)"));
        // Each medicine gets batches L0 and L1 of 5000 boxes. With defaults that is 4000 rows,
        // plus one row per raw material for 4300 in all.
        for (int i = 0; i < f.medicamentos; ++i)
            for (int l = 0; l < 2; ++l) {
                inv.set("T", "M");
                inv.set("C", codigoMed(i));
                inv.set("L", QStringLiteral("L%1").arg(l));
                inv.set("N", QStringLiteral("MEDICAMENTO %1").arg(i));
                inv.set("A", QStringLiteral("10MG CX 30 COMP"));
                inv.set("Q", 5000);
                inv.set("R", registro(i));
                inv.set("V", hoje.addYears(2));
                inv.set("U", "Cx");
                // An empty QVariant binds NULL. Medicines carry no supplier CNPJ.
                inv.set("F", QVariant());
                inv.execute();
            }
        for (int i = 0; i < f.insumos; ++i) {
            inv.set("T", "I");
            inv.set("C", dcb(i));
            inv.set("L", QStringLiteral("LI"));
            inv.set("N", QStringLiteral("INSUMO CONTROLADO %1").arg(i));
            inv.set("A", QVariant());
            inv.set("Q", 100000);
            // A raw material's registry is "0" plus its DCB, e.g. "01000". Dispensings of raw
            // materials use the same form.
            inv.set("R", QStringLiteral("0") + dcb(i));
            inv.set("V", hoje.addYears(2));
            inv.set("U", "Gr");
            inv.set("F", QString::fromLatin1(kCnpjFornecedor));
            inv.execute();
        }
        // Runs after every inventory row is inserted and in the same transaction. It records the
        // inventory as of r.inventario under user BENCH.
        fb::Statement grava(t, QStringLiteral("EXECUTE PROCEDURE PROC_GRAVAINVENTARIO(:U, :D)"));
        grava.set("U", QStringLiteral("BENCH"));
        grava.set("D", r.inventario);
        grava.execute();
        // Each medicine has one active principle among the raw materials.
        fb::Statement pa(
            t,
            QStringLiteral("INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, INSUMO, LISTA) VALUES (:C, :D, :N, :L)"));
        for (int i = 0; i < f.medicamentos; ++i) {
            pa.set("C", codigoMed(i));
            // Medicines cycle over the raw materials: with 300 of them, medicine 305 takes DCB
            // 1005 and that raw material's list.
            pa.set("D", dcb(i % f.insumos));
            pa.set("N", QStringLiteral("INSUMO CONTROLADO %1").arg(i % f.insumos));
            pa.set("L", listaInsumo(i % f.insumos));
            pa.execute();
        }
    }
    // Registries and inventory are committed before any movement references them.
    t.commit();

    fb::Transaction m(att);
    g.marcador(m);
    // One prepared call serves both the prescription header (CR = 0, whose first output is the new
    // code) and each item (CR = that code).
    fb::Statement saida(
        m,
        QStringLiteral(
            "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CR, :DV, '2', :NN, :DP, 'DR. FULANO', '12345', 'CRM', 'SP', "
            "'COMPRADOR', '1', '123456', 'SSP', 'SP', NULL, NULL, NULL, NULL, '1', :TP, :CP, :RM, :L, :Q, NULL, :UF, "
            ":QU, :UM, NULL, NULL, :CF)"));
    fb::Statement entrada(m, QStringLiteral("EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CN, 'C', :D, :D, :NN, "
                                            ":CF, :T, :C, :R, :L, :V, :Q, :U, NULL, NULL, 'C')"));
    fb::Statement perda(m,
                        QStringLiteral("EXECUTE PROCEDURE PROC_CADASTRAPERDA(:D, :T, :C, '1', :R, :L, :Q, :U, NULL)"));
    fb::Statement transf(m, QStringLiteral("EXECUTE PROCEDURE PROC_TRANSFERENCIAANVISA(:CN, :D, :D, :NN, :CD, :T, "
                                           ":C, :R, :L, :Q, :U, NULL)"));

    // Picks a random medicine and one of its two inventory batches, L0 or L1.
    auto medicamento = [&](int& i, QString& lote) {
        i = g.sorteio(f.medicamentos);
        lote = QStringLiteral("L%1").arg(g.sorteio(2));
    };
    auto receita = [&](const QDate& d, int nItens) {
        // Parameters are cleared so the header carries no item fields left from the previous item.
        saida.clearParams();
        saida.set("CR", 0);
        saida.set("DV", d);
        // The running item count serves as the notification number.
        saida.set("NN", QString::number(g.itens));
        saida.set("DP", d.addDays(-2));
        saida.set("TP", "M");
        const int cod = saida.execute().at(0).toInt();
        for (int k = 0; k < nItens; ++k) {
            saida.clearParams();
            saida.set("CR", cod);
            saida.set("DV", d);
            saida.set("DP", d);
            // One item in ten dispenses a raw material by weight instead of a medicine box.
            if (g.sorteio(10) == 0) {  // compounding: raw material by weight
                const int ins = g.sorteio(f.insumos);
                saida.set("TP", "I");
                saida.set("CP", dcb(ins));
                saida.set("RM", QStringLiteral("0") + dcb(ins));  // the DCB, as the sale window copies it
                saida.set("CF", QString::fromLatin1(kCnpjFornecedor));
                saida.set("L", "LI");
                saida.set("Q", 30);
                saida.set("QU", fb::toVariant(fb::Decimal{500000, 6}));
                saida.set("UF", "Ca");
                saida.set("UM", "Gr");
            } else {
                int i;
                QString lote;
                medicamento(i, lote);
                saida.set("TP", "M");
                saida.set("CP", codigoMed(i));
                saida.set("RM", registro(i));
                saida.set("L", lote);
                saida.set("Q", 1);
                saida.set("UM", "Cx");
            }
            saida.execute();
            ++g.itens;
        }
    };
    auto nota = [&](const QDate& d, int nItens) {
        entrada.clearParams();
        entrada.set("CN", 0);
        entrada.set("D", d);
        // Entry numbers wrap below 999999.
        entrada.set("NN", QString::number(g.itens % 999999));
        entrada.set("CF", QString::fromLatin1(kCnpjFornecedor));
        const int cod = entrada.execute().at(0).toInt();
        for (int k = 0; k < nItens; ++k) {
            int i;
            QString lote;
            medicamento(i, lote);
            entrada.clearParams();
            entrada.set("CN", cod);
            entrada.set("D", d);
            entrada.set("CF", QString::fromLatin1(kCnpjFornecedor));
            entrada.set("T", "M");
            entrada.set("C", codigoMed(i));
            entrada.set("R", registro(i));
            entrada.set("L", lote);
            // Entered batches expire two years after the entry date.
            entrada.set("V", d.addYears(2));
            entrada.set("Q", 10);
            entrada.set("U", "Cx");
            entrada.execute();
            ++g.itens;
        }
    };

    // The year: mostly dispensings (about 80 %), then entries, losses and transfers.
    const int dias = 365;
    int feitos = 0;
    // Stops once the count reaches f.itens and may overshoot by up to eight items (one note). With
    // f.itens = 0 there is no movement.
    while (g.itens < f.itens) {
        // The day advances per event, not per item. Event 0 falls on inventory + 1 and event 365
        // wraps back to it, so events spread evenly over the year.
        const QDate d = r.inventario.addDays(1 + (feitos++ % dias));
        // Per event: 0–79 is a prescription of 1–5 items, 80–92 an entry of 1–8 items, 93–96 a
        // one-box loss, and 97–99 a transfer.
        const int s = g.sorteio(100);
        if (s < 80) {
            receita(d, 1 + g.sorteio(5));
        } else if (s < 93) {
            nota(d, 1 + g.sorteio(8));
        } else if (s < 97) {
            int i;
            QString lote;
            medicamento(i, lote);
            perda.set("D", d);
            perda.set("T", "M");
            perda.set("C", codigoMed(i));
            perda.set("R", registro(i));
            perda.set("L", lote);
            perda.set("Q", 1);
            perda.set("U", "Cx");
            perda.execute();
            ++g.itens;
        } else {
            // The header call returns the transfer's code, and the single item then reuses the
            // header's date and number.
            transf.clearParams();
            transf.set("CN", 0);
            transf.set("D", d);
            transf.set("NN", QString::number(g.itens % 99999));  // invoice numbers are whole numbers
            transf.set("CD", QString::fromLatin1(kCnpjFilial));
            const int cod = transf.execute().at(0).toInt();
            int i;
            QString lote;
            medicamento(i, lote);
            transf.set("CN", cod);
            transf.set("CD", QString::fromLatin1(kCnpjFilial));
            transf.set("T", "M");
            transf.set("C", codigoMed(i));
            transf.set("R", registro(i));
            transf.set("L", lote);
            transf.set("Q", 2);
            transf.set("U", "Cx");
            transf.execute();
            ++g.itens;
        }
        // Commits when the count lands 0–5 past a multiple of 5000, e.g. 10003. That is roughly
        // every 5000 items.
        if (g.itens % 5000 < 6) m.commit();  // the statements start the next one
    }

    // The dense week is the seven days from hoje - 7 to yesterday, inside the year's last days.
    // Its items add to r.itens, beyond f.itens. Without it, inicioSemana and fimSemana stay
    // invalid.
    if (f.receitasSemana > 0 || f.entradasSemana > 0) {
        r.fimSemana = hoje.addDays(-1);
        r.inicioSemana = r.fimSemana.addDays(-6);
        // Days cycle with k % 7. Each extra prescription has four items and each extra entry has
        // one, so 5000 prescriptions add 20,000 items.
        for (int k = 0; k < f.receitasSemana; ++k) receita(r.inicioSemana.addDays(k % 7), 4);
        for (int k = 0; k < f.entradasSemana; ++k) nota(r.inicioSemana.addDays(k % 7), 1);
    }
    // The loop's last step may already have committed, so only a still-active transaction is
    // committed.
    if (m.isActive()) m.commit();
    // Read every movement once, as a pharmacy's daily use would, so that old record versions
    // are collected before anything is measured.
    {
        fb::Transaction l(att, fb::TransactionMode::ReadOnly);
        for (const char* tabela : {"ENTRADACONTROLADOS", "ITENSENTRADACONTROLADOS", "SAIDACONTROLADOS",
                                   "ITENSSAIDACONTROLADOS", "ITENSPERDA", "TRANSFERENCIAANVISA",
                                   "ITENSTRANSFERENCIAANVISA", "ESTOQUEANVISA", "ESTOQUEINSUMO", "PRODUTOS"})
            fb::Statement(l, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).scalar();
    }
    // Includes the dense week's items.
    r.itens = g.itens;
    return r;
}

}  // namespace bench
