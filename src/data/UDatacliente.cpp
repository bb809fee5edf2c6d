/*
 * Gives the program one gateway to its Firebird database: TDatacliente holds the connection
 * parameters and the attachment, attaches again when a ping fails, and runs one-off queries and
 * changes, each in its own short transaction. Named list cursors (Consulta) are built on first use
 * from a fixed table of SQL texts. Searches rewrite their WHERE and ORDER BY, and each opening
 * fetches every row. LeituraParcial instead keeps a read-only transaction and cursor open and
 * hands out pages of rows. Procedimento builds an EXECUTE PROCEDURE statement from the catalog's
 * input parameters and is driven by IniciarTransacao and then FinalizarTransacao; a reconnect or
 * disconnect first closes partial readers and the prepared stock statements.
 */
#include "data/UDatacliente.h"

#include "common/Mascaras.h"
#include "common/Texto.h"
#include "data/ClausulasSQL.h"

#include <QRegularExpression>

namespace data {

namespace {

// Prefix that FinalizarTransacao puts before the engine's message in its optional error text.
const QString kMensagemFalha =
    QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: \r\n");

// Pairs a cursor name with its SQL. Lookups compare names without regard to case and stop at the
// first match, so a repeated name would hide the later entry.
struct CursorCompartilhado {
    const char* nome;
    const char* sql;
};

// Search cursors carry one text parameter; the condition matches a code starting with it
// or a name containing it.
const CursorCompartilhado kCursores[] = {
    {"TBPadrao", "SELECT * FROM PADRAO"},
    {"TBCompradores",
     "SELECT * FROM CLIENTES WHERE CAST(CODIGO AS VARCHAR(20)) COLLATE PT_PT STARTING WITH :NOME "
     "OR NOME CONTAINING :NOME ORDER BY NOME"},
    {"TBFornecedores",
     "SELECT * FROM FORNECEDORES WHERE CAST(CODIGO AS VARCHAR(20)) STARTING WITH :NOME OR NOME CONTAINING :NOME "
     "ORDER BY NOME"},
    {"TBSecao",
     "SELECT * FROM SECAO WHERE CAST(CODIGO AS VARCHAR(20)) STARTING WITH :SECAO OR SECAO CONTAINING :SECAO"},
    {"TBSubsecao",
     "SELECT * FROM SUBSECAO WHERE CAST(CODIGO AS VARCHAR(20)) STARTING WITH :NOME OR NOME CONTAINING :NOME"},
    {"TBProdutos",
     "SELECT P.*, R.CLASSETERAPEUTICA AS CLASSE FROM PRODUTOS P "
     "LEFT JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = P.REGMS "
     "WHERE P.CODIGO STARTING WITH :PRODUTO OR P.PRODUTO CONTAINING :PRODUTO OR P.REGMS = :PRODUTO "
     "OR EXISTS (SELECT 1 FROM ESTOQUEANVISA E WHERE E.CODIGOPRODUTO = P.CODIGO AND E.REGISTROMS = :PRODUTO) "
     "ORDER BY P.PRODUTO"},
    {"TBFuncionarios",
     "SELECT * FROM FUNCIONARIOS WHERE CAST(CODIGO AS VARCHAR(20)) STARTING WITH :NOME OR NOME CONTAINING :NOME "
     "ORDER BY NOME"},
    {"TBValidacao", "SELECT * FROM VALIDACAOANVISA ORDER BY DATA, HORA"},
    {"TBInventario",
     "SELECT I.*, CASE I.CLASSETERAPEUTICA WHEN 'C' THEN 'CONTROLADO' WHEN 'A' THEN 'ANTIMICROBIANO' "
     "WHEN 'I' THEN 'INSUMO' END AS DESCRICAOCLASSE, "
     "TRIM(COALESCE(I.NOME, '')) || ' ' || TRIM(COALESCE(I.APRESENTACAO, '')) AS NOMEAPRESENTACAO "
     "FROM INVENTARIOANVISA I WHERE I.CODIGO STARTING WITH :NOME OR I.NOME CONTAINING :NOME "
     "OR I.REGISTROMS = :NOME ORDER BY I.TIPO DESC, I.NOME"},
    {"TBLaboratorios",
     "SELECT * FROM LABORATORIOS WHERE CAST(CODIGO AS VARCHAR(20)) STARTING WITH :NOME OR NOME CONTAINING :NOME "
     "ORDER BY NOME"},
    {"TBPrescritores",
     "SELECT * FROM PRESCRITORES WHERE REGISTRO STARTING WITH :NOME OR NOME CONTAINING :NOME ORDER BY NOME"},
    {"TBPrincipios", "SELECT * FROM PRINCIPIOSATIVOS WHERE CODIGOPRODUTO = :CODIGOPRODUTO"},
    {"TBInsumo", "SELECT * FROM INSUMOS WHERE DCB STARTING WITH :INSUMO OR INSUMO CONTAINING :INSUMO"},
    {"TBDataInv", "SELECT DATA FROM GRAVACAOINVENTARIO"},
    {"TBData", "SELECT CURRENT_DATE AS DATAATUAL FROM RDB$DATABASE"},
    {"TBVersao", "SELECT NUMERO FROM VERSAO"},
    {"TBValidacaoAnterior",
     "SELECT SEQUENCIAL, DATA, HORA, INICIOPERIODO, FINALPERIODO, ACEITO FROM VALIDACAOANVISA ORDER BY DATA, HORA"},
    {"TBAuxInventario", "SELECT * FROM AUXINVENTARIOANVISA"},
    {"TBGuiaFarm", "SELECT * FROM TABELAGUIADAFARMACIA"},
    {"TBListasRelatorios", "SELECT * FROM LISTARELATORIOSANVISA WHERE RELATORIO = :RELATORIO"},
    // Movement items of one product type between two dates, in date and key order.
    {"TBEntradas",
     "SELECT I.*, E.ORIGEM, E.DATANOTA, E.DATARECEBIMENTO, E.NUMERONOTA, E.CNPJFORNECEDOR "
     "FROM ITENSENTRADACONTROLADOS I JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA "
     "WHERE I.TIPO = :TIPO AND E.DATARECEBIMENTO BETWEEN :DATAINICIAL AND :DATAFINAL "
     "ORDER BY E.DATARECEBIMENTO, E.SEQUENCIAL, I.SEQUENCIAL"},
    {"TBSaidas",
     "SELECT I.*, S.DATAVENDA, S.TIPORECEITUARIO, S.NUMERONOTIFICACAO, S.DATAPRESCRICAO, S.NOMEPRESCRITOR, "
     "S.REGPROFISSIONAL, S.CONSELHOPROFISSIONAL, S.UFCONSELHO, S.NOMECOMPRADOR, S.TIPODOCUMENTO, "
     "S.NUMERODOCUMENTO, S.ORGAOEXPEDIDOR, S.UFDOCUMENTO, S.TIPODEUSO, S.NOMEPACIENTE, S.IDADEPACIENTE, "
     "S.UNIDADEIDADEPACIENTE, S.SEXOPACIENTE "
     "FROM ITENSSAIDACONTROLADOS I JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA "
     "WHERE I.TIPOPRODUTO = :TIPO AND S.DATAVENDA BETWEEN :DATAINICIAL AND :DATAFINAL "
     "ORDER BY S.DATAVENDA, S.SEQUENCIAL, I.SEQUENCIAL"},
    {"TBPerdas",
     "SELECT * FROM ITENSPERDA WHERE TIPO = :TIPO AND DATAPERDA BETWEEN :DATAINICIAL AND :DATAFINAL "
     "ORDER BY DATAPERDA, SEQUENCIAL"},
    {"TBTransferencias",
     "SELECT I.*, T.DATANOTA, T.DATATRANSFERENCIA, T.NUMERONOTA, T.CNPJDESTINO "
     "FROM ITENSTRANSFERENCIAANVISA I JOIN TRANSFERENCIAANVISA T ON T.SEQUENCIAL = I.SEQUENCIALTRANSFERENCIA "
     "WHERE I.TIPO = :TIPO AND T.DATATRANSFERENCIA BETWEEN :DATAINICIAL AND :DATAFINAL "
     "ORDER BY T.DATATRANSFERENCIA, T.SEQUENCIAL, I.SEQUENCIAL"},
};

// Parameters of every search cursor are declared by the engine; a text longer than the
// declared size would be refused, so the search text is cut to it.
void bind(fb::Statement& st, const QVariantMap& params) {
    // Keys the statement does not declare are skipped, so a map may carry extra entries without
    // harm.
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (st.paramIndex(it.key()) < 0) continue;
        QVariant v = it.value();
        // Every positional parameter whose name matches is set, because a text such as
        // TBCompradores uses :NOME twice. Keys are compared in upper case.
        for (int i = 0; i < st.paramCount(); ++i) {
            const fb::FieldInfo& f = st.param(i);
            if (f.name != it.key().toUpper()) continue;
            // Only string values bound to text parameters with a known size are cut; for example,
            // "ABCDEFG" bound to a parameter of 5 characters becomes "ABCDE". Other values pass
            // unchanged.
            if (f.isText() && v.metaType().id() == QMetaType::QString && f.charLength > 0)
                v = v.toString().left(static_cast<int>(f.charLength));
            st.set(i, v);
        }
    }
}

}  // namespace

// Linear scan of kCursores. An unknown name gives an empty string, which cursor() and temCursor()
// read as "no such cursor".
QString sqlCursorCompartilhado(const QString& nome) {
    for (const auto& c : kCursores)
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0) return QString::fromLatin1(c.sql);
    return QString();
}

// ---------------------------------------------------------------- Consulta

Consulta::Consulta(TDatacliente& dm, QString nome, QString sql)
    : dm_(dm), nome_(std::move(nome)), sql_(std::move(sql)) {}

// Closing first drops rows that came from the old text, so they cannot be read as results of the
// new one.
void Consulta::setSql(const QString& sql) {
    fechar();
    sql_ = sql;
}

// Each opening uses a new read-only transaction and commits it once every row is fetched, so no
// server cursor stays open. Because fechar runs first, a failure at any step leaves the cursor
// closed and empty. GarantirConexao may attach again before the statement is prepared.
void Consulta::abrir() {
    fechar();
    dm_.GarantirConexao();
    fb::Transaction t(dm_.IBVordane(), fb::TransactionMode::ReadOnly);
    fb::Statement st(t, sql_);
    bind(st, parametros_);
    colunas_.clear();
    for (const auto& f : st.columns()) colunas_ << f.name;
    linhas_ = st.fetchAll();
    t.commit();
    aberta_ = true;
}

void Consulta::fechar() {
    linhas_.clear();
    aberta_ = false;
}

QStringList Consulta::colunas() const {
    return colunas_;
}

// Reads only the first row and gives a null QVariant when there are none.
QVariant Consulta::valor(const QString& coluna) const {
    return linhas_.empty() ? QVariant() : linhas_.front().value(coluna);
}

// ---------------------------------------------------------------- LeituraParcial

LeituraParcial::LeituraParcial(fb::Attachment& att, const QString& sql, const QVariantMap& parametros)
    : tra_(std::make_unique<fb::Transaction>(att, fb::TransactionMode::ReadOnly)) {
    // The transaction was made in the initializer list because the statement needs it. Binding
    // comes before opening, and the column list is taken from the prepared statement.
    st_ = std::make_unique<fb::Statement>(*tra_, sql);
    bind(*st_, parametros);
    colunas_ = st_->columns();
    cursor_ = st_->open();
}

// A destructor must not throw, so errors while committing or freeing are swallowed.
LeituraParcial::~LeituraParcial() {
    try {
        fechar();
    } catch (...) {
    }
}

// First column whose name matches without regard to case.
int LeituraParcial::coluna(const QString& nome) const {
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].name.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Once closed it returns false at once. A value of n at or below zero appends nothing and returns
// true. When the rows run out during a call, the rows already appended stay in saida even though
// the result is false.
bool LeituraParcial::ler(int n, std::vector<fb::Row>& saida) {
    if (!cursor_) return false;
    try {
        for (int i = 0; i < n; ++i) {
            if (!cursor_->next()) {
                fechar();
                return false;
            }
            saida.push_back(cursor_->row());
        }
    } catch (...) {
        // On a read error the reader is closed and the original error is rethrown; errors raised
        // while closing are dropped so they do not replace it.
        try {
            fechar();
        } catch (...) {
        }
        throw;
    }
    return true;
}

// Safe to call twice: tra_ is null after the first call. Moving the members out first leaves the
// reader marked as finished (terminada) even if the commit throws.
void LeituraParcial::fechar() {
    if (!tra_) return;
    // The statement goes before its transaction; nothing was written, so the end is a commit.
    auto cursor = std::move(cursor_);
    auto st = std::move(st_);
    auto tra = std::move(tra_);
    cursor.reset();
    st.reset();
    // A transaction already ended elsewhere is not committed again.
    if (tra->isActive()) tra->commit();
}

// Column names are turned into indices once. For example, columns {"NOME","X"} against a reader
// with NOME at position 2 give indices {2,-1}, and each row becomes {value at 2, null}. The lambda
// holds the shared pointer, so the reader lives as long as the function.
std::function<bool(QList<QVariantList>&, int)> FonteGrade(std::shared_ptr<LeituraParcial> leitura,
                                                          const QStringList& colunas) {
    QList<int> indices;
    for (const QString& c : colunas) indices << leitura->coluna(c);
    return [leitura = std::move(leitura), indices](QList<QVariantList>& saida, int n) {
        std::vector<fb::Row> linhas;
        linhas.reserve(static_cast<size_t>(n));
        const bool mais = leitura->ler(n, linhas);
        for (const fb::Row& r : linhas) {
            QVariantList v;
            v.reserve(indices.size());
            for (int i : indices) v << (i < 0 ? QVariant() : r.at(i));
            saida << std::move(v);
        }
        return mais;
    };
}

// ---------------------------------------------------------------- Procedimento

Procedimento::Procedimento(TDatacliente& dm, QString nome, std::shared_ptr<fb::Transaction> transacao)
    : dm_(dm), nome_(std::move(nome).toUpper()), tra_(std::move(transacao)) {
    // Without a given transaction, every such procedure shares the module's procedure transaction,
    // so they commit or roll back together.
    if (!tra_) tra_ = dm_.transacaoProcedimentos();
}

// Runs once per procedure. It reads the input parameters (type 0) in declared order. For a
// procedure X with inputs A and B it builds "EXECUTE PROCEDURE X(:A, :B)", and with no inputs just
// "EXECUTE PROCEDURE X". nome_ was put in upper case because it is compared with the catalog's
// name.
void Procedimento::preparar() {
    if (stmt_) return;
    // The catalog query and the prepared statement need a running transaction.
    if (!tra_->isActive()) tra_->start();
    fb::Statement p(*tra_,
                    "SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                    "WHERE RDB$PROCEDURE_NAME = :NOME AND RDB$PARAMETER_TYPE = 0 ORDER BY RDB$PARAMETER_NUMBER");
    p.set("NOME", nome_);
    nomes_.clear();
    for (const auto& r : p.fetchAll()) nomes_ << r.at(0).toString();
    QStringList marcas;
    for (const QString& n : nomes_) marcas << QLatin1Char(':') + n;
    const QString sql =
        QStringLiteral("EXECUTE PROCEDURE %1%2")
            .arg(nome_, marcas.isEmpty() ? QString() : QLatin1Char('(') + marcas.join(", ") + QLatin1Char(')'));
    stmt_ = std::make_unique<fb::Statement>(*tra_, sql);
}

// Also forgets the output of the last execution.
void Procedimento::limparParametros() {
    if (stmt_) stmt_->clearParams();
    saida_ = fb::Row();
}

// Prepares on demand, so parameters can be set before IniciarTransacao.
void Procedimento::setParametro(const QString& nome, const QVariant& valor) {
    if (!stmt_) preparar();
    stmt_->set(nome, valor);
}

// Null before preparation or for a name the statement lacks.
QVariant Procedimento::parametro(const QString& nome) const {
    if (!stmt_) return QVariant();
    const int i = stmt_->paramIndex(nome);
    return i < 0 ? QVariant() : stmt_->get(i);
}

QStringList Procedimento::nomesParametros() const {
    return nomes_;
}

// Requires a prepared statement; FinalizarTransacao ensures it. The length is measured after
// conversion to Latin-1, since conversion can lengthen text: "a€" becomes "aEUR", and a parameter
// of 3 characters then receives "aEU". Text that does not convert is measured as it is, and text
// that fits is left untouched.
void Procedimento::ajustarParametros() {
    for (int i = 0; i < stmt_->paramCount(); ++i) {
        const fb::FieldInfo& f = stmt_->param(i);
        const QVariant v = stmt_->get(i);
        if (f.isText() && v.isValid() && !v.isNull()) {
            // Cut as stored: "€" is stored as "EUR" (a text Latin-1 cannot hold is refused when bound).
            QByteArray latin1;
            const QString s = ParaLatin1(v.toString(), latin1) ? QString::fromLatin1(latin1) : v.toString();
            if (s.size() > static_cast<qsizetype>(f.charLength)) stmt_->set(i, s.left(static_cast<int>(f.charLength)));
        } else if (f.isInteger() && (!v.isValid() || v.isNull())) {
            stmt_->set(i, 0);
        }
    }
}

// Replaces the output row on each run.
void Procedimento::executar() {
    saida_ = stmt_->execute();
}

// ---------------------------------------------------------------- TDatacliente

TDatacliente::TDatacliente(const QString& pastaPrograma, QObject* parent)
    : QObject(parent), Datalogon(QDate::currentDate()), config_(pastaPrograma) {}

// Cursors go first because they refer to this module. Prepared statements, readers and the
// procedure transaction go before the attachment. A failed detach falls back to abandoning it.
TDatacliente::~TDatacliente() {
    cursores_.clear();
    liberarPreparados();
    traProc_.reset();
    try {
        att_.detach();
    } catch (...) {
        att_.abandon();
    }
}

// Disconnects and reloads the settings from the same folder, so values changed on disk are used.
// The port is fixed at 3050. The ISO8859_1 character set matches the Latin-1 conversion done in
// ajustarParametros.
void TDatacliente::CarregarParametrosConexao(const QString& usuario, const QString& senha) {
    Desconectar();
    config_ = Configuracao(config_.pasta());
    params_ = fb::ConnectionParams{};
    params_.server = config_.servidor();
    params_.database = config_.caminhoBanco();
    params_.port = 3050;
    params_.user = usuario;
    params_.password = senha;
    params_.charset = QStringLiteral("ISO8859_1");
}

// Does nothing while attached, so new parameters take effect only after a disconnect;
// CarregarParametrosConexao performs one.
void TDatacliente::Conectar() {
    if (att_.isAttached()) return;
    att_.attach(params_);
}

// Only an engine error leads to the second password. An error from the second attempt reaches the
// caller.
void TDatacliente::ConectarComoAdministrador() {
    const QString usuario = QStringLiteral("SYSDBA");
    try {
        CarregarParametrosConexao(usuario, config_.servico(servicos::SenhaBanco));
        Conectar();
    } catch (const fb::Error&) {
        CarregarParametrosConexao(usuario, config_.servico(servicos::SenhaBancoAlternativa));
        Conectar();
    }
}

// Readers still held by their owners are closed (they then report terminada); expired ones are
// skipped. The stock statements are freed before their transaction.
void TDatacliente::liberarPreparados() {
    for (const auto& p : parciais_) {
        if (const auto l = p.lock()) {
            try {
                l->fechar();
            } catch (...) {
            }
        }
    }
    parciais_.clear();
    try {
        estoqueComRegistro_.reset();
        estoqueSemRegistro_.reset();
        traEstoque_.reset();
    } catch (...) {
    }
}

// If detaching fails with an engine error, the attachment is abandoned instead, so the module
// still ends up disconnected.
void TDatacliente::Desconectar() {
    liberarPreparados();
    traProc_.reset();
    try {
        att_.detach();
    } catch (const fb::Error&) {
        att_.abandon();
    }
}

// Fast path: attached and answering a ping means no work, and false is returned. Otherwise
// everything tied to the old attachment is dropped before attaching again with the stored
// parameters. If the attach throws, no marker is set and reconectado is not emitted.
bool TDatacliente::GarantirConexao() {
    if (att_.isAttached() && att_.ping()) return false;
    liberarPreparados();
    traProc_.reset();
    att_.abandon();
    att_.attach(params_);
    DefinirMarcadorSessao();
    emit reconectado();
    return true;
}

// Runs in its own read-write transaction, committed at once, so the marker is set before any other
// statement of the session.
void TDatacliente::DefinirMarcadorSessao() {
    fb::Transaction t(att_);
    fb::Statement st(t, QStringLiteral("EXECUTE PROCEDURE PROC_SETCONTEXTO(:VALOR)"));
    st.set("VALOR", QString::fromLatin1(MarcadorSessao));
    st.execute();
    t.commit();
}

// One read-only transaction per call, committed after every row is fetched. The returned rows do
// not depend on it.
std::vector<fb::Row> TDatacliente::Consultar(const QString& sql, const QVariantMap& parametros) {
    GarantirConexao();
    fb::Transaction t(att_, fb::TransactionMode::ReadOnly);
    fb::Statement st(t, sql);
    bind(st, parametros);
    auto rows = st.fetchAll();
    t.commit();
    return rows;
}

// Expired entries are pruned before the new one is added, so the list holds only readers that may
// still be live. The caller's pointer owns the reader; the module keeps only a weak one so it can
// close it on reconnect.
std::shared_ptr<LeituraParcial> TDatacliente::AbrirParcial(const QString& sql, const QVariantMap& parametros) {
    GarantirConexao();
    std::erase_if(parciais_, [](const std::weak_ptr<LeituraParcial>& p) { return p.expired(); });
    auto l = std::make_shared<LeituraParcial>(att_, sql, parametros);
    parciais_.push_back(l);
    return l;
}

// First column of the first row; null when there is no row or no column.
QVariant TDatacliente::ConsultarValor(const QString& sql, const QVariantMap& parametros) {
    const auto rows = Consultar(sql, parametros);
    return rows.empty() || rows.front().size() == 0 ? QVariant() : rows.front().at(0);
}

// Empty strings are sent as NULL. FazBackup is set only after the commit succeeds, so a failing
// statement leaves it as it was. Returns the count of affected rows.
qint64 TDatacliente::Executar(const QString& sql, const QVariantMap& parametros) {
    GarantirConexao();
    fb::Transaction t(att_);
    fb::Statement st(t, sql);
    st.setEmptyStringsAsNull(true);
    bind(st, parametros);
    st.execute();
    const qint64 n = st.affectedRows();
    t.commit();
    FazBackup = true;
    return n;
}

// The name is spliced into the SQL text. Each accepted name starts with a letter and has at most
// 63 characters.
qint64 TDatacliente::AutoIncremento(const QString& gerador) {
    // A generator name cannot be a parameter: accept only an identifier.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!ident.match(gerador).hasMatch()) throw fb::Error(QStringLiteral("Gerador inválido: %1").arg(gerador));
    GarantirConexao();
    fb::Transaction t(att_);
    // GEN_ID with step 1 moves the generator forward and returns the new value in a transaction of
    // its own.
    fb::Statement st(t, QStringLiteral("SELECT GEN_ID(%1,1) NUMERO FROM RDB$DATABASE").arg(gerador));
    const qint64 v = st.scalar().toLongLong();
    t.commit();
    return v;
}

// Products: an empty value becomes "CODMS" and the next number, so 42 gives "CODMS42".
// Laboratories: the next number plus 15000, so 7 gives 15007. Cursors in the map always draw a new
// value and ignore the value given. Any other cursor gets the given value back.
QVariant TDatacliente::ChaveNovoRegistro(const QString& cursor, const QVariant& valorInformado) {
    static const std::map<QString, QString> geradores = {
        {QStringLiteral("TBPADRAO"), QStringLiteral("GEN_PADRAO_ID")},
        {QStringLiteral("TBCOMPRADORES"), QStringLiteral("GEN_CLIENTES_ID")},
        {QStringLiteral("TBFORNECEDORES"), QStringLiteral("GEN_FORNECEDORES_ID")},
        {QStringLiteral("TBSECAO"), QStringLiteral("GEN_SECAO_ID")},
        {QStringLiteral("TBSUBSECAO"), QStringLiteral("GEN_SUBSECAO_ID")},
        {QStringLiteral("TBFUNCIONARIOS"), QStringLiteral("GEN_FUNCIONARIOS_ID")},
        {QStringLiteral("TBPRESCRITORES"), QStringLiteral("GEN_PRESCRITORES_ID")},
        {QStringLiteral("TBVALIDACAO"), QStringLiteral("GEN_VALIDACAOANVISA_ID")},
    };
    const QString up = cursor.toUpper();
    const bool vazio =
        !valorInformado.isValid() || valorInformado.isNull() || valorInformado.toString().trimmed().isEmpty();
    if (up == QLatin1String("TBPRODUTOS"))
        return vazio
                   ? QVariant(QStringLiteral("CODMS") + QString::number(AutoIncremento(QStringLiteral("GEN_PRODUTOS"))))
                   : valorInformado;
    if (up == QLatin1String("TBLABORATORIOS"))
        return vazio ? QVariant(AutoIncremento(QStringLiteral("GEN_LABORATORIOS")) + 15000) : valorInformado;
    const auto it = geradores.find(up);
    if (it == geradores.end()) return valorInformado;
    return QVariant(AutoIncremento(it->second));
}

// Created on first request and shared until a disconnect or reconnect resets it.
std::shared_ptr<fb::Transaction> TDatacliente::transacaoProcedimentos() {
    if (!traProc_) traProc_ = std::make_shared<fb::Transaction>(att_, fb::TransactionMode::ReadWrite, false);
    return traProc_;
}

// Order matters: connection, running transaction, prepared statement, then clean parameters and
// output.
void TDatacliente::IniciarTransacao(Procedimento& proc) {
    GarantirConexao();
    if (!proc.tra_->isActive()) proc.tra_->start();
    proc.preparar();
    proc.limparParametros();
}

// FazBackup is saved so a failure restores it. Only engine errors are caught; others propagate
// without a rollback. With comitar false the transaction stays open for more procedures; with
// executar false only a commit happens. Errors during the rollback are ignored.
bool TDatacliente::FinalizarTransacao(Procedimento& proc, bool comitar, bool executar, QString* erro) {
    const bool fazBackupAnterior = FazBackup;
    try {
        if (!proc.stmt_) proc.preparar();
        proc.ajustarParametros();
        if (executar) proc.executar();
        if (comitar) proc.tra_->commit();
        FazBackup = true;
        return true;
    } catch (const fb::Error& e) {
        try {
            if (proc.tra_->isActive()) proc.tra_->rollback();
        } catch (const fb::Error&) {
        }
        FazBackup = fazBackupAnterior;
        if (erro) *erro = kMensagemFalha + e.message();
        return false;
    }
}

// Balance of one lot up to a date: inventory, plus entries times their transformation factor (1
// when null), minus sales times their unit factor, minus losses and transfers. For example,
// inventory 10, 5 entries with factor 2, 3 sales and 1 loss give 10+10-3-1 = 16. Registration
// digits come from ExtraiNumero; without them no registration filter applies.
fb::Decimal TDatacliente::AnalisaEstoqueExato(const QString& codigoProduto, const QString& registroMS,
                                              const QDate& dataLimite, const QString& tipoProduto,
                                              const QString& lote) {
    const QString registro = ExtraiNumero(registroMS);
    // Two texts, so that the (REGISTROMS, LOTE) indices serve the query when a registration is given.
    const QString filtroReg = registro.isEmpty() ? QString() : QStringLiteral(" AND %1REGISTROMS = :REG");
    // Fills in the table alias, for example "Q." gives " AND Q.REGISTROMS = :REG"; empty when no
    // registration is given.
    auto f = [&](const QString& alias) { return filtroReg.isEmpty() ? QString() : filtroReg.arg(alias); };
    const QString sql =
        QStringLiteral(
            "SELECT CAST(COALESCE((SELECT SUM(Q.QUANTIDADE) FROM INVENTARIOANVISA Q WHERE Q.TIPO = :TIPO "
            "AND Q.CODIGO = :COD%1 AND TRIM(Q.LOTE) = :LOTE), 0) AS NUMERIC(18,6)) "
            "+ CAST(COALESCE((SELECT SUM(I.QUANTIDADE * COALESCE(I.QUANTMEDICAMENTOTRANSFORMACAO, 1)) "
            "FROM ITENSENTRADACONTROLADOS I JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA "
            "WHERE I.TIPO = :TIPO AND I.CODIGOPRODUTO = :COD%2 AND TRIM(I.LOTE) = :LOTE "
            "AND E.DATARECEBIMENTO <= :DATA), 0) AS NUMERIC(18,6)) "
            "- CAST(COALESCE((SELECT SUM(S.QUANTIDADE * COALESCE(S.QUANTUNIDADEINSUMO, 1)) "
            "FROM ITENSSAIDACONTROLADOS S JOIN SAIDACONTROLADOS H ON H.SEQUENCIAL = S.SEQUENCIALSAIDA "
            "WHERE S.TIPOPRODUTO = :TIPO AND S.CODIGOPRODUTO = :COD%3 AND TRIM(S.LOTE) = :LOTE "
            "AND H.DATAVENDA <= :DATA), 0) AS NUMERIC(18,6)) "
            "- CAST(COALESCE((SELECT SUM(P.QUANTIDADE) FROM ITENSPERDA P WHERE P.TIPO = :TIPO "
            "AND P.CODIGOPRODUTO = :COD%4 AND TRIM(P.LOTE) = :LOTE AND P.DATAPERDA <= :DATA), 0) AS NUMERIC(18,6)) "
            "- CAST(COALESCE((SELECT SUM(T.QUANTIDADE) FROM ITENSTRANSFERENCIAANVISA T "
            "JOIN TRANSFERENCIAANVISA C ON C.SEQUENCIAL = T.SEQUENCIALTRANSFERENCIA "
            "WHERE T.TIPO = :TIPO AND T.CODIGOPRODUTO = :COD%5 AND TRIM(T.LOTE) = :LOTE "
            "AND C.DATATRANSFERENCIA <= :DATA), 0) AS NUMERIC(18,6)) AS SALDO FROM RDB$DATABASE")
            .arg(f("Q."), f("I."), f("S."), f("P."), f("T."));
    GarantirConexao();
    // The read-only transaction is reused between calls and replaced only when missing or no
    // longer active.
    if (!traEstoque_ || !traEstoque_->isActive())
        traEstoque_ = std::make_unique<fb::Transaction>(att_, fb::TransactionMode::ReadOnly);
    // One cached statement per SQL shape. The text is built on each call but prepared only when
    // its slot is empty, so the two shapes never share a statement.
    std::unique_ptr<fb::Statement>& st = registro.isEmpty() ? estoqueSemRegistro_ : estoqueComRegistro_;
    if (!st) st = std::make_unique<fb::Statement>(*traEstoque_, sql);
    st->clearParams();
    // The lot is trimmed to match TRIM(LOTE) on the stored side.
    QVariantMap p{{"TIPO", tipoProduto}, {"COD", codigoProduto}, {"LOTE", lote.trimmed()}, {"DATA", dataLimite}};
    if (!registro.isEmpty()) p.insert("REG", registro);
    bind(*st, p);
    const QVariant v = st->scalar();
    // The result is always scaled to 6 decimals, whether the engine returns a decimal or another
    // type.
    return fb::isDecimal(v) ? v.value<fb::Decimal>().rescaled(6) : fb::toDecimal(v, 6);
}

// Same balance as AnalisaEstoqueExato, converted to double, which may lose exact decimals.
double TDatacliente::AnalisaEstoque(const QString& codigoProduto, const QString& registroMS, const QDate& dataLimite,
                                    const QString& tipoProduto, const QString& lote) {
    return AnalisaEstoqueExato(codigoProduto, registroMS, dataLimite, tipoProduto, lote).toDouble();
}

// Latest validation: status "R" gives back its start date; any other status gives the day after
// its end, so an end on 31/03 gives 01/04. Without validations, the day after the last inventory
// date.
QDate TDatacliente::DataMinima() {
    const auto v = Consultar(QStringLiteral(
        "SELECT FIRST 1 STATUSXML, INICIOPERIODO, FINALPERIODO FROM VALIDACAOANVISA ORDER BY DATA DESC, HORA DESC"));
    if (!v.empty()) {
        const fb::Row& r = v.front();
        if (r.value("STATUSXML").toString() == QLatin1String("R")) return r.value("INICIOPERIODO").toDate();
        return r.value("FINALPERIODO").toDate().addDays(1);
    }
    const QVariant inv = ConsultarValor(QStringLiteral("SELECT MAX(DATA) FROM GRAVACAOINVENTARIO"));
    // No inventory recorded: the day after the zero date (30/12/1899), so no date is refused.
    const QDate base = inv.toDate().isValid() ? inv.toDate() : QDate(1899, 12, 30);
    return base.addDays(1);
}

// Null QDate if the query returns no row.
QDate TDatacliente::DataServidor() {
    return ConsultarValor(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate();
}

// Keyed in upper case, so "tbprodutos" and "TBProdutos" share one cursor. It is created once and
// kept in the map. Unknown names throw fb::Error.
Consulta& TDatacliente::cursor(const QString& nome) {
    auto it = cursores_.find(nome.toUpper());
    if (it != cursores_.end()) return *it->second;
    const QString sql = sqlCursorCompartilhado(nome);
    if (sql.isEmpty()) throw fb::Error(QStringLiteral("Consulta desconhecida: %1").arg(nome));
    auto c = std::make_unique<Consulta>(*this, nome, sql);
    Consulta& ref = *c;
    cursores_.emplace(nome.toUpper(), std::move(c));
    return ref;
}

bool TDatacliente::temCursor(const QString& nome) const {
    return !sqlCursorCompartilhado(nome).isEmpty();
}

// Moves the WHERE out of the text into condicaoPesquisa and returns it. When the text has no
// WHERE, an earlier condition is kept, so calling twice is harmless.
QString TDatacliente::ConfiguraPesquisa(Consulta& c) {
    c.fechar();
    const ClausulasSQL cl = ClausulasSQL::separar(c.sql());
    if (!cl.where.isEmpty()) c.setCondicaoPesquisa(cl.where);
    c.setSql(substituirWhere(c.sql(), QString()));
    return c.condicaoPesquisa();
}

// An empty value removes the WHERE and lists every row. Otherwise the remembered condition, or
// sqlWhere when given, goes back in and the value is bound. For products and inventory, a value of
// 17 characters after trimming is treated as a masked registration and reduced.
void TDatacliente::SearchRegister(Consulta& c, const QString& nomeParametro, const QString& valorParametro,
                                  const QString& sqlWhere) {
    c.fechar();
    if (c.condicaoPesquisa().isEmpty()) {
        const ClausulasSQL cl = ClausulasSQL::separar(c.sql());
        if (!cl.where.isEmpty()) c.setCondicaoPesquisa(cl.where);
    }
    if (valorParametro.isEmpty()) {
        c.setSql(substituirWhere(c.sql(), QString()));
    } else {
        QString valor = valorParametro;
        // A registration typed with its mask is searched as its 13 digits.
        const bool buscaRegistro = c.nome().compare(QLatin1String("TBProdutos"), Qt::CaseInsensitive) == 0 ||
                                   c.nome().compare(QLatin1String("TBInventario"), Qt::CaseInsensitive) == 0;
        if (buscaRegistro && valor.trimmed().size() == 17) valor = ReduzRegistroMS(valor);
        c.setSql(substituirWhere(c.sql(), sqlWhere.isEmpty() ? c.condicaoPesquisa() : sqlWhere));
        c.setParametro(nomeParametro, valor);
    }
    c.abrir();
}

// Lines are joined with newlines. setSql closes the cursor, so it stays closed unless abrirQuery
// is true.
void TDatacliente::SQLWhere(Consulta& c, const QStringList& linhas, bool abrirQuery) {
    c.setSql(substituirWhere(c.sql(), linhas.join('\n')));
    if (abrirQuery) c.abrir();
}

// Same as SQLWhere, for the ORDER BY clause.
void TDatacliente::SQLOrder(Consulta& c, const QStringList& linhas, bool abrirQuery) {
    c.setSql(substituirOrderBy(c.sql(), linhas.join('\n')));
    if (abrirQuery) c.abrir();
}

}  // namespace data
