// Registries: the medicine reference import of a 30,000-line file, and one search keystroke over
// 30,000 products with 20,000 stock rows.
#include "Bench.h"
#include "JanelaBench.h"
#include "common/FCadastroBase.h"
#include "common/GridModel.h"
#include "data/Esquema.h"
#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "registries/FCadProduto.h"
#include "registries/FPesqGuia.h"
#include "registries/UPesquisaProdutos.h"
#include "registries/UProdutos.h"
#include "registries/UReferencias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Cuts the text to `tamanho` characters and pads it on the right with spaces, so each field takes
// exactly its width. For example, coluna("12345", 3) gives "123" and coluna("7", 3) gives "7  ".
QString coluna(const QString& texto, int tamanho) {
    return texto.left(tamanho).leftJustified(tamanho, u' ');
}

// The names are chosen by i % 10, so every tenth generated row shares a name. Two of them (indexes
// 0 and 2) contain "ZEPAM", the text of the "moved_controlled" search case.
const char* const kNomes[] = {"CLONAZEPAM", "ALPRAZOLAM", "DIAZEPAM", "AMOXICILINA", "AZITROMICINA",
                              "FLUOXETINA", "SERTRALINA", "TRAMADOL", "ZOLPIDEM",    "CEFALEXINA"};

// One line of the published layout: laboratory 11-16 and 17-46, name, presentation, bar code at
// 253, registration at 499.
QString linhaMedicamento(int i) {
    // The fixed widths add up to 10 + 6 + 30 + 45 + 45 = 136 characters. The laboratory number
    // runs from 100 to 399, so for i = 7 the second field is "   107".
    QString l = coluna(QString::number(i), 10) + QString::number(100 + i % 300).rightJustified(6) +
                coluna(QStringLiteral("LABORATORIO %1").arg(100 + i % 300), 30) +
                coluna(QStringLiteral("%1 %2").arg(QLatin1String(kNomes[i % 10])).arg(i), 45) +
                coluna(QStringLiteral("%1 MG COM CT X 30").arg(i % 50 + 1), 45);
    // Pads the line to 252 characters, then appends "2" and i zero-padded to 12 digits, so the
    // 13-character bar code starts at column 253. For i = 5 it is "2000000000005".
    l = coluna(l, 252) + QStringLiteral("2%1").arg(i, 12, 10, QLatin1Char('0'));
    // Pads to 498 characters and appends "1" plus 12 digits, so the registration starts at column
    // 499. This is the same format the product rows use for REGMS in the search benchmark.
    l = coluna(l, 498) + QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
    return l;
}

// Makes the folder first, because the database file is created inside it. Then it creates the
// database, connects as administrator and sets the session marker. The returned object owns the
// connection.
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

// Only ImportarGuiaFarmacia is timed. Generating the 30,000 lines and writing the file happen
// before the timer starts.
const bench::Registro importacao("cadastros_importacao", [](bench::Contexto& c) {
    const QString pasta = QDir(c.pasta).filePath(QStringLiteral("importacao"));
    auto dm = novoBanco(pasta);
    const int n = 30000;
    QByteArray texto;
    // The whole file is built in memory: each line is converted to Latin-1 and ended with CRLF,
    // then written in one call.
    for (int i = 0; i < n; ++i) texto += linhaMedicamento(i).toLatin1() + "\r\n";
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("MEDICAMENTOS.TXT"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(texto);
    f.close();
    registries::ResultadoGuia r;
    // tempoMs runs the import once. The result `r`, captured by reference, supplies the line and
    // stored-row counts below.
    const double ms = bench::tempoMs([&] { r = registries::ImportarGuiaFarmacia(*dm, arquivo); });
    c.figura(QStringLiteral("medicamentos_txt_lines"), r.linhas, QStringLiteral("rows"));
    c.figura(QStringLiteral("medicamentos_txt_rows_stored"), r.gravadas, QStringLiteral("rows"));
    // The import time is converted from milliseconds to seconds, so 4200 ms is reported as 4.2 s.
    c.figura(QStringLiteral("medicamentos_txt_import"), ms / 1000.0, QStringLiteral("s"));
});

// Fills the guide, the products and the stock, and refreshes index statistics. It then measures
// each search case by direct call and then by a keystroke in the windows.
const bench::Registro pesquisa("cadastros_pesquisa", [](bench::Contexto& c) {
    const QString pasta = QDir(c.pasta).filePath(QStringLiteral("pesquisa"));
    auto dm = novoBanco(pasta);
    const int produtos = 30000;
    const int estoques = 20000;
    // The pharmacy guide of the medicine lookup: 30,000 reference lines, imported before the
    // products (the import empties the program's own product table).
    {
        QByteArray texto;
        for (int i = 0; i < produtos; ++i) texto += linhaMedicamento(i).toLatin1() + "\r\n";
        QFile f(QDir(pasta).filePath(QStringLiteral("MEDICAMENTOS.TXT")));
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        f.close();
        const auto r = registries::ImportarGuiaFarmacia(*dm, f.fileName());
        // Stops the benchmark unless exactly one row was stored per generated line, because the
        // guide window figures assume a full guide.
        if (r.gravadas != produtos) throw std::runtime_error("the guide was not imported");
    }
    {
        // All 30,000 product inserts and 20,000 stock inserts share one transaction, committed
        // once after the loop.
        fb::Transaction t(dm->IBVordane());
        fb::Statement p(
            t, QStringLiteral("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, REGMS) VALUES (?, ?, ?, ?)"),
            fb::ParamStyle::Positional);
        fb::Statement e(t,
                        QStringLiteral("INSERT INTO ESTOQUEANVISA (CODIGOPRODUTO, LOTE, QUANTIDADE, REGISTROMS) "
                                       "VALUES (?, 'L1', 5, ?)"),
                        fb::ParamStyle::Positional);
        for (int i = 0; i < produtos; ++i) {
            // The code is "789" plus i padded to 10 digits; i = 123 gives "7890000000123". The
            // "code" case text "78900000123" is the first 11 characters of the codes for i = 12300
            // to 12399.
            const QString codigo = QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
            // i = 12345 gives "1000000012345", which is the "registration" case text. The masked
            // case "1.0000.0001.234-5" has the same digits.
            const QString reg = QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
            p.set(0, codigo);
            p.set(1, QStringLiteral("%1 %2").arg(QLatin1String(kNomes[i % 10])).arg(i));
            p.set(2, QStringLiteral("10 MG COM CT X 30"));
            p.set(3, reg);
            p.execute();
            // Only the first 20,000 products get a stock row (lot L1, quantity 5), carrying the
            // same registration. The other 10,000 have no stock.
            if (i < estoques) {
                e.set(0, codigo);
                e.set(1, reg);
                e.execute();
            }
        }
        t.commit();
    }
    // Recomputes the stock index statistics after the bulk insert, so the searches are planned
    // with the current row counts.
    dm->Executar(QStringLiteral("SET STATISTICS INDEX ESTOQUEANVISA_IDX1"));
    // The three filter values are, in order, the moved-only check box, the class index and the
    // without-ingredient box, as the window loop below shows.
    struct Caso {
        const char* nome;
        QString texto;
        registries::FiltrosProdutos f;
    };
    const Caso casos[] = {
        {"letter", QStringLiteral("C"), {}},
        {"name", QStringLiteral("CLONAZEPAM 12"), {}},
        {"code", QStringLiteral("78900000123"), {}},
        {"registration", QStringLiteral("1000000012345"), {}},
        {"masked_registration", QStringLiteral("1.0000.0001.234-5"), {}},
        {"moved_controlled", QStringLiteral("ZEPAM"), {true, 1, false}},
    };
    // Each direct search runs 7 times and the median is reported. `linhas` keeps the row count of
    // the last run.
    for (const auto& k : casos) {
        size_t linhas = 0;
        const double ms =
            bench::medianaMs(7, [&] { linhas = registries::PesquisarProdutos(*dm, k.texto, k.f).size(); });
        c.figura(QStringLiteral("produtos_search_%1").arg(QLatin1String(k.nome)), ms, QStringLiteral("ms"));
        c.figura(QStringLiteral("produtos_search_%1_rows").arg(QLatin1String(k.nome)), static_cast<double>(linhas),
                 QStringLiteral("rows"));
    }
    size_t linhas = 0;
    const double ms =
        bench::medianaMs(7, [&] { linhas = registries::PesquisarListaProdutos(*dm, QStringLiteral("AZI")).size(); });
    c.figura(QStringLiteral("pesquisa_produtos_list_search"), ms, QStringLiteral("ms"));
    c.figura(QStringLiteral("pesquisa_produtos_list_search_rows"), static_cast<double>(linhas), QStringLiteral("rows"));

    // The same searches typed into the windows: the last key of the text, from the key press to the
    // list painted again (the query, the rows the grid shows, the record shown beside it).
    bench::DialogosBench dialogos;
    // One default session is shared by the three windows opened below.
    data::Sessao sessao;
    {
        registries::TCadProduto janela(nullptr, *dm, sessao);
        janela.resize(980, 760);
        bench::mostrar(&janela);
        for (const auto& k : casos) {
            // The filters are set before typing, so the search the key triggers uses this case's
            // filters.
            janela.chkMovimentados->setChecked(k.f.movimentados);
            janela.cmbClasse->setCurrentIndex(k.f.classe);
            janela.chkSemPrincipio->setChecked(k.f.semPrincipio);
            // The prefix is typed without timing and only the last character is timed. "CLONAZEPAM
            // 12" gives the prefix "CLONAZEPAM 1" and the key '2'; for "C" the prefix is empty.
            const QString prefixo = k.texto.chopped(1);
            const QChar tecla = k.texto.back();
            std::vector<double> tempos;
            for (int i = 0; i < 7; ++i) {
                bench::preparar(janela.campoPesquisa(), prefixo);
                tempos.push_back(bench::teclaAteGrade(janela.campoPesquisa(), tecla, janela.lista()));
            }
            // After sorting the 7 samples, index 7 / 2 = 3 is the median.
            std::sort(tempos.begin(), tempos.end());
            // The total rows from a direct call are reported next to the model's row count, so the
            // two can be compared.
            const size_t total = registries::PesquisarProdutos(*dm, k.texto, k.f).size();
            const QString nome = QStringLiteral("produtos_window_key_%1").arg(QLatin1String(k.nome));
            c.figura(nome, tempos[tempos.size() / 2], QStringLiteral("ms"));
            c.figura(nome + QStringLiteral("_rows"), static_cast<double>(total), QStringLiteral("rows"));
            c.figura(nome + QStringLiteral("_rows_in_grid"), janela.modelo()->rowCount(), QStringLiteral("rows"));
        }
        janela.chkMovimentados->setChecked(false);
    }
    // The last key of each text typed into a search window, its rows and the rows its grid shows.
    const auto janelaPesquisa = [&](const char* prefixo, registries::TJanelaPesquisa& janela,
                                    const std::function<size_t(const QString&)>& linhas) {
        bench::mostrar(&janela);
        // Each search window is measured with the texts "C" and "AZI". The figure names take the
        // form "guia_window_key_AZI".
        for (const QString& texto : {QStringLiteral("C"), QStringLiteral("AZI")}) {
            std::vector<double> tempos;
            for (int i = 0; i < 7; ++i) {
                bench::preparar(janela.EdtPesquisa, texto.chopped(1));
                tempos.push_back(bench::teclaAteGrade(janela.EdtPesquisa, texto.back(), janela.Grade));
            }
            std::sort(tempos.begin(), tempos.end());
            const QString nome = QStringLiteral("%1_window_key_%2").arg(QLatin1String(prefixo), texto);
            c.figura(nome, tempos[tempos.size() / 2], QStringLiteral("ms"));
            // The callback gives the row count from the search function behind that window.
            c.figura(nome + QStringLiteral("_rows"), static_cast<double>(linhas(texto)), QStringLiteral("rows"));
            c.figura(nome + QStringLiteral("_rows_in_grid"), janela.Modelo->rowCount(), QStringLiteral("rows"));
        }
    };
    {
        registries::TFrmPesquisaProdutos janela(nullptr, *dm, sessao);
        janelaPesquisa("pesquisa_produtos", janela,
                       [&](const QString& t) { return registries::PesquisarListaProdutos(*dm, t).size(); });
    }
    {
        // The guide window is opened in product mode over the 30,000 imported guide lines.
        registries::TFrmPesqGuia janela(nullptr, *dm, sessao, registries::ModoGuia::Produto);
        janelaPesquisa("guia", janela, [&](const QString& t) { return registries::PesquisarGuia(*dm, t).size(); });
    }
    // Any message collected by the dialog substitute during the window runs fails the benchmark.
    // The messages are joined with '|'.
    if (!dialogos.mensagens.isEmpty()) throw std::runtime_error(dialogos.mensagens.join(u'|').toStdString());
});

}  // namespace
