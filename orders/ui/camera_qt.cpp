// The camera on Qt Multimedia: the system's video inputs, a capture session shown in a video
// widget, and the last frame kept from the widget's sink for a synchronous save.
#include "orders/ui/camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDateTime>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace orders {

namespace {

// The device list is a snapshot taken by deviceNames, and setDeviceIndex checks the index against
// that snapshot, so deviceNames must be called before a device can be chosen. Each
// setConnected(true) builds a new QCamera for the chosen device.
class QtCamera final : public Camera {
public:
    // The video widget is made without a parent so that the form can take and place it; the
    // QPointer turns null if that new parent deletes it.
    QtCamera() : m_view(new QVideoWidget)
    {
        m_session.setVideoOutput(m_view.data());
        // The connection's context object is the widget, so the lambda stops being called once the
        // widget is gone. Every delivered frame replaces the last one, and saveFrameJpeg reads
        // that stored frame.
        QObject::connect(m_view->videoSink(), &QVideoSink::videoFrameChanged, m_view.data(),
                         [this](const QVideoFrame& frame) { m_lastFrame = frame; });
    }
    ~QtCamera() override
    {
        // Stops the device, detaches it from the session and drops the stored frame before the
        // members are destroyed.
        setConnected(false);
        // If the form's parent already deleted the widget, the QPointer gives null here and the
        // delete does nothing.
        delete m_view.data();   // when the form has not taken it
    }

    QStringList deviceNames() override
    {
        // The list is read again on each call, so devices added or removed since the last call
        // show up here.
        m_devices = QMediaDevices::videoInputs();
        QStringList names;
        for (const QCameraDevice& d : m_devices)
            names << d.description();
        return names;
    }
    void setDeviceIndex(int index) override
    {
        // An index outside the current snapshot becomes -1; with two devices, for example, 2 or -5
        // both give -1.
        m_index = index >= 0 && index < m_devices.size() ? index : -1;
    }
    void setConnected(bool connected) override
    {
        if (!connected) {
            if (m_camera)
                m_camera->stop();
            // The camera is stopped, then detached from the session, then destroyed. Clearing the
            // stored frame makes a save after disconnecting return false.
            m_session.setCamera(nullptr);
            m_camera.reset();
            m_lastFrame = {};
            return;
        }
        // With no device chosen, connecting leaves the camera unconnected, so videoSize stays
        // empty.
        if (m_index < 0)
            return;
        m_camera = std::make_unique<QCamera>(m_devices.at(m_index));
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }
    void setPreview(bool on) override
    {
        if (m_view)
            m_view->setVisible(on);
    }
    QSize videoSize() override
    {
        return m_camera ? m_camera->cameraFormat().resolution() : QSize();
    }
    void setVideoFormat(QSize size) override
    {
        if (!m_camera)
            return;
        // The first format of the device whose resolution equals the requested size is used; when
        // none matches, the current format stays.
        for (const QCameraFormat& f : m_camera->cameraDevice().videoFormats()) {
            if (f.resolution() == size) {
                m_camera->setCameraFormat(f);
                return;
            }
        }
    }
    void setTimeOverlay(bool on) override { m_overlay = on; }
    bool saveFrameJpeg(const QString& path, int quality) override
    {
        // An invalid frame or a frame that cannot be converted both give a null image, and the
        // save then reports false.
        QImage image = m_lastFrame.isValid() ? m_lastFrame.toImage() : QImage();
        if (image.isNull())
            return false;
        if (m_overlay) {
            QPainter painter(&image);
            painter.setPen(Qt::yellow);
            painter.setFont(QFont(QStringLiteral("Arial"), 25));
            // The date and time go at the left edge, with the text baseline 30 pixels down, in the
            // image's own pixels.
            painter.drawText(QPoint(0, 30), QDateTime::currentDateTime().toString(
                                                QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        }
        return image.save(path, "JPG", quality);
    }
    QWidget* preview() override { return m_view.data(); }

private:
    QPointer<QVideoWidget> m_view;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QList<QCameraDevice> m_devices;
    QVideoFrame m_lastFrame;
    int m_index = -1;
    bool m_overlay = false;
};

} // namespace

std::unique_ptr<Camera> makeQtCamera()
{
    return std::make_unique<QtCamera>();
}

} // namespace orders
