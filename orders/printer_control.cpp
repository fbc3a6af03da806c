// The printer control's event trace.
#include "orders/printer_control.h"

#include "startup/file_services.h"

#include <QDir>

namespace orders {

namespace {

constexpr int TracedLength = 199;

} // namespace

QString printerTracePath(const QString& workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("QUOX.TXT"));
}

int TraceStarCommEvents(const QString& traceFile, const PrinterControlEvent& event)
{
    for (const QString& parameter : event.parameters) {
        // left() counts UTF-16 characters, so the UTF-8 line may be longer than 199 bytes.
        const QByteArray line = parameter.left(TracedLength).toUtf8();
        (void)startup::WriteTextToFileOrPort(traceFile, line, true, QString());
    }
    // The event counts as handled even when a write fails or it has no parameters.
    return 1;
}

void IgnoreStarCommPropertyChange(const QString& /*property*/) {}

void hostPrinterControl(PrinterControl& control, const QString& traceFile)
{
    // The handler keeps its own copy of the path, so it outlives the caller's string.
    control.setEventHandler([traceFile](const PrinterControlEvent& event) {
        return TraceStarCommEvents(traceFile, event);
    });
    control.setPropertyHandler(&IgnoreStarCommPropertyChange);
}

} // namespace orders
