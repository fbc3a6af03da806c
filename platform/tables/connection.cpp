// SQLite connections of the table layer: opening, cached statements, the upper-case collation,
// and the mapping of engine failures to runtime codes.
#include "platform/tables/connection_internal.h"
#include "platform/tables/collation.h"

#include "platform/tables/page_cipher_internal.h"

#include "platform/codepage/text_clip.h"
#include "platform/files/regular_file.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::tables::detail {
namespace {

// Decodes one UTF-8 code point; advances p. Invalid bytes count as themselves.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // The lead byte sets how many continuation bytes follow: one for 110xxxxx, two for 1110xxxx,
    // three for 11110xxx. A stray continuation or other lead byte comes back as its own value.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    // Stops early at the end of the buffer or at a byte that is not a continuation, leaving a
    // short sequence's partial value and p on the byte that broke it.
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

char32_t upperLatin(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // Latin-1 small letters sit 32 above their capitals. 0xF7 is the division sign, which has no
    // case, so it is left alone.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    // ÿ's capital lies outside Latin-1, at U+0178.
    if (c == 0xFF)
        return 0x178;
    return c;
}

int noCaseCompare(void*, int n1, const void* v1, int n2, const void* v2)
{
    auto p1 = static_cast<const unsigned char*>(v1);
    auto p2 = static_cast<const unsigned char*>(v2);
    const unsigned char* e1 = p1 + n1;
    const unsigned char* e2 = p2 + n2;
    // When both bytes are ASCII they are compared as upper-cased bytes without decoding. Otherwise
    // both sides are decoded as whole code points, and the two paths agree because ASCII code
    // points equal their bytes.
    while (p1 < e1 && p2 < e2) {
        if (*p1 < 0x80 && *p2 < 0x80) {
            unsigned char a = *p1++;
            unsigned char b = *p2++;
            if (a >= 'a' && a <= 'z')
                a -= 32;
            if (b >= 'a' && b <= 'z')
                b -= 32;
            if (a != b)
                return a < b ? -1 : 1;
            continue;
        }
        const char32_t a = upperLatin(nextCodePoint(p1, e1));
        const char32_t b = upperLatin(nextCodePoint(p2, e2));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one text runs out first and everything so far was equal, the longer text sorts after.
    if (p1 < e1)
        return 1;
    if (p2 < e2)
        return -1;
    return 0;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// 1 for a text with something in it but no digit (a letter typed into a telephone locator),
// which goes after every telephone; 0 otherwise.
int digitlessRank(const unsigned char* p, const unsigned char* e)
{
    // An empty or all-blank text ranks 0 with the telephones, and since it has no digits it then
    // sorts before any of them.
    bool filled = false;
    for (; p < e; ++p) {
        if (isDigit(*p))
            return 0;
        filled = filled || *p != ' ';
    }
    return filled ? 1 : 0;
}

int digitsCompare(void*, int n1, const void* v1, int n2, const void* v2)
{
    auto p1 = static_cast<const unsigned char*>(v1);
    auto p2 = static_cast<const unsigned char*>(v2);
    const unsigned char* e1 = p1 + n1;
    const unsigned char* e2 = p2 + n2;
    if (const int r1 = digitlessRank(p1, e1), r2 = digitlessRank(p2, e2); r1 != r2)
        return r1 < r2 ? -1 : 1;
    // Skips every non-digit on both sides and compares the next digits one by one. "(11) 9-8" and
    // "1198" compare equal, while "119" sorts before "1198" because its digits run out first.
    for (;;) {
        while (p1 < e1 && !isDigit(*p1))
            ++p1;
        while (p2 < e2 && !isDigit(*p2))
            ++p2;
        if (p1 == e1 || p2 == e2)
            return p1 == e1 ? (p2 == e2 ? 0 : -1) : 1;
        if (*p1 != *p2)
            return *p1 < *p2 ? -1 : 1;
        ++p1;
        ++p2;
    }
}

// The letter an upper-case Latin-1 letter has without its accent.
char32_t withoutAccent(char32_t c)
{
    // The table covers the capitals from 0xC0 to 0xDD. A '*' entry keeps the letter as it is.
    if (c < 0xC0 || c > 0xDD)
        return c;
    static const char base[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY";
    const char b = base[c - 0xC0];
    return b == '*' ? c : static_cast<char32_t>(b);
}

// Accents and case apart: "Água" equals "AGUA" and sorts before "Bairro".
int foldedCompare(void*, int n1, const void* v1, int n2, const void* v2)
{
    auto p1 = static_cast<const unsigned char*>(v1);
    auto p2 = static_cast<const unsigned char*>(v2);
    const unsigned char* e1 = p1 + n1;
    const unsigned char* e2 = p2 + n2;
    while (p1 < e1 && p2 < e2) {
        const char32_t a = withoutAccent(upperLatin(nextCodePoint(p1, e1)));
        const char32_t b = withoutAccent(upperLatin(nextCodePoint(p2, e2)));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When the shorter text matches the start of the longer one, the longer text sorts after.
    if (p1 < e1 || p2 < e2)
        return p1 < e1 ? 1 : -1;
    return 0;
}

int nameCompare(void* unused, int n1, const void* v1, int n2, const void* v2)
{
    // Names that differ only by accents or case are separated by the upper-case comparison, so an
    // unaccented form sorts before its accented one ("JOSE" before "JOSÉ").
    if (const int c = foldedCompare(unused, n1, v1, n2, v2); c != 0)
        return c;
    return noCaseCompare(unused, n1, v1, n2, v2);
}

} // namespace

} // namespace platform::tables::detail

namespace platform::tables {

int compareNames(QStringView a, QStringView b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const int c = detail::nameCompare(nullptr, static_cast<int>(x.size()), x.constData(),
                                      static_cast<int>(y.size()), y.constData());
    // When both collations hold the texts equal, the exact UTF-16 comparison decides, so a result
    // of 0 means the texts are identical.
    return c != 0 ? c : a.compare(b);
}

int compareFolded(QStringView a, QStringView b)
{
    // Trailing blanks are cut before the comparison, so a value padded to its field width still
    // equals a bound typed short.
    const QByteArray x = platform::trimmedEnd(a.toString()).toUtf8();
    const QByteArray y = platform::trimmedEnd(b.toString()).toUtf8();
    return detail::foldedCompare(nullptr, static_cast<int>(x.size()), x.constData(),
                                 static_cast<int>(y.size()), y.constData());
}

bool inFoldedRange(QStringView value, QStringView low, QStringView high)
{
    return compareFolded(value, low) >= 0 && compareFolded(value, high) <= 0;
}

} // namespace platform::tables

namespace platform::tables::detail {

const char* collationFor(const FieldDef& field, bool caseSensitive, Collation collation)
{
    // Any non-text field and any case-sensitive component return null, which makes SQLite's binary
    // comparison apply.
    if (!field.isText() || caseSensitive)
        return nullptr;
    switch (collation) {
    case Collation::Digits: return kDigits;
    case Collation::Name: return kName;
    case Collation::Folded: return kFolded;
    // The Upper collation falls out of the switch to the upper-case collation, which is also the
    // answer for any unlisted value.
    case Collation::Upper: break;
    }
    return kNoCase;
}

int compareCollated(const char* collation, const QByteArray& a, const QByteArray& b)
{
    const auto n1 = static_cast<int>(a.size());
    const auto n2 = static_cast<int>(b.size());
    // These tests compare pointers, not text: only the constants that collationFor returns select
    // one of these comparisons, and any other pointer falls to the byte comparison below.
    if (collation == kNoCase)
        return noCaseCompare(nullptr, n1, a.constData(), n2, b.constData());
    if (collation == kName)
        return nameCompare(nullptr, n1, a.constData(), n2, b.constData());
    if (collation == kDigits)
        return digitsCompare(nullptr, n1, a.constData(), n2, b.constData());
    if (collation == kFolded)
        return foldedCompare(nullptr, n1, a.constData(), n2, b.constData());
    // SQLite's own: the bytes, then the length.
    const int c = std::memcmp(a.constData(), b.constData(), std::size_t(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

void registerNoCaseCollation(sqlite3* db)
{
    // All four collations go on the connection with null user data; statements that name one can
    // be prepared only after this has run.
    sqlite3_create_collation(db, kNoCase, SQLITE_UTF8, nullptr, noCaseCompare);
    sqlite3_create_collation(db, kDigits, SQLITE_UTF8, nullptr, digitsCompare);
    sqlite3_create_collation(db, kName, SQLITE_UTF8, nullptr, nameCompare);
    sqlite3_create_collation(db, kFolded, SQLITE_UTF8, nullptr, foldedCompare);
}

std::unique_ptr<Connection> Connection::open(const QString& path, bool create, int busyMs,
                                             Status& status, bool readOnly)
{
    sqlite3* db = nullptr;
    // NOMUTEX puts the connection in SQLite's multi-thread mode, so the Connection must not be
    // used from two threads at once.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const bool inMemory = path == QLatin1String(":memory:");
    // Anyone who may use the data folder can write in it: a link planted under a table's name
    // is never followed (nor one put there after this check: SQLite refuses it), and a special
    // file is never taken for a table.
    if (const QString unsafe = inMemory ? QString() : files::unsafeEntry(path); !unsafe.isEmpty()) {
        status = Status::error(Code::AccessDenied, unsafe);
        return nullptr;
    }
    if (!inMemory)
        flags |= SQLITE_OPEN_NOFOLLOW;
    const QByteArray native = inMemory ? QByteArray(":memory:") : QFile::encodeName(path);
    // Every file goes through the sealing VFS: protected files are read and written sealed.
    const int rc = sqlite3_open_v2(native.constData(), &db, flags,
                                   inMemory ? nullptr : cipherVfsName());
    if (rc != SQLITE_OK) {
        // errno is kept before the close and the file checks below can overwrite it; it appears
        // only in the access-denied message.
        const int err = errno;
        QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sqlite");
        // SQLite usually returns a handle even when the open fails, and that handle must still be
        // closed.
        sqlite3_close_v2(db);
        if (rc == SQLITE_CANTOPEN) {
            const QFileInfo fi(path);
            // Tells the three causes of SQLITE_CANTOPEN apart: a missing folder gives
            // PathNotFound, a missing file gives FileNotFound, and anything else is reported as
            // access denied with the system's reason.
            if (!fi.dir().exists())
                status = Status::error(Code::PathNotFound, text, rc);
            else if (!fi.exists())
                status = Status::error(Code::FileNotFound, text, rc);
            else
                status = Status::error(Code::AccessDenied, text + QStringLiteral(" (%1)")
                                                               .arg(QString::fromLocal8Bit(std::strerror(err))), rc);
        } else {
            status = engineStatus(rc, text);
        }
        return nullptr;
    }
    // Extended codes let engineStatus and fail see SQLITE_CONSTRAINT_UNIQUE and SQLITE_IOERR_DATA.
    // Their checks mask with 0xFF to get the primary code.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyMs);
    // Sorts and statement journals stay in memory: no page of a sealed file reaches the disk
    // in clear through a temporary file.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // A sealed page costs its opening at every read that misses SQLite's cache: sealed files
    // keep a larger cache (8 MB instead of 2 MB) to read their pages again less often.
    if (!inMemory && isSealed(db))
        sqlite3_exec(db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    // The collations are registered before any statement is prepared on the connection, since
    // schemas and queries refer to them by name.
    registerNoCaseCollation(db);
    status = Status::ok();
    return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection()
{
    // Every cached statement is finalized before the close. Otherwise sqlite3_close_v2 would leave
    // the connection open until they were.
    for (auto& [sql, st] : m_statements)
        sqlite3_finalize(st);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt* Connection::statement(const std::string& sql, Status& status)
{
    // The cache is keyed by the exact SQL text, so two spellings of one query prepare two
    // statements. A cached statement is reset on reuse, so only one caller may be stepping it at a
    // time.
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        status = Status::ok();
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and run many times.
    const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // A failed prepare is not cached, so the next call with the same text tries again.
    if (rc != SQLITE_OK) {
        status = fail(rc);
        return nullptr;
    }
    m_statements.emplace(sql, st);
    status = Status::ok();
    return st;
}

sqlite3_stmt* Connection::statement(const std::string& sql, const std::vector<Value>& values,
                                    Status& status)
{
    sqlite3_stmt* st = statement(sql, status);
    if (st)
        for (std::size_t i = 0; i < values.size(); ++i)
            bindValue(st, static_cast<int>(i + 1), values[i]);
    return st;
}

Status Connection::exec(const std::string& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK)
        return Status::ok();
    // The message SQLite allocates is preferred and then freed with sqlite3_free; without one, the
    // generic text for the code is used.
    QString text = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(err);
    return engineStatus(rc, text);
}

void Connection::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

Status Connection::fail(int rc) const
{
    Status s = engineStatus(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    // Only a primary SQLITE_CORRUPT leads to the integrity check. Every other failure maps
    // straight through.
    if ((rc & 0xFF) != SQLITE_CORRUPT)
        return s;
    // Damage confined to the indexes is healed by rebuilding the keys.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return s;
    bool indexOnly = false;
    bool other = false;
    // quick_check returns "ok" or one line per problem. Any line that does not mention an index
    // marks damage in the table data itself.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line == QLatin1String("ok"))
            continue;
        if (line.contains(QLatin1String("index"), Qt::CaseInsensitive))
            indexOnly = true;
        else
            other = true;
    }
    sqlite3_finalize(st);
    // KeysNeedRebuild needs at least one index problem and nothing else. It keeps the engine's
    // original text and code, while a clean check or any data damage returns the original status.
    if (indexOnly && !other)
        return Status::error(Code::KeysNeedRebuild, s.engineText, s.engineCode);
    return s;
}

Status engineStatus(int rc, const QString& engineText)
{
    // Masking off the high byte turns an extended code such as SQLITE_IOERR_DATA into its primary
    // code, and the extended value is tested inside the case.
    const int primary = rc & 0xFF;
    switch (primary) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Status::ok();
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Status::error(Code::FileLocked, engineText, rc);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Status::error(Code::DuplicateKey, engineText, rc);
        // Constraint failures other than a unique or primary-key clash (NOT NULL, CHECK and the
        // like) map to FileSystemError.
        return Status::error(Code::FileSystemError, engineText, rc);
    case SQLITE_NOTADB: return Status::error(Code::LayoutMismatch, engineText, rc);
    case SQLITE_CORRUPT: return Status::error(Code::InvalidDataFile, engineText, rc);
    case SQLITE_IOERR:
        // A sealed page whose tag does not verify: damage, never data.
        if (rc == SQLITE_IOERR_DATA)
            return Status::error(Code::InvalidDataFile, engineText, rc);
        return Status::error(Code::FileSystemError, engineText, rc);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Status::error(Code::AccessDenied, engineText, rc);
    case SQLITE_CANTOPEN: return Status::error(Code::FileNotFound, engineText, rc);
    default: return Status::error(Code::FileSystemError, engineText, rc);
    }
}

void bindValue(sqlite3_stmt* st, int index, const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(st, index, *i);
    } else if (const auto* s = std::get_if<QString>(&v)) {
        // Text is stored clipped of trailing blanks and compared that way.
        const QByteArray u = clipped(QStringView(*s)).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `u` dies when this
        // block ends.
        sqlite3_bind_text(st, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    } else {
        const auto& b = std::get<QByteArray>(v);
        sqlite3_bind_blob(st, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
}

std::string quoted(const QString& name)
{
    std::string s = "\"";
    // Each embedded double quote is doubled inside the surrounding quotes, so a"b becomes "a""b".
    // The bytes are the name's UTF-8 form.
    for (const char c : name.toStdString()) {
        if (c == '"')
            s += '"';
        s += c;
    }
    s += '"';
    return s;
}

StatementReset::~StatementReset()
{
    // A null statement is allowed, so a guard can be built from a statement() call that failed.
    if (m_st)
        sqlite3_reset(m_st);
}

} // namespace platform::tables::detail
