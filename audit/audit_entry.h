#pragma once
// The audit entry's record images: the search key that ties an entry to its record, the tables
// an entry can name, and the compressed images of a record and its memos, read back only when
// they inflate whole.

#include "startup/tables/audit.h"

#include "platform/tables/declaration.h"
#include "platform/tables/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace audit {

inline constexpr int StoredRecordSize = 4000;   // AUD:StoredRecord
inline constexpr int MemoImageSize = 8000;      // AUD:MemoField1 to AUD:MemoField5
inline constexpr int MemoImages = 5;

inline const QString ClientesLabel = QStringLiteral("CLIENTES");
inline const QString PrecoLabel = QStringLiteral("PRECO");

// The keys of the audit files the writer, the recovery and the maintenance read by.
inline const QString ByNumber = QStringLiteral("BYINTNUMBER");
inline const QString ByDate = QStringLiteral("BYDATETIME");
inline const QString BySearchKey = QStringLiteral("BYSEARCHKEY");

// SelectAuditedFile: the declaration of the audited table a label names ("CLIENTES" or
// "PRECO", in any case); nullptr for any other label.
const platform::tables::TableDecl* auditedTable(const QString& label);

// AuditSearchKey: the 20-character key of a record in the audit files: " 000123" for client
// 123, " 000012 000034" for the price row of garment 12 and fabric 34; blank for any other
// label. The record is in the layout of the label's table.
QString AuditSearchKey(const platform::tables::Record& record, const QString& label);
// The same from a record image (cut or blank-filled to the table's record size).
QString AuditSearchKey(QByteArrayView image, const QString& label);

// A record as an entry holds it: the fixed-width image and the texts of its memos.
struct EntryImage {
    QByteArray record;                          // the image, at least the table's record size
    std::array<QString, MemoImages> memos;      // memo 1 to 5, clipped of trailing blanks
};

// The zlib stream (level 9) of `bytes`; nullopt when compression fails or the stream would not
// fit `capacity` bytes.
std::optional<QByteArray> compressImage(QByteArrayView bytes, int capacity);

// Fills the entry's image fields from a record of `decl`: the compressed image, and for a table
// with memos the five compressed memo texts (blank-filled to 8000 characters). Sets the
// compression flag to 1. Returns 401 when a value does not fit its image, or 90 when an image
// does not compress into its memo; the entry is then left as it was.
platform::tables::Status storeImages(startup::AuditRecord& entry,
                                     const platform::tables::TableDecl& decl,
                                     const platform::tables::Record& record);

// The images an entry holds, inflated, in the layout of `decl`. A flag of 0 means stored as they
// are. An image as long as the record of an earlier layout of the table is read in that layout
// and its fields carried by name into `decl`'s. Returns 36 with "imagem danificada" when a
// stream does not inflate whole or is shorter than the table's record (the entry is then
// neither shown as data nor restored); `out` is then unchanged.
platform::tables::Status readImages(const startup::AuditRecord& entry,
                                    const platform::tables::TableDecl& decl, EntryImage& out);

// The record of an entry's images: the image's fields and the memo texts in the table's memos.
std::optional<platform::tables::Record> recordOf(const platform::tables::TableDecl& decl,
                                                 const EntryImage& image);

} // namespace audit
