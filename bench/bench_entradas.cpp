// Entries: reading and listing an NF-e of 500 items with 2 batches each, and saving an invoice of
// 50 items through PROC_ENTRADACONTROLADOS in one transaction.
#include "Bench.h"
#include "data/Esquema.h"
#include "data/UDatacliente.h"
#include "movements/UImportaXML.h"

#include <QDir>

namespace {

// Makes the folder, creates a fresh database, connects as administrator and sets the session
// marker. The caller owns the returned module.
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

// i = 1 gives "7890000000001". The same string is the product code inserted below and the cEAN of
// item i in the note.
QString codigo(int i) {
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Each item has two rastro batches, A<i> with quantity 2 and B<i> with quantity 3. The chained arg
// calls fill %1 with i, %2 with the code, and %3 with i padded to 12 digits for cProdANVISA, so
// item 7 gets "1000000000007".
QByteArray nota(int itens) {
    QByteArray dets;
    for (int i = 1; i <= itens; ++i)
        dets += QStringLiteral(
                    "<det nItem=\"%1\"><prod><cProd>%1</cProd><cEAN>%2</cEAN><xProd>PRODUTO %1</xProd>"
                    "<rastro><nLote>A%1</nLote><qLote>2</qLote><dFab>2026-01-01</dFab>"
                    "<dVal>2029-01-01</dVal></rastro><rastro><nLote>B%1</nLote><qLote>3</qLote>"
                    "<dFab>2026-01-01</dFab><dVal>2029-06-01</dVal></rastro><med><cProdANVISA>1%3"
                    "</cProdANVISA><vPMC>1.00</vPMC></med></prod><imposto/></det>")
                    .arg(i)
                    .arg(codigo(i))
                    .arg(i, 12, 10, QLatin1Char('0'))
                    .toUtf8();
    // Wraps the items in the note header with number 1. The destination identifier is the same one
    // passed to ImportarNFe below.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\">"
           "<ide><nNF>1</nNF><dhEmi>2026-01-02T10:00:00-03:00</dhEmi></ide><emit><CNPJ>44555666000172</CNPJ>"
           "<xNome>DISTRIBUIDORA</xNome></emit><dest><CNPJ>11222333000181</CNPJ></dest>" +
           dets + "</infNFe></NFe></nfeProc>";
}

const bench::Registro entradas("entradas", [](bench::Contexto& c) {
    auto dm = novoBanco(QDir(c.pasta).filePath(QStringLiteral("entradas")));
    // The 500 products are inserted before reading, so every item code in the note names an
    // existing product.
    for (int i = 1; i <= 500; ++i)
        dm->Executar(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, PRODUTO, UNIDADEMEDIDA) VALUES (:C, :N, 'Cx')"),
                     {{"C", codigo(i)}, {"N", QStringLiteral("PRODUTO %1").arg(i)}});
    const QByteArray xml = nota(500);
    size_t linhas = 0;
    // Reading is timed as the median of 5 runs over the same XML. `linhas` keeps the listed row
    // count of the last run.
    const double leitura = bench::medianaMs(5, [&] {
        const auto r = movements::ImportarNFe(*dm, false, QStringLiteral("11222333000181"), xml,
                                              [](const QString&) { return true; });
        linhas = r.linhas.size();
    });
    c.figura(QStringLiteral("nfe_500_items_rows"), double(linhas), QStringLiteral("rows"));
    c.figura(QStringLiteral("nfe_500_items_read_and_list"), leitura, QStringLiteral("ms"));

    // The server date is used for the note and receipt dates, and for the two-year expiry of each
    // item.
    const QDate hoje = dm->DataServidor();
    int nota = 0;
    // `nota` increases on each sample, so each save gets its own invoice number and lot names. The
    // third sample writes lots N3L1 to N3L50.
    const double gravar = bench::medianaMs(5, [&] {
        ++nota;
        movements::CabecalhoEntrada cab;
        cab.DataNota = cab.DataRecebimento = hoje;
        cab.NumeroNota = QString::number(nota);
        cab.CnpjFornecedor = QStringLiteral("44555666000172");
        std::vector<movements::ItemEntrada> itens;
        for (int i = 1; i <= 50; ++i) {
            movements::ItemEntrada it;
            it.Tipo = QStringLiteral("M");
            it.CodigoProduto = codigo(i);
            it.RegistroMS = QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
            it.Produto = QStringLiteral("PRODUTO %1").arg(i);
            it.Lote = QStringLiteral("N%1L%2").arg(nota).arg(i);
            it.Quantidade = 2;
            it.UnidadeMedida = QStringLiteral("Cx");
            it.Vencimento = hoje.addYears(2);
            it.ClasseTerapeutica = QStringLiteral("C");
            itens.push_back(it);
        }
        QString erro;
        // A failed save ends the whole benchmark process with the returned error text.
        if (!movements::GravarEntrada(*dm, cab, itens, &erro)) qFatal("%s", qPrintable(erro));
    });
    c.figura(QStringLiteral("entry_50_items_save"), gravar, QStringLiteral("ms"));
});

}  // namespace
