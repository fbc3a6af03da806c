#pragma once
// Mapa_google_solo: the client map page. The map service's embed address for the client's
// address, built in memory, opens in the system browser; nothing is written to a file.

#include <QUrl>

#include <functional>

class QWidget;

namespace shell {
class ProcedureContext;
}

namespace startup {
struct ClientesRecord;
}

namespace registers {

// How the address reaches the browser: QDesktopServices by default; tests record it.
using UrlOpener = std::function<bool(const QUrl& url)>;
bool openInSystemBrowser(const QUrl& url);

// Opens the map of `client` (the record the caller read by its code). An incomplete address
// (street, district or city blank) and a map without a configured key are told and open
// nothing; so is a browser that cannot be started.
void Mapa_google_solo(shell::ProcedureContext& context, QWidget* parent,
                      const startup::ClientesRecord& client,
                      const UrlOpener& open = openInSystemBrowser);

} // namespace registers
