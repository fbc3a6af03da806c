// Interleaved 2 of 5 through libzint: the symbol's single row of modules becomes one rectangle
// per run of dark modules.

#include "platform/report/barcode.h"

#include <zint.h>

#include <memory>

namespace platform::report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// libzint packs each row eight modules to a byte, lowest bit first: column 10 is bit 2 (10 & 7) of
// byte 1 (10 >> 3).
bool moduleIsDark(const zint_symbol& symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

} // namespace

std::optional<std::vector<QRectF>> interleaved2of5Bars(const QString& digits, const QRectF& area)
{
    if (digits.isEmpty())
        return std::nullopt;
    // Anything but ASCII digits is refused here, before libzint is called.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // The deleter frees the symbol on every return path, the failed ones included.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_C25INTER;
    const QByteArray data = digits.toLatin1();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const int rc = ZBarcode_Encode(symbol.get(), bytes, int(data.size()));
    // Results below ZINT_ERROR are warnings that still give a symbol. Only errors, or a symbol
    // with no row or no width, are refused.
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1)
        return std::nullopt;

    std::vector<QRectF> bars;
    // Each module gets an equal share of the area: 300 mils over a 60-module symbol makes each
    // module 5 mils wide.
    const double module = area.width() / symbol->width;
    int column = 0;
    // Only row 0 is read. Light modules are skipped, and each run of dark modules becomes one
    // rectangle of the area's full height, so a bar three modules wide is drawn as a single
    // rectangle.
    while (column < symbol->width) {
        if (!moduleIsDark(*symbol, 0, column)) {
            ++column;
            continue;
        }
        const int start = column;
        while (column < symbol->width && moduleIsDark(*symbol, 0, column))
            ++column;
        bars.emplace_back(area.left() + start * module, area.top(), (column - start) * module,
                          area.height());
    }
    return bars;
}

} // namespace platform::report
