/*
 * Builds scenario databases for the SNGPC tests and compares generated files with golden ones.
 * Banco opens a fresh test database, connects the data module and reads the server's date into
 * hoje. Entries, prescriptions and transfers go through their stored procedure in two steps: a
 * header call with key 0 returns a new key, then one call per item passes that key. Losses take a
 * single call, and inventory rows are inserted straight into their table. golden loads an expected
 * file with its relative date marks resolved, and mesmosBytes compares it with the generated
 * bytes, naming the first differing line.
 */
#pragma once
// Scenario databases for the SNGPC file tests: movements recorded through the program's
// stored procedures, as the movement windows record them.

#include "data/UDatacliente.h"
#include "support/BancoTeste.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace cenario {

// Header of an entry, passed as the header parameters of PROC_ENTRADACONTROLADOS; dataNota is a
// QVariant, so an empty one is passed as it stands.
struct Entrada {
    QString origem;
    QVariant dataNota;
    QDate dataRecebimento;
    QString numeroNota;
    QString cnpjFornecedor;
};

// One item of an entry; quantities stay strings and are handed to the procedure unconverted, so
// their decimal form is whatever the test writes.
struct ItemEntrada {
    QString tipo, produto, registro, lote;
    QString quantidade;
    QString unidade, classe;
    QVariant quantidadeMedicamento = {};  // type T only
    QVariant unidadeMedicamento = {};
};

// Header of a prescription; buyer, document and patient fields default to empty so tests fill only
// what a case needs, and uso defaults to "1".
struct Receita {
    QDate venda;
    QString tipoReceituario, notificacao;
    QVariant prescricao;
    QString prescritor, registroProfissional, conselho, ufConselho;
    QString comprador = {}, tipoDocumento = {}, numeroDocumento = {}, orgao = {}, ufDocumento = {};
    QString paciente = {};
    QVariant idade = {};
    QString unidadeIdade = {}, sexo = {};
    QString uso = QStringLiteral("1");
};

// One item of a prescription; its quantidade also fills QUANTIDADEPRESCRITA, but only for type
// "M".
struct ItemReceita {
    QString tipo, produto, registro, lote;
    QString quantidade;
    QString unidade;
    QString usoContinuo = QStringLiteral("N");
    QVariant porUnidade = {};  // types I and T
    QString unidadeFarmacotecnica = {};
    QString cnpjFornecedor = {};
    QString cid = {};
};

// Header of a transfer, passed to PROC_TRANSFERENCIAANVISA with key 0.
struct Transferencia {
    QVariant dataNota;
    QDate data;
    QString numeroNota;
    QString cnpjDestino;
};

// One item of a transfer, sent with the header's key.
struct ItemTransferencia {
    QString tipo, produto, registro, lote;
    QString quantidade;
    QString unidade;
    QString cnpjFornecedor = {};
};

// A loss has no header: every field goes into one call of PROC_CADASTRAPERDA.
struct Perda {
    QDate data;
    QString tipo, produto, motivo, registro, lote;
    QString quantidade;
    QString unidade;
    QString cnpjFornecedor = {};
};

// A fresh database with the data module connected as the program connects.
class Banco {
public:
    // Steps run in this order: the data module is built on the folder of banco, which is already
    // constructed because it is declared before dm. Connection parameters are loaded before
    // connecting, and the session marker is set only after connecting. hoje is read last, from the
    // server.
    Banco() {
        dm = std::make_unique<data::TDatacliente>(banco.pasta());
        dm->CarregarParametrosConexao("SYSDBA", "masterkey");
        dm->Conectar();
        dm->DefinirMarcadorSessao();
        hoje = dm->DataServidor();
    }

    // The UPDATE has no WHERE, so every PADRAO row gets this CGC and CPF.
    void empresa(const QString& cgc, const QString& cpf) {
        dm->Executar("UPDATE PADRAO SET CGC = :CGC, CPFRESPONSAVELANVISA = :CPF", {{"CGC", cgc}, {"CPF", cpf}});
    }

    // Runs a procedure in a committed transaction of its own; returns the named output.
    QVariant chamar(const char* nome, const QVariantMap& parametros, const char* saida = nullptr) {
        // Each call gets its own procedure object and transaction, so one failing item does not
        // undo the header or earlier items.
        data::Procedimento proc(*dm, QString::fromLatin1(nome));
        dm->IniciarTransacao(proc);
        // Parameters are set after the transaction starts; any parameter not in the map is left
        // unset.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) proc.setParametro(it.key(), it.value());
        QString erro1;
        // A failure is recorded with the database's message but does not stop the test, so the
        // caller still reads an output, which may then be empty.
        EXPECT_TRUE(dm->FinalizarTransacao(proc, true, true, &erro1)) << erro1.toStdString();
        // Without an output name the result is an empty QVariant.
        return saida ? proc.saida(QString::fromLatin1(saida)) : QVariant();
    }

    void entrada(const Entrada& e, const std::vector<ItemEntrada>& itens) {
        // CODIGONOTA 0 asks for a new header; the generated key comes back as CODIGOENTRADA.
        const int chave = chamar("PROC_ENTRADACONTROLADOS",
                                 {{"CODIGONOTA", 0},
                                  {"ORIGEM", e.origem},
                                  {"DATANOTA", e.dataNota},
                                  {"DATARECEBIMENTO", e.dataRecebimento},
                                  {"NUMERONOTA", e.numeroNota},
                                  {"CNPJFORNECEDOR", e.cnpjFornecedor}},
                                 "CODIGOENTRADA")
                              .toInt();
        // ASSERT in a void function returns at once, so no item is recorded when the header yields
        // no key.
        ASSERT_GT(chave, 0);
        // Every item gets an expiry one year after hoje, so lots in these scenarios never expire
        // within a test.
        for (const auto& i : itens)
            chamar("PROC_ENTRADACONTROLADOS", {{"CODIGONOTA", chave},
                                               {"TIPO", i.tipo},
                                               {"CODIGOPRODUTO", i.produto},
                                               {"REGISTROMS", i.registro},
                                               {"LOTE", i.lote},
                                               {"VENCIMENTO", hoje.addDays(365)},
                                               {"QUANTIDADE", i.quantidade},
                                               {"UNIDADEMEDIDA", i.unidade},
                                               {"QTDMEDICTRANSFORMACAO", i.quantidadeMedicamento},
                                               {"UNDMEDICTRANSFORMACAO", i.unidadeMedicamento},
                                               {"CLASSETERAPEUTICA", i.classe}});
    }

    void receita(const Receita& r, const std::vector<ItemReceita>& itens) {
        const int chave = chamar("PROC_SAIDACONTROLADOS",
                                 {{"CODIGORECEITA", 0},
                                  {"DATAVENDA", r.venda},
                                  {"TIPORECEITUARIO", r.tipoReceituario},
                                  {"NUMERONOTIFICACAO", r.notificacao},
                                  {"DATAPRESCRICAO", r.prescricao},
                                  {"NOMEPRESCRITOR", r.prescritor},
                                  {"REGPROFISSIONAL", r.registroProfissional},
                                  {"CONSELHOPROFISSIONAL", r.conselho},
                                  {"UFCONSELHO", r.ufConselho},
                                  {"NOMECOMPRADOR", r.comprador},
                                  {"TIPODOCUMENTO", r.tipoDocumento},
                                  {"NUMERODOCUMENTO", r.numeroDocumento},
                                  {"ORGAOEXPEDIDOR", r.orgao},
                                  {"UFDOCUMENTO", r.ufDocumento},
                                  {"NOMEPACIENTE", r.paciente},
                                  {"IDADEPACIENTE", r.idade},
                                  {"UNIDADEIDADEPACIENTE", r.unidadeIdade},
                                  {"SEXOPACIENTE", r.sexo},
                                  {"TIPOUSO", r.uso}},
                                 "CODIGOSAIDA")
                              .toInt();
        // As with entries, a missing key stops here before any item call.
        ASSERT_GT(chave, 0);
        // QUANTIDADEPRESCRITA is null for types other than "M"; only medicines send the quantity
        // again as the prescribed amount.
        for (const auto& i : itens)
            chamar("PROC_SAIDACONTROLADOS",
                   {{"CODIGORECEITA", chave},
                    {"TIPOPRODUTO", i.tipo},
                    {"CODIGOPRODUTO", i.produto},
                    {"REGISTROMS", i.registro},
                    {"LOTE", i.lote},
                    {"QUANTIDADE", i.quantidade},
                    {"QUANTIDADEPRESCRITA", i.tipo == "M" ? QVariant(i.quantidade) : QVariant()},
                    {"UNIDADEFARMACOTECNICA", i.unidadeFarmacotecnica},
                    {"QUANTUNIDADEINSUMO", i.porUnidade},
                    {"UNIDADEMEDIDA", i.unidade},
                    {"USOCONTINUO", i.usoContinuo},
                    {"CID10", i.cid},
                    {"CNPJFORNECEDOR", i.cnpjFornecedor}});
    }

    void transferencia(const Transferencia& t, const std::vector<ItemTransferencia>& itens) {
        const int chave = chamar("PROC_TRANSFERENCIAANVISA",
                                 {{"CODIGONOTA", 0},
                                  {"DATANOTA", t.dataNota},
                                  {"DATATRANSFERENCIA", t.data},
                                  {"NUMERONOTA", t.numeroNota},
                                  {"CNPJDESTINO", t.cnpjDestino}},
                                 "CODIGOTRANSFERENCIA")
                              .toInt();
        // Stops before the items when the header got no key.
        ASSERT_GT(chave, 0);
        for (const auto& i : itens)
            chamar("PROC_TRANSFERENCIAANVISA", {{"CODIGONOTA", chave},
                                                {"TIPO", i.tipo},
                                                {"CODIGOPRODUTO", i.produto},
                                                {"REGISTROMS", i.registro},
                                                {"LOTE", i.lote},
                                                {"QUANTIDADE", i.quantidade},
                                                {"UNIDADEMEDIDA", i.unidade},
                                                {"CNPJFORNECEDOR", i.cnpjFornecedor}});
    }

    // The procedure's outputs are not read; failures only show through the expectation inside
    // chamar.
    void perda(const Perda& p) {
        chamar("PROC_CADASTRAPERDA", {{"DATAPERDA", p.data},
                                      {"TIPO", p.tipo},
                                      {"CODIGOPRODUTO", p.produto},
                                      {"MOTIVO", p.motivo},
                                      {"REGISTROMS", p.registro},
                                      {"LOTE", p.lote},
                                      {"QUANTIDADE", p.quantidade},
                                      {"UNIDADEMEDIDA", p.unidade},
                                      {"CNPJFORNECEDOR", p.cnpjFornecedor}});
    }

    // An inventory row as the inventory window stores it.
    void inventario(const QString& tipo, const QString& codigo, const QString& nome, const QString& lote,
                    const QString& quantidade, const QString& registro, const QString& cnpj, const QString& unidade,
                    const QString& classe) {
        // Goes straight to INVENTARIOANVISA without a procedure, so none of the procedures' stock
        // checks apply to these rows.
        dm->Executar(
            "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, NOME, LOTE, QUANTIDADE, REGISTROMS, CNPJFORNECEDOR, "
            "UNIDADEMEDIDA, CLASSETERAPEUTICA) VALUES (:TIPO, :CODIGO, :NOME, :LOTE, :QUANTIDADE, :REGISTROMS, "
            ":CNPJ, :UNIDADE, :CLASSE)",
            {{"TIPO", tipo},
             {"CODIGO", codigo},
             {"NOME", nome},
             {"LOTE", lote},
             {"QUANTIDADE", quantidade},
             {"REGISTROMS", registro},
             {"CNPJ", cnpj},
             {"UNIDADE", unidade},
             {"CLASSE", classe}});
    }

    // Declared first so the database exists before dm is built in the constructor, and dm,
    // declared later, is destroyed before it.
    testsupport::BancoTeste banco;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::TDatacliente> dm;
    QDate hoje;
};

// A golden file of tests/sngpc/golden with its date marks {D+n} / {D-n} replaced by base + n days.
inline QByteArray golden(const QString& nome, const QDate& base) {
    // FV_SOURCE_DIR is pasted in at compile time, so goldens are read from the source tree, not
    // the build folder.
    QFile f(QStringLiteral(FV_SOURCE_DIR "/tests/sngpc/golden/") + nome);
    // A missing file is a non-fatal failure; the empty result then also fails the caller's
    // comparison.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "golden file missing: " << nome.toStdString();
        return {};
    }
    const QByteArray bruto = f.readAll();
    // Matches a sign and digits inside {D…}; "{D-2}" captures "-2", and toInt accepts the sign,
    // giving base minus two days.
    static const QRegularExpression marca(QStringLiteral("\\{D([+-]\\d+)\\}"));
    // Latin-1 maps each byte to one character and back, so bytes outside the marks come through
    // unchanged.
    const QString texto = QString::fromLatin1(bruto);
    QString saida;
    qsizetype de = 0;
    // Copies the text between marks, then the formatted date; with "a{D+1}b", "a" is copied, then
    // the day after base as yyyy-MM-dd, and de moves past the mark.
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        saida += texto.mid(de, m.capturedStart() - de);
        saida += base.addDays(m.captured(1).toInt()).toString(QStringLiteral("yyyy-MM-dd"));
        de = m.capturedEnd();
    }
    // The text after the last mark, or the whole file when there are no marks.
    saida += texto.mid(de);
    return saida.toLatin1();
}

// Byte-for-byte comparison that reports the first differing line.
inline ::testing::AssertionResult mesmosBytes(const QByteArray& gerado, const QByteArray& esperado) {
    // Equal bytes end here without splitting.
    if (gerado == esperado) return ::testing::AssertionSuccess();
    const QList<QByteArray> a = gerado.split('\n');
    const QList<QByteArray> b = esperado.split('\n');
    // Runs to the longer of the two line counts; a file with fewer lines shows "<end of file>" for
    // each line it lacks.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray la = i < a.size() ? a[i] : QByteArray("<end of file>");
        const QByteArray lb = i < b.size() ? b[i] : QByteArray("<end of file>");
        // Percent-encoding keeps letters, digits and the listed signs readable but shows invisible
        // bytes such as a carriage return as %0D.
        if (la != lb)
            return ::testing::AssertionFailure()
                   << "line " << (i + 1) << "\n  generated: [" << la.toPercentEncoding(" <>/=\"&;.:-").toStdString()
                   << "]\n  expected:  [" << lb.toPercentEncoding(" <>/=\"&;.:-").toStdString() << "]";
    }
    return ::testing::AssertionFailure() << "files differ";
}

// An unreadable file and an empty one both give empty bytes, and the two cannot be told apart
// here.
inline QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace cenario
