// What the clerk sees of a program driven from outside, for the tests that start the built
// program and give it keys through the X server: loaded into the program by Qt as a generic
// plugin (QT_QPA_GENERIC_PLUGINS=vestrina_sonda, QT_PLUGIN_PATH naming the folder that holds
// "generic/"), it writes a line on the program's standard error each time that changes:
//
//     sonda: ativa=<class of the active window, or -> modal=<class of the modal window, or ->
//     janela=<class of the procedure window the keyboard is in, else of its window, or ->
//     foco=<name of the control with the keyboard (its class when it has none), or ->
//
// so that a test waits for the window and the field the keys go to, never for a time. It reads
// nothing of the program's own code (class and control names only) and changes nothing.
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QString classOf(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-");
}

// The procedure window that holds `widget`, else its window.
const QWidget* procedureOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits("shell::ProcedureWindow"))
            return w;
    return widget ? widget->window() : nullptr;
}

class Probe final : public QObject {
public:
    Probe()
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_tell.setSingleShot(true);
        m_tell.setInterval(0);
        connect(&m_tell, &QTimer::timeout, this, [this] { tell(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange:
            if (!m_tell.isActive())
                m_tell.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void tell()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        const QWidget* focus = QApplication::focusWidget();
        const QString focusName = !focus                        ? QStringLiteral("-")
                                  : focus->objectName().isEmpty() ? classOf(focus)
                                                                  : focus->objectName();
        const QString line = QStringLiteral("sonda: ativa=%1 modal=%2 janela=%3 foco=%4")
                                 .arg(classOf(QApplication::activeWindow()),
                                      classOf(QApplication::activeModalWidget()),
                                      classOf(procedureOf(focus)), focusName);
        if (line == m_last)
            return;
        m_last = line;
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
    }

    QTimer m_tell;
    QString m_last;
};

class ProbePlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "program_probe.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("vestrina_sonda"), Qt::CaseInsensitive) == 0 ? new Probe
                                                                                      : nullptr;
    }
};

} // namespace

#include "program_probe.moc"
