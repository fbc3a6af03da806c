#pragma once
// Untyped table declarations: fields in layout order, keys, file name, code page, owner role.
// Schema, statements, key rebuild, the layout check and the fixed-width image all derive from here.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

namespace platform::tables {

enum class FieldType { String, CString, Decimal, Byte, Short, Long, ULong, Date, Time, Memo, Blob };

// Text of stored records: OEM is code page 850, ANSI code page 1252.
enum class CodePage { Oem, Ansi };

// Which owner password protects a file (the passwords themselves are settings, see owner.h).
enum class OwnerRole { None, DataFile, Register, Audit };

struct FieldDef {
    QString name{};          // without prefix, upper case: "NUMEROSERVICO"
    FieldType type = FieldType::Long;
    int size = 0;            // characters of STRING/CSTRING/MEMO; digits of DECIMAL
    int places = 0;          // decimal places of DECIMAL
    bool binary = false;     // a binary MEMO holds bytes
    QString description{};   // the label shown for the field (audit viewers), may be empty
    QString picture{};       // the picture exports, audit windows and browses show it with

    bool inRecord() const { return type != FieldType::Memo && type != FieldType::Blob; }
    bool isText() const
    {
        return type == FieldType::String || type == FieldType::CString
            || (type == FieldType::Memo && !binary);
    }
    bool isBytes() const { return type == FieldType::Blob || (type == FieldType::Memo && binary); }
    bool isNumber() const { return inRecord() && !isText(); }
    // Bytes the field takes in the fixed-width record image (0 for memos and blobs).
    int imageSize() const;
};

// How a key that ignores case compares text. Upper: the upper-case forms ("camurça" equals
// "CAMURÇA"). Digits: only the digits ("(11) 98765-4321" equals "11987654321"). Name: as a
// Brazilian reader orders names, accents and case apart ("Ângela" before "Bruno", "Lã" before
// "Linho"); names that differ only by an accent stay distinct, after one another. Folded: the
// same order, but texts that differ only by accents or case are equal ("Água" equals "AGUA"),
// as the bounds of a range over names compare.
enum class Collation { Upper, Digits, Name, Folded };

struct KeyDef {
    QString name;                 // without prefix: "CHAVE_06"
    QStringList components;       // field names in key order; empty for a dynamic index
    bool unique = false;
    bool primary = false;
    bool caseSensitive = false;   // false: "camurça" equals "CAMURÇA"
    bool includeEmpty = false;    // false: rows whose key fields are all empty stay out of the key
    Collation collation = Collation::Upper; // text components of a key that ignores case
    bool digitlessLeftOut = false; // true: a text without a digit stays out, as an empty one does
    bool isDynamic() const { return components.isEmpty(); }
};

struct TableDecl {
    QString label;                // "SERVICO"; what messages and hooks call the table
    QString prefix;               // "SER"
    QString fileName;             // "SERVICO"; ".TPS" is added to a bare name
    std::vector<FieldDef> fields; // layout order, memos and blobs last
    std::vector<KeyDef> keys;
    CodePage codePage = CodePage::Ansi;
    OwnerRole owner = OwnerRole::None;
    bool memory = false;          // an in-memory table, content kept per context

    int fieldIndex(const QString& name) const; // -1 when unknown; accepts "PRE:NAME" too
    // The field `name` ("NOME", "CLI:NOME", "CodigoRoupa"), for lists of fields written in
    // code; throws std::invalid_argument naming the table and the field when there is none.
    const FieldDef& declaredField(const QString& name) const;
    int keyIndex(const QString& name) const;   // -1 when unknown; accepts "PRE:NAME" too
    int recordSize() const;                    // bytes of the fixed-width image
    // The structure as stored in each file: fields (name, type, size, places) and keys
    // (components, unique, case, empty rule). Two declarations with the same descriptor open
    // the same files.
    QString descriptor() const;
};

// The fields of one table that a list in code names (an export, an audit window, a browse's
// details): the names only; the declaration gives each its label and picture.
struct FieldList {
    const TableDecl* table = nullptr;
    QStringList names;
};

// The fields of `list`, in its order; throws std::invalid_argument for the first name its
// table does not declare.
std::vector<const FieldDef*> resolveFields(const FieldList& list);

// The value of one field in an untyped record. Integers, dates, times and DECIMALs (scaled by
// their places) are int64; text is QString (clipped of trailing blanks); bytes are QByteArray.
using Value = std::variant<std::int64_t, QString, QByteArray>;

// The whole number a value holds; 0 for a text or bytes.
inline std::int64_t asInt(const Value& v)
{
    const auto* i = std::get_if<std::int64_t>(&v);
    return i ? *i : 0;
}

// One record in layout order.
using Record = std::vector<Value>;

// A cleared record of the declaration: numbers 0, text empty, bytes empty.
Record clearedRecord(const TableDecl& decl);

} // namespace platform::tables
