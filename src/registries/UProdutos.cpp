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

QString registroPesquisa(const QString& texto) {
    return ReduzRegistroMS(texto);
}

}  // namespace

namespace {

// The product search's statement and parameters.
QString sqlPesquisaProdutos(const QString& texto, const FiltrosProdutos& f, QVariantMap& parametros) {
    QStringList filtros;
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
    const auto onde = [&](QStringList c) {
        c << filtros;
        return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + c.join(QStringLiteral(" AND ")) + u' ';
    };
    parametros.clear();
    if (texto.isEmpty())
        return colunas + QStringLiteral("FROM PRODUTOS P ") + classe + onde({}) + QStringLiteral("ORDER BY 2, 1");
    // Code or name, united with the products holding stock under the text as registration (a join on
    // the registration index, instead of a probe per product).
    const QString codigo =
        f.algum() ? QStringLiteral("P.CODIGO = ") + T : QStringLiteral("P.CODIGO STARTING WITH ") + T;
    parametros = {{QStringLiteral("T"), texto}, {QStringLiteral("R"), registroPesquisa(texto)}};
    return colunas + QStringLiteral("FROM PRODUTOS P ") + classe +
           onde({QStringLiteral("(%1 OR P.PRODUTO CONTAINING %2)").arg(codigo, T)}) + QStringLiteral("UNION ") +
           colunas +
           QStringLiteral(
               "FROM (SELECT DISTINCT E.CODIGOPRODUTO FROM ESTOQUEANVISA E WHERE E.REGISTROMS = "
               "CAST(:R AS VARCHAR(200))) S JOIN PRODUTOS P ON P.CODIGO = S.CODIGOPRODUTO ") +
           classe + onde({}) + QStringLiteral("ORDER BY 2, 1");
}

}  // namespace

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
    const QString codigo = dm.ChaveNovoRegistro(QStringLiteral("TBProdutos"), p.codigo.trimmed()).toString();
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

fb::Decimal EstoqueAtual(data::TDatacliente& dm, const QString& codigo) {
    const QVariant v = dm.ConsultarValor(
        QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM ESTOQUEANVISA WHERE CODIGOPRODUTO = :C"),
        {{QStringLiteral("C"), codigo}});
    return fb::toDecimal(v, 3);
}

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

std::optional<Principio> PrincipioDoProduto(data::TDatacliente& dm, const QString& codigo) {
    const auto r = dm.Consultar(QStringLiteral("SELECT FIRST 1 CODIGOPRODUTO, DCB, INSUMO, LISTA FROM PRINCIPIOSATIVOS "
                                               "WHERE CODIGOPRODUTO = :C"),
                                {{QStringLiteral("C"), codigo}});
    if (r.empty()) return std::nullopt;
    return Principio{r[0].at(0).toString(), r[0].at(1).toString(), r[0].at(2).toString(), r[0].at(3).toString()};
}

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

std::vector<fb::Row> PesquisarGuia(data::TDatacliente& dm, const QString& texto) {
    const QString base = QStringLiteral(
        "SELECT * FROM (SELECT P.CODIGO, P.PRODUTO, P.APRESENTACAO, P.REGMS, P.LABORATORIO, L.NOME AS NOMELABORATORIO "
        "FROM PRODUTOS P LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
        "UNION ALL SELECT G.CODIGODEBARRAS, G.PRODUTO, G.APRESENTACAO, G.REGISTROMS, G.LABORATORIO, L.NOME "
        "FROM TABELAGUIADAFARMACIA G LEFT JOIN LABORATORIOS L ON L.CODIGO = G.LABORATORIO "
        "WHERE NOT EXISTS (SELECT 1 FROM PRODUTOS P2 WHERE P2.CODIGO = G.CODIGODEBARRAS)) X");
    if (texto.isEmpty()) return dm.Consultar(base + QStringLiteral(" ORDER BY 2, 1"));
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

QString sqlListaProdutos(const QString& texto, QVariantMap& parametros) {
    const QString colunas = QStringLiteral(
        "SELECT P.CODIGO, TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '')) AS PRODUTO, "
        "COALESCE(L.NOME, 'NÃO CADASTRADO') AS LABORATORIO, "
        "(SELECT COALESCE(SUM(COALESCE(E.QUANTIDADE, 0)), 0) FROM ESTOQUEANVISA E WHERE E.CODIGOPRODUTO = P.CODIGO) "
        "AS ESTOQUE, P.PRODUTO AS NOME ");
    const QString lab = QStringLiteral("LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO ");
    parametros.clear();
    if (texto.isEmpty()) return colunas + QStringLiteral("FROM PRODUTOS P ") + lab + QStringLiteral("ORDER BY 5, 1");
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

std::shared_ptr<data::LeituraParcial> AbrirListaProdutos(data::TDatacliente& dm, const QString& texto) {
    QVariantMap p;
    const QString sql = sqlListaProdutos(texto, p);
    return dm.AbrirParcial(sql, p);
}

struct PesquisaListaProdutos::Carga {
    data::AssinaturaTabelas assinatura;
    std::vector<fb::Row> linhas;  // by product name (no name first) and code
    struct Chaves {
        QString codigo;
        QString nome;           // the product's name upper-cased as the database does
        QStringList registros;  // of its stock rows
    };
    std::vector<Chaves> chaves;
};

std::vector<fb::Row> PesquisaListaProdutos::pesquisar(data::TDatacliente& dm, const QString& texto) {
    const auto assinatura = data::AssinaturaTabelas::ler(dm, {"PRODUTOS", "LABORATORIOS", "ESTOQUEANVISA"});
    if (!carga_ || !(carga_->assinatura == assinatura)) {
        carga_.reset();
        auto c = std::make_shared<Carga>();
        c->assinatura = assinatura;
        // Codes compare as the database compares them: trailing spaces do not count.
        const auto chave = [](QString s) {
            while (s.endsWith(u' ')) s.chop(1);
            return s;
        };
        std::map<qint64, QString> laboratorios;
        for (const fb::Row& r : dm.Consultar(QStringLiteral("SELECT CODIGO, NOME FROM LABORATORIOS")))
            if (!r.at(1).isNull()) laboratorios.emplace(r.at(0).toLongLong(), r.at(1).toString());
        struct Estoque {
            qint64 milesimos = 0;
            QStringList registros;
        };
        QHash<QString, Estoque> estoques;
        for (const fb::Row& r : dm.Consultar(QStringLiteral("SELECT CODIGOPRODUTO, REGISTROMS, "
                                                            "SUM(COALESCE(QUANTIDADE, 0)) FROM ESTOQUEANVISA "
                                                            "GROUP BY CODIGOPRODUTO, REGISTROMS"))) {
            Estoque& e = estoques[chave(r.at(0).toString())];
            e.milesimos += fb::toDecimal(r.at(2), 3).value;
            e.registros << r.at(1).toString();
        }
        const auto produtos = dm.Consultar(QStringLiteral(
            "SELECT CODIGO, TRIM(COALESCE(PRODUTO, '') || ' ' || COALESCE(APRESENTACAO, '')), LABORATORIO, PRODUTO "
            "FROM PRODUTOS"));
        auto campos = std::make_shared<std::vector<fb::FieldInfo>>(5);
        const char* const nomes[] = {"CODIGO", "PRODUTO", "LABORATORIO", "ESTOQUE", "NOME"};
        for (size_t i = 0; i < 5; ++i) (*campos)[i].name = QString::fromLatin1(nomes[i]);
        std::vector<int> ordem(produtos.size());
        for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int>(i);
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            const QVariant& x = produtos[size_t(a)].at(3);
            const QVariant& y = produtos[size_t(b)].at(3);
            if (x.isNull() != y.isNull()) return x.isNull();
            if (const int c = data::CompararComoBanco(x.toString(), y.toString()); c) return c < 0;
            return data::CompararComoBanco(produtos[size_t(a)].at(0).toString(), produtos[size_t(b)].at(0).toString()) <
                   0;
        });
        c->linhas.reserve(produtos.size());
        c->chaves.reserve(produtos.size());
        for (const int i : ordem) {
            const fb::Row& p = produtos[static_cast<size_t>(i)];
            const auto lab = p.at(2).isNull() ? laboratorios.end() : laboratorios.find(p.at(2).toLongLong());
            const Estoque e = estoques.value(chave(p.at(0).toString()));
            c->linhas.emplace_back(
                campos, QVariantList{p.at(0), p.at(1),
                                     lab == laboratorios.end() ? QStringLiteral("NÃO CADASTRADO") : lab->second,
                                     fb::toVariant(fb::Decimal{e.milesimos, 3}), p.at(3)});
            c->chaves.push_back({p.at(0).toString(), data::MaiusculasBanco(p.at(3).toString()), e.registros});
        }
        carga_ = std::move(c);
    }
    if (texto.isEmpty()) return carga_->linhas;
    const QString maiusculo = data::MaiusculasBanco(texto);
    std::vector<fb::Row> r;
    for (size_t i = 0; i < carga_->linhas.size(); ++i) {
        const Carga::Chaves& k = carga_->chaves[i];
        const bool registro = std::any_of(k.registros.begin(), k.registros.end(),
                                          [&](const QString& s) { return data::CompararComoBanco(s, texto) == 0; });
        if (data::CompararComoBanco(k.codigo, texto) == 0 || k.nome.contains(maiusculo) || registro)
            r.push_back(carga_->linhas[i]);
    }
    return r;
}

}  // namespace registries
