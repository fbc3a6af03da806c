// The client map page in the system browser.
#include "registers/ui/mapa_google_solo.h"

#include "registers/client_map.h"
#include "registers/ui/stop_message.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/message_sink.h"
#include "startup/tables/clientes.h"

#include <QDesktopServices>

namespace registers {

bool openInSystemBrowser(const QUrl& url)
{
    // This returns false when Qt cannot hand the URL to the desktop.
    return QDesktopServices::openUrl(url);
}

void Mapa_google_solo(shell::ProcedureContext& context, QWidget*,
                      const startup::ClientesRecord& client, const UrlOpener& open)
{
    // The name is pushed on entry and popped at the end. No branch returns early, so the pop
    // always runs.
    context.procedures().push(QStringLiteral("Mapa_google_solo"));
    startup::MessageSink& messages = *context.app().messages;
    const auto tell = [&](const QString& text) { showStop(messages, text); };
    // The checks run in order, and only the first failure is reported as a stop message: an
    // incomplete address, then a map URL that cannot be built from the program folder's map
    // service, then an opener that fails.
    if (!hasCompleteAddress(client)) {
        tell(incompleteAddressMessage());
    } else if (const auto url = clientMapUrl(readMapService(context.app().folders.program),
                                             clientMapAddress(client));
               !url) {
        tell(mapNotConfiguredMessage());
    } else if (!open(*url)) {
        tell(QStringLiteral("Não foi possível abrir o navegador para mostrar o mapa."));
    }
    context.procedures().pop();
}

} // namespace registers
