// Prescriptions: one keystroke of the item search over 20,000 medicine stock rows (query and grid
// model), and saving a prescription of 5 items with the counter (the data work behind F12).
#include "Bench.h"
#include "JanelaBench.h"
#include "common/GridModel.h"
#include "data/Esquema.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "movements/FGradeEstoque.h"
#include "movements/FPerdas.h"
#include "movements/FSaidas.h"
#include "movements/FTransferencias.h"
#include "movements/URegrasSaidas.h"
#include "movements/USaidas.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <stdexcept>

namespace {

// Product i is named kNomes[i % 10] followed by i, so products 0, 10, 20 and so on are CLONAZEPAM.
const char* const kNomes[] = {"CLONAZEPAM", "ALPRAZOLAM", "DIAZEPAM", "AMOXICILINA", "AZITROMICINA",
                              "FLUOXETINA", "SERTRALINA", "TRAMADOL", "ZOLPIDEM",    "CEFALEXINA"};

// Creates the folder and the database file VORDANE.FDB in it, then connects as administrator and
// sets the session marker before handing over the data module.
std::unique_ptr<data::TDatacliente> novoBanco(const QString& pasta) {
    QDir().mkpath(pasta);
    fb::ConnectionParams p;
    p.database = QDir(pasta).filePath(QStringLiteral("VORDANE.FDB"));
    data::CriarBancoDados(p);
    auto dm = std::make_unique<data::TDatacliente>(pasta);
    dm->ConectarComoAdministrador();
    dm->DefinirMarcadorSessao();
    return dm;
}

// "789" followed by i zero-padded to 10 digits, e.g. codigo(123) = "7890000000123".
QString codigo(int i) {
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}
// "1" followed by i zero-padded to 12 digits, e.g. registro(7) = "1000000000007".
QString registro(int i) {
    return QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
}

const bench::Registro saidas("saidas", [](bench::Contexto& c) {
    auto dm = novoBanco(QDir(c.pasta).filePath(QStringLiteral("saidas")));
    const int estoques = 20000;
    {
        // All 40,000 inserts (one product and one stock row per i) run in one transaction
        // committed once, with both statements prepared once and re-executed with positional
        // parameters.
        fb::Transaction t(dm->IBVordane());
        // Laboratory 1 is the one every product's LABORATORIO points to.
        fb::Statement l(t, QStringLiteral("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (1, 'LABORATORIO')"));
        l.execute();
        fb::Statement p(t,
                        QStringLiteral("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO, REGMS, "
                                       "CLASSETERAPEUTICA) VALUES (?, ?, '10 MG COM CT X 30', 1, ?, 'C')"),
                        fb::ParamStyle::Positional);
        fb::Statement e(t,
                        QStringLiteral("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) "
                                       "VALUES (?, ?, 1000, ?)"),
                        fb::ParamStyle::Positional);
        for (int i = 0; i < estoques; ++i) {
            p.set(0, codigo(i));
            p.set(1, QStringLiteral("%1 %2").arg(QLatin1String(kNomes[i % 10])).arg(i));
            p.set(2, registro(i));
            p.execute();
            e.set(0, codigo(i));
            // The batch is "L" plus i % 97, giving 97 distinct batches spread over the products.
            e.set(1, QStringLiteral("L%1").arg(i % 97));
            e.set(2, registro(i));
            e.execute();
        }
        t.commit();
    }
    // Recomputes the index's selectivity after the bulk load, so the searches below are planned on
    // the filled table.
    dm->Executar(QStringLiteral("SET STATISTICS INDEX ESTOQUEANVISA_IDX1"));

    // One keystroke: the search of the box (its rows kept between keystrokes, the database asked
    // whether they changed) and the grid model the window fills with its rows.
    GridModel modelo;
    // An extra IDX column follows the stock columns; each row's position is stored in it.
    modelo.setColumns(movements::ColunasEstoque(QStringLiteral("M")) << QStringLiteral("IDX"));
    struct Caso {
        const char* nome;
        const char* texto;
    };
    // One search object serves every call of buscar, so what it keeps carries over from case to
    // case.
    movements::PesquisaEstoque pesquisa(movements::OrigemEstoque::Saidas);
    const auto buscar = [&](const QString& texto) {
        std::vector<movements::LinhaEstoque> r;
        const auto leitor = pesquisa.abrir(*dm, QStringLiteral("M"), texto);
        // Calls ler with a batch size of 1000 until it returns false. r then holds the rows, and
        // its size is returned as the count.
        while (leitor->ler(1000, r)) {
        }
        QList<QVariantList> rows;
        rows.reserve(static_cast<qsizetype>(r.size()));
        for (size_t i = 0; i < r.size(); ++i)
            rows << (movements::ValoresLinha(movements::LinhaSaida(r[i])) << static_cast<int>(i));
        modelo.setRows(std::move(rows));
        return r.size();
    };
    for (const Caso& k : {Caso{"empty", ""}, Caso{"letter", "C"}, Caso{"name", "CLONAZEPAM 12"},
                          Caso{"code", "78900000123"}, Caso{"batch", "L5"}}) {
        size_t linhas = 0;
        // Median of 7 runs; linhas keeps the count from the last run.
        const double ms = bench::medianaMs(7, [&] { linhas = buscar(QString::fromLatin1(k.texto)); });
        c.figura(QStringLiteral("saidas_search_%1").arg(QLatin1String(k.nome)), ms, QStringLiteral("ms"));
        c.figura(QStringLiteral("saidas_search_%1_rows").arg(QLatin1String(k.nome)), static_cast<double>(linhas),
                 QStringLiteral("rows"));
    }
    // The first keystroke after another terminal changed the stock: every row read again.
    {
        std::vector<double> tempos;
        size_t linhas = 0;
        for (int i = 0; i < 7; ++i) {
            // The update sets QUANTIDADE to itself, which changes no value but touches the row
            // before each timed search. The 7 times are sorted and element 3 is taken as the
            // median.
            dm->Executar(QStringLiteral("UPDATE ESTOQUEANVISA SET QUANTIDADE = QUANTIDADE WHERE LOTE = 'L1' "
                                        "AND CODIGOPRODUTO = :C"),
                         {{"C", codigo(1)}});
            tempos.push_back(bench::tempoMs([&] { linhas = buscar(QStringLiteral("CLONAZEPAM 12")); }));
        }
        std::sort(tempos.begin(), tempos.end());
        c.figura(QStringLiteral("saidas_search_after_stock_change"), tempos[tempos.size() / 2], QStringLiteral("ms"));
        // This figure is the constant 20,000 stock rows, not a measured count.
        c.figura(QStringLiteral("saidas_search_after_stock_change_rows_read"), static_cast<double>(estoques),
                 QStringLiteral("rows"));
        c.figura(QStringLiteral("saidas_search_after_stock_change_rows"), static_cast<double>(linhas),
                 QStringLiteral("rows"));
    }

    // The same keystrokes typed into the three windows' stock search: from the key press to the
    // grid painted again.
    {
        bench::DialogosBench dialogos;
        data::Sessao sessao;
        // Gives the windows a state and a white-prescription counter before they are opened.
        dm->Executar(QStringLiteral("UPDATE PADRAO SET ESTADO = 'SP', NUMERORECEITABRANCA = 41"));
        movements::TSaidas receitas(nullptr, *dm, sessao, false);
        movements::TPerdas perdas(nullptr, *dm, sessao, false);
        movements::TTransfAnvisa transferencias(nullptr, *dm, sessao, false);
        receitas.resize(1000, 760);
        perdas.resize(1000, 760);
        transferencias.resize(1000, 760);
        // Each window gets the same 1000×760 size before it is shown, so the grid sizes match.
        for (QWidget* w : std::initializer_list<QWidget*>{&receitas, &perdas, &transferencias}) bench::mostrar(w);
        // A white prescription's header typed, then AVANÇAR to the items page.
        const auto cabecalho = [&](const QString& numero) {
            receitas.edtNumero->setText(numero);
            receitas.edtNomePrescritor->setText(QStringLiteral("DRA ANA"));
            receitas.edtRegistro->setText(QStringLiteral("12345"));
            receitas.edtNomeComprador->setText(QStringLiteral("JOSE DA SILVA"));
            receitas.edtNumeroDocumento->setText(QStringLiteral("998877"));
            receitas.BtnAvancarClick();
            // If the window stays off the items page, the group stops with this error.
            if (!receitas.paginaItens()) throw std::runtime_error("the prescription header was refused");
        };
        // Header number 42 is used for the search figures below; the saved prescriptions use 500
        // onwards.
        cabecalho(QStringLiteral("42"));
        struct Janela {
            const char* nome;
            movements::OrigemEstoque origem;
            QLineEdit* campo;
            QTableView* grade;
        };
        // Each entry pairs a window's search field with its grid. The prescription window exposes
        // them directly; the loss and transfer windows go through their Pesquisa member.
        const Janela janelas[] = {
            {"saidas", movements::OrigemEstoque::Saidas, receitas.edtPesquisa, receitas.grdEstoque},
            {"perdas", movements::OrigemEstoque::Perdas, perdas.Pesquisa->EdtPesquisa, perdas.Pesquisa->Grade},
            {"transferencias", movements::OrigemEstoque::Transferencias, transferencias.Pesquisa->EdtPesquisa,
             transferencias.Pesquisa->Grade},
        };
        for (const Janela& j : janelas) {
            for (const Caso& k : {Caso{"letter", "C"}, Caso{"name", "CLONAZEPAM 12"}, Caso{"batch", "L5"}}) {
                const QString texto = QString::fromLatin1(k.texto);
                std::vector<double> tempos;
                for (int i = 0; i < 7; ++i) {
                    // Everything but the last character is filled in untimed, e.g. "CLONAZEPAM 1";
                    // only the final key, "2", is timed up to the grid. For "C" the prefilled text
                    // is empty.
                    bench::preparar(j.campo, texto.chopped(1));
                    tempos.push_back(bench::teclaAteGrade(j.campo, texto.back(), j.grade));
                }
                std::sort(tempos.begin(), tempos.end());
                const QString nome =
                    QStringLiteral("%1_window_key_%2").arg(QLatin1String(j.nome), QLatin1String(k.nome));
                c.figura(nome, tempos[tempos.size() / 2], QStringLiteral("ms"));
                // The row count comes from a separate PesquisarEstoque call, while rows_in_grid
                // reads the grid after the last of the 7 keystrokes.
                c.figura(
                    nome + QStringLiteral("_rows"),
                    static_cast<double>(movements::PesquisarEstoque(*dm, j.origem, QStringLiteral("M"), texto).size()),
                    QStringLiteral("rows"));
                c.figura(nome + QStringLiteral("_rows_in_grid"), j.grade->model()->rowCount(), QStringLiteral("rows"));
            }
        }
        // Any dialog message raised during the keystrokes fails the group, with the messages
        // joined by '|'.
        if (!dialogos.mensagens.isEmpty()) throw std::runtime_error(dialogos.mensagens.join(u'|').toStdString());

        // A prescription of 5 items saved from the window: F12's action to its success message (the
        // header typed and the items launched beforehand, not timed).
        // Their batches come from an entry, so that the stock at the sale date allows them.
        const auto produtoSalvo = [&](int r, int k) { return (r * 5 + k) * 13 % estoques; };
        {
            // The procedure runs 36 times in one transaction: once for the invoice, then once for
            // each of the 35 items saved below.
            fb::Transaction t(dm->IBVordane());
            fb::Statement ent(
                t, QStringLiteral("EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, 'C', CURRENT_DATE, "
                                  "CURRENT_DATE, '1', '12345678000195', 'M', :CODIGOPRODUTO, :REGISTROMS, 'E1', "
                                  "CURRENT_DATE + 700, 100, 'Cx', NULL, NULL, 'C')"));
            // The first call records the invoice; the next ones its items.
            ent.set(QStringLiteral("CODIGONOTA"), 0);
            // The code the first call returns, the first column of its result, becomes the invoice
            // code for every later call.
            ent.set(QStringLiteral("CODIGONOTA"), ent.execute().at(0).toInt());
            for (int r = 0; r < 7; ++r) {
                for (int k = 0; k < 5; ++k) {
                    ent.set(QStringLiteral("CODIGOPRODUTO"), codigo(produtoSalvo(r, k)));
                    ent.set(QStringLiteral("REGISTROMS"), registro(produtoSalvo(r, k)));
                    ent.execute();
                }
            }
            t.commit();
        }
        std::vector<double> tempos;
        for (int r = 0; r < 7; ++r) {
            // Prescription numbers 500 to 506, one per round, so none repeats the 42 used above.
            cabecalho(QString::number(500 + r));
            for (int k = 0; k < 5; ++k) {
                // Each item is found by its product code, the first grid row is selected, and
                // quantity 1 is launched; none of this is timed.
                bench::preparar(receitas.edtPesquisa, codigo(produtoSalvo(r, k)));
                receitas.Pesquisar();
                receitas.grdEstoque->selectRow(0);
                receitas.edtQuantidade->setText(QStringLiteral("1"));
                receitas.BtnLancarClick();
            }
            if (!dialogos.mensagens.isEmpty()) throw std::runtime_error(dialogos.mensagens.join(u'|').toStdString());
            // Only the save button's click is timed.
            tempos.push_back(bench::tempoMs([&] { receitas.BtnGravarClick(); }));
            // The save must produce exactly the success message and nothing else; the list is then
            // cleared for the next round.
            if (dialogos.mensagens != QStringList{QStringLiteral("Receita gravada com sucesso!!!")})
                throw std::runtime_error(dialogos.mensagens.join(u'|').toStdString());
            dialogos.mensagens.clear();
        }
        std::sort(tempos.begin(), tempos.end());
        c.figura(QStringLiteral("saidas_window_save_5_items"), tempos[tempos.size() / 2], QStringLiteral("ms"));
        // A constant 5, the items per saved prescription.
        c.figura(QStringLiteral("saidas_window_save_5_items_rows"), 5, QStringLiteral("rows"));
    }

    // The same machine's plain read of every stock row through the same path, to compare with.
    size_t base = 0;
    // Median of 7 reads of the whole stock table; base keeps the row count of the last read.
    const double plano = bench::medianaMs(7, [&] {
        base = dm->Consultar(QStringLiteral("SELECT CODIGOPRODUTO, LOTE, QUANTIDADE FROM ESTOQUEANVISA")).size();
    });
    c.figura(QStringLiteral("saidas_plain_select_all_stock"), plano, QStringLiteral("ms"));
    c.figura(QStringLiteral("saidas_plain_select_all_stock_rows"), static_cast<double>(base), QStringLiteral("rows"));

    // Saving a white prescription of 5 medicine items, then proposing the next number.
    const QDate hoje = dm->DataServidor();
    int n = 0;
    // Median of 9 saves. n grows each run, so the numbers run from 100 to 108 and the items
    // change.
    const double ms = bench::medianaMs(9, [&] {
        movements::Receita r;
        r.numero = QString::number(100 + n);
        r.dataPrescricao = hoje;
        r.dataVenda = hoje;
        r.nomePrescritor = QStringLiteral("DRA ANA");
        r.registroProfissional = QStringLiteral("12345");
        r.ufConselho = QStringLiteral("SP");
        r.nomeComprador = QStringLiteral("JOSE DA SILVA");
        r.numeroDocumento = QStringLiteral("998877");
        r.ufDocumento = QStringLiteral("SP");
        std::vector<movements::ItemSaida> itens;
        for (int k = 0; k < 5; ++k) {
            // E.g. n = 2, k = 3 gives 13*7 = 91. Its batch L91 (91 % 97) is the one inserted for
            // product 91 above.
            const int i = (n * 5 + k) * 7 % estoques;
            movements::ItemSaida it;
            it.tipoProduto = QStringLiteral("M");
            it.codigoProduto = codigo(i);
            it.registroMS = registro(i);
            it.lote = QStringLiteral("L%1").arg(i % 97);
            it.quantidade = 1;
            it.quantPrescrita = 1;
            it.unInsumo = QStringLiteral("Cx");
            itens.push_back(it);
        }
        QString erro;
        // A failed save stops the group with the error text GravarReceita filled in.
        if (!movements::GravarReceita(*dm, r, itens, &erro)) throw std::runtime_error(erro.toStdString());
        // The proposed number is discarded; only its cost counts toward the timing.
        movements::NumeroProposto(movements::ContadorReceitaBranca(*dm));
        ++n;
    });
    c.figura(QStringLiteral("saidas_save_5_items"), ms, QStringLiteral("ms"));
});

}  // namespace
