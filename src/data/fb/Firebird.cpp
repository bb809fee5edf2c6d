/*
 * Wraps the database engine's object interface in Qt-friendly classes. An Attachment opens,
 * creates or drops a database. A Transaction runs on it, and a Statement is prepared inside that
 * transaction. Parameters are packed from QVariant into the engine's input message, and output
 * messages are unpacked into Row values, either directly or through a Cursor. Every engine failure
 * reaches callers as fb::Error, carrying formatted text and the engine's error codes. Decimal
 * carries scaled NUMERIC/DECIMAL values as a 64-bit integer plus a count of fraction digits, so
 * they move in and out without going through floating point.
 */
#include "data/fb/Firebird.h"
#include "data/fb/FbStatus.h"

#include "common/Texto.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QtGlobal>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace Firebird;

namespace fb {

namespace {

// The function-local static is initialised once, thread-safely under C++11 rules, and every helper
// below gets its status, util and dispatcher objects from it.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// Each call gets its own status object; ThrowStatusWrapper turns failures into FbException.
class Status {
public:
    // Each Status owns a fresh IStatus from the master interface. The destructor disposes of it
    // through the wrapper, so a Status must not outlive the engine calls that use it.
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() {
        wrapper_.dispose();
    }
    // Overloading unary & lets calls write `&st` and pass the ThrowStatusWrapper* the engine
    // methods expect. The address of the Status object itself can't be taken this way.
    ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    IStatus* status_;
    ThrowStatusWrapper wrapper_;
};

Error makeError(const FbException& e) {
    return detail::erroDoStatus(e);
}

// Ends a handle (detach, rollback, close). On a failure the handle is released, and the error is
// raised unless the connection is already gone.
template <typename H, typename F>
void encerrar(H* h, F&& f) {
    // The handle is passed in by callers that have already cleared their own pointer, so a failure
    // here can never leave a dangling member.
    try {
        Status st;
        f(h, &st);
    } catch (const FbException& e) {
        // On failure the handle has not been ended by the engine, so the local reference is
        // dropped here to avoid leaking it.
        h->release();
        Error err = makeError(e);
        // Losing the connection is expected when closing after a network drop, so only other
        // errors escape. This lets destructors and reconnect paths discard dead handles.
        if (!err.isConnectionLost()) throw err;
    }
}

// Runs f and converts any FbException into fb::Error. The return type follows f, so the same
// wrapper serves void lambdas and lambdas that return handles or values.
template <typename F>
auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const FbException& e) {
        throw makeError(e);
    }
}

// 10^0 through 10^18; 10^18 is the largest power of ten that fits in qint64 (10^19 exceeds about
// 9.22e18).
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

// Guards the table index, so a scale or scale difference above 18 raises an Error instead of
// reading past kPow10.
qint64 pow10(int n) {
    if (n < 0 || n > 18) throw Error(QStringLiteral("Escala numérica fora do limite: %1").arg(n));
    return kPow10[n];
}

// Day zero of the engine's DATE encoding: a date is stored as its day count from here. This day
// encodes as 0 and the next as 1.
const QDate kFbEpoch(1858, 11, 17);

// Used only to turn byte lengths into character lengths. A column reported as 40 bytes in charset
// 4 is 10 characters; any charset not listed is taken as one byte per character.
unsigned bytesPerChar(unsigned charset) {
    switch (charset) {
    case 3: return 3;  // UNICODE_FSS
    case 4: return 4;  // UTF8
    default: return 1;
    }
}

// call_once makes registration happen once, even when the first Statement or toVariant runs on
// several threads at the same time.
std::once_flag metatypeOnce;
void registerMetatype() {
    std::call_once(metatypeOnce, [] {
        qRegisterMetaType<Decimal>("fb::Decimal");
        // The converters let QVariant conversions of a Decimal to double or QString go through
        // Decimal's own methods.
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    });
}

}  // namespace

// ---------------------------------------------------------------- Error

Error detail::erroDoStatus(const FbException& e) {
    // Messages longer than the buffer are cut off by formatStatus.
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof(buf), e.getStatus());
    std::vector<intptr_t> codes;
    const intptr_t* v = e.getStatus()->getErrors();
    // The error vector is a list of tag/value entries ending at isc_arg_end. isc_arg_cstring
    // carries a length and a pointer, so it takes three slots; every other tag takes two. Only
    // isc_arg_gds values are kept, so codes holds engine error numbers and not message arguments.
    while (v && v[0] != isc_arg_end) {
        if (v[0] == isc_arg_gds) codes.push_back(v[1]);
        v += (v[0] == isc_arg_cstring) ? 3 : 2;
    }
    // The formatted text mixes encodings, so it is decoded by fromEngineText instead of a single
    // codec.
    return Error(fromEngineText(buf, static_cast<int>(std::strlen(buf))).trimmed(), std::move(codes));
}

// what() gets the message as a std::string produced by toStdString; message_ keeps the original
// QString.
Error::Error(const QString& message, std::vector<intptr_t> codes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)) {}

bool Error::hasCode(intptr_t c) const {
    for (auto x : codes_)
        if (x == c) return true;
    return false;
}

// Matches if any of the eight codes appears anywhere in the status vector, not only in first
// position. Attachment::detach and the other close paths use this to tolerate dead connections.
bool Error::isConnectionLost() const {
    static const intptr_t lost[] = {isc_network_error, isc_net_read_err,   isc_net_write_err,
                                    isc_lost_db_connection, isc_att_shutdown, isc_shutdown,
                                    isc_conn_lost, isc_bad_db_handle};
    for (auto c : lost)
        if (hasCode(c)) return true;
    return false;
}

// ---------------------------------------------------------------- Decimal

Decimal Decimal::fromDouble(double v, int scale) {
    // llround rounds halves away from zero, for example fromDouble(0.125, 2) gives 12.5, which
    // becomes value 13 at scale 2. The scale goes through pow10, so it must be within 0..18.
    return Decimal{static_cast<qint64>(std::llround(v * static_cast<double>(pow10(scale)))), scale};
}

// Accepts an optional sign, digits and at most one '.', with no exponent or digit grouping; the
// scale is the number of fraction digits. For example "-12.50" splits into "12" and "50", giving
// value -1250 at scale 2.
Decimal Decimal::fromString(const QString& text, bool* ok) {
    QString t = text.trimmed();
    bool good = !t.isEmpty();
    bool neg = false;
    if (good && (t.startsWith('-') || t.startsWith('+'))) {
        neg = t.startsWith('-');
        t.remove(0, 1);
    }
    const int dot = t.indexOf('.');
    QString ip = dot < 0 ? t : t.left(dot);
    QString fp = dot < 0 ? QString() : t.mid(dot + 1);
    // A lone sign or a lone '.' has no digits and is rejected; "5." and ".5" are both accepted.
    if (ip.isEmpty() && fp.isEmpty()) good = false;
    // A second '.' ends up in fp and fails this digit check.
    for (QChar c : ip + fp)
        if (!c.isDigit()) good = false;
    // At most 18 digits in total keeps toLongLong inside qint64 range.
    if (fp.size() > 18 || ip.size() + fp.size() > 18) good = false;
    Decimal d;
    if (good) {
        d.scale = static_cast<int>(fp.size());
        d.value = (ip + fp).isEmpty() ? 0 : (ip + fp).toLongLong();
        if (neg) d.value = -d.value;
    }
    // When parsing fails, d is left as default-constructed and only *ok reports the failure.
    if (ok) *ok = good;
    return d;
}

// Raising the scale multiplies, with an overflow check: {125,1} to scale 3 gives 12500. Lowering
// divides and rounds halves away from zero: {1235,3} to scale 2 gives q=123 and rem=5, and since
// 5*2>=10 the result is 124. {-1235,3} likewise becomes -124.
Decimal Decimal::rescaled(int newScale) const {
    if (newScale == scale) return *this;
    if (newScale > scale) {
        const qint64 f = pow10(newScale - scale);
        qint64 r;
        if (__builtin_mul_overflow(value, f, &r)) throw Error(QStringLiteral("Valor numérico fora do limite."));
        return Decimal{r, newScale};
    }
    const qint64 f = pow10(scale - newScale);
    qint64 q = value / f;
    const qint64 rem = value % f;
    if (std::llabs(rem) * 2 >= f) q += (value < 0 ? -1 : 1);
    return Decimal{q, newScale};
}

double Decimal::toDouble() const {
    // Exact only while value stays within double's 53-bit mantissa.
    return static_cast<double>(value) / static_cast<double>(pow10(scale));
}

// Works on the magnitude as unsigned so the most negative qint64 can be negated. The sign is added
// separately so that {-5,2} prints as "-0.05" although its integer part is 0. The fraction is
// zero-padded to scale digits.
QString Decimal::toString() const {
    if (scale == 0) return QString::number(value);
    const qint64 f = pow10(scale);
    const quint64 a = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString s = QString::number(a / static_cast<quint64>(f)) + QLatin1Char('.') +
                QStringLiteral("%1").arg(a % static_cast<quint64>(f), scale, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + s : s;
}

// Compares at the larger of the two scales, so {15,1} equals {150,2}. Rescaling upward can throw
// when a value would overflow.
bool Decimal::operator==(const Decimal& o) const {
    const int s = std::max(scale, o.scale);
    return rescaled(s).value == o.rescaled(s).value;
}

auto Decimal::operator<=>(const Decimal& o) const {
    const int s = std::max(scale, o.scale);
    return rescaled(s).value <=> o.rescaled(s).value;
}

// Registration is lazy, so it happens before the first Decimal is put into a QVariant.
QVariant toVariant(const Decimal& d) {
    registerMetatype();
    return QVariant::fromValue(d);
}

bool isDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// Integer and bool values start at scale 0 and are rescaled, doubles are rounded by fromDouble,
// and every other type, including ULongLong, goes through its text.
Decimal toDecimal(const QVariant& v, int scale) {
    if (isDecimal(v)) return v.value<Decimal>().rescaled(scale);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
        return Decimal{v.toLongLong(), 0}.rescaled(scale);
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble(), scale);
    case QMetaType::Bool:
        return Decimal{v.toBool() ? 1 : 0, 0}.rescaled(scale);
    default: {
        bool ok = false;
        QString t = v.toString().trimmed();
        // Accept the Brazilian decimal comma as well.
        if (t.contains(',')) t = t.remove('.').replace(',', '.');
        Decimal d = Decimal::fromString(t, &ok);
        if (!ok) throw Error(QStringLiteral("Valor numérico inválido: \"%1\"").arg(v.toString()));
        return d.rescaled(scale);
    }
    }
}

// ---------------------------------------------------------------- ConnectionParams

QString ConnectionParams::connectionString() const {
    // With no server, the database text is used alone. Otherwise it becomes
    // "server/port:database", for example "srv", 3050 and "/data/x.fdb" give
    // "srv/3050:/data/x.fdb".
    if (server.isEmpty()) return database;
    return QStringLiteral("%1/%2:%3").arg(server).arg(port).arg(database);
}

// Follows the same server/port rule, pointing at the service manager instead of a database.
QString ConnectionParams::serviceManager() const {
    if (server.isEmpty()) return QStringLiteral("service_mgr");
    return QStringLiteral("%1/%2:service_mgr").arg(server).arg(port);
}

QByteArray toLatin1(const QString& s) {
    return s.toLatin1();
}

QString fromLatin1(const char* data, int size) {
    return QString::fromLatin1(data, size);
}

// Parameter text must be representable in Latin-1. When ParaLatin1 reports failure, the characters
// it left in semForma are named in the error together with campo.
QByteArray textoParaParametro(const QString& texto, const QString& campo) {
    QByteArray b;
    QString semForma;
    if (!ParaLatin1(texto, b, &semForma))
        throw Error(QStringLiteral("O campo %1 contém caracteres que não podem ser gravados: %2. Troque-os por "
                                   "letras, números ou sinais comuns.")
                        .arg(campo, semForma));
    return b;
}

QString fromEngineText(const char* data, int size) {
    // The engine's messages hold file names in the system's encoding (UTF-8) next to texts in
    // the connection character set (ISO8859_1): each valid UTF-8 sequence is read as UTF-8,
    // every other byte as Latin-1. Portuguese Latin-1 text never forms a UTF-8 sequence (an
    // accented letter is never followed by a byte in 0x80..0xBF).
    QString out;
    out.reserve(size);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < size;) {
        const unsigned char b = p[i];
        int n = 0;
        char32_t c = 0;
        // 0xC2..0xDF lead two-byte sequences (0xC0 and 0xC1 could only give overlong forms),
        // 0xE0..0xEF lead three-byte sequences and 0xF0..0xF4 lead four-byte ones. Every other
        // byte, ASCII included, keeps n at 0 and takes the Latin-1 path.
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            c = b & 0x07;
        }
        // A lead byte whose sequence would run past the end of the data is treated as a single
        // Latin-1 byte.
        bool valido = n > 0 && i + n <= size;
        // Stops at the first byte that is not of the form 10xxxxxx, so "é" as E9 followed by 's'
        // falls back to Latin-1, while C3 A9 decodes to U+00E9.
        for (int k = 1; valido && k < n; ++k) {
            valido = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        valido = valido && !(n == 3 && c < 0x800) && !(n == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
                 !(c >= 0xD800 && c <= 0xDFFF);
        if (valido) {
            out += QString::fromUcs4(&c, 1);
            i += n;
        } else {
            // QChar(b) gives code point U+0000..U+00FF, which is exactly the Latin-1 reading of
            // the byte.
            out += QChar(b);
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- FieldInfo / Row

bool FieldInfo::isText() const {
    // Only CHAR and VARCHAR count; text BLOBs are not included.
    return type == SQL_TEXT || type == SQL_VARYING;
}

// A scaled value stored in an integer type, such as NUMERIC(9,2), is not an integer here.
bool FieldInfo::isInteger() const {
    return (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && scale == 0;
}

// Rows share the statement's field list through shared_ptr, so a Row keeps its metadata even after
// its Statement is destroyed.
Row::Row(std::shared_ptr<const std::vector<FieldInfo>> fields, QVariantList values)
    : fields_(std::move(fields)), values_(std::move(values)) {}

// Matching ignores case and the first match wins. A Row without a field list finds nothing.
int Row::indexOf(const QString& name) const {
    if (!fields_) return -1;
    for (size_t i = 0; i < fields_->size(); ++i)
        if ((*fields_)[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// An unknown column name gives an invalid QVariant rather than an error.
QVariant Row::value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QVariant() : values_.at(i);
}

// ---------------------------------------------------------------- Attachment

namespace {

// Dialect 3 is always requested. The user name and password are sent as UTF-8, and the charset and
// role as Latin-1. Forced writes and page buffers are applied only when set, and only when
// attaching.
std::vector<unsigned char> buildDpb(const ConnectionParams& p, bool create, unsigned pageSize) {
    Status st;
    IXpbBuilder* b = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    b->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    b->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    b->insertString(&st, isc_dpb_lc_ctype, p.charset.toLatin1().constData());
    b->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (!p.role.isEmpty()) b->insertString(&st, isc_dpb_sql_role_name, p.role.toLatin1().constData());
    if (!create && p.forcedWrites) b->insertInt(&st, isc_dpb_force_write, *p.forcedWrites ? 1 : 0);
    if (!create && p.pageBuffers) b->insertInt(&st, isc_dpb_set_page_buffers, *p.pageBuffers);
    if (create) {
        b->insertInt(&st, isc_dpb_page_size, static_cast<int>(pageSize));
        b->insertString(&st, isc_dpb_set_db_charset, p.charset.toLatin1().constData());
        // Building the schema commits hundreds of times; the creator switches synchronous
        // writes on once the database is ready (ConnectionParams::forcedWrites).
        b->insertInt(&st, isc_dpb_force_write, 0);
    }
    // The buffer belongs to the builder, so it is copied into the vector before dispose.
    const unsigned char* buf = b->getBuffer(&st);
    std::vector<unsigned char> out(buf, buf + b->getBufferLength(&st));
    b->dispose();
    return out;
}

}  // namespace

// Destruction never lets an exception escape.
Attachment::~Attachment() {
    try {
        detach();
    } catch (...) {
        abandon();
    }
}

// Any current connection is closed first, so an Attachment holds at most one handle. params_ is
// stored before the attempt, so it holds the new parameters even when attaching fails.
void Attachment::attach(const ConnectionParams& params) {
    detach();
    params_ = params;
    guarded([&] {
        Status st;
        auto dpb = buildDpb(params, false, 0);
        IProvider* prov = master()->getDispatcher();
        // The connection string is passed in the local 8-bit encoding, because it may contain a
        // file path.
        handle_ = prov->attachDatabase(&st, params.connectionString().toLocal8Bit().constData(),
                                       static_cast<unsigned>(dpb.size()), dpb.data());
        // The provider reference obtained from getDispatcher is released once it has been used.
        prov->release();
    });
}

// Same path as attach, but the creation DPB carries the page size and database charset and turns
// forced writes off.
void Attachment::create(const ConnectionParams& params, unsigned pageSize) {
    detach();
    params_ = params;
    guarded([&] {
        Status st;
        auto dpb = buildDpb(params, true, pageSize);
        IProvider* prov = master()->getDispatcher();
        handle_ = prov->createDatabase(&st, params.connectionString().toLocal8Bit().constData(),
                                       static_cast<unsigned>(dpb.size()), dpb.data());
        prov->release();
    });
}

// The member is cleared before the engine call, so even a failed detach leaves this object
// detached. A lost connection is tolerated through encerrar.
void Attachment::detach() {
    if (!handle_) return;
    IAttachment* h = handle_;
    handle_ = nullptr;
    encerrar(h, [](IAttachment* a, ThrowStatusWrapper* st) { a->detach(st); });
}

// Unlike detach, this throws when not attached, and every failure is rethrown, a lost connection
// included.
void Attachment::drop() {
    if (!handle_) throw Error(QStringLiteral("Banco de dados não conectado."));
    IAttachment* h = handle_;
    handle_ = nullptr;
    try {
        Status st;
        h->dropDatabase(&st);
    } catch (const FbException& e) {
        h->release();
        throw makeError(e);
    }
}

// Any failure gives false and keeps the handle; the caller decides whether to call abandon.
bool Attachment::ping() {
    if (!handle_) return false;
    try {
        Status st;
        handle_->ping(&st);
        return true;
    } catch (const FbException&) {
        return false;
    }
}

// Drops the local reference without contacting the server, for connections already known to be
// gone.
void Attachment::abandon() {
    if (handle_) handle_->release();
    handle_ = nullptr;
}

// The read-only transaction is rolled back by its destructor. Because s is declared after t, it is
// destroyed first, so the statement is freed before its transaction ends.
qint64 Attachment::attachmentId() {
    Transaction t(*this, TransactionMode::ReadOnly);
    Statement s(t, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    return s.scalar().toLongLong();
}

void Attachment::executeImmediate(const QString& sql) {
    Transaction t(*this);
    // Positional style sends the SQL unchanged, so ":name" text inside it (for example PSQL
    // variables in DDL) is not turned into parameters.
    Statement s(t, sql, ParamStyle::Positional);
    s.execute();
    // If execute throws, commit is skipped and the Transaction destructor rolls back.
    t.commit();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Attachment& att, TransactionMode mode, bool startNow) : att_(att), mode_(mode) {
    if (startNow) start();
}

// A transaction still active at destruction is rolled back, and errors from the rollback are
// swallowed.
Transaction::~Transaction() {
    if (!handle_) return;
    try {
        rollback();
    } catch (...) {
        handle_ = nullptr;
    }
}

// Calling start on an active transaction does nothing. Both modes use read committed with record
// versions. Read-only transactions use nowait, so a lock conflict fails at once, while read-write
// transactions wait for it.
void Transaction::start() {
    if (handle_) return;
    if (!att_.isAttached()) throw Error(QStringLiteral("Banco de dados não conectado."));
    guarded([&] {
        Status st;
        IXpbBuilder* b = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        b->insertTag(&st, mode_ == TransactionMode::ReadOnly ? isc_tpb_read : isc_tpb_write);
        b->insertTag(&st, isc_tpb_read_committed);
        b->insertTag(&st, isc_tpb_rec_version);
        b->insertTag(&st, mode_ == TransactionMode::ReadOnly ? isc_tpb_nowait : isc_tpb_wait);
        // The builder is disposed on both the failure path and the success path.
        try {
            handle_ = att_.handle()->startTransaction(&st, b->getBufferLength(&st), b->getBuffer(&st));
        } catch (...) {
            b->dispose();
            throw;
        }
        b->dispose();
    });
}

// The handle is cleared only after a successful commit. After a failed commit it stays set, so
// rollback or the destructor can still end it.
void Transaction::commit() {
    if (!handle_) throw Error(QStringLiteral("Nenhuma transação ativa."));
    guarded([&] {
        Status st;
        handle_->commit(&st);  // on success the handle is released by the engine
        handle_ = nullptr;
    });
}

// The transaction context is kept and handle_ stays valid for further statements.
void Transaction::commitRetaining() {
    if (!handle_) throw Error(QStringLiteral("Nenhuma transação ativa."));
    guarded([&] {
        Status st;
        handle_->commitRetaining(&st);
    });
}

// Rolling back an inactive transaction is a no-op. As with detach, the handle is cleared before
// the call.
void Transaction::rollback() {
    if (!handle_) return;
    ITransaction* h = handle_;
    handle_ = nullptr;
    encerrar(h, [](ITransaction* t, ThrowStatusWrapper* st) { t->rollback(st); });
}

// ---------------------------------------------------------------- named parameters

QString rewriteNamedParams(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {  // literal or quoted identifier
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote inside a literal is an escaped quote and does not end it. An
                    // unterminated literal runs to the end, because mid clamps its length.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // Copies up to the newline but not the newline itself, which the next iteration copies
            // as a plain character.
            int j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            // An unterminated block comment extends to the end of the text.
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
            if (names) names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Statement

namespace {

// Reads per-column metadata into FieldInfo. Names, relation and field are read only for output
// columns; the Statement constructor names the input columns.
std::vector<FieldInfo> describe(IMessageMetadata* meta, bool output) {
    std::vector<FieldInfo> fields;
    Status st;
    const unsigned count = meta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        FieldInfo f;
        f.type = meta->getType(&st, i);
        f.subType = meta->getSubType(&st, i);
        // The engine reports scale as a negative exponent, so it is negated into a count of
        // fraction digits: NUMERIC(15,2) gives scale 2.
        f.scale = -meta->getScale(&st, i);
        f.byteLength = meta->getLength(&st, i);
        f.charset = meta->getCharSet(&st, i);
        f.charLength = f.isText() ? f.byteLength / bytesPerChar(f.charset) : 0;
        f.nullable = meta->isNullable(&st, i);
        if (output) {
            f.name = QString::fromLatin1(meta->getAlias(&st, i));
            f.relation = QString::fromLatin1(meta->getRelation(&st, i));
            f.field = QString::fromLatin1(meta->getField(&st, i));
        }
        fields.push_back(f);
    }
    return fields;
}

}  // namespace

// Starts the transaction if needed, then prepares the SQL, which is sent as Latin-1 in dialect 3.
// Both message buffers are sized from metadata, and the output offset and null-offset pairs are
// cached for readRow.
Statement::Statement(Transaction& tra, const QString& sql, ParamStyle style) : tra_(tra), sql_(sql) {
    registerMetatype();
    if (!tra.isActive()) tra.start();
    QStringList names;
    const QString text = style == ParamStyle::Named ? rewriteNamedParams(sql, &names) : sql;
    guarded([&] {
        Status st;
        const QByteArray bytes = text.toLatin1();
        stmt_ = tra.attachment().handle()->prepare(&st, tra.handle(), static_cast<unsigned>(bytes.size()),
                                                   bytes.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        type_ = stmt_->getType(&st);
        inMeta_ = stmt_->getInputMetadata(&st);
        outMeta_ = stmt_->getOutputMetadata(&st);
        inFields_ = describe(inMeta_, false);
        outFields_ = std::make_shared<std::vector<FieldInfo>>(describe(outMeta_, true));
        inBuf_.assign(inMeta_->getMessageLength(&st), 0);
        outBuf_.assign(outMeta_->getMessageLength(&st), 0);
        for (unsigned i = 0; i < outFields_->size(); ++i)
            outOffsets_.emplace_back(outMeta_->getOffset(&st, i), outMeta_->getNullOffset(&st, i));
    });
    // Names map to input parameters by position. Positional SQL leaves names empty, so parameters
    // keep whatever name describe gave them, which is empty.
    for (size_t i = 0; i < inFields_.size() && i < static_cast<size_t>(names.size()); ++i)
        inFields_[i].name = names.at(static_cast<int>(i));
    for (auto& p : inFields_) p.name = p.name.toUpper();
    // One invalid QVariant per input, so every parameter is sent as NULL until it is set.
    params_ = QVariantList(static_cast<int>(inFields_.size()));
}

// Metadata is released and the statement freed; if freeing fails, the statement reference is just
// released.
Statement::~Statement() {
    try {
        Status st;
        if (inMeta_) inMeta_->release();
        if (outMeta_) outMeta_->release();
        if (stmt_) stmt_->free(&st);
    } catch (const FbException&) {
        if (stmt_) stmt_->release();
    }
}

bool Statement::isSelect() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

bool Statement::isProcedureCall() const {
    return type_ == isc_info_sql_stmt_exec_procedure;
}

// Returns the first position with that name, compared in upper case.
int Statement::paramIndex(const QString& name) const {
    const QString up = name.toUpper();
    for (size_t i = 0; i < inFields_.size(); ++i)
        if (inFields_[i].name == up) return static_cast<int>(i);
    return -1;
}

void Statement::set(int i, const QVariant& v) {
    if (i < 0 || i >= paramCount())
        throw Error(QStringLiteral("Parâmetro %1 inexistente no comando.").arg(i));
    params_[i] = v;
}

// Sets every position carrying the name, because rewriteNamedParams records a repeated :name once
// per occurrence.
void Statement::set(const QString& name, const QVariant& v) {
    const QString up = name.toUpper();
    bool found = false;
    for (size_t i = 0; i < inFields_.size(); ++i)
        if (inFields_[i].name == up) {
            params_[static_cast<int>(i)] = v;
            found = true;
        }
    if (!found) throw Error(QStringLiteral("Parâmetro %1 inexistente no comando.").arg(name));
}

// Resets all parameters to NULL; the parameter count is unchanged.
void Statement::clearParams() {
    for (auto& p : params_) p = QVariant();
}

namespace {

// createBlob fills id. Data is written in segments of at most 32000 bytes, so 70000 bytes go as
// 32000, 32000 and 6000. Empty data writes no segments, but an empty blob is still created. On
// error the blob is released and the exception rethrown.
ISC_QUAD writeBlob(Transaction& tra, const QByteArray& data) {
    ISC_QUAD id{};
    Status st;
    IBlob* blob = tra.attachment().handle()->createBlob(&st, tra.handle(), &id, 0, nullptr);
    try {
        for (qsizetype pos = 0; pos < data.size(); pos += 32000) {
            const auto len = static_cast<unsigned>(std::min<qsizetype>(32000, data.size() - pos));
            blob->putSegment(&st, len, data.constData() + pos);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// RESULT_SEGMENT means the segment was larger than buf and more of it follows, so reading
// continues. Any other result ends the loop.
QByteArray readBlob(Transaction& tra, ISC_QUAD id) {
    QByteArray out;
    Status st;
    IBlob* blob = tra.attachment().handle()->openBlob(&st, tra.handle(), &id, 0, nullptr);
    try {
        char buf[16384];
        for (;;) {
            unsigned len = 0;
            const int r = blob->getSegment(&st, sizeof(buf), buf, &len);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, static_cast<qsizetype>(len));
            else
                break;
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

// Accepts QDate, the date part of a QDateTime, an ISO date string, and then dd/MM/yyyy text.
QDate dateFromVariant(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw Error(QStringLiteral("Data inválida: \"%1\"").arg(v.toString()));
    return d;
}

QTime timeFromVariant(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QTime) return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().time();
    QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) throw Error(QStringLiteral("Hora inválida: \"%1\"").arg(v.toString()));
    return t;
}

// The engine counts time in tenths of a millisecond: 00:00:01.500 is 1500 ms, which is stored as
// 15000.
ISC_TIME encodeTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

}  // namespace

namespace {

// Label used in error messages, with a 1-based position when the parameter has no name.
QString nomeCampo(const FieldInfo& f, int i) {
    return f.name.isEmpty() ? QStringLiteral("%1º parâmetro").arg(i + 1) : f.name;
}

}  // namespace

// The buffer is zeroed and each parameter is written at its metadata offset. The null indicator is
// set to -1 for NULL and 0 otherwise, and a value of an unsupported type throws.
void Statement::fillInput() {
    std::fill(inBuf_.begin(), inBuf_.end(), 0);
    Status st;
    for (int i = 0; i < paramCount(); ++i) {
        const FieldInfo& f = inFields_[static_cast<size_t>(i)];
        const unsigned idx = static_cast<unsigned>(i);
        unsigned char* data = inBuf_.data() + inMeta_->getOffset(&st, idx);
        auto* nullInd = reinterpret_cast<short*>(inBuf_.data() + inMeta_->getNullOffset(&st, idx));
        QVariant v = params_[i];
        const bool emptyText = v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
        // With emptyAsNull_ set, an empty QString is sent as NULL.
        if (!v.isValid() || v.isNull() || (emptyAsNull_ && emptyText)) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        switch (f.type) {
        // In charset 1 a QByteArray is copied as raw bytes; anything else must convert to Latin-1.
        case SQL_TEXT: {
            QByteArray b = f.charset == 1 && v.metaType().id() == QMetaType::QByteArray
                               ? v.toByteArray()
                               : textoParaParametro(v.toString(), nomeCampo(f, i));
            // The limit is checked in bytes, while the message reports the length in characters.
            if (static_cast<unsigned>(b.size()) > f.byteLength)
                throw Error(QStringLiteral("Texto maior que o tamanho do parâmetro %1 (%2 caracteres).")
                                .arg(f.name.isEmpty() ? QString::number(i + 1) : f.name)
                                .arg(f.charLength));
            // CHAR is padded with spaces to its full byte length.
            std::memset(data, ' ', f.byteLength);
            std::memcpy(data, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case SQL_VARYING: {
            QByteArray b = f.charset == 1 && v.metaType().id() == QMetaType::QByteArray
                               ? v.toByteArray()
                               : textoParaParametro(v.toString(), nomeCampo(f, i));
            if (static_cast<unsigned>(b.size()) > f.byteLength)
                throw Error(QStringLiteral("Texto maior que o tamanho do parâmetro %1 (%2 caracteres).")
                                .arg(f.name.isEmpty() ? QString::number(i + 1) : f.name)
                                .arg(f.charLength));
            // VARCHAR in the message is a 2-byte length followed by the bytes.
            const auto len = static_cast<unsigned short>(b.size());
            std::memcpy(data, &len, sizeof(len));
            std::memcpy(data + sizeof(len), b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        case SQL_SHORT: {
            // Scaled columns get their unscaled integer: "12,34" for NUMERIC(4,2) stored as SHORT
            // becomes value 1234, which is range-checked after scaling.
            const qint64 x = toDecimal(v, f.scale).value;
            if (x < INT16_MIN || x > INT16_MAX) throw Error(QStringLiteral("Valor fora do limite: %1").arg(v.toString()));
            const auto s = static_cast<int16_t>(x);
            std::memcpy(data, &s, sizeof(s));
            break;
        }
        case SQL_LONG: {
            const qint64 x = toDecimal(v, f.scale).value;
            if (x < INT32_MIN || x > INT32_MAX) throw Error(QStringLiteral("Valor fora do limite: %1").arg(v.toString()));
            const auto s = static_cast<int32_t>(x);
            std::memcpy(data, &s, sizeof(s));
            break;
        }
        case SQL_INT64: {
            const qint64 x = toDecimal(v, f.scale).value;
            std::memcpy(data, &x, sizeof(x));
            break;
        }
        case SQL_FLOAT: {
            const float x = static_cast<float>(isDecimal(v) ? v.value<Decimal>().toDouble() : v.toDouble());
            std::memcpy(data, &x, sizeof(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double x = isDecimal(v) ? v.value<Decimal>().toDouble() : v.toDouble();
            std::memcpy(data, &x, sizeof(x));
            break;
        }
        case SQL_TYPE_DATE: {
            // Stored as the number of days from kFbEpoch.
            const ISC_DATE d = static_cast<ISC_DATE>(kFbEpoch.daysTo(dateFromVariant(v)));
            std::memcpy(data, &d, sizeof(d));
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME t = encodeTime(timeFromVariant(v));
            std::memcpy(data, &t, sizeof(t));
            break;
        }
        case SQL_TIMESTAMP: {
            // A QDate becomes midnight of that day. A value that yields no valid QDateTime is
            // parsed as ISO text with milliseconds.
            QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                                                : v.toDateTime();
            if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            if (!dt.isValid()) throw Error(QStringLiteral("Data e hora inválidas: \"%1\"").arg(v.toString()));
            ISC_TIMESTAMP ts;
            ts.timestamp_date = static_cast<ISC_DATE>(kFbEpoch.daysTo(dt.date()));
            ts.timestamp_time = encodeTime(dt.time());
            std::memcpy(data, &ts, sizeof(ts));
            break;
        }
        case SQL_BOOLEAN: {
            const unsigned char b = v.toBool() ? 1 : 0;
            *data = b;
            break;
        }
        // The blob is written inside this statement's transaction before execution, and only its
        // id goes into the message.
        case SQL_BLOB: {
            const QByteArray b = v.metaType().id() == QMetaType::QByteArray
                                     ? v.toByteArray()
                                     : textoParaParametro(v.toString(), nomeCampo(f, i));
            const ISC_QUAD id = guarded([&] { return writeBlob(tra_, b); });
            std::memcpy(data, &id, sizeof(id));
            break;
        }
        default:
            throw Error(QStringLiteral("Tipo de parâmetro não suportado (%1).").arg(f.type));
        }
    }
}

// Unpacks one output message using the cached offsets; a nonzero null indicator gives an invalid
// QVariant.
QVariantList Statement::readRow(const unsigned char* buffer) {
    QVariantList row;
    row.reserve(static_cast<qsizetype>(outFields_->size()));
    for (size_t i = 0; i < outFields_->size(); ++i) {
        const FieldInfo& f = (*outFields_)[i];
        const unsigned char* data = buffer + outOffsets_[i].first;
        short nullInd;
        std::memcpy(&nullInd, buffer + outOffsets_[i].second, sizeof(nullInd));
        if (nullInd) {
            row.append(QVariant());
            continue;
        }
        switch (f.type) {
        case SQL_TEXT: {
            // CHAR in charset 1 keeps all its bytes. Other text has its trailing padding spaces
            // stripped.
            int len = static_cast<int>(f.byteLength);
            if (f.charset == 1) {
                row.append(QByteArray(reinterpret_cast<const char*>(data), len));
                break;
            }
            while (len > 0 && data[len - 1] == ' ') --len;
            row.append(fromLatin1(reinterpret_cast<const char*>(data), len));
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, data, sizeof(len));
            const char* p = reinterpret_cast<const char*>(data + sizeof(len));
            if (f.charset == 1) {
                row.append(QByteArray(p, len));
                break;
            }
            int n = len;
            while (n > 0 && p[n - 1] == ' ') --n;
            row.append(fromLatin1(p, n));
            break;
        }
        case SQL_SHORT: {
            int16_t x;
            std::memcpy(&x, data, sizeof(x));
            // Scaled integer columns become Decimal variants; unscaled ones become int, or qint64
            // for INT64.
            row.append(f.scale ? toVariant(Decimal{x, f.scale}) : QVariant(static_cast<int>(x)));
            break;
        }
        case SQL_LONG: {
            int32_t x;
            std::memcpy(&x, data, sizeof(x));
            row.append(f.scale ? toVariant(Decimal{x, f.scale}) : QVariant(static_cast<int>(x)));
            break;
        }
        case SQL_INT64: {
            qint64 x;
            std::memcpy(&x, data, sizeof(x));
            row.append(f.scale ? toVariant(Decimal{x, f.scale}) : QVariant(x));
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, data, sizeof(x));
            row.append(static_cast<double>(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, data, sizeof(x));
            row.append(x);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, data, sizeof(d));
            row.append(kFbEpoch.addDays(d));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, data, sizeof(t));
            // Dividing by 10 turns the engine's time units into milliseconds, dropping the last
            // digit.
            row.append(QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof(ts));
            row.append(QDateTime(kFbEpoch.addDays(ts.timestamp_date),
                                 QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts.timestamp_time / 10))));
            break;
        }
        case SQL_BOOLEAN:
            row.append(*data != 0);
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof(id));
            // The blob is read at once in the current transaction, so every BLOB column of every
            // fetched row is loaded whole.
            const QByteArray b = guarded([&] { return readBlob(tra_, id); });
            // Text blobs (subtype 1) are decoded as Latin-1 unless they are in charset 1. All
            // other blobs stay raw bytes.
            if (f.subType == 1 && f.charset != 1)
                row.append(fromLatin1(b.constData(), static_cast<int>(b.size())));
            else
                row.append(b);
            break;
        }
        default:
            // Types not handled here come back as NULL instead of raising an error.
            row.append(QVariant());
        }
    }
    return row;
}

Row Statement::execute() {
    if (!tra_.isActive()) tra_.start();
    fillInput();
    return guarded([&] {
        Status st;
        // Output is read directly only for statements that are not SELECT but have outputs, as
        // with EXECUTE PROCEDURE or RETURNING, which give one row. A SELECT run here gives an
        // empty Row; its rows come through open.
        const bool hasOut = outFields_->size() > 0 && !isSelect();
        stmt_->execute(&st, tra_.handle(), inMeta_, inBuf_.data(), hasOut ? outMeta_ : nullptr,
                       hasOut ? outBuf_.data() : nullptr);
        if (hasOut) return Row(outFields_, readRow(outBuf_.data()));
        return Row(outFields_, {});
    });
}

// The Cursor keeps the Statement and fetches into that statement's output buffer, so the statement
// must stay alive while the cursor is used.
std::unique_ptr<Cursor> Statement::open() {
    if (!tra_.isActive()) tra_.start();
    fillInput();
    IResultSet* rs = guarded([&] {
        Status st;
        return stmt_->openCursor(&st, tra_.handle(), inMeta_, inBuf_.data(), outMeta_, 0);
    });
    return std::unique_ptr<Cursor>(new Cursor(*this, rs));
}

// The cursor is closed by the unique_ptr when the function returns.
std::vector<Row> Statement::fetchAll() {
    std::vector<Row> rows;
    auto c = open();
    while (c->next()) rows.push_back(c->row());
    return rows;
}

// Gives the first column of the single output row, or of the first fetched row. No output or no
// rows gives an invalid QVariant, and any remaining rows are left unread.
QVariant Statement::scalar() {
    if (!isSelect()) {
        Row r = execute();
        return r.size() ? r.at(0) : QVariant();
    }
    auto c = open();
    if (!c->next()) return QVariant();
    return c->value(0);
}

// Asks the engine for the records affected by this statement's last execution.
qint64 Statement::affectedRows() const {
    return guarded([&] {
        Status st;
        return static_cast<qint64>(stmt_->getAffectedRecords(&st));
    });
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(Statement& st, IResultSet* rs) : st_(st), rs_(rs) {}

// Destruction never throws, even when closing the result set fails.
Cursor::~Cursor() {
    try {
        close();
    } catch (...) {
    }
}

// Any fetch result other than RESULT_OK ends iteration. The row is decoded right away, because the
// next fetch overwrites the shared buffer.
bool Cursor::next() {
    if (!rs_) return false;
    return guarded([&] {
        Status st;
        if (rs_->fetchNext(&st, st_.outBuf_.data()) != IStatus::RESULT_OK) return false;
        row_ = Row(st_.outFields_, st_.readRow(st_.outBuf_.data()));
        return true;
    });
}

// As with detach and rollback, the member is cleared first and a lost connection is tolerated.
void Cursor::close() {
    if (!rs_) return;
    IResultSet* rs = rs_;
    rs_ = nullptr;
    encerrar(rs, [](IResultSet* r, ThrowStatusWrapper* st) { r->close(st); });
}

}  // namespace fb
