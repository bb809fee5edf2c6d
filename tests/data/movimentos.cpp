/*
 * Records stock movements for tests through the database's stored procedures and reads the
 * resulting stock back. Each recording method opens its own transaction on the shared attachment
 * and commits it before returning. A method with a header calls the procedure with number 0, reads
 * the number it returns, then reuses the same statement with cleared parameters for each item. The
 * constructor sets the session context on the attachment and caches the server's date, which fills
 * every date field. micro turns decimal text into millionths, the scale saldo returns.
 */
#include "movimentos.h"

#include "banco_versao.h"
#include "data/UDatacliente.h"

#include <stdexcept>

namespace dbtest {

namespace {

// The header call is made with CODIGONOTA 0 and reads the new number from the first result column.
// Each item call then passes that number with the item fields.
const char* kEntrada =
    "EXECUTE PROCEDURE PROC_ENTRADACONTROLADOS(:CODIGONOTA, :ORIGEM, :DATANOTA, :DATARECEBIMENTO, :NUMERONOTA, "
    ":CNPJFORNECEDOR, :TIPO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :VENCIMENTO, :QUANTIDADE, :UNIDADEMEDIDA, "
    ":QTDMEDICTRANSFORMACAO, :UNDMEDICTRANSFORMACAO, :CLASSETERAPEUTICA)";

const char* kSaida =
    "EXECUTE PROCEDURE PROC_SAIDACONTROLADOS(:CODIGORECEITA, :DATAVENDA, :TIPORECEITUARIO, :NUMERONOTIFICACAO, "
    ":DATAPRESCRICAO, :NOMEPRESCRITOR, :REGPROFISSIONAL, :CONSELHOPROFISSIONAL, :UFCONSELHO, :NOMECOMPRADOR, "
    ":TIPODOCUMENTO, :NUMERODOCUMENTO, :ORGAOEXPEDIDOR, :UFDOCUMENTO, :NOMEPACIENTE, :IDADEPACIENTE, "
    ":UNIDADEIDADEPACIENTE, :SEXOPACIENTE, :TIPOUSO, :TIPOPRODUTO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, "
    ":QUANTIDADEPRESCRITA, :UNIDADEFARMACOTECNICA, :QUANTUNIDADEINSUMO, :UNIDADEMEDIDA, :USOCONTINUO, :CID10, "
    ":CNPJFORNECEDOR)";

const char* kTransferencia =
    "EXECUTE PROCEDURE PROC_TRANSFERENCIAANVISA(:CODIGONOTA, :DATANOTA, :DATATRANSFERENCIA, :NUMERONOTA, "
    ":CNPJDESTINO, :TIPO, :CODIGOPRODUTO, :REGISTROMS, :LOTE, :QUANTIDADE, :UNIDADEMEDIDA, :CNPJFORNECEDOR)";

const char* kPerda =
    "EXECUTE PROCEDURE PROC_CADASTRAPERDA(:DATAPERDA, :TIPO, :CODIGOPRODUTO, :MOTIVO, :REGISTROMS, :LOTE, "
    ":QUANTIDADE, :UNIDADEMEDIDA, :CNPJFORNECEDOR)";

// Empty text becomes a null value, so a missing registration is sent as null and not as an empty
// string.
QVariant texto(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QString unidade(const QString& tipo) {
    return tipo == QLatin1String("M") ? QStringLiteral("Cx") : QStringLiteral("Gr");
}

}  // namespace

// Parses decimal text and rescales it to six decimals: "2.5" gives 2500000. Unparsable text throws
// std::invalid_argument carrying that text.
qint64 micro(const QString& decimal) {
    bool ok = false;
    const fb::Decimal d = fb::Decimal::fromString(decimal, &ok);
    if (!ok) throw std::invalid_argument(decimal.toStdString());
    return d.rescaled(6).value;
}

// Only a reference is kept, so the attachment must outlive this object.
Movimentos::Movimentos(fb::Attachment& att) : att_(att) {
    sql(att_, "EXECUTE PROCEDURE PROC_SETCONTEXTO(:V)", {{"V", QString::fromLatin1(data::MarcadorSessao)}});
    hoje_ = dbtest::hoje(att_);
}

// The entry's sequential is read as the highest SEQUENCIAL under this note, inside the same
// transaction before commit, so it sees the item just added. Type T also sends a transformation
// quantity in Cx.
int Movimentos::entrada(const Item& item, QChar origem) {
    fb::Transaction t(att_);
    fb::Statement st(t, QString::fromLatin1(kEntrada));
    st.set("CODIGONOTA", 0);
    st.set("ORIGEM", QString(origem));
    st.set("DATANOTA", hoje_);
    st.set("DATARECEBIMENTO", hoje_);
    st.set("NUMERONOTA", "123");
    st.set("CNPJFORNECEDOR", "12345678000195");
    const int nota = st.execute().at(0).toInt();
    // Clearing drops the header values, so the item call gets only the item's fields and the new
    // note number.
    st.clearParams();
    st.set("CODIGONOTA", nota);
    st.set("TIPO", item.tipo);
    st.set("CODIGOPRODUTO", item.codigo);
    st.set("REGISTROMS", texto(item.registro));
    st.set("LOTE", item.lote);
    st.set("VENCIMENTO", hoje_.addYears(1));
    st.set("QUANTIDADE", item.quantidade);
    st.set("UNIDADEMEDIDA", unidade(item.tipo));
    if (item.tipo == QLatin1String("T")) {
        st.set("QTDMEDICTRANSFORMACAO", item.porUnidade);
        st.set("UNDMEDICTRANSFORMACAO", "Cx");
    }
    st.set("CLASSETERAPEUTICA", "C");
    st.execute();
    fb::Statement q(t, "SELECT MAX(SEQUENCIAL) FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIALENTRADA = :N");
    q.set("N", nota);
    const int seq = q.scalar().toInt();
    t.commit();
    return seq;
}

// All items share one receipt, whose number is returned. Items other than M also send a per-unit
// amount with unit Ca.
int Movimentos::saida(const std::vector<Item>& itens) {
    fb::Transaction t(att_);
    fb::Statement st(t, QString::fromLatin1(kSaida));
    st.set("CODIGORECEITA", 0);
    st.set("DATAVENDA", hoje_);
    st.set("TIPORECEITUARIO", "2");
    st.set("NUMERONOTIFICACAO", "N1");
    st.set("DATAPRESCRICAO", hoje_);
    st.set("NOMEPRESCRITOR", "DR TESTE");
    st.set("REGPROFISSIONAL", "1234");
    st.set("CONSELHOPROFISSIONAL", "CRM");
    st.set("UFCONSELHO", "SP");
    st.set("NOMECOMPRADOR", "COMPRADOR");
    st.set("TIPODOCUMENTO", "1");
    st.set("NUMERODOCUMENTO", "999");
    st.set("ORGAOEXPEDIDOR", "SSP");
    st.set("UFDOCUMENTO", "SP");
    st.set("TIPOUSO", "1");
    const int receita = st.execute().at(0).toInt();
    for (const Item& item : itens) {
        st.clearParams();
        st.set("CODIGORECEITA", receita);
        st.set("TIPOPRODUTO", item.tipo);
        st.set("CODIGOPRODUTO", item.codigo);
        st.set("REGISTROMS", texto(item.registro));
        st.set("LOTE", item.lote);
        st.set("QUANTIDADE", item.quantidade);
        st.set("QUANTIDADEPRESCRITA", item.quantidade);
        st.set("UNIDADEMEDIDA", unidade(item.tipo));
        if (item.tipo != QLatin1String("M")) {
            st.set("QUANTUNIDADEINSUMO", item.porUnidade);
            st.set("UNIDADEFARMACOTECNICA", "Ca");
        }
        st.execute();
    }
    t.commit();
    return receita;
}

// A loss has no header. The returned number is the highest SEQUENCIAL in all of ITENSPERDA, read
// before commit.
int Movimentos::perda(const Item& item) {
    fb::Transaction t(att_);
    fb::Statement st(t, QString::fromLatin1(kPerda));
    st.set("DATAPERDA", hoje_);
    st.set("TIPO", item.tipo);
    st.set("CODIGOPRODUTO", item.codigo);
    st.set("MOTIVO", "1");
    st.set("REGISTROMS", texto(item.registro));
    st.set("LOTE", item.lote);
    st.set("QUANTIDADE", item.quantidade);
    st.set("UNIDADEMEDIDA", unidade(item.tipo));
    st.execute();
    fb::Statement q(t, "SELECT MAX(SEQUENCIAL) FROM ITENSPERDA");
    const int seq = q.scalar().toInt();
    t.commit();
    return seq;
}

// Returns the transfer header number; itensTransferencia lists that header's items in ascending
// order.
int Movimentos::transferencia(const std::vector<Item>& itens) {
    fb::Transaction t(att_);
    fb::Statement st(t, QString::fromLatin1(kTransferencia));
    st.set("CODIGONOTA", 0);
    st.set("DATANOTA", hoje_);
    st.set("DATATRANSFERENCIA", hoje_);
    st.set("NUMERONOTA", "77");
    st.set("CNPJDESTINO", "11222333000181");
    const int nota = st.execute().at(0).toInt();
    for (const Item& item : itens) {
        st.clearParams();
        st.set("CODIGONOTA", nota);
        st.set("TIPO", item.tipo);
        st.set("CODIGOPRODUTO", item.codigo);
        st.set("REGISTROMS", texto(item.registro));
        st.set("LOTE", item.lote);
        st.set("QUANTIDADE", item.quantidade);
        st.set("UNIDADEMEDIDA", unidade(item.tipo));
        st.execute();
    }
    t.commit();
    return nota;
}

std::vector<int> Movimentos::itensTransferencia(int cabecalho) {
    std::vector<int> v;
    for (const auto& r : linhas(att_,
                                "SELECT SEQUENCIAL FROM ITENSTRANSFERENCIAANVISA WHERE SEQUENCIALTRANSFERENCIA = :N "
                                "ORDER BY SEQUENCIAL",
                                {{"N", cabecalho}}))
        v.push_back(r.at(0).toInt());
    return v;
}

// Inserts the lines directly, then runs PROC_GRAVAINVENTARIO in the same transaction, so both are
// committed together or not at all. Every parameter is set on each pass, so no value carries over
// between lines. A blank registration becomes the code padded with zeros to five characters.
void Movimentos::gravarInventario(const std::vector<Item>& itens) {
    fb::Transaction t(att_);
    fb::Statement ins(t, "INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, QUANTIDADE, REGISTROMS, "
                         "UNIDADEMEDIDA, CLASSETERAPEUTICA) VALUES (:TIPO, :CODIGO, :LOTE, :NOME, :QTD, :REG, :UN, 'C')");
    for (const Item& i : itens) {
        ins.set("TIPO", i.tipo);
        ins.set("CODIGO", i.codigo);
        ins.set("LOTE", i.lote);
        ins.set("NOME", QStringLiteral("PRODUTO ") + i.codigo);
        ins.set("QTD", i.quantidade);
        ins.set("REG", i.registro.isEmpty() ? i.codigo.rightJustified(5, QLatin1Char('0')) : i.registro);
        ins.set("UN", unidade(i.tipo));
        ins.execute();
    }
    fb::Statement g(t, "EXECUTE PROCEDURE PROC_GRAVAINVENTARIO(:USUARIO, :DATA)");
    g.set("USUARIO", "TESTE");
    g.set("DATA", hoje_);
    g.execute();
    t.commit();
}

// The operator is written to the row before it is deleted, both in one transaction.
void Movimentos::excluirItemEntrada(int s) {
    fb::Transaction t(att_);
    fb::Statement u(t, "UPDATE ITENSENTRADACONTROLADOS SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :S");
    u.set("OPERADOR", "TESTE");
    u.set("S", s);
    u.execute();
    fb::Statement d(t, "DELETE FROM ITENSENTRADACONTROLADOS WHERE SEQUENCIAL = :S");
    d.set("S", s);
    d.execute();
    t.commit();
}

// Marks every item of the receipt through SEQUENCIALSAIDA, then deletes only the header row.
void Movimentos::excluirReceita(int s) {
    fb::Transaction t(att_);
    fb::Statement u(t, "UPDATE ITENSSAIDACONTROLADOS SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIALSAIDA = :S");
    u.set("OPERADOR", "TESTE");
    u.set("S", s);
    u.execute();
    fb::Statement d(t, "DELETE FROM SAIDACONTROLADOS WHERE SEQUENCIAL = :S");
    d.set("S", s);
    d.execute();
    t.commit();
}

void Movimentos::excluirItemTransferencia(int s) {
    fb::Transaction t(att_);
    fb::Statement u(t, "UPDATE ITENSTRANSFERENCIAANVISA SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :S");
    u.set("OPERADOR", "TESTE");
    u.set("S", s);
    u.execute();
    fb::Statement d(t, "DELETE FROM ITENSTRANSFERENCIAANVISA WHERE SEQUENCIAL = :S");
    d.set("S", s);
    d.execute();
    t.commit();
}

void Movimentos::excluirPerda(int s) {
    fb::Transaction t(att_);
    fb::Statement u(t, "UPDATE ITENSPERDA SET EXCLUIDOPOR = :OPERADOR WHERE SEQUENCIAL = :S");
    u.set("OPERADOR", "TESTE");
    u.set("S", s);
    u.execute();
    fb::Statement d(t, "DELETE FROM ITENSPERDA WHERE SEQUENCIAL = :S");
    d.set("S", s);
    d.execute();
    t.commit();
}

// A single delete of the header, with no operator marking first.
void Movimentos::excluirTransferencia(int s) {
    sql(att_, "DELETE FROM TRANSFERENCIAANVISA WHERE SEQUENCIAL = :S", {{"S", s}});
}

// Any table name other than the first two reads ESTOQUETRANSFORMACAO, and only ESTOQUEANVISA also
// matches the registration. Returns nullopt when no row matches, 0 for a null quantity, and
// millionths otherwise.
std::optional<qint64> Movimentos::saldo(const QString& tabela, const QString& codigo, const QString& registro,
                                        const QString& lote) {
    QString q;
    QVariantMap p{{"C", codigo}, {"L", lote}};
    if (tabela == QLatin1String("ESTOQUEANVISA")) {
        q = "SELECT QUANTIDADE FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = :C AND REGISTROMS = :R AND LOTE = :L";
        p.insert("R", registro);
    } else if (tabela == QLatin1String("ESTOQUEINSUMO")) {
        q = "SELECT QUANTIDADE FROM ESTOQUEINSUMO WHERE CODIGOINSUMO = :C AND LOTE = :L";
    } else {
        q = "SELECT QUANTIDADE FROM ESTOQUETRANSFORMACAO WHERE CODIGOPRODUTO = :C AND LOTE = :L";
    }
    const auto r = linhas(att_, q, p);
    if (r.empty()) return std::nullopt;
    const QVariant v = r.front().at(0);
    if (!v.isValid() || v.isNull()) return 0;
    return fb::toDecimal(v, 6).value;
}

}  // namespace dbtest
