#pragma once
// The direct printer-communication control the order form hosts. The form never drives it; it
// only keeps a trace of what the control reports: each parameter of each event, cut to 199
// characters, one line each in "QUOX.TXT" of the private work folder. This station has no
// such device: NoPrinterControl never reports anything; TestPrinterDevice reports what a test
// asks it to.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orders {

// One event of the control: its name and its parameters in order, as text.
struct PrinterControlEvent {
    QString name;
    QStringList parameters;
};

class PrinterControl {
public:
    using EventHandler = std::function<int(const PrinterControlEvent&)>;
    using PropertyHandler = std::function<void(const QString& property)>;

    virtual ~PrinterControl() = default;
    // Whether a device answers at this station.
    virtual bool installed() const = 0;
    // The two callbacks; the control calls them on the thread that registered them.
    void setEventHandler(EventHandler handler) { m_events = std::move(handler); }
    void setPropertyHandler(PropertyHandler handler) { m_properties = std::move(handler); }

protected:
    int raiseEvent(const PrinterControlEvent& event) const
    {
        return m_events ? m_events(event) : 0;
    }
    void raisePropertyChange(const QString& property) const
    {
        if (m_properties)
            m_properties(property);
    }

private:
    EventHandler m_events;
    PropertyHandler m_properties;
};

// The control at a station without the device.
class NoPrinterControl final : public PrinterControl {
public:
    bool installed() const override { return false; }
};

// A device for tests: it raises the events and property changes it is given.
class TestPrinterDevice final : public PrinterControl {
public:
    bool installed() const override { return true; }
    int raise(const PrinterControlEvent& event) const { return raiseEvent(event); }
    void changeProperty(const QString& property) const { raisePropertyChange(property); }
};

// How the order form gets its control; tests put a TestPrinterDevice in its place.
using PrinterControlFactory = std::function<std::unique_ptr<PrinterControl>()>;

// The trace file "QUOX.TXT" in the work folder.
QString printerTracePath(const QString& workFolder);

// TraceStarCommEvents: appends each parameter, cut to 199 characters, as one line ended by CR
// LF to `traceFile`. Write errors are not reported. Returns 1 (the event was handled).
int TraceStarCommEvents(const QString& traceFile, const PrinterControlEvent& event);

// IgnoreStarCommPropertyChange: a changed property is of no interest.
void IgnoreStarCommPropertyChange(const QString& property);

// Registers both callbacks on `control`, the trace going to `traceFile`.
void hostPrinterControl(PrinterControl& control, const QString& traceFile);

} // namespace orders
