/*
 * Reads and changes the ANVISA inventory rows through the data module `dm`. Lookups run single
 * queries through `ConsultarValor` or `Consultar`. Edits and deletions run one statement through
 * `Executar`, and an insertion runs in an `fb::Transaction` of its own. The confirmation runs
 * `PROC_GRAVAINVENTARIO` through a `data::Procedimento` that shares its transaction.
 * `RecarregarCursores` exists so the shared cursors of the data module can be reopened after any
 * of these changes, and `LinhasImpressao` turns every row into text ready to print.
 */
#include "inventory/UInventario.h"

#include "common/Formatos.h"
#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"

#include <memory>

namespace inventory {

namespace {

// Engine codes of a primary or unique key violation (isc_unique_key_violation, isc_no_dup).
constexpr intptr_t kViolacaoChave = 335544665;
constexpr intptr_t kDuplicado = 335544349;

// A NULL column reads as an empty string here, so callers never need to test for null on text
// columns.
QString texto(const fb::Row& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).toString().trimmed();
}

}  // namespace

bool InventarioConfirmado(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM GRAVACAOINVENTARIO")).toInt() > 0;
}

// With no row, the NULL value converts to an invalid `QDate`, which is what callers test for.
QDate DataConfirmacao(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO")).toDate();
}

int TotalItens(data::TDatacliente& dm) {
    return dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM INVENTARIOANVISA")).toInt();
}

// The registration is reduced to digits first (a masked "1.0235.0123.001-1" becomes
// "1023501230011"). With no digits at all, it returns empty without running a query.
QString ClasseConhecida(data::TDatacliente& dm, const QString& registroMS) {
    const QString reg = ExtraiNumero(registroMS);
    if (reg.isEmpty()) return QString();
    // Only a medicine row whose class is not blank counts. A row with an empty class falls through
    // to the reference table.
    const QString doInventario =
        dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 CLASSETERAPEUTICA FROM INVENTARIOANVISA "
                                         "WHERE TIPO = 'M' AND REGISTROMS = :REG "
                                         "AND COALESCE(CLASSETERAPEUTICA, '') <> ''"),
                          {{QStringLiteral("REG"), reg}})
            .toString()
            .trimmed();
    if (!doInventario.isEmpty()) return doInventario;
    // A missing row gives NULL, which becomes an empty string.
    return dm
        .ConsultarValor(QStringLiteral("SELECT CLASSETERAPEUTICA FROM REGISTROMS_CLASSETERAPEUTICA "
                                       "WHERE REGISTROMS = :REG"),
                        {{QStringLiteral("REG"), reg}})
        .toString()
        .trimmed();
}

// The barcode is trimmed, and an empty one returns nothing without querying.
std::optional<ProdutoLocalizado> LocalizarCodigoBarras(data::TDatacliente& dm, const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return std::nullopt;
    const auto produtos = dm.Consultar(QStringLiteral("SELECT REGMS, PRODUTO, APRESENTACAO, LABORATORIO FROM PRODUTOS "
                                                      "WHERE CODIGO = :C"),
                                       {{QStringLiteral("C"), c}});
    if (!produtos.empty()) {
        const fb::Row& r = produtos.front();
        // The laboratory stays a `QVariant`, so a product without one keeps a null instead of
        // becoming code 0.
        return ProdutoLocalizado{texto(r, "REGMS"), texto(r, "PRODUTO"), texto(r, "APRESENTACAO"),
                                 r.value(QStringLiteral("LABORATORIO"))};
    }
    const auto guia = dm.Consultar(QStringLiteral("SELECT FIRST 1 REGISTROMS, PRODUTO, APRESENTACAO, LABORATORIO "
                                                  "FROM TABELAGUIADAFARMACIA WHERE CODIGODEBARRAS = :C"),
                                   {{QStringLiteral("C"), c}});
    if (guia.empty()) return std::nullopt;
    const fb::Row& r = guia.front();
    return ProdutoLocalizado{texto(r, "REGISTROMS"), texto(r, "PRODUTO"), texto(r, "APRESENTACAO"),
                             r.value(QStringLiteral("LABORATORIO"))};
}

std::vector<LaboratorioInventario> Laboratorios(data::TDatacliente& dm) {
    std::vector<LaboratorioInventario> r;
    // Rows with a NULL code are left out so that `toInt` never turns a missing code into 0. The
    // list is sorted by the upper-cased name.
    for (const fb::Row& l : dm.Consultar(QStringLiteral("SELECT CODIGO, UPPER(NOME) AS NOME FROM LABORATORIOS "
                                                        "WHERE CODIGO IS NOT NULL ORDER BY 2")))
        r.push_back({l.value(QStringLiteral("CODIGO")).toInt(), texto(l, "NOME")});
    return r;
}

std::vector<fb::Row> Pesquisar(data::TDatacliente& dm, const QString& tipo, const QString& textoPesquisa) {
    const QString t = ReduzRegistroMS(textoPesquisa.trimmed());
    // One parameter `:T` feeds three tests. `STARTING WITH` matches a code prefix, Firebird's
    // `CONTAINING` matches a substring of the name case-insensitively, and the registration must
    // be equal to the reduced text.
    return dm.Consultar(QStringLiteral("SELECT I.TIPO, I.CODIGO, I.NOME, I.APRESENTACAO, I.REGISTROMS, I.LOTE, "
                                       "I.QUANTIDADE, I.VENCIMENTO, I.UNIDADEMEDIDA, I.CLASSETERAPEUTICA, "
                                       "I.CNPJFORNECEDOR, I.LABORATORIO FROM INVENTARIOANVISA I "
                                       "WHERE I.TIPO = :TIPO AND (I.CODIGO STARTING WITH :T "
                                       "OR I.NOME CONTAINING :T OR I.REGISTROMS = :T) ORDER BY I.NOME, I.LOTE"),
                        {{QStringLiteral("TIPO"), tipo}, {QStringLiteral("T"), t}});
}

std::vector<fb::Row> PesquisarProdutos(data::TDatacliente& dm, const QString& textoPesquisa) {
    // The registration comes from `PRODUTOS.REGMS` when it is not blank, and otherwise from the
    // guide row whose barcode equals the product code. The `LEFT JOIN` keeps products that have no
    // laboratory, with `NOMELABORATORIO` null.
    return dm.Consultar(
        QStringLiteral("SELECT P.CODIGO, P.PRODUTO, P.APRESENTACAO, "
                       "COALESCE(NULLIF(TRIM(P.REGMS), ''), (SELECT FIRST 1 G.REGISTROMS FROM TABELAGUIADAFARMACIA G "
                       "WHERE G.CODIGODEBARRAS = P.CODIGO)) AS REGISTROMS, "
                       "P.LABORATORIO, L.NOME AS NOMELABORATORIO FROM PRODUTOS P "
                       "LEFT JOIN LABORATORIOS L ON L.CODIGO = P.LABORATORIO "
                       "WHERE P.CODIGO = :T OR P.PRODUTO CONTAINING :T ORDER BY P.PRODUTO"),
        {{QStringLiteral("T"), textoPesquisa.trimmed()}});
}

std::vector<fb::Row> PesquisarInsumos(data::TDatacliente& dm, const QString& textoPesquisa) {
    const QString t = textoPesquisa.trimmed();
    // The stored DCB is trimmed and left-padded with zeros to five characters, and the typed text
    // goes through `Preenchezeros` to the same width, so both forms compare alike. The name test
    // uses the unpadded text.
    return dm.Consultar(QStringLiteral("SELECT DCB, INSUMO FROM INSUMOS "
                                       "WHERE LPAD(TRIM(DCB), 5, '0') = :DCB OR INSUMO CONTAINING :T "
                                       "ORDER BY INSUMO"),
                        {{QStringLiteral("T"), t}, {QStringLiteral("DCB"), Preenchezeros(t, 5)}});
}

// The type is not filtered, so a medicine and a raw material with the same registration and batch
// both count.
bool RegistroLoteLancado(data::TDatacliente& dm, const QString& registroMS, const QString& lote) {
    return dm.ConsultarValor(
                 QStringLiteral("SELECT COUNT(*) FROM INVENTARIOANVISA WHERE REGISTROMS = :R AND LOTE = :L"),
                 {{QStringLiteral("R"), ExtraiNumero(registroMS)}, {QStringLiteral("L"), lote.trimmed()}})
               .toInt() > 0;
}

Lancamento Lancar(data::TDatacliente& dm, const ItemInventario& item) {
    // The connection is ensured before the transaction is built on `IBVordane`.
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    QVariantMap campos{{QStringLiteral("TIPO"), item.tipo},
                       {QStringLiteral("CODIGO"), item.codigo},
                       {QStringLiteral("REGISTROMS"), item.registroMS},
                       {QStringLiteral("NOME"), item.nome},
                       {QStringLiteral("LOTE"), item.lote},
                       {QStringLiteral("QUANTIDADE"), fb::toVariant(item.quantidade)},
                       {QStringLiteral("VENCIMENTO"), item.vencimento},
                       {QStringLiteral("UNIDADEMEDIDA"), item.unidade},
                       {QStringLiteral("CLASSETERAPEUTICA"), item.classe}};
    // Only a medicine row stores presentation and laboratory. Any other type stores the supplier's
    // CNPJ instead.
    if (item.tipo == QLatin1String(TipoMedicamento)) {
        campos.insert(QStringLiteral("APRESENTACAO"), item.apresentacao);
        campos.insert(QStringLiteral("LABORATORIO"), item.laboratorio);
    } else {
        campos.insert(QStringLiteral("CNPJFORNECEDOR"), item.cnpjFornecedor);
    }
    try {
        data::GravarRegistro(t, QStringLiteral("INVENTARIOANVISA"), campos, {}, data::Gravacao::Incluir);
        t.commit();
    } catch (const fb::Error& e) {
        // The rollback is guarded because the transaction may no longer be active when the failure
        // came from the commit itself.
        if (t.isActive()) t.rollback();
        // A duplicate key reports `JaLancado` instead of throwing. Every other engine error is
        // rethrown unchanged.
        if (e.hasCode(kViolacaoChave) || e.hasCode(kDuplicado)) return Lancamento::JaLancado;
        throw;
    }
    // The backup flag is set only after a committed insert, never when the insert failed or was a
    // duplicate.
    dm.FazBackup = true;
    return Lancamento::Incluido;
}

bool AlterarLinha(data::TDatacliente& dm, const ChaveInventario& antiga, const QString& lote,
                  const fb::Decimal& quantidade, const std::optional<QString>& cnpjFornecedor) {
    // The `WHERE` clause uses the old key, including the old batch, while `:NOVOLOTE` carries the
    // trimmed new one.
    QVariantMap p{{QStringLiteral("TIPO"), antiga.tipo},        {QStringLiteral("CODIGO"), antiga.codigo},
                  {QStringLiteral("REG"), antiga.registroMS},   {QStringLiteral("LOTE"), antiga.lote},
                  {QStringLiteral("NOVOLOTE"), lote.trimmed()}, {QStringLiteral("QTD"), fb::toVariant(quantidade)}};
    QString sql = QStringLiteral("UPDATE INVENTARIOANVISA SET LOTE = :NOVOLOTE, QUANTIDADE = :QTD");
    // With no CNPJ given, the supplier column is left untouched. A CNPJ with no digits stores NULL
    // rather than an empty string.
    if (cnpjFornecedor) {
        sql += QStringLiteral(", CNPJFORNECEDOR = :CNPJ");
        const QString digitos = ExtraiNumero(*cnpjFornecedor);
        p.insert(QStringLiteral("CNPJ"), digitos.isEmpty() ? QVariant() : QVariant(digitos));
    }
    sql += QStringLiteral(" WHERE TIPO = :TIPO AND CODIGO = :CODIGO AND REGISTROMS = :REG AND LOTE = :LOTE");
    // The result is true only when some row matched the old key.
    return dm.Executar(sql, p) > 0;
}

bool Excluir(data::TDatacliente& dm, const ChaveInventario& chave) {
    // All four key columns must match, so a row whose batch was changed meanwhile is not deleted
    // and the result is false.
    return dm.Executar(QStringLiteral("DELETE FROM INVENTARIOANVISA WHERE TIPO = :TIPO AND CODIGO = :CODIGO "
                                      "AND REGISTROMS = :REG AND LOTE = :LOTE"),
                       {{QStringLiteral("TIPO"), chave.tipo},
                        {QStringLiteral("CODIGO"), chave.codigo},
                        {QStringLiteral("REG"), chave.registroMS},
                        {QStringLiteral("LOTE"), chave.lote}}) > 0;
}

bool ConfirmarInventario(data::TDatacliente& dm, const QString& usuario, const QDate& dataReferencia, QString* erro) {
    dm.GarantirConexao();
    // The transaction is shared with the procedure object, so that starting, running and finishing
    // it all act on this one transaction.
    auto transacao = std::make_shared<fb::Transaction>(dm.IBVordane(), fb::TransactionMode::ReadWrite, false);
    data::Procedimento proc(dm, QStringLiteral("PROC_GRAVAINVENTARIO"), transacao);
    try {
        // If the transaction cannot start, the engine message goes to `erro` (when given) and
        // nothing else runs.
        dm.IniciarTransacao(proc);
    } catch (const fb::Error& e) {
        if (erro) *erro = e.message();
        return false;
    }
    // The parameters are set only after the transaction has started. The boolean returned by
    // `FinalizarTransacao` is the result of the whole confirmation.
    proc.setParametro(QStringLiteral("USUARIO"), usuario);
    proc.setParametro(QStringLiteral("DATA"), dataReferencia);
    return dm.FinalizarTransacao(proc, true, true, erro);
}

void RecarregarCursores(data::TDatacliente& dm) {
    for (const char* nome : {"TBPadrao", "TBValidacao", "TBDataInv", "TBInventario"}) {
        const QString n = QLatin1String(nome);
        // Only cursors that exist and are open are reopened. A closed cursor stays closed.
        if (dm.temCursor(n) && dm.cursor(n).aberta()) dm.cursor(n).abrir();
    }
}

std::vector<LinhaImpressao> LinhasImpressao(data::TDatacliente& dm) {
    std::vector<LinhaImpressao> r;
    const auto rows =
        dm.Consultar(QStringLiteral("SELECT I.TIPO, I.CODIGO, I.LOTE, I.NOME, I.APRESENTACAO, I.QUANTIDADE, "
                                    "I.REGISTROMS, I.CNPJFORNECEDOR, I.VENCIMENTO, I.UNIDADEMEDIDA, "
                                    "I.CLASSETERAPEUTICA FROM INVENTARIOANVISA I "
                                    "ORDER BY I.TIPO, I.CLASSETERAPEUTICA, I.NOME, I.LOTE"));
    // The rows arrive ordered by type, class, name and batch, so the printed list groups them in
    // that order.
    for (const fb::Row& row : rows) {
        // Any type other than "I" prints as a medicine.
        const bool insumo = texto(row, "TIPO") == QLatin1String(TipoInsumo);
        LinhaImpressao l;
        l.tipo = insumo ? QStringLiteral("Insumo") : QStringLiteral("Medicamento");
        l.codigo = texto(row, "CODIGO");
        l.lote = texto(row, "LOTE");
        l.nome = texto(row, "NOME");
        l.apresentacao = texto(row, "APRESENTACAO");
        const QVariant q = row.value(QStringLiteral("QUANTIDADE"));
        // A NULL quantity prints as empty. Otherwise it is read with six decimals and written with
        // six decimals.
        l.quantidade = q.isNull() ? QString() : NumeroParaTexto(fb::toDecimal(q, 6).toDouble(), 6, false);
        const QString reg = texto(row, "REGISTROMS");
        // A raw material's registration is its DCB padded to five characters. A medicine's gets
        // the registration mask.
        l.registro = insumo ? Preenchezeros(reg, 5) : FormataRegistroMS(reg);
        const QString cnpj = texto(row, "CNPJFORNECEDOR");
        l.fornecedor = cnpj.isEmpty() ? QString() : FormataCnpj(cnpj);
        l.vencimento = DataParaTexto(row.value(QStringLiteral("VENCIMENTO")).toDate());
        l.unidade = texto(row, "UNIDADEMEDIDA");
        const QString classe = texto(row, "CLASSETERAPEUTICA");
        // Only "A" and "C" have a printed name. Any other class prints empty.
        l.classe = classe == QLatin1String("A")   ? QStringLiteral("Antibiótico")
                   : classe == QLatin1String("C") ? QStringLiteral("Controlado")
                                                  : QString();
        r.push_back(l);
    }
    return r;
}

}  // namespace inventory
