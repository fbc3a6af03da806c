#pragma once
// The item form's camera: the capture device behind the camera group, reached through typed
// operations only. The program's device is the Qt Multimedia one (camera_qt.h); tests hand the
// form a device of their own.

#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QString;
class QWidget;

namespace orders {

class Camera {
public:
    virtual ~Camera() = default;

    // The names of the capture devices, device 0 first; empty without a camera.
    virtual QStringList deviceNames() = 0;
    // The device the next connection uses; an index that names no device (-1 when none is
    // chosen) leaves the camera without one, so connecting shows nothing.
    virtual void setDeviceIndex(int index) = 0;
    virtual void setConnected(bool connected) = 0;
    virtual void setPreview(bool on) = 0;
    // The frame size the connected device delivers; empty when none is connected.
    virtual QSize videoSize() = 0;
    // Asks the device for frames of that size; a size it does not offer changes nothing.
    virtual void setVideoFormat(QSize size) = 0;
    // Draws the date and time on the frames it saves.
    virtual void setTimeOverlay(bool on) = 0;
    // Saves the current frame as a JPEG of that quality (0..100); false when there was no
    // frame or the file could not be written.
    virtual bool saveFrameJpeg(const QString& path, int quality) = 0;
    // The live preview shown in the form (the camera keeps it; the form places it).
    virtual QWidget* preview() = 0;
};

using CameraFactory = std::function<std::unique_ptr<Camera>()>;

// The program's camera: Qt Multimedia's video inputs.
std::unique_ptr<Camera> makeQtCamera();

} // namespace orders
