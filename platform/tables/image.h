#pragma once
// The legacy fixed-width record image of a declaration: text blank-padded in a single-byte code
// page, integers little-endian, packed decimals, dates and times as day numbers and hundredths.
// The audit trail stores these images; the layout conversion maps fields by the same offsets.

#include "platform/tables/declaration.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace platform::tables {

struct FieldSpan {
    int offset = 0;
    int size = 0; // 0 for memos and blobs, which stay outside the image
};

// Offset and size of each field, in layout order.
std::vector<FieldSpan> imageLayout(const TableDecl& decl);

// The image of a record; nullopt when a value does not fit its field. Memos and blobs are left
// out. `page` is the code page of the text in the image (the in-memory form is ANSI).
std::optional<QByteArray> recordImage(const TableDecl& decl, const Record& record,
                                      CodePage page = CodePage::Ansi);

// A record from its image (memos and blobs empty); nullopt when the image is too short or a
// packed decimal is malformed.
std::optional<Record> recordFromImage(const TableDecl& decl, QByteArrayView image,
                                      CodePage page = CodePage::Ansi);

// One field's value from its bytes (used to read single fields of an image).
std::optional<Value> fieldFromImage(const FieldDef& field, QByteArrayView bytes,
                                    CodePage page = CodePage::Ansi);

} // namespace platform::tables
