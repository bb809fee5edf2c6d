#include "movements/USaidas.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "movements/URegrasSaidas.h"

namespace movements {

namespace {

const char* const kSqlMedicamentos =
    "SELECT P.CODIGO, E.REGISTROMS AS NUMERO, "
    "TRIM(COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '')) AS NOME, "
    "P.CLASSETERAPEUTICA, L.NOME AS LABORATORIO, E.LOTE, E.QUANTIDADE "
    "FROM PRODUTOS P JOIN ESTOQUEANVISA E ON E.CODIGOPRODUTO = P.CODIGO "
    "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
    "WHERE E.QUANTIDADE <> 0%1 ORDER BY 3, 6";
const char* const kFiltroMedicamentos =
    " AND (COALESCE(P.PRODUTO, '') || ' ' || COALESCE(P.APRESENTACAO, '') CONTAINING :T "
    "OR E.CODIGOPRODUTO STARTING WITH :T OR E.REGISTROMS STARTING WITH :T OR E.LOTE CONTAINING :T)";

// The DCB padded with zeros to five characters; longer ones whole.
const char* const kDcbPreenchido =
    "CASE WHEN CHAR_LENGTH(TRIM(I.DCB)) >= 5 THEN TRIM(I.DCB) ELSE LPAD(TRIM(I.DCB), 5, '0') END";
const char* const kSqlInsumos =
    "SELECT I.DCB AS CODIGO, %2 AS NUMERO, I.INSUMO AS NOME, I.CLASSETERAPEUTICA, "
    "COALESCE(I.FATORCORRECAO, 1) AS FATOR, E.LOTE, E.QUANTIDADE "
    "FROM INSUMOS I JOIN ESTOQUEINSUMO E ON E.CODIGOINSUMO = I.DCB "
    "WHERE E.QUANTIDADE <> 0%1 ORDER BY 3, 6";
const char* const kFiltroInsumos = " AND (%1 STARTING WITH :T OR I.INSUMO CONTAINING :T OR E.LOTE CONTAINING :T)";

const char* const kSqlTransformacao =
    "SELECT P.CODIGO, P.REGMS AS NUMERO, P.PRODUTO AS NOME, P.CLASSETERAPEUTICA, L.NOME AS LABORATORIO, "
    "E.LOTE, E.QUANTIDADE "
    "FROM PRODUTOS P JOIN ESTOQUETRANSFORMACAO E ON E.CODIGOPRODUTO = P.CODIGO "
    "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
    "WHERE E.QUANTIDADE <> 0%1 ORDER BY 3, 6";
const char* const kFiltroTransformacao =
    " AND (P.PRODUTO CONTAINING :T OR E.CODIGOPRODUTO STARTING WITH :T OR P.REGMS STARTING WITH :T "
    "OR E.LOTE CONTAINING :T)";

QVariant textoOuNulo(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant decimal6(double v) {
    return fb::toVariant(fb::Decimal::fromDouble(v, 6));
}

}  // namespace

QStringList ColunasEstoque(const QString& tipo) {
    if (tipo == QLatin1String("I"))
        return {"CODIGO", "NUMERO", "NOME", "CLASSETERAPEUTICA", "FATOR", "LOTE", "QUANTIDADE"};
    return {"CODIGO", "NUMERO", "NOME", "CLASSETERAPEUTICA", "LABORATORIO", "LOTE", "QUANTIDADE"};
}

QVariantList ValoresLinha(const LinhaEstoqueSaida& l) {
    if (l.tipo == QLatin1String("I")) return {l.codigo, l.numero, l.nome, l.classe, l.fator, l.lote, l.quantidade};
    return {l.codigo, l.numero, l.nome, l.classe, l.laboratorio, l.lote, l.quantidade};
}

std::vector<LinhaEstoqueSaida> PesquisarEstoqueSaida(data::TDatacliente& dm, const QString& tipo, const QString& texto) {
    const QString t = texto.trimmed();
    QString sql;
    if (tipo == QLatin1String("I")) {
        const QString filtro = t.isEmpty() ? QString() : QString::fromLatin1(kFiltroInsumos).arg(kDcbPreenchido);
        sql = QString::fromLatin1(kSqlInsumos).arg(filtro, QString::fromLatin1(kDcbPreenchido));
    } else if (tipo == QLatin1String("T")) {
        sql = QString::fromLatin1(kSqlTransformacao)
                  .arg(t.isEmpty() ? QString() : QString::fromLatin1(kFiltroTransformacao));
    } else {
        sql = QString::fromLatin1(kSqlMedicamentos)
                  .arg(t.isEmpty() ? QString() : QString::fromLatin1(kFiltroMedicamentos));
    }
    QVariantMap p;
    if (!t.isEmpty()) p.insert(QStringLiteral("T"), t);
    std::vector<LinhaEstoqueSaida> r;
    const auto linhas = dm.Consultar(sql, p);
    r.reserve(linhas.size());
    const bool insumo = tipo == QLatin1String("I");
    for (const fb::Row& row : linhas) {
        LinhaEstoqueSaida l;
        l.tipo =
            insumo ? QStringLiteral("I") : (tipo == QLatin1String("T") ? QStringLiteral("T") : QStringLiteral("M"));
        l.codigo = row.at(0).toString().trimmed();
        l.numero = row.at(1).toString().trimmed();
        l.nome = row.at(2).toString().trimmed();
        l.classe = row.at(3).toString().trimmed();
        if (insumo)
            l.fator = row.at(4).toDouble();
        else
            l.laboratorio = row.at(4).toString().trimmed();
        l.lote = row.at(5).toString();
        l.quantidade = row.at(6).toDouble();
        r.push_back(std::move(l));
    }
    return r;
}

QString FornecedorDoLoteSaida(data::TDatacliente& dm, const QString& codigo, const QString& lote) {
    const auto v = dm.ConsultarValor(
        QStringLiteral("SELECT FIRST 1 X.CNPJ FROM ("
                       "SELECT E.CNPJFORNECEDOR AS CNPJ, E.DATARECEBIMENTO AS DATA FROM ITENSENTRADACONTROLADOS I "
                       "JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA "
                       "WHERE I.LOTE = :LOTE AND I.CODIGOPRODUTO = :COD AND E.CNPJFORNECEDOR IS NOT NULL "
                       "UNION ALL "
                       "SELECT D.CNPJFORNECEDOR, D.DATA FROM DATAINVENTARIO D "
                       "WHERE D.LOTE = :LOTE AND D.CODIGO = :COD AND D.CNPJFORNECEDOR IS NOT NULL) X "
                       "WHERE TRIM(X.CNPJ) <> '' ORDER BY X.DATA DESC NULLS LAST"),
        {{QStringLiteral("LOTE"), lote}, {QStringLiteral("COD"), codigo}});
    return v.toString().trimmed();
}

std::optional<QString> NomePrescritor(data::TDatacliente& dm, const QString& registro, const QString& estado,
                                      const QString& conselho) {
    const auto linhas =
        dm.Consultar(QStringLiteral("SELECT FIRST 1 NOME FROM PRESCRITORES WHERE UPPER(TRIM(REGISTRO)) = UPPER(:R) "
                                    "AND UPPER(TRIM(ESTADO)) = UPPER(:E) AND UPPER(TRIM(CONSELHO)) = UPPER(:C)"),
                     {{QStringLiteral("R"), registro.trimmed()},
                      {QStringLiteral("E"), estado.trimmed()},
                      {QStringLiteral("C"), conselho.trimmed()}});
    if (linhas.empty()) return std::nullopt;
    return linhas.front().at(0).toString().trimmed();
}

std::optional<qint64> ContadorReceitaBranca(data::TDatacliente& dm) {
    const QVariant v = dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 NUMERORECEITABRANCA FROM PADRAO"));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

QString EstadoFarmacia(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 ESTADO FROM PADRAO")).toString().trimmed().toUpper();
}

std::optional<int> GravarReceita(data::TDatacliente& dm, const Receita& r, const std::vector<ItemSaida>& itens,
                                 QString* erro) {
    QString falha;
    try {
        data::Procedimento proc(dm, QStringLiteral("PROC_SAIDACONTROLADOS"));
        dm.IniciarTransacao(proc);
        proc.setParametro(QStringLiteral("CODIGORECEITA"), 0);
        proc.setParametro(QStringLiteral("DATAVENDA"), r.dataVenda);
        proc.setParametro(QStringLiteral("TIPORECEITUARIO"), r.tipo);
        proc.setParametro(QStringLiteral("NUMERONOTIFICACAO"), r.numero);
        proc.setParametro(QStringLiteral("DATAPRESCRICAO"), r.dataPrescricao);
        proc.setParametro(QStringLiteral("NOMEPRESCRITOR"), r.nomePrescritor);
        proc.setParametro(QStringLiteral("REGPROFISSIONAL"), r.registroProfissional.trimmed());
        proc.setParametro(QStringLiteral("CONSELHOPROFISSIONAL"), r.conselho);
        proc.setParametro(QStringLiteral("UFCONSELHO"), r.ufConselho);
        proc.setParametro(QStringLiteral("TIPOUSO"), r.tipoUso);
        if (!r.nomeComprador.trimmed().isEmpty()) {
            proc.setParametro(QStringLiteral("NOMECOMPRADOR"), r.nomeComprador);
            proc.setParametro(QStringLiteral("TIPODOCUMENTO"), r.tipoDocumento);
            proc.setParametro(QStringLiteral("NUMERODOCUMENTO"), r.numeroDocumento);
            proc.setParametro(QStringLiteral("ORGAOEXPEDIDOR"), r.orgaoExpedidor);
            proc.setParametro(QStringLiteral("UFDOCUMENTO"), r.ufDocumento);
        }
        if (!r.nomePaciente.trimmed().isEmpty()) {
            proc.setParametro(QStringLiteral("NOMEPACIENTE"), r.nomePaciente);
            proc.setParametro(QStringLiteral("IDADEPACIENTE"), r.idadePaciente.trimmed().toInt());
            proc.setParametro(QStringLiteral("UNIDADEIDADEPACIENTE"), r.unidadeIdade);
            proc.setParametro(QStringLiteral("SEXOPACIENTE"), r.sexoPaciente);
        }
        if (!dm.FinalizarTransacao(proc, false, true, &falha)) {
            if (erro) *erro = falha;
            return std::nullopt;
        }
        const int codigo = proc.saida(QStringLiteral("CODIGOSAIDA")).toInt();
        for (const ItemSaida& i : itens) {
            dm.IniciarTransacao(proc);  // clears the parameters; the transaction goes on
            proc.setParametro(QStringLiteral("CODIGORECEITA"), codigo);
            proc.setParametro(QStringLiteral("TIPOPRODUTO"), i.tipoProduto);
            proc.setParametro(QStringLiteral("CODIGOPRODUTO"), i.codigoProduto);
            proc.setParametro(QStringLiteral("REGISTROMS"), i.registroMS);
            proc.setParametro(QStringLiteral("LOTE"), i.lote);
            proc.setParametro(QStringLiteral("QUANTIDADE"), decimal6(i.quantidade));
            proc.setParametro(QStringLiteral("UNIDADEMEDIDA"), i.unInsumo);
            proc.setParametro(QStringLiteral("USOCONTINUO"), i.usoContinuo);
            if (i.tipoProduto == QLatin1String("M")) {
                proc.setParametro(QStringLiteral("QUANTIDADEPRESCRITA"), decimal6(i.quantPrescrita));
            } else {
                proc.setParametro(QStringLiteral("CNPJFORNECEDOR"), textoOuNulo(i.cnpjFornecedor));
                proc.setParametro(QStringLiteral("UNIDADEFARMACOTECNICA"), i.unFarmac);
                proc.setParametro(QStringLiteral("QUANTUNIDADEINSUMO"), decimal6(i.quantUnid));
            }
            if (!dm.FinalizarTransacao(proc, false, true, &falha)) {
                if (erro) *erro = falha;
                return std::nullopt;
            }
        }
        // The counter moves with the prescription: both are stored or neither.
        if (TipoUsaContador(r.tipo)) {
            if (const auto novo = NovoValorContador(r.numero)) {
                try {
                    fb::Statement st(proc.transacao(), QStringLiteral("UPDATE PADRAO SET NUMERORECEITABRANCA = :N"));
                    st.set(QStringLiteral("N"), *novo);
                    st.execute();
                } catch (const fb::Error& e) {
                    if (proc.transacao().isActive()) proc.transacao().rollback();
                    if (erro)
                        *erro = QStringLiteral(
                                    "Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n") +
                                e.message();
                    return std::nullopt;
                }
            }
        }
        if (!dm.FinalizarTransacao(proc, true, false, &falha)) {
            if (erro) *erro = falha;
            return std::nullopt;
        }
        return codigo;
    } catch (const fb::Error& e) {
        // A failure before the first call (connection, preparation): nothing was written.
        if (erro)
            *erro = QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n") +
                    e.message();
        try {
            auto t = dm.transacaoProcedimentos();
            if (t && t->isActive()) t->rollback();
        } catch (const fb::Error&) {
        }
        return std::nullopt;
    }
}

}  // namespace movements
