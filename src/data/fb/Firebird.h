#pragma once
// Thin RAII layer over the Firebird 3 client library's OO API.
// Text travels as ISO8859_1; NUMERIC/DECIMAL values stay exact as fb::Decimal.

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace fb {

// An engine error, carrying the engine's full message text and its error codes.
class Error : public std::runtime_error {
public:
    Error(const QString& message, std::vector<intptr_t> codes = {});
    QString message() const { return message_; }
    // First ISC error code (isc_...), 0 when unknown.
    intptr_t code() const { return codes_.empty() ? 0 : codes_.front(); }
    bool hasCode(intptr_t code) const;
    // The attachment is gone (network failure, shutdown, killed attachment).
    bool isConnectionLost() const;

private:
    QString message_;
    std::vector<intptr_t> codes_;
};

// Exact scaled integer: value / 10^scale.
struct Decimal {
    qint64 value = 0;
    int scale = 0;

    static Decimal fromDouble(double v, int scale);
    static Decimal fromString(const QString& text, bool* ok = nullptr);  // "12.345" or "-0.5"
    Decimal rescaled(int newScale) const;  // rounds half away from zero when shrinking
    double toDouble() const;
    QString toString() const;  // plain "123.450000", decimal point
    bool operator==(const Decimal& other) const;
    auto operator<=>(const Decimal& other) const;
};

// QVariant holding a Decimal (converts to double and QString).
QVariant toVariant(const Decimal& d);
bool isDecimal(const QVariant& v);
Decimal toDecimal(const QVariant& v, int scale);  // any numeric/text variant

struct ConnectionParams {
    QString database;       // file path as the server sees it
    QString server;         // empty: embedded engine on a local file
    int port = 3050;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("ISO8859_1");
    QString role;
    // When set, an attachment switches the database's synchronous writes on or off.
    std::optional<bool> forcedWrites;
    // When set, an attachment stores the database's page cache size (in pages) in its header.
    std::optional<int> pageBuffers;

    // "host/port:path" for TCP, the bare path for the embedded engine.
    QString connectionString() const;
    // "host/port:service_mgr" or "service_mgr".
    QString serviceManager() const;
};

class Attachment;

enum class TransactionMode {
    ReadWrite,  // read committed, record version, wait
    ReadOnly,   // read committed, record version, read only
};

class Transaction {
public:
    Transaction(Attachment& att, TransactionMode mode = TransactionMode::ReadWrite, bool startNow = true);
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    bool isActive() const { return handle_ != nullptr; }
    TransactionMode mode() const { return mode_; }
    Attachment& attachment() const { return att_; }
    Firebird::ITransaction* handle() const { return handle_; }

private:
    Attachment& att_;
    TransactionMode mode_;
    Firebird::ITransaction* handle_ = nullptr;
};

enum class ParamStyle {
    Positional,  // '?' markers only; text passed as is (scripts, PSQL)
    Named,       // ':NAME' markers are rewritten to '?' outside literals and comments
};

// Field description from the engine's metadata.
struct FieldInfo {
    QString name;      // alias (output) or parameter name (named input)
    QString relation;  // output only
    QString field;     // output only
    unsigned type = 0;  // SQL_* without the null bit
    int subType = 0;
    int scale = 0;      // number of decimals (positive)
    unsigned byteLength = 0;
    unsigned charLength = 0;  // declared characters for text
    unsigned charset = 0;
    bool nullable = true;

    bool isText() const;
    bool isInteger() const;  // SHORT, LONG, INT64 with no scale
};

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const std::vector<FieldInfo>> fields, QVariantList values);
    int size() const { return values_.size(); }
    const QVariant& at(int i) const { return values_.at(i); }
    QVariant value(const QString& name) const;  // invalid QVariant for unknown names
    int indexOf(const QString& name) const;
    const QVariantList& values() const { return values_; }
    const std::vector<FieldInfo>& fields() const { return *fields_; }

private:
    std::shared_ptr<const std::vector<FieldInfo>> fields_;
    QVariantList values_;
};

class Cursor;

class Statement {
public:
    Statement(Transaction& tra, const QString& sql, ParamStyle style = ParamStyle::Named);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    unsigned type() const { return type_; }  // isc_info_sql_stmt_*
    bool isSelect() const;
    bool isProcedureCall() const;

    int paramCount() const { return static_cast<int>(inFields_.size()); }
    const FieldInfo& param(int i) const { return inFields_.at(i); }
    int paramIndex(const QString& name) const;  // first index of a named parameter, -1 when absent
    const std::vector<FieldInfo>& columns() const { return *outFields_; }

    // Values are converted to the parameter's declared type. Invalid QVariant = NULL.
    void set(int i, const QVariant& v);
    void set(const QString& name, const QVariant& v);  // every occurrence of the name
    void setNull(int i) { set(i, QVariant()); }
    QVariant get(int i) const { return params_.at(i); }
    void clearParams();
    // Empty strings become NULL (the data module's connection rule).
    void setEmptyStringsAsNull(bool on) { emptyAsNull_ = on; }

    // Runs a non-select statement; for EXECUTE PROCEDURE returns the output row.
    Row execute();
    std::unique_ptr<Cursor> open();
    // Convenience: all rows of a select.
    std::vector<Row> fetchAll();
    // First row's first column, or an invalid QVariant when no row.
    QVariant scalar();
    // Rows changed by the last execute (insert/update/delete).
    qint64 affectedRows() const;

    Transaction& transaction() const { return tra_; }

private:
    friend class Cursor;
    void fillInput();
    QVariantList readRow(const unsigned char* buffer);

    Transaction& tra_;
    QString sql_;
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    unsigned type_ = 0;
    std::vector<FieldInfo> inFields_;
    std::shared_ptr<std::vector<FieldInfo>> outFields_;
    std::vector<std::pair<unsigned, unsigned>> outOffsets_;  // value and null indicator of each column
    QVariantList params_;
    std::vector<unsigned char> inBuf_;
    std::vector<unsigned char> outBuf_;
    bool emptyAsNull_ = false;
};

class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    bool next();  // false at the end
    const Row& row() const { return row_; }
    QVariant value(int i) const { return row_.at(i); }
    QVariant value(const QString& name) const { return row_.value(name); }
    void close();

private:
    friend class Statement;
    explicit Cursor(Statement& st, Firebird::IResultSet* rs);
    Statement& st_;
    Firebird::IResultSet* rs_;
    Row row_;
};

class Attachment {
public:
    Attachment() = default;
    ~Attachment();  // detaches quietly
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void attach(const ConnectionParams& params);
    // Creates the database file (page size 8192, default character set of the connection).
    void create(const ConnectionParams& params, unsigned pageSize = 8192);
    void detach();
    void drop();
    bool isAttached() const { return handle_ != nullptr; }
    // Round trip to the engine; false when the attachment is gone.
    bool ping();
    // Forgets a dead attachment without talking to the engine.
    void abandon();
    const ConnectionParams& params() const { return params_; }
    Firebird::IAttachment* handle() const { return handle_; }
    qint64 attachmentId();  // CURRENT_CONNECTION

    // One-shot helpers, each in a transaction of its own.
    void executeImmediate(const QString& sql);

private:
    Firebird::IAttachment* handle_ = nullptr;
    ConnectionParams params_;
};

// Backup and restore through the services manager; verbose lines are delivered as they arrive.
using LineCallback = std::function<void(const QString&)>;
void backupDatabase(const ConnectionParams& params, const QString& backupFile, const LineCallback& onLine = {});
void restoreDatabase(const ConnectionParams& params, const QString& backupFile, bool replace,
                     const LineCallback& onLine = {});

// Text conversions for the connection character set.
QByteArray toLatin1(const QString& s);
QString fromLatin1(const char* data, int size);
// A text parameter for the ISO8859_1 connection: characters Latin-1 lacks become their usual
// Latin-1 or ASCII forms; any other one is refused with an Error naming the field.
QByteArray textoParaParametro(const QString& texto, const QString& campo);
// The engine's message text, decoded as it is written (UTF-8 file names, Latin-1 texts).
QString fromEngineText(const char* data, int size);

// Rewrites ':NAME' markers to '?' and returns the names in order.
QString rewriteNamedParams(const QString& sql, QStringList* names);

}  // namespace fb

Q_DECLARE_METATYPE(fb::Decimal)
