// Encoding and decoding of fixed-width record images.
#include "platform/tables/image.h"

#include "platform/codepage/codepage.h"
#include "platform/decimal/decimal.h"

#include <cstring>

namespace platform::tables {
namespace {

// Oem selects Cp850; any other page, Ansi included, selects Cp1252.
SingleByteCodePage pageOf(CodePage p)
{
    return p == CodePage::Oem ? SingleByteCodePage::Cp850 : SingleByteCodePage::Cp1252;
}

// Writes the low `bytes` bytes of v, least significant first, and drops the rest. A negative value
// cast to unsigned keeps its two's-complement bytes, so -2 in 2 bytes becomes FE FF.
void putLittleEndian(char* out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reading through unsigned char keeps bytes above 0x7F from sign-extending. The result is
// zero-extended, so callers cast to the signed width to get the sign back.
std::uint64_t getLittleEndian(const char* in, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

// Packed decimal: the first nibble is the sign (0 positive, F negative), then the digits, most
// significant first, in d div 2 + 1 bytes.
bool packDecimal(char* out, std::int64_t raw, int digits)
{
    // A value fitsDigits rejects is refused before any byte of `out` is written.
    if (!fitsDigits(raw, digits))
        return false;
    // The nibbles exclude the sign. For digits 5 that gives 3 bytes and 5 nibbles. For digits 4 it
    // also gives 3 bytes and 5 nibbles, so one leading zero digit pads the field.
    const int bytes = digits / 2 + 1;
    const int nibbles = bytes * 2 - 1;
    std::uint64_t mag = raw < 0 ? static_cast<std::uint64_t>(-raw) : static_cast<std::uint64_t>(raw);
    std::vector<int> ds(static_cast<std::size_t>(nibbles), 0);
    // Digits fill from the right end and the loop stops once the magnitude is 0, leaving leading
    // zeros. For raw -123 with digits 5: ds is 0,0,1,2,3, n is F,0,0,1,2,3, and the bytes are F0
    // 01 23.
    for (int i = nibbles - 1; i >= 0 && mag; --i) {
        ds[static_cast<std::size_t>(i)] = static_cast<int>(mag % 10);
        mag /= 10;
    }
    int n[64] = {};
    n[0] = raw < 0 ? 0xF : 0x0;
    for (int i = 0; i < nibbles; ++i)
        n[i + 1] = ds[static_cast<std::size_t>(i)];
    for (int b = 0; b < bytes; ++b)
        out[b] = static_cast<char>((n[2 * b] << 4) | n[2 * b + 1]);
    return true;
}

// Any nonzero sign nibble reads as negative, not only F. Any other nibble above 9 makes the image
// malformed. For F0 01 23 with digits 5, v gathers 0,0,1,2,3 and the result is -123.
std::optional<std::int64_t> unpackDecimal(const char* in, int digits)
{
    const int bytes = digits / 2 + 1;
    std::int64_t v = 0;
    bool negative = false;
    for (int b = 0; b < bytes; ++b) {
        const int hi = (static_cast<unsigned char>(in[b]) >> 4) & 0xF;
        const int lo = static_cast<unsigned char>(in[b]) & 0xF;
        if (b == 0)
            negative = hi != 0;
        else if (hi > 9)
            return std::nullopt;
        else
            v = v * 10 + hi;
        if (lo > 9)
            return std::nullopt;
        v = v * 10 + lo;
    }
    return negative ? -v : v;
}

} // namespace

// Offsets accumulate each field's imageSize in declaration order, with no padding. Sizes 10, 4 and
// 0 give offsets 0, 10 and 14.
std::vector<FieldSpan> imageLayout(const TableDecl& decl)
{
    std::vector<FieldSpan> spans;
    int offset = 0;
    for (const auto& f : decl.fields) {
        spans.push_back({offset, f.imageSize()});
        offset += f.imageSize();
    }
    return spans;
}

// The record needs exactly one value per field. The image starts zero-filled, so memos, blobs and
// the bytes after a CString's text stay zero. Any value of the wrong variant returns nullopt
// rather than a partial image.
std::optional<QByteArray> recordImage(const TableDecl& decl, const Record& record, CodePage page)
{
    if (record.size() != decl.fields.size())
        return std::nullopt;
    QByteArray out(decl.recordSize(), '\0');
    const auto spans = imageLayout(decl);
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const FieldDef& f = decl.fields[i];
        char* at = out.data() + spans[i].offset;
        const Value& v = record[i];
        switch (f.type) {
        case FieldType::String:
        case FieldType::CString: {
            const auto* s = std::get_if<QString>(&v);
            if (!s)
                return std::nullopt;
            auto bytes = encodeCodePage(*s, pageOf(page));
            // A CString keeps one byte for its terminating zero, which the zero fill already
            // supplies.
            const int capacity = f.type == FieldType::CString ? f.size - 1 : f.size;
            if (!bytes)
                return std::nullopt;
            // Only trailing blanks are trimmed to fit. For "ABC   " (6 bytes), a String of size 4
            // keeps "ABC " and a CString of size 4 keeps "ABC". Any other byte past capacity
            // refuses the record.
            while (bytes->size() > capacity && bytes->endsWith(' '))
                bytes->chop(1);
            if (bytes->size() > capacity)
                return std::nullopt;
            std::memcpy(at, bytes->constData(), static_cast<std::size_t>(bytes->size()));
            // A String is blank-padded to its full size; a CString keeps its zero tail.
            if (f.type == FieldType::String)
                std::memset(at + bytes->size(), ' ', static_cast<std::size_t>(f.size - bytes->size()));
            break;
        }
        case FieldType::Decimal: {
            const auto* n = std::get_if<std::int64_t>(&v);
            // For a Decimal, f.size is the digit count that packDecimal sizes the field from.
            if (!n || !packDecimal(at, *n, f.size))
                return std::nullopt;
            break;
        }
        case FieldType::Memo:
        case FieldType::Blob: break;
        // The remaining types are stored as the low imageSize bytes of the int64: Byte, Short,
        // Long, ULong, Date and Time, as fieldFromImage reads them.
        default: {
            const auto* n = std::get_if<std::int64_t>(&v);
            if (!n)
                return std::nullopt;
            putLittleEndian(at, static_cast<std::uint64_t>(*n), f.imageSize());
            break;
        }
        }
    }
    return out;
}

// The view may be longer than the field, because recordFromImage passes the whole tail of the
// image from the field's offset.
std::optional<Value> fieldFromImage(const FieldDef& f, QByteArrayView bytes, CodePage page)
{
    if (bytes.size() < f.imageSize())
        return std::nullopt;
    const char* at = bytes.data();
    switch (f.type) {
    case FieldType::String: {
        QString s = decodeCodePage(QByteArrayView(at, f.size), pageOf(page));
        // Both blanks and zeros are stripped from the end, so either padding reads back as the
        // same text; leading blanks stay.
        while (!s.isEmpty() && (s.endsWith(QLatin1Char(' ')) || s.endsWith(QChar(0))))
            s.chop(1);
        return Value(s);
    }
    case FieldType::CString: {
        // The text ends at the first zero byte or after f.size bytes, whichever comes first.
        const auto len = static_cast<qsizetype>(strnlen(at, static_cast<std::size_t>(f.size)));
        return Value(decodeCodePage(QByteArrayView(at, len), pageOf(page)));
    }
    case FieldType::Decimal: {
        const auto n = unpackDecimal(at, f.size);
        if (!n)
            return std::nullopt;
        return Value(*n);
    }
    // Byte reads as 0..255 and Short sign-extends 16 bits. ULong zero-extends, so FF FF FF FF
    // gives 4294967295, while Long, Date and Time sign-extend it to -1.
    case FieldType::Byte: return Value(static_cast<std::int64_t>(static_cast<unsigned char>(at[0])));
    case FieldType::Short:
        return Value(static_cast<std::int64_t>(static_cast<std::int16_t>(getLittleEndian(at, 2))));
    case FieldType::ULong: return Value(static_cast<std::int64_t>(static_cast<std::uint32_t>(getLittleEndian(at, 4))));
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(getLittleEndian(at, 4))));
    // Memos and blobs have no bytes here. They get an empty value of the kind the record holds:
    // bytes for a binary memo, text otherwise.
    case FieldType::Memo: return f.binary ? Value(QByteArray()) : Value(QString());
    case FieldType::Blob: return Value(QByteArray());
    }
    // Reached only for a field type the switch does not list.
    return std::nullopt;
}

// The total length is checked once. Each field then decodes from its own offset, and a single
// malformed field fails the whole record.
std::optional<Record> recordFromImage(const TableDecl& decl, QByteArrayView image, CodePage page)
{
    if (image.size() < decl.recordSize())
        return std::nullopt;
    Record r;
    const auto spans = imageLayout(decl);
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        auto v = fieldFromImage(decl.fields[i], image.sliced(spans[i].offset), page);
        if (!v)
            return std::nullopt;
        r.push_back(std::move(*v));
    }
    return r;
}

} // namespace platform::tables
