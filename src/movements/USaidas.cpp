/*
 * Backs the prescription screen with database access. Stock search rows come from PesquisarEstoque
 * and are reshaped into the screen's row form. Single-value queries fetch a batch supplier, a
 * prescriber name and the PADRAO defaults. GravarReceita runs PROC_SAIDACONTROLADOS once for the
 * header, reads the generated key, runs it once more per item with that key, may update the
 * counter, and ends with a closing call. ColunasEstoque and ValoresLinha branch the same way,
 * because the grid pairs names and values by position.
 */
#include "movements/USaidas.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "movements/URegrasSaidas.h"

namespace movements {

namespace {

// Empty text becomes a null QVariant, so the procedure receives NULL rather than an empty string.
QVariant textoOuNulo(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Every item quantity passes through here as a six-decimal fb::Decimal.
QVariant decimal6(double v) {
    return fb::toVariant(fb::Decimal::fromDouble(v, 6));
}

}  // namespace

// Only raw materials ("I") show the correction factor; every other value of tipo gets the
// laboratory column in that place.
QStringList ColunasEstoque(const QString& tipo) {
    if (tipo == QLatin1String("I"))
        return {"CODIGO", "NUMERO", "NOME", "CLASSETERAPEUTICA", "FATOR", "LOTE", "QUANTIDADE"};
    return {"CODIGO", "NUMERO", "NOME", "CLASSETERAPEUTICA", "LABORATORIO", "LOTE", "QUANTIDADE"};
}

// Follows the same branch as ColunasEstoque, so the fifth position holds FATOR with l.fator for
// "I" and LABORATORIO with l.laboratorio otherwise.
QVariantList ValoresLinha(const LinhaEstoqueSaida& l) {
    if (l.tipo == QLatin1String("I")) return {l.codigo, l.numero, l.nome, l.classe, l.fator, l.lote, l.quantidade};
    return {l.codigo, l.numero, l.nome, l.classe, l.laboratorio, l.lote, l.quantidade};
}

// The stock registration becomes numero, and the Decimal quantity is turned into a double.
LinhaEstoqueSaida LinhaSaida(const LinhaEstoque& e) {
    LinhaEstoqueSaida l;
    l.tipo = e.tipo;
    l.codigo = e.codigo;
    l.numero = e.registro;
    l.nome = e.nome;
    l.classe = e.classe;
    l.laboratorio = e.laboratorio;
    l.lote = e.lote;
    l.quantidade = e.quantidade.toDouble();
    l.fator = e.fatorCorrecao;
    return l;
}

// Converts each row in the order the search returns it; the known count lets reserve size the
// vector once.
std::vector<LinhaEstoqueSaida> PesquisarEstoqueSaida(data::TDatacliente& dm, const QString& tipo,
                                                     const QString& texto) {
    std::vector<LinhaEstoqueSaida> r;
    const auto linhas = PesquisarEstoque(dm, OrigemEstoque::Saidas, tipo, texto);
    r.reserve(linhas.size());
    for (const LinhaEstoque& e : linhas) r.push_back(LinhaSaida(e));
    return r;
}

// Merges supplier CNPJs from entries (dated by the entry header's receipt date) and from the
// inventory for this product and batch. Blank values are dropped, the newest date wins, and
// undated rows sort last.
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

// Parameters are trimmed here and columns are trimmed in SQL, both compared in upper case. For
// example, " crm " typed matches a stored "CRM  ".
std::optional<QString> NomePrescritor(data::TDatacliente& dm, const QString& registro, const QString& estado,
                                      const QString& conselho) {
    const auto linhas =
        dm.Consultar(QStringLiteral("SELECT FIRST 1 NOME FROM PRESCRITORES WHERE UPPER(TRIM(REGISTRO)) = UPPER(:R) "
                                    "AND UPPER(TRIM(ESTADO)) = UPPER(:E) AND UPPER(TRIM(CONSELHO)) = UPPER(:C)"),
                     {{QStringLiteral("R"), registro.trimmed()},
                      {QStringLiteral("E"), estado.trimmed()},
                      {QStringLiteral("C"), conselho.trimmed()}});
    // No row means no prescriber with that registration, state and council; otherwise the first
    // match's trimmed name is returned.
    if (linhas.empty()) return std::nullopt;
    return linhas.front().at(0).toString().trimmed();
}

// A null counter yields nothing, so callers can tell an unset counter apart from zero.
std::optional<qint64> ContadorReceitaBranca(data::TDatacliente& dm) {
    const QVariant v = dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 NUMERORECEITABRANCA FROM PADRAO"));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// Trimmed and upper-cased, so " sp" becomes "SP".
QString EstadoFarmacia(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 ESTADO FROM PADRAO")).toString().trimmed().toUpper();
}

// On any failure, writes the message to erro when erro is not null, and returns nothing.
std::optional<int> GravarReceita(data::TDatacliente& dm, const Receita& r, const std::vector<ItemSaida>& itens,
                                 QString* erro) {
    QString falha;
    try {
        data::Procedimento proc(dm, QStringLiteral("PROC_SAIDACONTROLADOS"));
        // The per-row calls pass (false, true); the closing call with (true, false) comes only
        // after all items and the counter update.
        dm.IniciarTransacao(proc);
        // The header call sends 0 here; item calls send the key read from CODIGOSAIDA instead.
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
        // Buyer document fields are sent only with a non-blank buyer name; otherwise none of them
        // reach the procedure.
        if (!r.nomeComprador.trimmed().isEmpty()) {
            proc.setParametro(QStringLiteral("NOMECOMPRADOR"), r.nomeComprador);
            proc.setParametro(QStringLiteral("TIPODOCUMENTO"), r.tipoDocumento);
            proc.setParametro(QStringLiteral("NUMERODOCUMENTO"), r.numeroDocumento);
            proc.setParametro(QStringLiteral("ORGAOEXPEDIDOR"), r.orgaoExpedidor);
            proc.setParametro(QStringLiteral("UFDOCUMENTO"), r.ufDocumento);
        }
        // Patient fields also depend on a non-blank name. The typed age goes through toInt, so
        // text that is not a number is sent as 0.
        if (!r.nomePaciente.trimmed().isEmpty()) {
            proc.setParametro(QStringLiteral("NOMEPACIENTE"), r.nomePaciente);
            proc.setParametro(QStringLiteral("IDADEPACIENTE"), r.idadePaciente.trimmed().toInt());
            proc.setParametro(QStringLiteral("UNIDADEIDADEPACIENTE"), r.unidadeIdade);
            proc.setParametro(QStringLiteral("SEXOPACIENTE"), r.sexoPaciente);
        }
        // A header failure stops before any item is sent.
        if (!dm.FinalizarTransacao(proc, false, true, &falha)) {
            if (erro) *erro = falha;
            return std::nullopt;
        }
        // This generated key links every item row to the header.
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
            // Medicines send the prescribed quantity; other kinds send supplier, pharmaceutical
            // unit and unit quantity instead.
            if (i.tipoProduto == QLatin1String("M")) {
                proc.setParametro(QStringLiteral("QUANTIDADEPRESCRITA"), decimal6(i.quantPrescrita));
            } else {
                proc.setParametro(QStringLiteral("CNPJFORNECEDOR"), textoOuNulo(i.cnpjFornecedor));
                proc.setParametro(QStringLiteral("UNIDADEFARMACOTECNICA"), i.unFarmac);
                proc.setParametro(QStringLiteral("QUANTUNIDADEINSUMO"), decimal6(i.quantUnid));
            }
            // The first failing item ends the save with that item's message.
            if (!dm.FinalizarTransacao(proc, false, true, &falha)) {
                if (erro) *erro = falha;
                return std::nullopt;
            }
        }
        // The counter moves with the prescription: both are stored or neither.
        if (TipoUsaContador(r.tipo)) {
            // With no value from NovoValorContador, the update is skipped and the save goes on.
            if (const auto novo = NovoValorContador(r.numero)) {
                try {
                    // Runs on proc.transacao() rather than a separate transaction, which is what
                    // ties the counter to the prescription rows.
                    fb::Statement st(proc.transacao(), QStringLiteral("UPDATE PADRAO SET NUMERORECEITABRANCA = :N"));
                    st.set(QStringLiteral("N"), *novo);
                    st.execute();
                } catch (const fb::Error& e) {
                    // Rolls back the header and items already sent if the transaction is still
                    // active, then reports with the support prefix.
                    if (proc.transacao().isActive()) proc.transacao().rollback();
                    if (erro)
                        *erro = QStringLiteral(
                                    "Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n") +
                                e.message();
                    return std::nullopt;
                }
            }
        }
        // Only when this closing call succeeds is the key returned.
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
        // Rollback errors are swallowed so that erro keeps the first message.
        try {
            auto t = dm.transacaoProcedimentos();
            if (t && t->isActive()) t->rollback();
        } catch (const fb::Error&) {
        }
        return std::nullopt;
    }
}

}  // namespace movements
