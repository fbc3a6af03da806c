// Search keys and the compressed record images of audit entries.
#include "audit/audit_entry.h"

#include "startup/tables/clientes.h"
#include "startup/tables/old_layouts.h"
#include "startup/tables/preco.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/tables/image.h"

#include <zlib.h>

#include <vector>

namespace audit {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

namespace {

// The memo fields of a declaration, in order (blobs are not memos).
std::vector<std::size_t> memoFields(const tables::TableDecl& decl)
{
    std::vector<std::size_t> memos;
    for (std::size_t i = 0; i < decl.fields.size(); ++i)
        if (decl.fields[i].type == tables::FieldType::Memo)
            memos.push_back(i);
    return memos;
}

std::int64_t numberAt(const tables::TableDecl& decl, const tables::Record& record,
                      const char* field)
{
    const int i = decl.fieldIndex(QString::fromLatin1(field));
    if (i < 0 || static_cast<std::size_t>(i) >= record.size())
        return 0;
    const auto* n = std::get_if<std::int64_t>(&record[static_cast<std::size_t>(i)]);
    return n ? *n : 0;
}

// A code as the "@n06" picture shows it: six digits with leading zeros.
QString sixDigits(std::int64_t n)
{
    return n < 0 ? QStringLiteral("-%1").arg(-n, 5, 10, QLatin1Char('0'))
                 : QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// The inflated stream of `stored` into at most `capacity` bytes; nullopt unless it inflates
// whole.
std::optional<QByteArray> inflate(const QByteArray& stored, int capacity)
{
    QByteArray out(capacity, ' ');
    uLongf length = static_cast<uLongf>(capacity);
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                              reinterpret_cast<const Bytef*>(stored.constData()),
                              static_cast<uLong>(stored.size()));
    if (rc != Z_OK)
        return std::nullopt;
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

Status damaged(const QString& what)
{
    return Status::error(Code::InvalidDataFile, QStringLiteral("imagem danificada: %1").arg(what));
}

QByteArray* memoImage(startup::AuditRecord& entry, int n)
{
    QByteArray* memos[] = {&entry.memoField1, &entry.memoField2, &entry.memoField3,
                           &entry.memoField4, &entry.memoField5};
    return memos[n];
}

const QByteArray& memoImage(const startup::AuditRecord& entry, int n)
{
    return *memoImage(const_cast<startup::AuditRecord&>(entry), n);
}

// The layout an image of `decl`'s table was written in. Entries keep the image as the record was
// then, and the table's layout may have changed since; the entry's FILEVERSION is not kept by
// the writer (it holds whatever the buffer held), so the image's own length tells: the newest
// layout of the table's history whose record is that long. An image as long as today's record,
// or of a length no layout had, is read as today's.
const tables::TableDecl& writtenLayout(const tables::TableDecl& decl, qsizetype length)
{
    if (length == decl.recordSize())
        return decl;
    for (const auto& history : startup::tableHistories()) {
        if (decl.label != QLatin1String(history.label))
            continue;
        const auto& layouts = history.layouts();
        for (auto it = layouts.rbegin(); it != layouts.rend(); ++it)
            if (it->decl.recordSize() == length)
                return it->decl;
    }
    return decl;
}

// The image of `from`'s layout in `to`'s, field by field by name; a field `to` added stays
// cleared, text is cut to its new width. Nullopt when the image does not read or a value no
// longer fits.
std::optional<QByteArray> relaidImage(const tables::TableDecl& from, const tables::TableDecl& to,
                                      const QByteArray& image)
{
    const auto old = tables::recordFromImage(from, image);
    if (!old)
        return std::nullopt;
    tables::Record record = tables::clearedRecord(to);
    for (std::size_t i = 0; i < to.fields.size(); ++i) {
        const auto& field = to.fields[i];
        const int j = from.fieldIndex(field.name);
        if (!field.inRecord() || j < 0)
            continue;
        const auto& was = from.fields[static_cast<std::size_t>(j)];
        if (!was.inRecord() || was.isText() != field.isText())
            continue;
        record[i] = (*old)[static_cast<std::size_t>(j)];
        if (auto* text = std::get_if<QString>(&record[i]); text && field.size > 0)
            *text = text->left(field.size);
    }
    return tables::recordImage(to, record);
}

} // namespace

const tables::TableDecl* auditedTable(const QString& label)
{
    const QString upper = label.trimmed().toUpper();
    if (upper == ClientesLabel)
        return &startup::clientesTable().decl();
    if (upper == PrecoLabel)
        return &startup::precoTable().decl();
    return nullptr;
}

QString AuditSearchKey(const tables::Record& record, const QString& label)
{
    const QString upper = label.trimmed().toUpper();
    if (upper == ClientesLabel)
        return QLatin1Char(' ') + sixDigits(numberAt(startup::clientesTable(), record, "CODIGO"));
    if (upper == PrecoLabel) {
        const auto& decl = startup::precoTable().decl();
        return QLatin1Char(' ') + sixDigits(numberAt(decl, record, "CODIGOROUPA"))
            + QLatin1Char(' ') + sixDigits(numberAt(decl, record, "CODIGOTECIDO"));
    }
    return {};
}

QString AuditSearchKey(QByteArrayView image, const QString& label)
{
    const tables::TableDecl* decl = auditedTable(label);
    if (!decl)
        return {};
    QByteArray whole = image.toByteArray().left(decl->recordSize());
    whole.append(QByteArray(decl->recordSize() - whole.size(), ' '));
    const auto record = tables::recordFromImage(*decl, whole);
    return AuditSearchKey(record ? *record : tables::clearedRecord(*decl), label);
}

namespace {

// One deflate state per thread and level, kept for the thread's life and reset between images:
// a fresh state per image costs more than the image itself (its window and hash tables are
// allocated, cleared and given back to the heap each time).
class Deflater {
public:
    explicit Deflater(int level)
    {
        m_ready = deflateInit(&m_stream, level) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The zlib stream of `bytes` when it fits in `capacity` bytes.
    std::optional<QByteArray> pack(QByteArrayView bytes, int capacity)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return std::nullopt;
        const uLong bound = deflateBound(&m_stream, static_cast<uLong>(bytes.size()));
        QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
        m_stream.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = static_cast<uInt>(bound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return std::nullopt;
        const auto length = static_cast<qsizetype>(m_stream.total_out);
        if (length > capacity)
            return std::nullopt;
        out.truncate(length);
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

std::optional<QByteArray> compressImage(QByteArrayView bytes, int capacity)
{
    // Record images are a few hundred bytes to a few kilobytes, mostly blank padding: the fast
    // level packs them nearly as small as the best one. An image it leaves too large for its
    // field is packed again at the best level, so every image that fitted before still fits.
    thread_local Deflater fast(1);
    if (auto packed = fast.pack(bytes, capacity))
        return packed;
    thread_local Deflater best(Z_BEST_COMPRESSION);
    return best.pack(bytes, capacity);
}

Status storeImages(startup::AuditRecord& entry, const tables::TableDecl& decl,
                   const tables::Record& record)
{
    const auto image = tables::recordImage(decl, record);
    if (!image)
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("imagem do registro"));
    const auto stored = compressImage(*image, StoredRecordSize);
    if (!stored)
        return Status::error(Code::FileSystemError, QStringLiteral("imagem do registro"));
    std::array<QByteArray, MemoImages> memos;
    const auto fields = memoFields(decl);
    if (!fields.empty()) {
        for (int n = 0; n < MemoImages; ++n) {
            QString text;
            if (static_cast<std::size_t>(n) < fields.size() && fields[n] < record.size())
                if (const auto* t = std::get_if<QString>(&record[fields[n]]))
                    text = *t;
            if (platform::clipped(text).isEmpty()) {
                // A blank memo (and the memos the table does not have) is the same stream on
                // every entry: compressed once.
                static const std::optional<QByteArray> blank =
                    compressImage(QByteArray(MemoImageSize, ' '), MemoImageSize);
                if (!blank)
                    return Status::error(Code::FileSystemError, QStringLiteral("memo em branco"));
                memos[static_cast<std::size_t>(n)] = *blank;
                continue;
            }
            text = text.left(MemoImageSize).leftJustified(MemoImageSize, QLatin1Char(' '));
            const auto bytes = platform::encodeCodePage(text, platform::SingleByteCodePage::Cp1252);
            if (!bytes)
                return Status::error(Code::ValueDoesNotFit, QStringLiteral("memo %1").arg(n + 1));
            const auto packed = compressImage(*bytes, MemoImageSize);
            if (!packed)
                return Status::error(Code::FileSystemError, QStringLiteral("memo %1").arg(n + 1));
            memos[static_cast<std::size_t>(n)] = *packed;
        }
    }
    entry.storedRecord = *stored;
    if (!fields.empty())
        for (int n = 0; n < MemoImages; ++n)
            *memoImage(entry, n) = memos[static_cast<std::size_t>(n)];
    entry.compressionFlag = 1;
    return Status::ok();
}

Status readImages(const startup::AuditRecord& entry, const tables::TableDecl& decl,
                  EntryImage& out)
{
    const bool packed = entry.compressionFlag == 1;
    EntryImage image;
    if (packed) {
        const auto record = inflate(entry.storedRecord, StoredRecordSize);
        if (!record)
            return damaged(QStringLiteral("registro"));
        image.record = *record;
    } else {
        image.record = entry.storedRecord.left(StoredRecordSize);
    }
    const tables::TableDecl& written = writtenLayout(decl, image.record.size());
    if (image.record.size() < written.recordSize())
        return damaged(QStringLiteral("registro incompleto"));
    const auto fields = memoFields(written);
    std::array<QString, MemoImages> memos;
    for (std::size_t n = 0; n < fields.size() && n < static_cast<std::size_t>(MemoImages); ++n) {
        const QByteArray& stored = memoImage(entry, static_cast<int>(n));
        QByteArray bytes = stored;
        if (packed) {
            const auto text = inflate(stored, MemoImageSize);
            if (!text)
                return damaged(QStringLiteral("memo %1").arg(n + 1));
            bytes = *text;
        }
        memos[n] = platform::clipped(
            platform::decodeCodePage(bytes, platform::SingleByteCodePage::Cp1252));
    }
    if (&written == &decl) {
        image.memos = std::move(memos);
    } else {
        // An image of an earlier layout is read in it and handed on in today's, so that every
        // reader (the inspection, the recoveries, the field history) sees today's fields.
        const auto relaid = relaidImage(written, decl, image.record);
        if (!relaid)
            return damaged(QStringLiteral("registro de leiaute anterior"));
        image.record = *relaid;
        const auto today = memoFields(decl);
        for (std::size_t n = 0; n < today.size() && n < image.memos.size(); ++n)
            for (std::size_t m = 0; m < fields.size() && m < memos.size(); ++m)
                if (written.fields[fields[m]].name == decl.fields[today[n]].name)
                    image.memos[n] = memos[m];
    }
    out = std::move(image);
    return Status::ok();
}

std::optional<tables::Record> recordOf(const tables::TableDecl& decl, const EntryImage& image)
{
    auto record = tables::recordFromImage(decl, QByteArrayView(image.record).first(
                                                    std::min<qsizetype>(image.record.size(),
                                                                        decl.recordSize())));
    if (!record)
        return std::nullopt;
    const auto fields = memoFields(decl);
    for (std::size_t n = 0; n < fields.size() && n < image.memos.size(); ++n)
        (*record)[fields[n]] = decl.fields[fields[n]].size > 0
            ? image.memos[n].left(decl.fields[fields[n]].size)
            : image.memos[n];
    return record;
}

} // namespace audit
