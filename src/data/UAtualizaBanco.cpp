/*
 * Brings the program's database up to VersaoAtualEsquema one numbered step at a time. When the
 * database belongs to the shared ERP, it only checks that the version is high enough. For each
 * step above the stored version, Atualizador closes the connection, takes a safety copy of the
 * file once per run, runs the step's scripts and data work, records the version and disconnects
 * again. A marker file beside the copy exists while a run is unfinished, so a run that dies keeps
 * the copy that holds the last complete version. A failed step puts the copy back over the
 * database and stops the run.
 */
#include "data/UAtualizaBanco.h"

#include "common/Texto.h"
#include "data/Configuracao.h"
#include "data/Esquema.h"
#include "data/ScriptExecutor.h"
#include "data/UDatacliente.h"
#include "data/UEstatisticas.h"
#include "data/UFinalizaInventario.h"
#include "data/UVerificaEstoque.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace data {

namespace {

// ------------------------------------------------------------------ small SQL helpers

// Runs one statement with named parameters in the given transaction.
qint64 rodar(fb::Transaction& t, const QString& sql, const QVariantMap& p = {}) {
    // Parameters the statement does not use are skipped, so one map can feed several statements:
    // in migrarCorte the map with D and D1 serves statements that use only D.
    fb::Statement st(t, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        if (st.paramIndex(it.key()) >= 0) st.set(it.key(), it.value());
    st.execute();
    return st.affectedRows();
}

QVariant valor(fb::Transaction& t, const QString& sql, const QVariantMap& p = {}) {
    fb::Statement st(t, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        if (st.paramIndex(it.key()) >= 0) st.set(it.key(), it.value());
    return st.scalar();
}

// A unit of data work: one read-write transaction, committed at the end.
void emTransacao(fb::Attachment& att, const std::function<void(fb::Transaction&)>& trabalho) {
    // If the work throws, commit is never reached, and the exception goes to the caller with the
    // transaction uncommitted.
    fb::Transaction t(att);
    trabalho(t);
    t.commit();
}

// Only trailing blanks are cut; the leading blanks of a fixed-width field stay as they are.
QString semEspacosDireita(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

void definirMarcador(fb::Transaction& t) {
    // Runs PROC_SETCONTEXTO with MarcadorSessao in the caller's transaction. Steps 41 to 44 call
    // it before their stock statements in that same transaction.
    rodar(t, QStringLiteral("EXECUTE PROCEDURE PROC_SETCONTEXTO(:VALOR)"),
             {{"VALOR", QString::fromLatin1(MarcadorSessao)}});
}

bool existeTabela(fb::Attachment& att, const QString& nome) {
    // The name is compared without regard to case, so "versao" finds VERSAO; every user table is
    // read to decide.
    fb::Transaction t(att, fb::TransactionMode::ReadOnly);
    // The user tables: relations of fields whose source is not a system field.
    fb::Statement st(t, QStringLiteral("SELECT DISTINCT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) <> 1"));
    for (const fb::Row& r : st.fetchAll())
        if (r.at(0).toString().compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ------------------------------------------------------------------ progress

class ProgressoMudo : public ProgressoAtualizacao {
public:
    // Does nothing; it is used when the caller supplies no progress window.
    void avancar() override {}
};

// ------------------------------------------------------------------ the runner

class Atualizador {
public:
    Atualizador(TDatacliente& dm, const OpcoesAtualizacao& op) : dm_(dm), op_(op) {
        // Every option left empty gets a default here, so the code below calls them without
        // checks. The default perguntar answers no, which skips the product-name separation of
        // step 3.
        if (!op_.criarProgresso)
            op_.criarProgresso = [](const QString&, const QString&, int) -> std::unique_ptr<ProgressoAtualizacao> {
                return std::make_unique<ProgressoMudo>();
            };
        if (!op_.avisar) op_.avisar = [](const QString&) {};
        if (!op_.perguntar) op_.perguntar = [](const QString&) { return false; };
        if (!op_.finalizarInventario) op_.finalizarInventario = FinalizarInventarioMigracao;
        if (!op_.arquivoBanco) op_.arquivoBanco = ArquivoBancoLocal;
        if (!op_.carregarScript) op_.carregarScript = ScriptDoPrograma;
    }

    ResultadoAtualizacao executar();

private:
    fb::Attachment& att() { return dm_.IBVordane(); }
    bool bancoProprio();
    int lerVersao();
    void executarEtapa(int n);
    bool fazerCopia();
    void restaurar(const QString& mensagem);
    void reconectar();
    void executarScripts(int n);
    void gravarVersao(int n);
    void trabalhoAntes(int n);
    void trabalhoDepois(int n);

    // data work
    void reduzirCnpjFornecedores();
    void separarNomesProdutos();
    void migrarCorte();
    void preencherSequenciais(fb::Transaction& t);
    void recalcularEstoqueAnvisa(fb::Transaction& t);
    void recalcularEstoqueInsumo(fb::Transaction& t);
    void preencherRegistros();
    void ignorandoErros(const std::function<void()>& trabalho);

    TDatacliente& dm_;
    OpcoesAtualizacao op_;
    QString arquivo_;         // database file on this machine
    QString copia_;           // safety copy protecting this run
    QString marca_;           // marker of an unfinished run, beside the copy
    QString erro_;            // message for the caller
    // copied_ is also set when the copy of an unfinished run is reused. copiaNova_ is set only
    // when a new copy was written, and only it is reported as copiaFeita.
    bool copied_ = false;     // a safety copy protects this run
    bool copiaNova_ = false;  // made in this run
    bool failed_ = false;
    // Set only when step 20 ran to the end in this run; step 22 finalizes the inventory only then.
    bool step20Done_ = false;
    int executadas_ = 0;
};

bool Atualizador::bancoProprio() {
    // An empty optional means PADRAO.MODULO could not be read at all, which differs from an empty
    // module text.
    std::optional<QString> modulo;
    try {
        fb::Transaction t(att(), fb::TransactionMode::ReadOnly);
        fb::Statement st(t, QStringLiteral("SELECT MODULO FROM PADRAO"));
        modulo = st.scalar().toString();
        t.commit();
    } catch (const fb::Error&) {
        modulo.reset();
    }
    // A readable module decides alone: only ModuloDrovantis marks the shared database.
    if (modulo) return *modulo != QLatin1String(ModuloDrovantis);

    // No PADRAO.MODULO yet (below version 20): the program's own database when it carries the
    // program's version table, or when the ERP's version table holds no version number.
    if (existeTabela(att(), QStringLiteral("VERSAO"))) return true;
    if (!existeTabela(att(), QStringLiteral("VERSOES"))) return true;
    try {
        fb::Transaction t(att(), fb::TransactionMode::ReadOnly);
        const QVariant v = valor(t, QStringLiteral("SELECT MAX(BANCODEDADOS) FROM VERSOES"));
        t.commit();
        // A VERSOES with no version number, or one that cannot be read, still counts as the
        // program's own.
        if (!v.isValid() || v.isNull()) return true;
    } catch (const fb::Error&) {
        return true;
    }
    return false;
}

ResultadoAtualizacao Atualizador::executar() {
    ResultadoAtualizacao r;
    if (!bancoProprio()) {
        r.compartilhado = true;
        // A shared database is never upgraded here, only read. The caller is told to close when
        // the database is unreadable or below VersaoMinimaDrovantis.
        int versao = 0;
        try {
            fb::Transaction t(att(), fb::TransactionMode::ReadOnly);
            versao = valor(t, QStringLiteral("SELECT BANCODEDADOS FROM VERSOES")).toInt();
            t.commit();
        } catch (const fb::Error& e) {
            r.erro = e.message();
            dm_.Desconectar();
            r.encerrar = true;
            return r;
        }
        r.versao = versao;
        if (versao < VersaoMinimaDrovantis) {
            r.aviso = QString::fromUtf8(mensagens::DrovantisDefasado);
            dm_.Desconectar();
            r.encerrar = true;
        }
        return r;
    }

    arquivo_ = op_.arquivoBanco(dm_.parametrosConexao());
    // An empty arquivo_ (remote server, relative path or alias) leaves no marker; fazerCopia then
    // fails the first step that needs a copy.
    if (!arquivo_.isEmpty())
        marca_ = arquivoNaPasta(QFileInfo(arquivo_).absolutePath(), QString::fromLatin1(NomeMarcaAtualizacao));
    // A database without VERSAO gets step 1 before the loop, and the loop skips 1; the ultimaEtapa
    // limit applies to it too.
    if (op_.ultimaEtapa >= 1 && !existeTabela(att(), QStringLiteral("VERSAO"))) executarEtapa(1);
    for (int n : EtapasAtualizacao()) {
        if (n == 1) continue;
        // The run stops at the first failure. A failure of step 20 does not set failed_, so the
        // run goes past it.
        if (n > op_.ultimaEtapa || failed_) break;
        reconectar();
        // The stored version is read again before each step: a database at 48 runs only 49 and 50,
        // and one already current runs none and needs no copy.
        if (lerVersao() < n) executarEtapa(n);
    }
    reconectar();
    // Steps rebuild and move rows: the optimizer gets fresh index selectivity.
    if (executadas_ > 0 && !failed_) {
        try {
            // Errors while updating statistics are ignored, because every step has already
            // succeeded.
            AtualizarEstatisticasIndices(att());
        } catch (const fb::Error&) {
        }
    }
    // The run finished: the next one may replace the safety copy.
    if (!failed_ && !marca_.isEmpty()) QFile::remove(marca_);
    r.falhou = failed_;
    r.erro = erro_;
    r.copiaFeita = copiaNova_;
    r.etapasExecutadas = executadas_;
    try {
        // Read after reconnecting; -1 tells the caller that the version could not be read.
        r.versao = lerVersao();
    } catch (const fb::Error&) {
        r.versao = -1;
    }
    return r;
}

int Atualizador::lerVersao() {
    fb::Transaction t(att(), fb::TransactionMode::ReadOnly);
    const QVariant v = valor(t, QStringLiteral("SELECT MAX(NUMERO) FROM VERSAO"));
    t.commit();
    // An empty VERSAO gives a null maximum, which is read as version 0.
    return v.isNull() ? 0 : v.toInt();
}

void Atualizador::reconectar() {
    if (!dm_.Conectado()) dm_.Conectar();
}

bool Atualizador::fazerCopia() {
    // Without a local file no copy can be made, so the step is refused before anything changes.
    if (arquivo_.isEmpty()) {
        failed_ = true;
        const QString caminho = dm_.parametrosConexao().database;
        erro_ = QStringLiteral(
                    "O banco de dados precisa ser atualizado, mas o arquivo \"%1\" não está acessível "
                    "como arquivo neste computador e a cópia de segurança não pode ser feita. "
                    "Nenhuma etapa da atualização foi executada: execute o sistema no computador "
                    "onde está o banco de dados!!!")
                    .arg(caminho);
        return false;
    }
    op_.avisar(QString::fromUtf8(mensagens::AvisoAtualizacao));
    const QString pasta = QFileInfo(arquivo_).absolutePath();
    const QString nome = QString::fromLatin1(NomeCopiaSeguranca);
    const QString existente = arquivoNaPasta(pasta, nome);
    if (QFileInfo::exists(marca_) && QFileInfo(existente).isFile()) {
        // An earlier run did not finish: its copy holds the last completed version, and the
        // database may be half-upgraded. Keep that copy.
        copia_ = existente;
        copied_ = true;
        return true;
    }
    copia_ = QDir(pasta).filePath(nome);
    const QString nova = copia_ + QStringLiteral(".nova");
    try {
        // A ".nova" left by an interrupted copy is removed before copying.
        QFile::remove(nova);
        CopiarArquivo(arquivo_, nova);
        // The earlier copy is replaced only once the new one is whole.
        SubstituirArquivo(nova, copia_);
        // The marker holds the database path and the time, and it is written only after the copy
        // is in place; while it exists, the next run keeps that copy.
        QFile marca(marca_);
        if (!marca.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            marca.write(
                QStringLiteral("%1\n%2\n").arg(arquivo_, QDateTime::currentDateTime().toString(Qt::ISODate)).toUtf8()) <
                0 ||
            !marca.flush())
            throw ErroArquivo(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(marca_, marca.errorString()));
        marca.close();
        GravarEmDisco(marca_);
    } catch (const ErroArquivo& e) {
        // On a file error the partial ".nova" is removed, and failed_ stops the run before any
        // step.
        QFile::remove(nova);
        failed_ = true;
        erro_ = QStringLiteral(
                    "Não foi possível fazer a cópia de segurança do banco de dados em \"%1\" (%2). "
                    "Nenhuma etapa da atualização foi executada!!!")
                    .arg(copia_, e.mensagem());
        return false;
    }
    // Older copies under another spelling of the name.
    for (const QString& e : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
        if (e != nome && e.compare(nome, Qt::CaseInsensitive) == 0) QFile::remove(QDir(pasta).filePath(e));
    copied_ = true;
    copiaNova_ = true;
    return true;
}

void Atualizador::restaurar(const QString& mensagem) {
    // The connection is closed first so this program does not hold the file while it is swapped.
    dm_.Desconectar();
    failed_ = true;
    erro_ = mensagem;
    // The half-upgraded file goes aside before the copy moves in: one complete database is
    // always at the path or under the copy's name.
    const QString falho = arquivo_ + QStringLiteral(".falha");
    try {
        TrocarArquivo(copia_, arquivo_, falho);
    } catch (const ErroArquivo& e) {
        erro_ += QStringLiteral(
                     "\n\nA cópia de segurança \"%1\" não pôde ser restaurada sobre \"%2\" (%3): restaure-a "
                     "antes de voltar a usar o sistema!!!")
                     .arg(copia_, arquivo_, e.mensagem());
        // When the swap fails, the marker is left in place, so the next run treats this one as
        // unfinished.
        return;
    }
    QFile::remove(falho);
    QFile::remove(marca_);
}

void Atualizador::executarEtapa(int n) {
    // The step starts disconnected so the safety copy is taken of a closed file; the copy is made
    // at most once per run.
    dm_.Desconectar();
    if (!copied_ && !fazerCopia()) {
        reconectar();
        return;
    }
    reconectar();
    try {
        trabalhoAntes(n);
        executarScripts(n);
    } catch (const fb::Error& e) {
        if (n == 20) {
            // Step 20 fails quietly: nothing restored, the run goes on.
            dm_.Desconectar();
            return;
        }
        restaurar(e.message());
        return;
    }
    try {
        reconectar();
        // The version is recorded before the after-work. A failure in either still restores the
        // copy, and the recorded version reverts with it.
        gravarVersao(n);
        trabalhoDepois(n);
    } catch (const fb::Error& e) {
        restaurar(e.message());
        return;
    }
    if (n == 20) step20Done_ = true;
    ++executadas_;
    // Each step ends disconnected; the loop reconnects before it reads the version for the next
    // step.
    dm_.Desconectar();
}

void Atualizador::executarScripts(int n) {
    // These steps are done only in code (trabalhoAntes and trabalhoDepois) and have no script
    // files.
    static const std::vector<int> semScript = {11, 15, 17, 23, 41, 42};
    if (std::find(semScript.begin(), semScript.end(), n) != semScript.end()) return;
    ScriptExecutor ex(att());
    auto carregar = op_.carregarScript;
    // An INPUT inside a step script goes through the same loader, and a missing file becomes an
    // fb::Error.
    ex.setLoader([carregar](const QString& caminho) {
        const auto texto = carregar(caminho);
        if (!texto) throw fb::Error(QStringLiteral("Script não encontrado: %1").arg(caminho));
        return *texto;
    });
    // The batches are steps/NN_1.sql, steps/NN_2.sql and so on until one is missing; step 9 starts
    // with steps/09_1.sql. Each batch runs as one ScriptExecutor::run with its own transaction.
    const QString prefixo = QStringLiteral("steps/%1_").arg(n, 2, 10, QLatin1Char('0'));
    int lote = 1;
    for (;; ++lote) {
        const QString caminho = prefixo + QString::number(lote) + QStringLiteral(".sql");
        const auto texto = op_.carregarScript(caminho);
        if (!texto) break;
        ex.run(*texto, caminho);
    }
    // If lote is still 1, not even the first batch exists, which fails the step.
    if (lote == 1) throw fb::Error(QStringLiteral("Script da etapa %1 não encontrado (%2).").arg(n).arg(prefixo + "1.sql"));
}

void Atualizador::gravarVersao(int n) {
    emTransacao(att(), [n](fb::Transaction& t) {
        // Every row of VERSAO is set to n; an empty table gets its first row.
        if (rodar(t, QStringLiteral("UPDATE VERSAO SET NUMERO = :N"), {{"N", n}}) == 0)
            rodar(t, QStringLiteral("INSERT INTO VERSAO (NUMERO) VALUES (:N)"), {{"N", n}});
    });
}

void Atualizador::trabalhoAntes(int n) {
    switch (n) {
    case 3:
        reduzirCnpjFornecedores();
        break;
    case 11:
        // Step 11 fills the sequences itself when the database has not gone past step 10.
        if (lerVersao() <= 10)
            emTransacao(att(), [this](fb::Transaction& t) {
                // The sequences and version 11 are written in one transaction, and executarEtapa
                // then records 11 again.
                preencherSequenciais(t);
                rodar(t, QStringLiteral("UPDATE VERSAO SET NUMERO = 11"));
            });
        break;
    case 44:
        preencherRegistros();
        break;
    default:
        break;
    }
}

void Atualizador::trabalhoDepois(int n) {
    switch (n) {
    case 3:
        separarNomesProdutos();
        break;
    case 9:
        migrarCorte();
        break;
    case 10:
        emTransacao(att(), [this](fb::Transaction& t) {
            // Rows of type M get those four columns cleared, and the validation sequences are
            // filled in the same transaction.
            rodar(t, QStringLiteral("UPDATE ITENSSAIDACONTROLADOS SET CNPJFORNECEDOR = NULL, "
                                       "UNIDADEFARMACOTECNICA = NULL, QUANTUNIDADEINSUMO = NULL, "
                                       "UNIDADEINSUMO = NULL WHERE TIPOPRODUTO = 'M'"));
            preencherSequenciais(t);
        });
        break;
    case 12:
        emTransacao(att(), [](fb::Transaction& t) {
            rodar(t, QStringLiteral("UPDATE PRINCIPIOSATIVOS P SET P.LISTA = "
                                       "(SELECT I.LISTA FROM INSUMOS I WHERE I.DCB = P.DCB) WHERE P.LISTA IS NULL"));
        });
        break;
    case 15:
        emTransacao(att(), [](fb::Transaction& t) {
            // Each product gets REGISTROMS from its first inventory row in TIPO, CODIGO, LOTE
            // order; products without inventory rows keep theirs.
            rodar(t, QStringLiteral(
                            "UPDATE PRODUTOS P SET P.REGMS = (SELECT FIRST 1 I.REGISTROMS FROM INVENTARIOANVISA I "
                            "WHERE I.CODIGO = P.CODIGO ORDER BY I.TIPO, I.CODIGO, I.LOTE) "
                            "WHERE EXISTS (SELECT 1 FROM INVENTARIOANVISA I WHERE I.CODIGO = P.CODIGO)"));
        });
        break;
    case 17:
        emTransacao(att(), [](fb::Transaction& t) {
            // A code of zeros followed by a shorter DCB is that DCB padded.
            const QString casa = QStringLiteral(
                "FROM INSUMOS I WHERE CHAR_LENGTH(I.DCB) < CHAR_LENGTH(E.CODIGOPRODUTO) "
                "AND LPAD(I.DCB, CHAR_LENGTH(E.CODIGOPRODUTO), '0') = E.CODIGOPRODUTO");
            // Example: DCB "123" and code "00123". Since 3 < 5 and LPAD gives "00123", the entry's
            // code becomes "123"; with several matches the smallest DCB wins.
            rodar(t, QStringLiteral("UPDATE ENTRADACONTROLADOS E SET E.CODIGOPRODUTO = "
                                       "(SELECT FIRST 1 I.DCB %1 ORDER BY I.DCB) "
                                       "WHERE E.TIPO = 'I' AND E.CODIGOPRODUTO STARTING WITH '0' "
                                       "AND EXISTS (SELECT 1 %1)")
                            .arg(casa));
        });
        break;
    case 19:
        emTransacao(att(), [](fb::Transaction& t) {
            // Unlike step 12, this overwrites LISTA wherever a matching insumo exists, not only
            // where it is null.
            rodar(t, QStringLiteral("UPDATE PRINCIPIOSATIVOS P SET P.LISTA = "
                                       "(SELECT I.LISTA FROM INSUMOS I WHERE I.DCB = P.DCB) "
                                       "WHERE EXISTS (SELECT 1 FROM INSUMOS I WHERE I.DCB = P.DCB)"));
        });
        break;
    case 22:
        if (step20Done_) {
            ignorandoErros([this] {
                // The progress object lives until the lambda ends, so it stays shown for the whole
                // finalization.
                auto espera = op_.criarProgresso(QString::fromUtf8(mensagens::AguardeFinalizacao),
                                                 QString::fromUtf8(mensagens::AguardeFinalizacao), 0);
                op_.finalizarInventario(dm_);
            });
        }
        // Errors here are ignored: the step still counts as done and the run goes on.
        ignorandoErros([this] {
            emTransacao(att(), [](fb::Transaction& t) {
                rodar(t, QStringLiteral("UPDATE PRINCIPIOSATIVOS A SET A.CODIGOPRODUTO = "
                                           "(SELECT FIRST 1 P.CODIGO FROM PRODUTOS P WHERE P.REGMS = A.CODIGOPRODUTO "
                                           "ORDER BY P.CODIGO) "
                                           "WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.REGMS = A.CODIGOPRODUTO)"));
            });
        });
        break;
    case 23:
        ignorandoErros([this] {
            emTransacao(att(), [](fb::Transaction& t) {
                rodar(t, QStringLiteral(
                                "UPDATE INVENTARIOANVISA SET CLASSETERAPEUTICA = 'C' WHERE CLASSETERAPEUTICA = 'M'"));
                rodar(t, QStringLiteral("UPDATE ITENSENTRADACONTROLADOS SET CLASSETERAPEUTICA = 'C' "
                                           "WHERE CLASSETERAPEUTICA = 'M'"));
            });
        });
        break;
    case 26:
        emTransacao(att(), [](fb::Transaction& t) {
            rodar(t, QStringLiteral(
                            "UPDATE SAIDACONTROLADOS SET CONSELHOPROFISSIONAL = 'COREN' WHERE CONSELHOPROFISSIONAL = 'CORE'"));
        });
        break;
    case 41:
        emTransacao(att(), [this](fb::Transaction& t) {
            definirMarcador(t);
            recalcularEstoqueAnvisa(t);
        });
        break;
    case 42:
        emTransacao(att(), [this](fb::Transaction& t) {
            definirMarcador(t);
            recalcularEstoqueInsumo(t);
        });
        break;
    case 43:
        emTransacao(att(), [this](fb::Transaction& t) {
            definirMarcador(t);
            recalcularEstoqueAnvisa(t);
            recalcularEstoqueInsumo(t);
        });
        break;
    case 50:
        // The electronic book reads its rows product by product: a database still on the engine's
        // small default cache gets the program's (a tuning: the upgrade goes on without it).
        ignorandoErros([this] { AmpliarCacheBanco(att().params()); });
        break;
    default:
        break;
    }
}

void Atualizador::ignorandoErros(const std::function<void()>& trabalho) {
    try {
        trabalho();
    } catch (const fb::Error&) {
        // A swallowed error may have left the connection closed. It is reopened so later steps can
        // run, and a failed reopen is ignored too.
        if (!dm_.Conectado()) {
            try {
                dm_.Conectar();
            } catch (const fb::Error&) {
            }
        }
    }
}

void Atualizador::reduzirCnpjFornecedores() {
    emTransacao(att(), [](fb::Transaction& t) {
        fb::Statement sel(t, QStringLiteral("SELECT CODIGO, CGC FROM FORNECEDORES WHERE CGC IS NOT NULL"));
        std::vector<std::pair<QVariant, QString>> linhas;
        // Rows are collected first and updated afterwards; only rows whose CGC is changed by
        // ExtraiNumero are written.
        for (const fb::Row& r : sel.fetchAll()) {
            const QString cgc = r.at(1).toString();
            const QString digitos = ExtraiNumero(cgc);
            if (digitos != cgc) linhas.emplace_back(r.at(0), digitos);
        }
        fb::Statement upd(t, QStringLiteral("UPDATE FORNECEDORES SET CGC = :CGC WHERE CODIGO = :CODIGO"));
        for (const auto& [codigo, digitos] : linhas) {
            upd.set("CGC", digitos);
            upd.set("CODIGO", codigo);
            upd.execute();
        }
    });
}

void Atualizador::separarNomesProdutos() {
    // Without a yes the product names stay joined; with the default perguntar this work never
    // runs.
    if (!op_.perguntar(QString::fromUtf8(mensagens::PerguntaSepararNomes))) return;
    const QString caminho = arquivoNaPasta(dm_.configuracao().pasta(), QStringLiteral("TABELA.TXT"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        op_.avisar(
            QStringLiteral("O arquivo TABELA.TXT não foi encontrado na pasta do sistema: os nomes e as "
                           "apresentações dos medicamentos não foram separados!!!"));
        return;
    }
    auto progresso = op_.criarProgresso(QString::fromUtf8(mensagens::TituloProgresso),
                                        QString::fromUtf8(mensagens::TextoProgresso), PassosSeparacaoNomes);
    emTransacao(att(), [&](fb::Transaction& t) {
        fb::Statement upd(
            t, QStringLiteral("UPDATE PRODUTOS SET PRODUTO = :PRODUTO, APRESENTACAO = :APRESENTACAO WHERE CODIGO = :CODIGO"));
        while (!arquivo.atEnd()) {
            // Lines are read as bytes and decoded as Latin-1 once CR and LF are cut, so Windows
            // and Unix line ends give the same fields.
            QByteArray bruta = arquivo.readLine();
            while (bruta.endsWith('\n') || bruta.endsWith('\r')) bruta.chop(1);
            const QString linha = QString::fromLatin1(bruta);
            // Fixed width: code 1-9, name 47-91, presentation 92-136.
            const QString codigo = linha.left(9).trimmed();
            // A line shorter than 47 characters gives an empty name, and one shorter than 92
            // characters gives an empty presentation.
            const QString nome = linha.mid(46, 45);
            const QString apresentacao = linha.mid(91, 45);
            if (!codigo.isEmpty()) {
                upd.set("PRODUTO", semEspacosDireita(nome));
                upd.set("APRESENTACAO", semEspacosDireita(apresentacao));
                upd.set("CODIGO", codigo);
                upd.execute();
            }
            // Progress advances for every line, including lines with a blank code.
            progresso->avancar();
        }
    });
}

void Atualizador::migrarCorte() {
    emTransacao(att(), [](fb::Transaction& t) {
        const QDate inventario = valor(t, QStringLiteral("SELECT FIRST 1 DATA FROM GRAVACAOINVENTARIO")).toDate();
        const QDate ultimoArquivo =
            valor(t, QStringLiteral("SELECT FIRST 1 DATAULTIMOARQUIVOANVISA FROM PADRAO")).toDate();
        // The cut day depends on the dates found. With both dates it is the FINALPERIODO of the
        // earliest validation left after the accepted ones are deleted, or the last file date when
        // none is left. With only the inventory date it is that date. Otherwise nothing is
        // changed.
        QDate corte;
        if (inventario.isValid() && ultimoArquivo.isValid()) {
            rodar(t, QStringLiteral("DELETE FROM VALIDACAOANVISA WHERE ACEITO IS NOT NULL"));
            fb::Statement st(t, QStringLiteral("SELECT FIRST 1 FINALPERIODO FROM VALIDACAOANVISA ORDER BY DATA, HORA"));
            const auto linhas = st.fetchAll();
            corte = linhas.empty() ? ultimoArquivo : linhas.front().at(0).toDate();
        } else if (inventario.isValid()) {
            corte = inventario;
        }
        if (!corte.isValid()) return;
        // D is the cut day and D1 the day after; movements after the cut whose dates fall on or
        // before it are moved to D1.
        const QVariantMap d{{"D", corte}, {"D1", corte.addDays(1)}};
        const auto sql = [&](const char* s) { rodar(t, QString::fromLatin1(s), d); };
        // Movements up to the cut are flagged 'Y' for the old format, and later ones 'N'.
        sql("UPDATE ENTRADACONTROLADOS SET ENVIOFORMATOANTIGO = "
            "CASE WHEN DATAOCORRENCIA <= :D THEN 'Y' ELSE 'N' END");
        sql("UPDATE ITENSSAIDACONTROLADOS I SET I.ENVIOFORMATOANTIGO = "
            "CASE WHEN (SELECT S.DATAOCORRENCIA FROM SAIDACONTROLADOS S WHERE S.SEQUENCIAL = I.SEQUENCIALSAIDA) <= :D "
            "THEN 'Y' ELSE 'N' END");
        sql("UPDATE ITENSPERDA SET ENVIOFORMATOANTIGO = CASE WHEN DATAOCORRENCIA <= :D THEN 'Y' ELSE 'N' END");
        sql("UPDATE TRANSFERENCIAANVISA SET ENVIOFORMATOANTIGO = "
            "CASE WHEN DATAOCORRENCIA <= :D THEN 'Y' ELSE 'N' END");
        sql("UPDATE ENTRADACONTROLADOS SET DATANOTA = :D1, DATARECEBIMENTO = :D1 "
            "WHERE DATAOCORRENCIA > :D AND (DATANOTA <= :D OR DATARECEBIMENTO <= :D)");
        sql("UPDATE SAIDACONTROLADOS SET DATAVENDA = DATAOCORRENCIA");
        sql("UPDATE SAIDACONTROLADOS SET DATAVENDA = :D1 WHERE DATAOCORRENCIA > :D AND DATAVENDA <= :D");
        // A sale more than 30 days after its prescription gets the prescription date set to 30
        // days before the sale.
        sql("UPDATE SAIDACONTROLADOS SET DATAPRESCRICAO = DATEADD(-30 DAY TO DATAVENDA) "
            "WHERE DATAVENDA > DATEADD(30 DAY TO DATAPRESCRICAO)");
        sql("UPDATE ITENSPERDA SET DATAPERDA = :D1 WHERE DATAOCORRENCIA > :D AND DATAPERDA <= :D");
        sql("UPDATE TRANSFERENCIAANVISA SET DATATRANSFERENCIA = :D1 "
            "WHERE DATAOCORRENCIA > :D AND DATATRANSFERENCIA <= :D");
    });
}

void Atualizador::preencherSequenciais(fb::Transaction& t) {
    // Every VALIDACAOANVISA row gets the current highest sequence of each movement table, or 0
    // when that table is empty.
    rodar(t, QStringLiteral(
                    "UPDATE VALIDACAOANVISA SET "
                    "SEQUENCIALENTRADA = COALESCE((SELECT MAX(SEQUENCIAL) FROM ENTRADACONTROLADOS), 0), "
                    "SEQUENCIALSAIDA = COALESCE((SELECT MAX(SEQUENCIAL) FROM SAIDACONTROLADOS), 0), "
                    "SEQUENCIALPERDA = COALESCE((SELECT MAX(SEQUENCIAL) FROM ITENSPERDA), 0), "
                    "SEQUENCIALTRANSFERENCIA = COALESCE((SELECT MAX(SEQUENCIAL) FROM TRANSFERENCIAANVISA), 0)"));
}

// The stock recomputation shares the definition of verificar-estoque. Before step 44 the medicine
// stock rows are keyed by code and batch only.
void Atualizador::recalcularEstoqueAnvisa(fb::Transaction& t) {
    AcertarEstoque(t, QStringLiteral("ESTOQUEANVISA"), ChaveEstoque::CodigoLote);
}

void Atualizador::recalcularEstoqueInsumo(fb::Transaction& t) {
    AcertarEstoque(t, QStringLiteral("ESTOQUEINSUMO"), ChaveEstoque::CodigoLote);
}

void Atualizador::preencherRegistros() {
    emTransacao(att(), [](fb::Transaction& t) {
        // The fill and the delete run only when some stock row has no registration.
        const int semRegistro =
            valor(t, QStringLiteral("SELECT COUNT(*) AS QTD FROM ESTOQUEANVISA WHERE COALESCE(REGISTROMS, '') = ''"))
                .toInt();
        if (semRegistro > 0) {
            definirMarcador(t);
            // The smallest non-empty registration among the product, inventory and entry rows of
            // the same code is taken; rows still without one are deleted next.
            rodar(t, QStringLiteral(
                            "UPDATE ESTOQUEANVISA E SET E.REGISTROMS = (SELECT MIN(R.REGISTRO) FROM ("
                            "SELECT P.REGMS AS REGISTRO FROM PRODUTOS P WHERE P.CODIGO = E.CODIGOPRODUTO "
                            "UNION ALL SELECT I.REGISTROMS FROM INVENTARIOANVISA I WHERE I.CODIGO = E.CODIGOPRODUTO "
                            "UNION ALL SELECT N.REGISTROMS FROM ITENSENTRADACONTROLADOS N "
                            "WHERE N.CODIGOPRODUTO = E.CODIGOPRODUTO) R WHERE COALESCE(R.REGISTRO, '') <> '') "
                            "WHERE COALESCE(E.REGISTROMS, '') = ''"));
            rodar(t, QStringLiteral("DELETE FROM ESTOQUEANVISA WHERE COALESCE(REGISTROMS, '') = ''"));
        }
        rodar(t, QStringLiteral("UPDATE INVENTARIOANVISA SET REGISTROMS = "
                                   "CASE WHEN CHAR_LENGTH(CODIGO) >= 5 THEN CODIGO ELSE LPAD(CODIGO, 5, '0') END "
                                   "WHERE TIPO = 'I' AND COALESCE(REGISTROMS, '') = ''"));
    });
}

}  // namespace

const std::vector<int>& EtapasAtualizacao() {
    // Built once, from 1 to VersaoAtualEsquema without 7, so a database at version 6 goes straight
    // to step 8.
    static const std::vector<int> etapas = [] {
        std::vector<int> v;
        for (int n = 1; n <= VersaoAtualEsquema; ++n)
            if (n != 7) v.push_back(n);
        return v;
    }();
    return etapas;
}

QString ArquivoBancoLocal(const fb::ConnectionParams& params) {
    // Empty unless the server is local, the path is absolute and the file exists; an empty result
    // makes the upgrade refuse any step that needs a copy.
    if (!ServidorLocal(params.server)) return QString();
    // A relative path (or a server alias) is not a file of this machine's current folder.
    if (params.database.isEmpty() || QDir::isRelativePath(params.database)) return QString();
    const QFileInfo info(params.database);
    if (!info.isFile()) return QString();
    return info.absoluteFilePath();
}

std::optional<QString> ScriptDoPrograma(const QString& caminho) {
    QFile f(QStringLiteral(":/sql/") + caminho);
    // A missing resource gives nullopt, which executarScripts reads as the end of a step's
    // batches.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

void FinalizarInventarioMigracao(TDatacliente& dm) {
    FinalizarInventario(dm);
}

bool CriarBancoSeAusente(const Configuracao& cfg, const QString& senha) {
    // Returns true only when VerificarArquivoBanco reports a new installation and the database has
    // been created.
    if (!VerificarArquivoBanco(cfg).novaInstalacao) return false;
    CriarBancoConfigurado(cfg, senha);
    return true;
}

void CriarBancoConfigurado(const Configuracao& cfg, const QString& senha) {
    // Only a local database (no server configured) is created here, with the password the caller
    // gives.
    if (!cfg.servidor().isEmpty())
        throw fb::Error(QStringLiteral("O banco de dados de um servidor não é criado por este programa."));
    fb::ConnectionParams p;
    p.database = cfg.caminhoBanco();
    p.password = senha;
    CriarBancoDados(p);
}

ResultadoAtualizacao AtualizarBanco(TDatacliente& dm, const OpcoesAtualizacao& opcoes) {
    // The connection is opened first, because deciding whose database this is reads through it.
    if (!dm.Conectado()) dm.Conectar();
    Atualizador a(dm, opcoes);
    return a.executar();
}

}  // namespace data
