/*
 * Shared setup for the entry and NF-e import tests. BaseEntradas opens a TDatacliente on the
 * BancoTeste folder, connects, marks the session and writes the pharmacy CNPJ into PADRAO. It then
 * offers helpers that insert products and class links, store one-item invoices through
 * GravarEntrada, and sum stock per batch. nfeXml turns ItemXml rows into an NF-e byte array.
 * Modais answers the modal windows opened by the code under test by polling the active modal
 * widget on a timer. esperar spins the event loop until a condition holds or a deadline passes;
 * both need a QApplication to exist.
 */
#pragma once
// Entry and NF-e tests: a real database with the session marker, the scripted dialogs, products and
// stock written through the real procedures, and NF-e documents built from a few fields.

#include "data/Sessao.h"
#include "data/UDatacliente.h"
#include "movements/UEntradas.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

namespace entradas_teste {

// The pharmacy CNPJ goes into PADRAO.CGC and the session in SetUp; the supplier CNPJ is stamped on
// every invoice that entrada() stores.
inline constexpr auto CnpjFarmacia = "11222333000181";
inline constexpr auto CnpjFornecedor = "44555666000172";

class BaseEntradas : public ::testing::Test {
protected:
    // The order matters: connection parameters must be loaded before Conectar, and the session
    // marker and the date are read over that connection. hoje comes from dm rather than the local
    // clock, so every day offset below is counted from the database's today.
    void SetUp() override {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
        sessao.cnpj = QString::fromLatin1(CnpjFarmacia);
        // Keeps PADRAO.CGC and sessao.cnpj holding the same pharmacy CNPJ for the code under test.
        sql("UPDATE PADRAO SET CGC = :C", {{"C", sessao.cnpj}});
    }
    // Thin wrappers over dm; parameters are bound by name, so ":C" takes the value stored under
    // key "C".
    void sql(const QString& s, const QVariantMap& p = {}) { dm->Executar(s, p); }
    QVariant valor(const QString& s, const QVariantMap& p = {}) { return dm->ConsultarValor(s, p); }
    // regms and unidade default to null QStrings, which are bound as given; tests use this for
    // products with no known registration.
    void produto(const QString& codigo, const QString& nome, const QString& regms = QString(),
                 const QString& unidade = QString()) {
        sql("INSERT INTO PRODUTOS (CODIGO, PRODUTO, REGMS, UNIDADEMEDIDA) VALUES (:C, :N, :R, :U)",
            {{"C", codigo}, {"N", nome}, {"R", regms}, {"U", unidade}});
    }
    // Links a registration to a class letter such as "A" or "C"; the window reads this link to
    // preset and lock the class of a known registration.
    void classe(const QString& regms, const QString& c) {
        sql("INSERT INTO REGISTROMS_CLASSETERAPEUTICA (REGISTROMS, CLASSETERAPEUTICA) VALUES (:R, :C)",
            {{"R", regms}, {"C", c}});
    }
    // One stored invoice of one item, received `dias` days before today.
    void entrada(const movements::ItemEntrada& item, int dias = 0, const QString& numero = QStringLiteral("1")) {
        // The invoice and receipt share one date, hoje minus dias; for example dias = 1 records a
        // receipt of yesterday. ASSERT_TRUE inside a void helper returns only from the helper, so
        // a failed save fails the test but the caller keeps running.
        movements::CabecalhoEntrada c;
        c.DataNota = c.DataRecebimento = hoje.addDays(-dias);
        c.NumeroNota = numero;
        c.CnpjFornecedor = QString::fromLatin1(CnpjFornecedor);
        QString erro;
        ASSERT_TRUE(movements::GravarEntrada(*dm, c, {item}, &erro)) << erro.toStdString();
    }
    double saldo(const QString& tabela, const QString& codigo, const QString& lote) {
        const QString col =
            tabela == QLatin1String("ESTOQUEINSUMO") ? QStringLiteral("CODIGOINSUMO") : QStringLiteral("CODIGOPRODUTO");
        return valor(QStringLiteral("SELECT SUM(QUANTIDADE) FROM %1 WHERE %2 = :C AND LOTE = :L").arg(tabela, col),
                     {{"C", codigo}, {"L", lote}})
            .toDouble();
    }
    // A medicine item (Tipo "M") counted in boxes ("Cx"), named "PRODUTO " plus its code, with
    // class "C" unless told otherwise.
    static movements::ItemEntrada medicamento(const QString& codigo, const QString& regms, const QString& lote,
                                              double q, const QString& classe = QStringLiteral("C")) {
        movements::ItemEntrada i;
        i.Tipo = QStringLiteral("M");
        i.CodigoProduto = codigo;
        i.RegistroMS = regms;
        i.Produto = QStringLiteral("PRODUTO ") + codigo;
        i.Lote = lote;
        i.Quantidade = q;
        i.UnidadeMedida = QStringLiteral("Cx");
        i.ClasseTerapeutica = classe;
        return i;
    }

    testsupport::BancoTeste banco;
    // Records messages and supplies scripted answers to questions, so tests can read what the code
    // under test would have shown.
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    data::Sessao sessao;
    // The database's today, the reference for entrada's day offsets and for the dates the UI tests
    // type.
    QDate hoje;
};

// An NF-e 4.00 document. Each item: bar code, name, registro MS (empty: no med group) and its
// batches as "lote;quantidade;validade" (validade may be empty). dVal comes before qLote, as
// real invoices write it.
struct ItemXml {
    QString cEAN;
    QString xProd;
    // A null value leaves out the whole med group; an empty but non-null one writes an empty
    // cProdANVISA.
    QString cProdANVISA;
    // Each entry is split on ';'; missing parts become empty strings through QStringList::value.
    QStringList rastros;
};

// Items are numbered from 1 in list order, and the same number serves as cProd and as the det
// nItem attribute, so the second item gets cProd 2 and nItem="2". NCM, dFab, vPMC, cUF and the
// emitter's names are fixed.
inline QByteArray nfeXml(const QString& emitente, const QString& destinatario, const QString& numero,
                         const QDate& emissao, const std::vector<ItemXml>& itens, bool proc = true,
                         const QString& versao = QStringLiteral("4.00")) {
    QString dets;
    int n = 0;
    for (const auto& it : itens) {
        // The first arg fills %1 with the item number; the two-argument arg then fills the lowest
        // remaining markers, %2 and %3.
        QString prod = QStringLiteral("<cProd>%1</cProd><cEAN>%2</cEAN><xProd>%3</xProd><NCM>30049099</NCM>")
                           .arg(++n)
                           .arg(it.cEAN, it.xProd);
        for (const auto& r : it.rastros) {
            const QStringList p = r.split(QLatin1Char(';'));
            // %3 sits before %2 in the template, so the optional dVal lands ahead of qLote while
            // the arguments stay in field order. For example "A1;5;2030-01-31" gives nLote A1,
            // dVal 2030-01-31, then qLote 5. An empty validade turns %3 into nothing.
            prod += QStringLiteral("<rastro><nLote>%1</nLote>%3<qLote>%2</qLote><dFab>2020-01-01</dFab></rastro>")
                        .arg(p.value(0), p.value(1),
                             p.value(2).isEmpty() ? QString() : QStringLiteral("<dVal>%1</dVal>").arg(p.value(2)));
        }
        if (!it.cProdANVISA.isNull())
            prod += QStringLiteral("<med><cProdANVISA>%1</cProdANVISA><vPMC>10.00</vPMC></med>").arg(it.cProdANVISA);
        dets += QStringLiteral("<det nItem=\"%1\"><prod>%2</prod><imposto/></det>").arg(n).arg(prod);
    }
    // An 11-character recipient is written as a CPF and any other length as a CNPJ, such as the
    // 14-digit pharmacy CNPJ.
    const QString dest = destinatario.size() == 11 ? QStringLiteral("<CPF>%1</CPF>").arg(destinatario)
                                                   : QStringLiteral("<CNPJ>%1</CNPJ>").arg(destinatario);
    // The emission date gets a fixed 10:00 time and a -03:00 offset; versao changes only the
    // infNFe attribute.
    const QString nfe =
        QStringLiteral(
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe1\">"
            "<ide><cUF>35</cUF><nNF>%2</nNF><dhEmi>%3T10:00:00-03:00</dhEmi></ide>"
            "<emit><CNPJ>%4</CNPJ><xNome>DISTRIBUIDORA EXEMPLO LTDA</xNome><xFant>DISTRIB</xFant></emit>"
            "<dest>%5<xNome>FARMACIA</xNome></dest>%6<total/></infNFe></NFe>")
            .arg(versao, numero, emissao.toString(Qt::ISODate), emitente, dest, dets);
    // proc wraps the NFe in an nfeProc envelope with an empty protNFe; the envelope says 4.00
    // whatever versao is. With proc false the bare NFe is returned.
    const QString doc = proc ? QStringLiteral(
                                   "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">%1"
                                   "<protNFe versao=\"4.00\"/></nfeProc>")
                                   .arg(nfe)
                             : nfe;
    // Prepends the XML declaration and encodes everything as UTF-8, the encoding that declaration
    // names.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").toUtf8() + doc.toUtf8();
}

}  // namespace entradas_teste

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace entradas_teste {

// Actions for the modal windows opened by the code under test, in order, by object name. Each
// action must close its window; an unexpected window fails the test and is closed.
class Modais {
public:
    using Acao = std::function<void(QWidget*)>;
    // Polls every 10 ms because a modal window runs its own event loop and the test is blocked in
    // the call that opened it; the timer still fires inside that nested loop.
    Modais() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { verificar(); });
        timer_.start();
    }
    // Fails if a registered step's window never appeared. gtest builds the streamed message only
    // on failure, so front() is reached only when a step is left.
    ~Modais() { EXPECT_TRUE(passos_.empty()) << "modal window never opened: " << passos_.front().first.toStdString(); }
    Modais(const Modais&) = delete;
    Modais& operator=(const Modais&) = delete;
    // Steps are consumed strictly in registration order; two windows with the same name need two
    // calls.
    void quando(const QString& nome, Acao acao) { passos_.emplace_back(nome, std::move(acao)); }
    bool concluido() const { return passos_.empty(); }

private:
    // Skips ticks with no modal window, a window already handled, a hidden one, or the entry and
    // import windows under test. The modalVisto property stops later ticks from handling a window
    // again while its action or its closing is still pending.
    void verificar() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("modalVisto").toBool() || !w->isVisible() ||
            w->objectName() == QLatin1String("TEntradas") || w->objectName() == QLatin1String("TFrmImportaXML"))
            return;
        w->setProperty("modalVisto", true);
        // A window that does not match the next step fails the test and is closed without
        // consuming the step, so the expected window can still arrive later.
        if (passos_.empty() || passos_.front().first != w->objectName()) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
            w->close();
            return;
        }
        // The step is popped before its action runs, so a window opened from inside the action is
        // matched against the following step.
        Acao a = std::move(passos_.front().second);
        passos_.pop_front();
        a(w);
    }
    QTimer timer_;
    std::deque<std::pair<QString, Acao>> passos_;
};

// Processes events in slices of up to 20 ms until cond holds or ms (15 s by default) pass. It then
// checks cond once more, so the result reflects the final state even when the deadline came first.
inline bool esperar(const std::function<bool()>& cond, int ms = 15000) {
    QDeadlineTimer prazo(ms);
    while (!cond() && !prazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

}  // namespace entradas_teste
