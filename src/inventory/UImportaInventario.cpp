/*
 * Writes an inventory read from the portal into the database inside one transaction.
 * GravarImportacao first clears the generated product codes, the product registrations and the
 * staging table. It then stages each item through the medicine or raw-material helper, which
 * resolves codes and skips a type, code and batch already staged. Only after every item is staged
 * are the inventory and stock tables emptied and refilled from the staging table, the classes
 * applied, the stored procedure run and the validation row rewritten. A non-numeric quantity or a
 * database error rolls all of it back and comes back in the result instead of escaping.
 */
#include "inventory/UImportaInventario.h"

#include "common/Texto.h"
#include "data/UDatacliente.h"
#include "inventory/UInventario.h"

#include <stdexcept>

namespace inventory {

namespace {

// A quantity of the page that is not a number: the import stops and rolls back.
class QuantidadeNaoNumerica : public std::runtime_error {
public:
    // The QString is kept beside the std::string copy, so the message reaches the result without
    // being converted back.
    explicit QuantidadeNaoNumerica(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

QString mensagemQuantidade(const ItemPortal& item) {
    return QStringLiteral(
               "A quantidade \"%1\" do lote %2 de %3 não é um número!!! O inventário não foi importado e "
               "nada foi alterado.")
        .arg(item.quantidade, item.lote, item.nome);
}

// Binds each map entry to the SQL parameter named by its key, then returns the single value the
// statement yields.
QVariant escalar(fb::Transaction& t, const QString& sql, const QVariantMap& p = {}) {
    fb::Statement st(t, sql);
    for (auto it = p.begin(); it != p.end(); ++it) st.set(it.key(), it.value());
    return st.scalar();
}

void executar(fb::Transaction& t, const QString& sql, const QVariantMap& p = {}) {
    fb::Statement st(t, sql);
    for (auto it = p.begin(); it != p.end(); ++it) st.set(it.key(), it.value());
    st.execute();
}

// The generator name is pasted into the SQL text because it cannot be bound as a parameter; each
// call advances it by one.
qint64 proximo(fb::Transaction& t, const char* gerador) {
    return escalar(t, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(gerador)))
        .toLongLong();
}

// Null, invalid or blank text all count as no value, so a row found with a blank code is treated
// as not found.
bool temValor(const QVariant& v) {
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

// The laboratory of that name (upper case, first 40 characters), added when missing.
QVariant laboratorio(fb::Transaction& t, const QString& nomeLido) {
    // Trimming both before and after the cut keeps a 45-character name from ending in spaces once
    // cut to 40.
    const QString nome = nomeLido.trimmed().left(40).trimmed();
    // An empty name gives a null value, which is stored as a null LABORATORIO.
    if (nome.isEmpty()) return {};
    const QVariant codigo = escalar(t,
                                    QStringLiteral("SELECT FIRST 1 CODIGO FROM LABORATORIOS "
                                                   "WHERE UPPER(TRIM(NOME)) = UPPER(:NOME) ORDER BY CODIGO"),
                                    {{QStringLiteral("NOME"), nome}});
    if (temValor(codigo)) return codigo;
    // Codes taken by laboratories that came from elsewhere (the reference table) are skipped.
    qint64 novo = proximo(t, "GEN_LABORATORIOS") + 15000;
    // Example: the generator yields 7, so the candidate is 15007; if that code exists, the next
    // value gives 15008. After 10000 tries the last candidate is inserted as it is.
    for (int i = 0; i < 10000 && escalar(t, QStringLiteral("SELECT COUNT(*) FROM LABORATORIOS WHERE CODIGO = :C"),
                                         {{QStringLiteral("C"), novo}})
                                         .toInt() > 0;
         ++i)
        novo = proximo(t, "GEN_LABORATORIOS") + 15000;
    executar(t, QStringLiteral("INSERT INTO LABORATORIOS (CODIGO, NOME) VALUES (:CODIGO, :NOME)"),
             {{QStringLiteral("CODIGO"), novo}, {QStringLiteral("NOME"), nome}});
    return novo;
}

// The raw material's code: its DCB as read, else without leading zeros; added when missing.
QString codigoInsumo(fb::Transaction& t, const ItemPortal& item) {
    // For "00123" the lookup tries "00123" and then "123". When neither exists, the row is
    // inserted under "123", with its name cut to 60 characters.
    const QString semZeros = TiraZeroEsquerda(item.dcb);
    for (const QString& dcb : {item.dcb, semZeros}) {
        if (dcb.isEmpty()) continue;
        const QVariant achado =
            escalar(t, QStringLiteral("SELECT DCB FROM INSUMOS WHERE DCB = :DCB"), {{QStringLiteral("DCB"), dcb}});
        if (temValor(achado)) return achado.toString().trimmed();
    }
    executar(t, QStringLiteral("INSERT INTO INSUMOS (DCB, INSUMO) VALUES (:DCB, :NOME)"),
             {{QStringLiteral("DCB"), semZeros}, {QStringLiteral("NOME"), item.nome.left(60).trimmed()}});
    return semZeros;
}

// Rows match on type, code and batch, so the first item of a pair wins and later ones are dropped.
bool jaNaTabelaAuxiliar(fb::Transaction& t, const char* tipo, const QString& codigo, const QString& lote) {
    return escalar(t,
                   QStringLiteral("SELECT COUNT(*) FROM AUXINVENTARIOANVISA "
                                  "WHERE TIPO = :TIPO AND CODIGO = :CODIGO AND LOTE = :LOTE"),
                   {{QStringLiteral("TIPO"), QLatin1String(tipo)},
                    {QStringLiteral("CODIGO"), codigo},
                    {QStringLiteral("LOTE"), lote}})
               .toInt() > 0;
}

// One insert serves both types; fields a type lacks are bound as null.
const QString kInsereAuxiliar = QStringLiteral(
    "INSERT INTO AUXINVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, APRESENTACAO, QUANTIDADE, REGISTROMS, "
    "UNIDADEMEDIDA, LABORATORIO) VALUES (:TIPO, :CODIGO, :LOTE, :NOME, :APRESENTACAO, :QUANTIDADE, :REGISTROMS, "
    ":UNIDADE, :LABORATORIO)");

// Stages one medicine; false when its code and batch were already staged.
bool prepararMedicamento(fb::Transaction& t, const ItemPortal& item) {
    // The code and laboratory are resolved before the duplicate check, so a dropped duplicate can
    // still add a laboratory. Its quantity is never read, so a bad quantity on a duplicate does
    // not stop the import.
    const QString codigo = LocalizaRegistroMS(t, item.registro);
    const QVariant lab = laboratorio(t, item.laboratorio);
    if (jaNaTabelaAuxiliar(t, TipoMedicamento, codigo, item.lote)) return false;
    const auto quantidade = LerQuantidade(item.quantidade);
    // The throw unwinds to GravarImportacao, which rolls back everything staged so far.
    if (!quantidade) throw QuantidadeNaoNumerica(mensagemQuantidade(item));
    executar(t, kInsereAuxiliar,
             {{QStringLiteral("TIPO"), QLatin1String(TipoMedicamento)},
              {QStringLiteral("CODIGO"), codigo},
              {QStringLiteral("LOTE"), item.lote},
              {QStringLiteral("NOME"), item.nome.left(60).trimmed()},
              {QStringLiteral("APRESENTACAO"), item.apresentacao.left(50).trimmed()},
              {QStringLiteral("QUANTIDADE"), fb::toVariant(*quantidade)},
              {QStringLiteral("REGISTROMS"), item.registro},
              {QStringLiteral("UNIDADE"), QVariant()},
              {QStringLiteral("LABORATORIO"), lab}});
    return true;
}

// Stages one raw material; the quantity is returned for the log (none when already staged).
std::optional<fb::Decimal> prepararInsumo(fb::Transaction& t, const ItemPortal& item) {
    const QString codigo = codigoInsumo(t, item);
    if (jaNaTabelaAuxiliar(t, TipoInsumo, codigo, item.lote)) return std::nullopt;
    const auto quantidade = LerQuantidade(item.quantidade);
    if (!quantidade) throw QuantidadeNaoNumerica(mensagemQuantidade(item));
    executar(t, kInsereAuxiliar,
             {{QStringLiteral("TIPO"), QLatin1String(TipoInsumo)},
              {QStringLiteral("CODIGO"), codigo},
              {QStringLiteral("LOTE"), item.lote},
              {QStringLiteral("NOME"), item.nome.left(60).trimmed()},
              {QStringLiteral("APRESENTACAO"), QVariant()},
              {QStringLiteral("QUANTIDADE"), fb::toVariant(*quantidade)},
              {QStringLiteral("REGISTROMS"), Preenchezeros(codigo, 5)},
              {QStringLiteral("UNIDADE"), QStringLiteral("Gr")},
              {QStringLiteral("LABORATORIO"), QVariant()}});
    // Returning the quantity lets the caller both count the row and write it to the log.
    return quantidade;
}

}  // namespace

// Uses only the digits of the registration. A medicine already staged with the same registration
// gives its code, so batches of one product share a code. Next comes the barcode in the guide
// table, and otherwise a new code such as "CODMS42". An empty registration goes straight to a new
// code.
QString LocalizaRegistroMS(fb::Transaction& t, const QString& registro) {
    const QString reg = ExtraiNumero(registro);
    if (!reg.isEmpty()) {
        const QVariant preparado = escalar(t,
                                           QStringLiteral("SELECT FIRST 1 CODIGO FROM AUXINVENTARIOANVISA "
                                                          "WHERE TIPO = 'M' AND REGISTROMS = :REG"),
                                           {{QStringLiteral("REG"), reg}});
        if (temValor(preparado)) return preparado.toString().trimmed();
        const QVariant guia = escalar(t,
                                      QStringLiteral("SELECT FIRST 1 CODIGODEBARRAS FROM TABELAGUIADAFARMACIA "
                                                     "WHERE REGISTROMS = :REG"),
                                      {{QStringLiteral("REG"), reg}});
        if (temValor(guia)) return guia.toString().trimmed();
    }
    // These generated codes are the ones GravarImportacao deletes from PRODUTOS at the start when
    // the database is not shared.
    return QStringLiteral("CODMS") + QString::number(proximo(t, "GEN_PRODUTOS"));
}

// Updates INVENTARIOANVISA, so it must run after that table is refilled from the staging table.
// The two prepared statements are reused for every class, and entries with an empty key are
// skipped.
void CadastraClasse(fb::Transaction& t, const std::vector<ClassePortal>& classes) {
    fb::Statement medicamento(t, QStringLiteral("UPDATE INVENTARIOANVISA SET CLASSETERAPEUTICA = :CLASSE, "
                                                "UNIDADEMEDIDA = :UNIDADE WHERE TIPO = 'M' AND REGISTROMS = :REG"));
    fb::Statement insumo(t, QStringLiteral("UPDATE INVENTARIOANVISA SET CLASSETERAPEUTICA = :CLASSE "
                                           "WHERE TIPO = 'I' AND (CODIGO = :CODIGO OR CODIGO = :SEMZEROS)"));
    for (const ClassePortal& c : classes) {
        if (c.chave.isEmpty()) continue;
        if (c.insumo) {
            insumo.set(QStringLiteral("CLASSE"), c.classe);
            insumo.set(QStringLiteral("CODIGO"), c.chave);
            insumo.set(QStringLiteral("SEMZEROS"), TiraZeroEsquerda(c.chave));
            insumo.execute();
        } else {
            medicamento.set(QStringLiteral("CLASSE"), c.classe);
            medicamento.set(QStringLiteral("UNIDADE"), c.unidade);
            medicamento.set(QStringLiteral("REG"), c.chave);
            medicamento.execute();
        }
    }
}

ResultadoImportacao GravarImportacao(data::TDatacliente& dm, const Importacao& imp,
                                     const RegistroImportacao& registrar) {
    ResultadoImportacao r;
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    try {
        // Products of generated codes go and registrations are cleared; recording sets them again.
        if (!imp.bancoCompartilhado)
            executar(t, QStringLiteral("DELETE FROM PRODUTOS WHERE CODIGO STARTING WITH 'CODMS'"));
        executar(t, QStringLiteral("UPDATE PRODUTOS SET REGMS = NULL WHERE REGMS IS NOT NULL"));
        // Emptying the staging table first means the duplicate checks only see items of this
        // import.
        executar(t, QStringLiteral("DELETE FROM AUXINVENTARIOANVISA"));

        // Any type other than the medicine type is staged as a raw material.
        for (const ItemPortal& item : imp.itens) {
            if (item.tipo == QLatin1String(TipoMedicamento)) {
                if (prepararMedicamento(t, item)) {
                    ++r.medicamentos;
                    // The callback is optional and is called only for rows actually staged.
                    if (registrar) registrar(item, LinhaLogMedicamento(item, QString()));
                }
            } else if (const auto q = prepararInsumo(t, item)) {
                ++r.insumos;
                if (registrar) registrar(item, LinhaLogInsumo(item, *q));
            }
        }

        executar(t, QStringLiteral("DELETE FROM INVENTARIOANVISA"));
        executar(t, QStringLiteral("DELETE FROM ESTOQUEANVISA"));
        executar(t, QStringLiteral("DELETE FROM ESTOQUEINSUMO"));
        // COALESCE stores '' where a staged row has no registration.
        executar(t, QStringLiteral("INSERT INTO INVENTARIOANVISA (TIPO, CODIGO, LOTE, NOME, APRESENTACAO, LABORATORIO, "
                                   "QUANTIDADE, REGISTROMS, CNPJFORNECEDOR, UNIDADEMEDIDA) "
                                   "SELECT TIPO, CODIGO, LOTE, NOME, APRESENTACAO, LABORATORIO, QUANTIDADE, "
                                   "COALESCE(REGISTROMS, ''), CNPJFORNECEDOR, UNIDADEMEDIDA FROM AUXINVENTARIOANVISA"));
        CadastraClasse(t, imp.classes);

        // The user name is cut to 40 characters before being passed.
        executar(t, QStringLiteral("EXECUTE PROCEDURE PROC_GRAVAINVENTARIO(:USUARIO, :DATA)"),
                 {{QStringLiteral("USUARIO"), imp.usuario.left(40)}, {QStringLiteral("DATA"), imp.dataInventario}});

        executar(t, QStringLiteral("DELETE FROM VALIDACAOANVISA"));
        // A single validation row whose period starts and ends on the inventory date.
        executar(t,
                 QStringLiteral("INSERT INTO VALIDACAOANVISA (DATA, HORA, INICIOPERIODO, FINALPERIODO, HASH, "
                                "ENVIOINVENTARIO, STATUSXML) VALUES (CURRENT_DATE, CURRENT_TIME, :DATA, :DATA, '', "
                                "'Y', 'A')"),
                 {{QStringLiteral("DATA"), imp.dataInventario}});
        t.commit();
    } catch (const QuantidadeNaoNumerica& e) {
        if (t.isActive()) t.rollback();
        // The counts are reset to zero, since nothing staged survives the rollback.
        r = ResultadoImportacao{SituacaoImportacao::QuantidadeInvalida, e.mensagem(), 0, 0};
        return r;
    } catch (const fb::Error& e) {
        if (t.isActive()) t.rollback();
        r = ResultadoImportacao{SituacaoImportacao::Falha, e.message(), 0, 0};
        return r;
    }
    // Reached only after a successful commit, so a backup is requested only for a recorded import.
    dm.FazBackup = true;
    r.situacao = SituacaoImportacao::Importado;
    return r;
}

}  // namespace inventory
