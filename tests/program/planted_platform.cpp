// Not a test: a Qt platform plugin, for X and Wayland, that a test plants where a caller's
// environment leads Qt (QT_PLUGIN_PATH, QT_QPA_PLATFORM_PLUGIN_PATH), to see that the root
// refusal's box loads nothing of it. Once loaded it leaves the file "carregado" in the folder
// that holds its "platforms" folder; it is no platform, so Qt goes on to the next one.
#include <QObject>

#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

class PlantedPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3"
                      FILE "planted_platform.json")
};

namespace {

[[gnu::constructor]] void leaveMark()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&leaveMark), &info) == 0 || !info.dli_fname)
        return;
    std::string folder = info.dli_fname;
    folder.erase(folder.rfind('/'));   // …/platforms
    folder.erase(folder.rfind('/'));
    const int mark = ::open((folder + "/carregado").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (mark >= 0)
        ::close(mark);
}

} // namespace

#include "planted_platform.moc"
