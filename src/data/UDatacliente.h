#pragma once
// The data module: the one object through which the program reaches its database.

#include "data/Configuracao.h"
#include "data/fb/Firebird.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace data {

class TDatacliente;

// Fixed session marker that the stock triggers require (at most 30 characters).
inline constexpr auto MarcadorSessao = "FARMAVIGIL";

// A list query ("cursor"): SQL text whose WHERE and ORDER BY can be replaced, named
// parameters, and the rows of the last opening.
class Consulta {
public:
    Consulta(TDatacliente& dm, QString nome, QString sql);

    const QString& nome() const { return nome_; }
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);
    // The remembered search condition (moved out of the query by ConfiguraPesquisa).
    const QString& condicaoPesquisa() const { return condicao_; }
    void setCondicaoPesquisa(const QString& c) { condicao_ = c; }

    void setParametro(const QString& nome, const QVariant& valor) { parametros_[nome.toUpper()] = valor; }
    QVariant parametro(const QString& nome) const { return parametros_.value(nome.toUpper()); }
    void limparParametros() { parametros_.clear(); }

    void abrir();  // runs the query in a read-only transaction and keeps every row
    void fechar();
    void atualizar() { abrir(); }
    bool aberta() const { return aberta_; }
    int registros() const { return static_cast<int>(linhas_.size()); }
    bool vazia() const { return linhas_.empty(); }
    const std::vector<fb::Row>& linhas() const { return linhas_; }
    const fb::Row& linha(int i) const { return linhas_.at(static_cast<size_t>(i)); }
    QStringList colunas() const;
    // Value of the first row (convenience for single-row cursors such as TBPadrao).
    QVariant valor(const QString& coluna) const;

private:
    TDatacliente& dm_;
    QString nome_;
    QString sql_;
    QString condicao_;
    QVariantMap parametros_;
    std::vector<fb::Row> linhas_;
    QStringList colunas_;
    bool aberta_ = false;
};

// A query read a page at a time, for lists that show their first rows at once: its read-only
// transaction and cursor stay open until the last row is read, the reader is dropped, or the data
// module disconnects (then it reads no more).
class LeituraParcial {
public:
    LeituraParcial(fb::Attachment& att, const QString& sql, const QVariantMap& parametros);
    ~LeituraParcial();
    LeituraParcial(const LeituraParcial&) = delete;
    LeituraParcial& operator=(const LeituraParcial&) = delete;

    const std::vector<fb::FieldInfo>& colunas() const { return colunas_; }
    int coluna(const QString& nome) const;  // -1 when absent
    // Appends up to n rows; false once the last row has been read.
    bool ler(int n, std::vector<fb::Row>& saida);
    bool terminada() const { return !cursor_; }
    void fechar();

private:
    std::unique_ptr<fb::Transaction> tra_;
    std::unique_ptr<fb::Statement> st_;
    std::unique_ptr<fb::Cursor> cursor_;
    std::vector<fb::FieldInfo> colunas_;
};

// The rows of a reader as grid rows holding these columns (by name) in this order.
std::function<bool(QList<QVariantList>& saida, int n)> FonteGrade(std::shared_ptr<LeituraParcial> leitura,
                                                                  const QStringList& colunas);

// A stored procedure run through IniciarTransacao / FinalizarTransacao.
class Procedimento {
public:
    // Procedures share the data module's procedure transaction unless one is given.
    Procedimento(TDatacliente& dm, QString nome, std::shared_ptr<fb::Transaction> transacao = {});

    const QString& nome() const { return nome_; }
    void setParametro(const QString& nome, const QVariant& valor);
    QVariant parametro(const QString& nome) const;
    QStringList nomesParametros() const;
    // Output values of the last execution.
    QVariant saida(const QString& nome) const { return saida_.value(nome); }

    bool preparado() const { return stmt_ != nullptr; }
    fb::Transaction& transacao() { return *tra_; }
    std::shared_ptr<fb::Transaction> transacaoCompartilhada() const { return tra_; }

private:
    friend class TDatacliente;
    void preparar();
    void limparParametros();
    void ajustarParametros();  // text cut to its declared size, null integers set to 0
    void executar();

    TDatacliente& dm_;
    QString nome_;
    std::shared_ptr<fb::Transaction> tra_;
    std::unique_ptr<fb::Statement> stmt_;
    QStringList nomes_;
    fb::Row saida_;
};

class TDatacliente : public QObject {
    Q_OBJECT
public:
    explicit TDatacliente(const QString& pastaPrograma, QObject* parent = nullptr);
    ~TDatacliente() override;

    Configuracao& configuracao() { return config_; }

    // Connection ------------------------------------------------------------
    // Reads Servidor and Caminho and closes the connection; does not open it.
    void CarregarParametrosConexao(const QString& usuario, const QString& senha);
    void Conectar();  // opens IBVordane (raises the engine's error)
    // Start-up's two attempts: SYSDBA with the first administrator password of the settings,
    // then with the second one; raises the last error when both fail.
    void ConectarComoAdministrador();
    void Desconectar();
    bool Conectado() const { return att_.isAttached(); }
    // Re-establishes a lost connection and sets the session marker again.
    // Returns true when it had to reconnect.
    bool GarantirConexao();
    fb::Attachment& IBVordane() { return att_; }
    const fb::ConnectionParams& parametrosConexao() const { return params_; }
    bool conexaoLocal() const { return params_.server.isEmpty(); }
    // Executes PROC_SETCONTEXTO with the program's marker.
    void DefinirMarcadorSessao();

    // Plain statements ------------------------------------------------------
    // A query in a read-only read-committed transaction.
    std::vector<fb::Row> Consultar(const QString& sql, const QVariantMap& parametros = {});
    QVariant ConsultarValor(const QString& sql, const QVariantMap& parametros = {});
    // A query whose rows are read a page at a time (see LeituraParcial).
    std::shared_ptr<LeituraParcial> AbrirParcial(const QString& sql, const QVariantMap& parametros = {});
    // A change in a read-write transaction committed at once (TransReadWrite); sets FazBackup.
    qint64 Executar(const QString& sql, const QVariantMap& parametros = {});

    // Keys --------------------------------------------------------------------
    qint64 AutoIncremento(const QString& gerador);
    // Key for a new row of a cursor of the key table ("" when the cursor has none).
    QVariant ChaveNovoRegistro(const QString& cursor, const QVariant& valorInformado = {});

    // Stored procedures in explicit transactions -----------------------------
    void IniciarTransacao(Procedimento& proc);
    // Executes and/or commits; on failure rolls the whole transaction back, returns false and puts in
    // `erro` "Falha na operação!!! Anote a mensagem abaixo e envie para o suporte: " and the engine's
    // text, for the window to show (the data module shows nothing).
    bool FinalizarTransacao(Procedimento& proc, bool comitar, bool executar, QString* erro = nullptr);
    std::shared_ptr<fb::Transaction> transacaoProcedimentos();

    // Shared calculations -------------------------------------------------------
    double AnalisaEstoque(const QString& codigoProduto, const QString& registroMS, const QDate& dataLimite,
                          const QString& tipoProduto, const QString& lote);
    fb::Decimal AnalisaEstoqueExato(const QString& codigoProduto, const QString& registroMS, const QDate& dataLimite,
                                    const QString& tipoProduto, const QString& lote);
    QDate DataMinima();
    QDate DataServidor();

    // Shared cursors and search helpers -----------------------------------------
    Consulta& cursor(const QString& nome);  // TBPadrao, TBProdutos, ... (created on first use)
    bool temCursor(const QString& nome) const;
    QString ConfiguraPesquisa(Consulta& c);
    void SearchRegister(Consulta& c, const QString& nomeParametro, const QString& valorParametro,
                        const QString& sqlWhere = QString());
    void SQLWhere(Consulta& c, const QStringList& linhas, bool abrirQuery);
    void SQLOrder(Consulta& c, const QStringList& linhas, bool abrirQuery);

    // Session fields ------------------------------------------------------------
    bool FazBackup = false;
    QDate Datalogon;
    bool Fechar_Programa = false;

signals:
    void reconectado();

private:
    Configuracao config_;
    fb::ConnectionParams params_;
    fb::Attachment att_;
    std::shared_ptr<fb::Transaction> traProc_;
    // The stock query runs at every item typed: kept prepared in a read-only transaction.
    void liberarPreparados();
    std::unique_ptr<fb::Transaction> traEstoque_;
    std::unique_ptr<fb::Statement> estoqueComRegistro_;
    std::unique_ptr<fb::Statement> estoqueSemRegistro_;
    std::map<QString, std::unique_ptr<Consulta>> cursores_;
    std::vector<std::weak_ptr<LeituraParcial>> parciais_;
};

// The SQL text of each shared cursor (TBProdutos, TBInsumo, ...); empty for unknown names.
QString sqlCursorCompartilhado(const QString& nome);

}  // namespace data
