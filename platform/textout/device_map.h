#pragma once
// Where the printer ports the shop names ("LPT1", "LPT2", "COM1" ... "COM4") really are: a
// device path or a print queue for each, from section [Portas] of the program's INI file.

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::textout {

enum class TargetKind {
    File,             // an ordinary file name, appended to
    Device,           // a port mapped to a device path, written without seeking
    Queue,            // a port mapped to a print queue
    UnmappedDevice,   // a port name with no mapping: an error, never a file of that name
};

struct ResolvedTarget {
    TargetKind kind = TargetKind::File;
    QString path;     // File: the file path; Device: the device path; Queue: the queue name
    QString device;   // the port name ("LPT1") for Device, Queue and UnmappedDevice
};

class DeviceMap {
public:
    // The key of the INI section and the prefix of a queue value ("fila:balcao").
    static constexpr QStringView Section = u"Portas";
    static constexpr QStringView QueuePrefix = u"fila:";

    DeviceMap() = default;

    // Reads [Portas] from an INI file: key = port name, value = a device path ("/dev/usb/lp0",
    // "/dev/ttyS0") or "fila:" followed by a print queue name. Keys that are not port names and
    // empty values are ignored; a missing file gives an empty map.
    static DeviceMap fromIniFile(const QString& iniPath);

    // Maps a port as the INI value would; an empty value removes the mapping. Returns false
    // when `device` is not a port name.
    bool setDevice(const QString& device, const QString& value);

    // "LPT1", "lpt2:", " COM3 " give "LPT1", "LPT2", "COM3": the letters LPT or COM, one digit
    // 1..9 and an optional ":", in any case. nullopt for anything else ("COMPRAS.TXT", "LPT1.TXT").
    static std::optional<QString> deviceName(QStringView target);

    // A port name becomes its mapping (or UnmappedDevice); anything else is a file path, with
    // "\" accepted between folders.
    ResolvedTarget resolve(const QString& target) const;

    // The INI file the map was read from; empty for a map built in code.
    const QString& sourceFile() const { return m_source; }

private:
    struct Mapping {
        bool queue = false;
        QString path;   // device path or queue name
    };
    QHash<QString, Mapping> m_devices;
    QString m_source;
};

// What the operator is told when `device` ("LPT1") has no line in [Portas] of `iniFile`: the
// file, the section and the lines that would map it to a print queue or to a device.
QString unmappedPortText(const QString& device, const QString& iniFile);

} // namespace platform::textout
