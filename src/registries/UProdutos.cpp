/*
 * Holds the SQL for products and their stock, batches and active principles, and two ways to
 * search the same rows. The Pesquisar functions build a statement with the text bound as parameter
 * T (and R for the registration branch) and run it on every call. PesquisaListaProdutos and
 * PesquisaGuia instead keep a ListaCarregada, reread through atualizada only when the tables'
 * signature changes, and filter it in memory. A ListaCarregada is filled with adicionar, put in
 * order once with ordenar, and only then filtered.
 */
#include "registries/UProdutos.h"

#include "common/Mascaras.h"
#include "data/PesquisaMemoria.h"
#include "data/UDatacliente.h"

#include <QHash>
#include <algorithm>
#include <map>

#include <QStringList>

namespace registries {

namespace {

// A search text is bound as a long text, so that it is never cut to a column's size and
// behaves as the same text written as a literal would.
const QString T = QStringLiteral("CAST(:T AS VARCHAR(200))");

// Its result is bound as R for the stock-registration branch of the product search, while T keeps
// the text as typed.
QString registroPesquisa(const QString& texto) {
    return ReduzRegistroMS(texto);
}

}  // namespace

namespace {

// The product search's statement and parameters.
QString sqlPesquisaProdutos(const QString& texto, const FiltrosProdutos& f, QVariantMap& parametros) {
    // Extra conditions that every branch of the statement receives through onde, on top of its own
    // conditions.
    QStringList filtros;
    // Moved products are those with a row in ESTOQUEANVISA or ESTOQUETRANSFORMACAO. The class
    // tests are added only inside this branch, so classe has no effect unless movimentados is set.
    // They test the left-joined R row, which is null for a registration without a class, so such
    // products drop out.
    if (f.movimentados) {
        filtros << QStringLiteral(
            "(EXISTS (SELECT 1 FROM ESTOQUEANVISA E2 WHERE E2.CODIGOPRODUTO = P.CODIGO) OR "
            "EXISTS (SELECT 1 FROM ESTOQUETRANSFORMACAO X WHERE X.CODIGOPRODUTO = P.CODIGO))");
        if (f.classe == 1) filtros << QStringLiteral("R.CLASSETERAPEUTICA = 'C'");
        if (f.classe == 2) filtros << QStringLiteral("R.CLASSETERAPEUTICA = 'A'");
    }
    if (f.semPrincipio)
        filtros << QStringLiteral("NOT EXISTS (SELECT 1 FROM PRINCIPIOSATIVOS A WHERE A.CODIGOPRODUTO = P.CODIGO)");
    const QString colunas =
        QStringLiteral("SELECT P.CODIGO, P.PRODUTO, P.APRESENTACAO, P.LABORATORIO, P.REGMS, R.CLASSETERAPEUTICA ");
    const QString classe = QStringLiteral("LEFT JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = P.REGMS ");
    // Adds the shared filters to the given conditions. For example, one condition plus the
    // movimentados filter gives "WHERE (...) AND (EXISTS ...) ". With no condition at all it
    // returns an empty string, so the statement has no WHERE.
    const auto onde = [&](QStringList c) {
        c << filtros;
        return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND ")) + u' ';
    };
    // Cleared first, so that an empty text leaves no parameter from an earlier call in the map.
    parametros.clear();
    if (texto.isEmpty())
        return colunas + QStringLiteral("FROM PRODUTOS P ") + classe + onde({}) + QStringLiteral("ORDER BY 2, 1");
    // Code or name, united with the products holding stock under the text as registration (a join on
    // the registration index, instead of a probe per product).
    const QString codigo =
        f.algum() ? QStringLiteral("P.CODIGO = ") + T : QStringLiteral("P.CODIGO STARTING WITH ") + T;
    parametros = {{QStringLiteral("T"), texto}, {QStringLiteral("R"), registroPesquisa(texto)}};
    // With a filter the code must equal the text, so typing 12 no longer lists every code that
    // starts with 12. The second branch gets the filters but not the code or name test. UNION also
    // removes a product found by both branches, and ORDER BY 2, 1 sorts the union by PRODUTO and
    // then CODIGO.
    return colunas + QStringLiteral("FROM PRODUTOS P ") + classe +
           onde({QStringLiteral("(%1 OR P.PRODUTO CONTAINING %2)").arg(codigo, T)}) + QStringLiteral("UNION ") +
           colunas +
           QStringLiteral(
               "FROM (SELECT DISTINCT E.CODIGOPRODUTO FROM ESTOQUEANVISA E WHERE E.REGISTROMS = "
               "CAST(:R AS VARCHAR(200))) S JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO ") +
           classe + onde({}) + QStringLiteral("ORDER BY 2, 1");
}

}  // namespace

// Reads the whole result at once; AbrirPesquisaProdutos builds the same statement but hands it to
// a partial reader.
std::vector<fb::Row> PesquisarProdutos(data::TDatacliente& dm, const QString& texto, const FiltrosProdutos& f) {
    QVariantMap p;
    const QString sql = sqlPesquisaProdutos(texto, f, p);
    return dm.Consultar(sql, p);
}

std::shared_ptr<data::LeituraParcial> AbrirPesquisaProdutos(data::TDatacliente& dm, const QString& texto,
                                                            const FiltrosProdutos& f) {
    QVariantMap p;
    const QString sql = sqlPesquisaProdutos(texto, f, p);
    return dm.AbrirParcial(sql, p);
}

// Reads by exact code with the class joined. laboratorio stays a QVariant, so a null laboratory
// code stays null instead of becoming 0.
std::optional<Produto> LerProduto(data::TDatacliente& dm, const QString& codigo) {
    const auto r = dm.Consultar(
        QStringLiteral("SELECT P.CODIGO, P.PRODUTO, P.APRESENTACAO, P.LABORATORIO, P.REGMS, R.CLASSETERAPEUTICA "
                       "FROM PRODUTOS P LEFT JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = P.REGMS "
                       "WHERE P.CODIGO = :CODIGO"),
        {{QStringLiteral("CODIGO"), codigo}});
    if (r.empty()) return std::nullopt;
    const fb::Row& x = r.front();
    return Produto{x.at(0).toString(), x.at(1).toString(), x.at(2).toString(), x.at(3),
                   x.at(4).toString(), x.at(5).toString()};
}

QString GravarProduto(data::TDatacliente& dm, const Produto& p, const QString& codigoOriginal) {
    // ChaveNovoRegistro receives the trimmed code and returns the key to store, which is also the
    // value returned to the caller.
    const QString codigo = dm.ChaveNovoRegistro(QStringLiteral("TBProdutos"), p.codigo.trimmed()).toString();
    // An invalid or empty laboratory is stored as NULL, never as an empty string.
    const QVariant lab = p.laboratorio.isValid() && !p.laboratorio.toString().isEmpty() ? p.laboratorio : QVariant();
    QVariantMap v{{QStringLiteral("CODIGO"), codigo},
                  {QStringLiteral("PRODUTO"), p.produto},
                  {QStringLiteral("APRESENTACAO"), p.apresentacao},
                  {QStringLiteral("LABORATORIO"), lab},
                  {QStringLiteral("REGMS"), p.regms}};
    if (codigoOriginal.isEmpty()) {
        dm.Executar(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, PRODUTO, APRESENTACAO, LABORATORIO, REGMS) "
                                   "VALUES (:CODIGO, :PRODUTO, :APRESENTACAO, :LABORATORIO, :REGMS)"),
                    v);
    } else {
        // Updating by ORIGINAL lets the code itself change: the row found under the old code takes
        // the new one.
        v.insert(QStringLiteral("ORIGINAL"), codigoOriginal);
        dm.Executar(
            QStringLiteral("UPDATE PRODUTOS SET CODIGO = :CODIGO, PRODUTO = :PRODUTO, APRESENTACAO = "
                           ":APRESENTACAO, LABORATORIO = :LABORATORIO, REGMS = :REGMS WHERE CODIGO = :ORIGINAL"),
            v);
    }
    return codigo;
}

void ExcluirProduto(data::TDatacliente& dm, const QString& codigo) {
    dm.Executar(QStringLiteral("DELETE FROM PRODUTOS WHERE CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), codigo}});
}

// RDB$DATABASE has a single row, so the query returns one row when any EXISTS holds and none
// otherwise. A valid value therefore means the code appears in at least one movement table.
bool ProdutoMovimentado(data::TDatacliente& dm, const QString& codigo) {
    return dm
        .ConsultarValor(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE "
                                       "EXISTS (SELECT 1 FROM INVENTARIOANVISA WHERE CODIGO = :C) OR "
                                       "EXISTS (SELECT 1 FROM ITENSENTRADACONTROLADOS WHERE CODIGOPRODUTO = :C) OR "
                                       "EXISTS (SELECT 1 FROM ITENSSAIDACONTROLADOS WHERE CODIGOPRODUTO = :C) OR "
                                       "EXISTS (SELECT 1 FROM ITENSPERDA WHERE CODIGOPRODUTO = :C) OR "
                                       "EXISTS (SELECT 1 FROM ITENSTRANSFERENCIAANVISA WHERE CODIGOPRODUTO = :C)"),
                        {{QStringLiteral("C"), codigo}})
        .isValid();
}

std::vector<fb::Row> LaboratoriosPorNome(data::TDatacliente& dm) {
    return dm.Consultar(
        QStringLiteral("SELECT CODIGO, UPPER(NOME) AS NOME FROM LABORATORIOS ORDER BY UPPER(NOME), CODIGO"));
}

// COALESCE turns a product without stock rows into 0 instead of NULL before the value becomes a
// three-place decimal.
fb::Decimal EstoqueAtual(data::TDatacliente& dm, const QString& codigo) {
    const QVariant v = dm.ConsultarValor(
        QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = :C"),
        {{QStringLiteral("C"), codigo}});
    return fb::toDecimal(v, 3);
}

// The inner join leaves out stock rows whose registration has no row in
// REGISTROMS_CLASSETERAPEUTICA.
std::vector<fb::Row> LotesMedicamento(data::TDatacliente& dm, const QString& codigo) {
    return dm.Consultar(QStringLiteral("SELECT E.REGISTROMS, R.CLASSETERAPEUTICA, E.LOTE, E.QUANTIDADE "
                                       "FROM ESTOQUEANVISA E JOIN REGISTROMS_CLASSETERAPEUTICA R "
                                       "ON R.REGISTROMS = E.REGISTROMS WHERE E.CODIGOPRODUTO = :C ORDER BY E.LOTE"),
                        {{QStringLiteral("C"), codigo}});
}

std::vector<fb::Row> LotesTransformados(data::TDatacliente& dm, const QString& codigo) {
    return dm.Consultar(QStringLiteral("SELECT REGISTROMS, LOTE, QUANTIDADE FROM ESTOQUETRANSFORMACAO "
                                       "WHERE CODIGOPRODUTO = :C ORDER BY LOTE"),
                        {{QStringLiteral("C"), codigo}});
}

std::vector<fb::Row> MovimentoLote(data::TDatacliente& dm, const QString& produto, const QString& registro,
                                   const QString& lote, const QString& tipo) {
    return dm.Consultar(QStringLiteral("SELECT DATA, DESCRICAO, QUANTIDADE, SALDO FROM PROC_MOVLOTES(:MEDICAMENTO, "
                                       ":REGISTROMS, :NUMEROLOTE, :TIPO, -1)"),
                        {{QStringLiteral("MEDICAMENTO"), produto},
                         {QStringLiteral("REGISTROMS"), registro},
                         {QStringLiteral("NUMEROLOTE"), lote},
                         {QStringLiteral("TIPO"), tipo}});
}

// FIRST 1 without ORDER BY returns one principle even when the product has several, and the
// statement does not fix which one.
std::optional<Principio> PrincipioDoProduto(data::TDatacliente& dm, const QString& codigo) {
    const auto r = dm.Consultar(QStringLiteral("SELECT FIRST 1 CODIGOPRODUTO, DCB, INSUMO, LISTA FROM PRINCIPIOSATIVOS "
                                               "WHERE CODIGOPRODUTO = :C"),
                                {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    return Principio{r[0].at(0).toString(), r[0].at(1).toString(), r[0].at(2).toString(), r[0].at(3).toString()};
}

// Uses the same single-row pattern as ProdutoMovimentado: the value is valid only when the product
// has that DCB.
bool ProdutoTemPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb) {
    return dm
        .ConsultarValor(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM PRINCIPIOSATIVOS "
                                       "WHERE CODIGOPRODUTO = :C AND DCB = :D)"),
                        {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), dcb}})
        .isValid();
}

void AdicionarPrincipio(data::TDatacliente& dm, const Principio& p) {
    dm.Executar(QStringLiteral("INSERT INTO PRINCIPIOSATIVOS (CODIGOPRODUTO, DCB, INSUMO, LISTA) "
                               "VALUES (:C, :D, :I, :L)"),
                {{QStringLiteral("C"), p.codigoProduto},
                 {QStringLiteral("D"), p.dcb},
                 {QStringLiteral("I"), p.insumo},
                 {QStringLiteral("L"), p.lista}});
}

void AlterarListaPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb, const QString& lista) {
    dm.Executar(QStringLiteral("UPDATE PRINCIPIOSATIVOS SET LISTA = :L WHERE CODIGOPRODUTO = :C AND DCB = :D"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), dcb}, {QStringLiteral("L"), lista}});
}

void RemoverPrincipio(data::TDatacliente& dm, const QString& codigo, const QString& dcb) {
    dm.Executar(QStringLiteral("DELETE FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = :C AND DCB = :D"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), dcb}});
}

// The derived table X puts products and guide rows under the same column names, so the text test
// on X.CODIGO and X.PRODUTO covers both. Guide rows whose bar code already is a product code are
// excluded, so that code is listed only once.
std::vector<fb::Row> PesquisarGuia(data::TDatacliente& dm, const QString& texto) {
    const QString base = QStringLiteral(
        "SELECT * FROM (SELECT P.CODIGO, P.PRODUTO, P.APRESENTACAO, P.REGMS, P.LABORATORIO, L.NOME AS NOMELABORATORIO "
        "FROM PRODUTOS P LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
        "UNION ALL SELECT G.CODIGODEBARRAS, G.PRODUTO, G.APRESENTACAO, G.REGISTROMS, G.LABORATORIO, L.NOME "
        "FROM TABELAGUIADAFARMACIA G LEFT JOIN LABORATORIOS L ON L.CODIGO = G.LABORATORIO "
        "WHERE NOT EXISTS (SELECT 1 FROM PRODUTOS P2 WHERE P2.CODIGO = G.CODIGODEBARRAS)) X");
    if (texto.isEmpty()) return dm.Consultar(base + QStringLiteral(" ORDER BY 2, 1"));
    // X is filtered by code or name and united with the products stocked under the text as
    // registration. That branch reads only PRODUTOS, so a guide row is never found by
    // registration. Every %1 is the cast parameter T.
    return dm.Consultar(
        base + QStringLiteral(" WHERE X.CODIGO = %1 OR X.PRODUTO CONTAINING %1 UNION SELECT P.CODIGO, "
                              "P.PRODUTO, P.APRESENTACAO, P.REGMS, P.LABORATORIO, L.NOME FROM (SELECT "
                              "DISTINCT E.CODIGOPRODUTO FROM ESTOQUEANVISA E WHERE E.REGISTROMS = %1) S "
                              "JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO LEFT JOIN LABORATORIOS L "
                              "ON L.CODIGO = P.LABORATORIO ORDER BY 2, 1")
                   .arg(T),
        {{QStringLiteral("T"), texto}});
}

namespace {

// PRODUTO joins name and presentation, and ESTOQUE sums the product's stock rows. The extra NOME
// column holds the raw name, so ORDER BY 5, 1 sorts by it and then by code; PesquisaListaProdutos
// keeps the same order in memory.
QString sqlListaProdutos(const QString& texto, QVariantMap& parametros) {
    const QString colunas = QStringLiteral(
        "SELECT P.CODIGO, TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '')) AS PRODUTO, "
        "COALESCE(L.NOME, 'NÃO CADASTRADO') AS LABORATORIO, "
        "(SELECT COALESCE(SUM(COALESCE(E.QUANTIDADE, 0)), 0) FROM ESTOQUEANVISA E WHERE E.CODIGOPRODUTO = P.CODIGO) "
        "AS ESTOQUE, P.PRODUTO AS NOME ");
    const QString lab = QStringLiteral("LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO ");
    parametros.clear();
    if (texto.isEmpty()) return colunas + QStringLiteral("FROM PRODUTOS P ") + lab + QStringLiteral("ORDER BY 5, 1");
    // Unlike the product search, the registration branch compares with the text itself, not with a
    // reduced form.
    parametros.insert(QStringLiteral("T"), texto);
    return colunas + QStringLiteral("FROM PRODUTOS P ") + lab +
           QStringLiteral("WHERE P.CODIGO = %1 OR P.PRODUTO CONTAINING %1 UNION ").arg(T) + colunas +
           QStringLiteral(
               "FROM (SELECT DISTINCT E.CODIGOPRODUTO FROM ESTOQUEANVISA E WHERE "
               "E.REGISTROMS = %1) S JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO ")
               .arg(T) +
           lab + QStringLiteral("ORDER BY 5, 1");
}

}  // namespace

std::vector<fb::Row> PesquisarListaProdutos(data::TDatacliente& dm, const QString& texto) {
    QVariantMap p;
    const QString sql = sqlListaProdutos(texto, p);
    return dm.Consultar(sql, p);
}

// The rows of a product list kept in memory, with what its search matches as the database would:
// the code (equal), the product's name (containing) and the registrations of the product's stock
// rows (equal). By name (no name first), then code.
struct ListaCarregada {
    // Search keys of one row, kept at the same index as its row in linhas.
    struct Chaves {
        QString codigo;
        QString nome;  // upper-cased as the database does
        QStringList registros;
    };
    // The tables' signature at the time the rows were read; atualizada compares it to decide
    // whether to read them again.
    data::AssinaturaTabelas assinatura;
    std::vector<fb::Row> linhas;
    std::vector<Chaves> chaves;

    // `nome` is the product's name as read (NULL sorts first).
    void adicionar(fb::Row linha, const QVariant& nome, QStringList registros) {
        // nomes_ keeps the raw name only until ordenar, which needs the null test that the
        // upper-cased key no longer allows.
        nomes_.push_back(nome);
        chaves.push_back({linha.at(0).toString(), data::MaiusculasBanco(nome.toString()), std::move(registros)});
        linhas.push_back(std::move(linha));
    }
    // Sorts a permutation of indices, then moves rows and keys into that order together, so
    // linhas[i] still pairs with chaves[i]. A null name comes before any text, and two rows with
    // the same name are ordered by code, both compared as the database compares.
    void ordenar() {
        std::vector<int> ordem(linhas.size());
        for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int>(i);
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            const QVariant& x = nomes_[size_t(a)];
            const QVariant& y = nomes_[size_t(b)];
            if (x.isNull() != y.isNull()) return x.isNull();
            if (const int c = data::CompararComoBanco(x.toString(), y.toString()); c) return c < 0;
            return data::CompararComoBanco(chaves[size_t(a)].codigo, chaves[size_t(b)].codigo) < 0;
        });
        std::vector<fb::Row> l;
        std::vector<Chaves> k;
        l.reserve(ordem.size());
        k.reserve(ordem.size());
        for (const int i : ordem) {
            l.push_back(std::move(linhas[size_t(i)]));
            k.push_back(std::move(chaves[size_t(i)]));
        }
        linhas = std::move(l);
        chaves = std::move(k);
        // The raw names are gone after this, so every adicionar call must come before the single
        // ordenar; a later adicionar would pair a name with the wrong row.
        nomes_.clear();
    }
    // An empty text returns every row in order. Otherwise a row matches when its code equals the
    // text, its upper-cased name contains the upper-cased text, or one of its stock registrations
    // equals the text. For example, dip matches the name DIPIRONA.
    std::vector<fb::Row> filtrar(const QString& texto) const {
        if (texto.isEmpty()) return linhas;
        const QString maiusculo = data::MaiusculasBanco(texto);
        const auto igual = [&](const QString& s) { return data::CompararComoBanco(s, texto) == 0; };
        std::vector<fb::Row> r;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Chaves& k = chaves[i];
            if (igual(k.codigo) || k.nome.contains(maiusculo) ||
                std::any_of(k.registros.begin(), k.registros.end(), igual))
                r.push_back(linhas[i]);
        }
        return r;
    }

private:
    std::vector<QVariant> nomes_;
};

namespace {

// Codes compare as the database compares them: trailing spaces do not count.
QString chaveCodigo(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    // For example, "ABC  " becomes "ABC", so a stock row's code and a product's code land on the
    // same hash key.
    return s;
}

// Laboratory names by code. Rows with a null name are left out, so a product pointing to such a
// laboratory is treated as having none found.
std::map<qint64, QString> laboratorios(data::TDatacliente& dm) {
    std::map<qint64, QString> r;
    for (const fb::Row& l : dm.Consultar(QStringLiteral("SELECT CODIGO, NOME FROM LABORATORIOS")))
        if (!l.at(1).isNull()) r.emplace(l.at(0).toLongLong(), l.at(1).toString());
    return r;
}

// The stock of each product: its registrations and the sum of its quantities in thousandths.
struct EstoqueProduto {
    qint64 milesimos = 0;
    QStringList registros;
};
// The grouped query gives one row per product and registration, and the rows of one product merge
// into one entry. For example, (P1, R1, 1.5) and (P1, R2, 0.25) give 1750 thousandths with
// registrations R1 and R2.
QHash<QString, EstoqueProduto> estoquePorProduto(data::TDatacliente& dm) {
    QHash<QString, EstoqueProduto> r;
    for (const fb::Row& l :
         dm.Consultar(QStringLiteral("SELECT CODIGOPRODUTO, REGISTROMS, SUM(COALESCE(QUANTIDADE, 0)) "
                                     "FROM ESTOQUEANVISA GROUP BY CODIGOPRODUTO, REGISTROMS"))) {
        EstoqueProduto& e = r[chaveCodigo(l.at(0).toString())];
        e.milesimos += fb::toDecimal(l.at(2), 3).value;
        e.registros << l.at(1).toString();
    }
    return r;
}

// Builds one field list that every row made with it shares; only the names are set.
std::shared_ptr<const std::vector<fb::FieldInfo>> campos(std::initializer_list<const char*> nomes) {
    auto c = std::make_shared<std::vector<fb::FieldInfo>>();
    for (const char* n : nomes) c->emplace_back().name = QString::fromLatin1(n);
    return c;
}

}  // namespace

namespace {

// The kept rows, read again by `ler` when the tables' summary differs from theirs.
template <typename Ler>
const ListaCarregada& atualizada(std::shared_ptr<const ListaCarregada>& carga, data::TDatacliente& dm,
                                 std::initializer_list<const char*> tabelas, Ler ler) {
    // Read on every search; the rows are rebuilt only when nothing is kept or the kept signature
    // differs.
    auto assinatura = data::AssinaturaTabelas::ler(dm, tabelas);
    if (!carga || !(carga->assinatura == assinatura)) {
        // Dropped before reading, so that if ler or ordenar throws, carga stays empty and the next
        // search reads again instead of keeping old rows.
        carga.reset();
        auto c = std::make_shared<ListaCarregada>();
        c->assinatura = std::move(assinatura);
        // Laboratories and stock are read once per reload and handed to ler, which joins them in
        // memory.
        ler(*c, laboratorios(dm), estoquePorProduto(dm));
        c->ordenar();
        carga = std::move(c);
    }
    return *carga;
}

}  // namespace

std::vector<fb::Row> PesquisaListaProdutos::pesquisar(data::TDatacliente& dm, const QString& texto) {
    const auto ler = [&](ListaCarregada& c, const std::map<qint64, QString>& labs,
                         const QHash<QString, EstoqueProduto>& estoques) {
        const auto colunas = campos({"CODIGO", "PRODUTO", "LABORATORIO", "ESTOQUE", "NOME"});
        // Builds the five columns of sqlListaProdutos from one read of PRODUTOS. A null or unknown
        // laboratory gives NÃO CADASTRADO. A product without stock gets 0 and no registrations,
        // because QHash::value returns a default EstoqueProduto.
        for (const fb::Row& p : dm.Consultar(QStringLiteral("SELECT CODIGO, TRIM(COALESCE(PRODUTO, '') || ' ' || "
                                                            "COALESCE(APRESENTACAO, '')), LABORATORIO, PRODUTO "
                                                            "FROM PRODUTOS"))) {
            const auto lab = p.at(2).isNull() ? labs.end() : labs.find(p.at(2).toLongLong());
            const EstoqueProduto e = estoques.value(chaveCodigo(p.at(0).toString()));
            c.adicionar(
                fb::Row(colunas, {p.at(0), p.at(1), lab == labs.end() ? QStringLiteral("NÃO CADASTRADO") : lab->second,
                                  fb::toVariant(fb::Decimal{e.milesimos, 3}), p.at(3)}),
                p.at(3), e.registros);
        }
    };
    // The signature covers the three tables these rows are built from.
    return atualizada(carga_, dm, {"PRODUTOS", "LABORATORIOS", "ESTOQUEANVISA"}, ler).filtrar(texto);
}

std::vector<fb::Row> PesquisaGuia::pesquisar(data::TDatacliente& dm, const QString& texto) {
    const auto ler = [&](ListaCarregada& c, const std::map<qint64, QString>& labs,
                         const QHash<QString, EstoqueProduto>& estoques) {
        // Guide rows get no registrations, so only products can match by stock registration, as in
        // PesquisarGuia. A laboratory that is not found gives a null NOMELABORATORIO.
        const auto colunas = campos({"CODIGO", "PRODUTO", "APRESENTACAO", "REGMS", "LABORATORIO", "NOMELABORATORIO"});
        const auto adicionar = [&](const fb::Row& r, bool produto) {
            const auto lab = r.at(4).isNull() ? labs.end() : labs.find(r.at(4).toLongLong());
            c.adicionar(fb::Row(colunas, {r.at(0), r.at(1), r.at(2), r.at(3), r.at(4),
                                          lab == labs.end() ? QVariant() : QVariant(lab->second)}),
                        r.at(1), produto ? estoques.value(chaveCodigo(r.at(0).toString())).registros : QStringList());
        };
        for (const fb::Row& r :
             dm.Consultar(QStringLiteral("SELECT CODIGO, PRODUTO, APRESENTACAO, REGMS, LABORATORIO FROM PRODUTOS")))
            adicionar(r, true);
        // Guide rows whose bar code is not a product yet.
        for (const fb::Row& r : dm.Consultar(
                 QStringLiteral("SELECT G.CODIGODEBARRAS, G.PRODUTO, G.APRESENTACAO, G.REGISTROMS, G.LABORATORIO "
                                "FROM TABELAGUIADAFARMACIA G WHERE NOT EXISTS (SELECT 1 FROM PRODUTOS P2 "
                                "WHERE P2.CODIGO = G.CODIGODEBARRAS)")))
            adicionar(r, false);
    };
    // TABELAGUIADAFARMACIA is part of the signature because guide rows are part of this list.
    return atualizada(carga_, dm, {"PRODUTOS", "TABELAGUIADAFARMACIA", "LABORATORIOS", "ESTOQUEANVISA"}, ler)
        .filtrar(texto);
}

}  // namespace registries
