/*
 * Fixture helpers that write test movements through the database's own stored procedures and set
 * up the record of the last file sent, so correction and exclusion tests start from realistic
 * stock. Each movement helper opens one transaction on dm->IBVordane(), runs its statements and
 * commits at the end. A header procedure called with key 0 returns the new key, which every item
 * call then reuses. SetUp must run before any helper because it fills hoje, which the tests use to
 * build every date.
 */
#pragma once
// Movements and inventories for the correction and exclusion tests, stored as the movement windows
// store them (the stored procedures, one transaction per movement), at chosen dates.

#include "registries/JanelaRegistroTeste.h"

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace testes {

// One item line shared by all helpers; tipo "M" picks the "Cx" unit and, where bound, a null
// supplier CNPJ, while any other tipo picks "Gr" and the fixed CNPJ.
struct LinhaTeste {
    QString tipo;  // "M" or "I"
    QString codigo;
    QString registro;
    QString lote;
    QString quantidade;  // decimal point
    QString classe = QStringLiteral("C");
    // Left empty, inventario stores the name as "PRODUTO " plus the code, so "P1" becomes "PRODUTO
    // P1".
    QString nome = QString();
};

class MovimentosTeste : public JanelaRegistroTeste {
public:
    // Public accessors let code outside this subclass reach the data module and the session
    // without making the members themselves public.
    data::TDatacliente* dmPublico() { return dm.get(); }
    const data::Sessao& sessaoPublica() const { return sessao; }

protected:
    void SetUp() override {
        JanelaRegistroTeste::SetUp();
        // hoje comes from dm instead of the local clock, so dates built with hoje.addDays are
        // relative to the same day dm reports.
        hoje = dm->DataServidor();
        sessao.nomeUsuario = QStringLiteral("MARIA D'AJUDA");
    }

    // Records the inventory at `data` (the stock is rebuilt from it).
    void inventario(const std::vector<LinhaTeste>& linhas, const QDate& data) {
        fb::Transaction t(dm->IBVordane());
        // Prepared once and reused for every row; each row binds every parameter again, so no
        // value carries over from the previous row.
        fb::Statement ins(t,
                          "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, APRESENTACAO, QUANTIDADE, "
                          "REGISTROMS, UNIDADEMEDIDA, CLASSETERAPEUTICA, CNPJFORNECEDOR) "
                          "VALUES (:TIPO, :CODIGO, :LOTE, :NOME, :APRES, :QTD, :REG, :UN, :CLASSE, :CNPJ)");
        for (const LinhaTeste& l : linhas) {
            ins.set("TIPO", l.tipo);
            ins.set("CODIGO", l.codigo);
            ins.set("LOTE", l.lote);
            ins.set("NOME", l.nome.isEmpty() ? QStringLiteral("PRODUTO ") + l.codigo : l.nome);
            ins.set("APRES", QStringLiteral("CX 10"));
            ins.set("QTD", l.quantidade);
            ins.set("REG", l.registro);
            ins.set("UN", l.tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr"));
            ins.set("CLASSE", l.classe);
            // Medicine rows bind a null CNPJ; rows of any other type get the fixed supplier.
            ins.set("CNPJ", l.tipo == QLatin1String("M") ? QVariant() : QVariant(QStringLiteral("12345678000195")));
            ins.execute();
        }
        // Runs after all rows are inserted and inside the same transaction, so the rows and their
        // processing are committed together.
        fb::Statement g(t, "EXECUTE PROCEDURE PROC_GRAVAINVENTARIO(:USUARIO, :DATA)");
        g.set("USUARIO", "TESTE");
        g.set("DATA", data);
        g.execute();
        t.commit();
    }

    void produto(const QString& codigo, const QString& nome) {
        // UPDATE OR INSERT ... MATCHING (CODIGO) updates the row when the code already exists, so
        // calling this twice with one code renames the product instead of failing.
        sql("UPDATE OR INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO) VALUES (:C, :P, 'CX 10') MATCHING (CODIGO)",
            {{"C", codigo}, {"P", nome}});
    }

    // One entry invoice with the given items, received on `data`; returns the item sequences.
    std::vector<int> entrada(const std::vector<LinhaTeste>& itens, const QDate& data,
                             const QString& nota = QStringLiteral("123")) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, :ORIGEM, :DATANOTA, "
                         ":DATARECEBIMENTO, :NUMERONOTA, :CNPJFORNECEDOR, :TIPO, :CODIGOPRODUTO, :REGISTROMS, "
                         ":LOTE, :VENCIMENTO, :QUANTIDADE, :UNIDADEMEDIDA, :QTDMEDICTRANSFORMACAO, "
                         ":UNDMEDICTRANSFORMACAO, :CLASSETERAPEUTICA)");
        // Binding key 0 with only the header fields makes the procedure create the invoice header;
        // the first output column is its key.
        st.set("CODIGONOTA", 0);
        st.set("ORIGEM", "C");
        st.set("DATANOTA", data);
        st.set("DATARECEBIMENTO", data);
        st.set("NUMERONOTA", nota);
        st.set("CNPJFORNECEDOR", "12345678000195");
        const int cabecalho = st.execute().at(0).toInt();
        std::vector<int> seqs;
        for (const LinhaTeste& l : itens) {
            // Clears the header fields and the previous item's values, so each item call carries
            // only the header key and its own fields.
            st.clearParams();
            st.set("CODIGONOTA", cabecalho);
            st.set("TIPO", l.tipo);
            st.set("CODIGOPRODUTO", l.codigo);
            // An empty registration is bound as null rather than as an empty string.
            st.set("REGISTROMS", l.registro.isEmpty() ? QVariant() : QVariant(l.registro));
            st.set("LOTE", l.lote);
            // Every batch expires one year after the receipt date.
            st.set("VENCIMENTO", data.addYears(1));
            st.set("QUANTIDADE", l.quantidade);
            st.set("UNIDADEMEDIDA", l.tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr"));
            st.set("CLASSETERAPEUTICA", l.classe);
            st.execute();
            // The highest sequence under this header is taken as the item just inserted; with
            // three items the vector holds their three sequences in insertion order.
            fb::Statement q(t, "SELECT MAX(SEQUENCIAL) FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIALENTRADA = :N");
            q.set("N", cabecalho);
            seqs.push_back(q.scalar().toInt());
        }
        t.commit();
        return seqs;
    }

    // One prescription with the given items, sold on `data`; returns its key.
    int saida(const std::vector<LinhaTeste>& itens, const QDate& data, const QString& notificacao,
              const QString& paciente = QStringLiteral("PACIENTE")) {
        // Same header-then-items pattern as entrada, with fixed prescriber, buyer and document
        // data.
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CODIGORECEITA, :DATAVENDA, :TIPORECEITUARIO, "
                         ":NUMERONOTIFICACAO, :DATAPRESCRICAO, :NOMEPRESCRITOR, :REGPROFISSIONAL, "
                         ":CONSELHOPROFISSIONAL, :UFCONSELHO, :NOMECOMPRADOR, :TIPODOCUMENTO, :NUMERODOCUMENTO, "
                         ":ORGAOEXPEDIDOR, :UFDOCUMENTO, :NOMEPACIENTE, :IDADEPACIENTE, :UNIDADEIDADEPACIENTE, "
                         ":SEXOPACIENTE, :TIPOUSO, :TIPOPRODUTO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, "
                         ":QUANTIDADEPRESCRITA, :UNIDADEFARMACOTECNICA, :QUANTUNIDADEINSUMO, :UNIDADEMEDIDA, "
                         ":USOCONTINUO, :CID10, :CNPJFORNECEDOR)");
        st.set("CODIGORECEITA", 0);
        st.set("DATAVENDA", data);
        st.set("TIPORECEITUARIO", "2");
        st.set("NUMERONOTIFICACAO", notificacao);
        st.set("DATAPRESCRICAO", data);
        st.set("NOMEPRESCRITOR", "DR HOUSE");
        st.set("REGPROFISSIONAL", "1234");
        st.set("CONSELHOPROFISSIONAL", "CRM");
        st.set("UFCONSELHO", "SP");
        st.set("NOMECOMPRADOR", "COMPRADOR");
        st.set("TIPODOCUMENTO", "1");
        st.set("NUMERODOCUMENTO", "999");
        st.set("ORGAOEXPEDIDOR", "SSP");
        st.set("UFDOCUMENTO", "SP");
        st.set("NOMEPACIENTE", paciente);
        st.set("TIPOUSO", "1");
        // The key of the new prescription, reused by every item and returned to the caller.
        const int receita = st.execute().at(0).toInt();
        for (const LinhaTeste& l : itens) {
            st.clearParams();
            st.set("CODIGORECEITA", receita);
            st.set("TIPOPRODUTO", l.tipo);
            st.set("CODIGOPRODUTO", l.codigo);
            st.set("REGISTROMS", l.registro.isEmpty() ? QVariant() : QVariant(l.registro));
            st.set("LOTE", l.lote);
            st.set("QUANTIDADE", l.quantidade);
            st.set("QUANTIDADEPRESCRITA", l.quantidade);
            st.set("UNIDADEMEDIDA", l.tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr"));
            // Only non-medicine items bind the input quantity, the "Ca" unit and the supplier
            // CNPJ; medicine items leave them unset after clearParams.
            if (l.tipo != QLatin1String("M")) {
                st.set("QUANTUNIDADEINSUMO", "1");
                st.set("UNIDADEFARMACOTECNICA", "Ca");
                st.set("CNPJFORNECEDOR", "12345678000195");
            }
            st.execute();
        }
        t.commit();
        return receita;
    }

    // One loss on `data`; returns its key.
    int perda(const LinhaTeste& l, const QDate& data) {
        // A loss is a single procedure call with no header, so one statement and one execution
        // suffice.
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_CADASTRAPERDA(:DATAPERDA, :TIPO, :CODIGOPRODUTO, :MOTIVO, "
                         ":REGISTROMS, :LOTE, :QUANTIDADE, :UNIDADEMEDIDA, :CNPJFORNECEDOR)");
        st.set("DATAPERDA", data);
        st.set("TIPO", l.tipo);
        st.set("CODIGOPRODUTO", l.codigo);
        st.set("MOTIVO", "1");
        st.set("REGISTROMS", l.registro.isEmpty() ? QVariant() : QVariant(l.registro));
        st.set("LOTE", l.lote);
        st.set("QUANTIDADE", l.quantidade);
        st.set("UNIDADEMEDIDA", l.tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr"));
        st.set("CNPJFORNECEDOR",
               l.tipo == QLatin1String("M") ? QVariant() : QVariant(QStringLiteral("12345678000195")));
        st.execute();
        // The maximum sequence is taken over the whole table, unfiltered, and read inside the same
        // transaction before commit, so it is taken as the loss just recorded.
        fb::Statement q(t, "SELECT MAX(SEQUENCIAL) FROM ITENSPERDA");
        const int seq = q.scalar().toInt();
        t.commit();
        return seq;
    }

    // One transfer invoice on `data`; returns its key.
    int transferencia(const std::vector<LinhaTeste>& itens, const QDate& data, const QString& numero) {
        fb::Transaction t(dm->IBVordane());
        fb::Statement st(t,
                         "EXECUTE PROCEDURE PROC_TRANSFERENCIAANVISA(:CODIGONOTA, :DATANOTA, :DATATRANSFERENCIA, "
                         ":NUMERONOTA, :CNPJDESTINO, :TIPO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, "
                         ":UNIDADEMEDIDA, :CNPJFORNECEDOR)");
        st.set("CODIGONOTA", 0);
        st.set("DATANOTA", data);
        st.set("DATATRANSFERENCIA", data);
        st.set("NUMERONOTA", numero);
        st.set("CNPJDESTINO", "11222333000181");
        // Header key of the transfer invoice, created with key 0 and reused by every item below.
        const int nota = st.execute().at(0).toInt();
        for (const LinhaTeste& l : itens) {
            st.clearParams();
            st.set("CODIGONOTA", nota);
            st.set("TIPO", l.tipo);
            st.set("CODIGOPRODUTO", l.codigo);
            st.set("REGISTROMS", l.registro.isEmpty() ? QVariant() : QVariant(l.registro));
            st.set("LOTE", l.lote);
            st.set("QUANTIDADE", l.quantidade);
            st.set("UNIDADEMEDIDA", l.tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr"));
            // Only non-medicine items get a supplier CNPJ; medicine items leave it unset.
            if (l.tipo != QLatin1String("M")) st.set("CNPJFORNECEDOR", "12345678000195");
            st.execute();
        }
        t.commit();
        return nota;
    }

    // Stock balance of a medicine batch (nullopt when the row does not exist).
    std::optional<double> saldo(const QString& codigo, const QString& lote) {
        // Reads the balance row for one product code and batch.
        const QVariant v =
            dm->ConsultarValor("SELECT QUANTIDADE FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = :C AND LOTE = :L",
                               {{"C", codigo}, {"L", lote}});
        // Both a missing row (invalid QVariant) and a null column give nullopt, so callers cannot
        // tell the two apart.
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return v.toDouble();
    }

    // The last file sent, with its verdict and period.
    void envio(const QString& status, const QDate& inicio, const QDate& fim) {
        // Removing every row first leaves exactly one record, always with sequence 1, so the last
        // file sent is unambiguous.
        sql("DELETE FROM VALIDACAOANVISA");
        sql("INSERT INTO VALIDACAOANVISA (SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, STATUSXML) "
            "VALUES (1, CURRENT_DATE, CURRENT_TIME, :I, :F, :S)",
            {{"I", inicio}, {"F", fim}, {"S", status}});
    }

    // The day every test date is relative to, set once in SetUp.
    QDate hoje;
};

}  // namespace testes
