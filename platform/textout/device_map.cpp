// Port names and their mappings from [Portas].
#include "platform/textout/device_map.h"

#include "platform/ini/ini_file.h"

#include <algorithm>

namespace platform::textout {

// Each entry goes through setDevice, so keys that are not port names are dropped silently, and a
// later line for the same port replaces an earlier one (or removes it when its value is empty).
DeviceMap DeviceMap::fromIniFile(const QString& iniPath)
{
    DeviceMap map;
    map.m_source = iniPath;
    const auto entries = ini::IniFile(iniPath).entries(Section.toString());
    for (const auto& entry : entries)
        map.setDevice(entry.key, entry.value);
    return map;
}

bool DeviceMap::setDevice(const QString& device, const QString& value)
{
    const auto name = deviceName(device);
    if (!name)
        return false;
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        m_devices.remove(*name);
    } else if (trimmed.startsWith(QueuePrefix, Qt::CaseInsensitive)) {
        m_devices.insert(*name, {true, trimmed.sliced(QueuePrefix.size()).trimmed()});
    } else {
        m_devices.insert(*name, {false, ini::normalizePath(trimmed)});
    }
    return true;
}

std::optional<QString> DeviceMap::deviceName(QStringView target)
{
    QStringView name = target.trimmed();
    // Example: " lpt2: " trims and chops to "lpt2", four characters, which becomes "LPT2". "LPT0"
    // fails the digit check and "LPT1.TXT" fails the length check.
    if (name.endsWith(u':'))
        name.chop(1);
    if (name.size() != 4)
        return std::nullopt;
    const QString upper = name.toString().toUpper();
    const bool port = upper.startsWith(u"LPT") || upper.startsWith(u"COM");
    if (!port || upper[3] < u'1' || upper[3] > u'9')
        return std::nullopt;
    return upper;
}

ResolvedTarget DeviceMap::resolve(const QString& target) const
{
    const auto name = deviceName(target);
    // Only non-port targets become files, so a port name is never opened as a file.
    if (!name)
        return {TargetKind::File, ini::normalizePath(target), {}};
    const auto it = m_devices.constFind(*name);
    if (it == m_devices.constEnd())
        return {TargetKind::UnmappedDevice, {}, *name};
    return {it->queue ? TargetKind::Queue : TargetKind::Device, it->path, *name};
}

QString unmappedPortText(const QString& device, const QString& iniFile)
{
    // Used when the map was built in code and has no source file.
    const QString file = iniFile.isEmpty() ? QStringLiteral("vestrina.INI") : iniFile;
    // LPT1 and COM1 are the system's first devices (lp0, ttyS0).
    const int index = !device.isEmpty() && device.back().isDigit()
        ? std::max(device.back().digitValue() - 1, 0)
        : 0;
    // The example device follows the port's digit less one: "COM3" gives "/dev/ttyS2" and "LPT1"
    // gives "/dev/usb/lp0". A name that does not end in a digit falls back to index 0.
    const QString exampleDevice = device.startsWith(u"COM")
                                      ? QStringLiteral("/dev/ttyS%1").arg(index)
                                      : QStringLiteral("/dev/usb/lp%1").arg(index);
    // %1 appears three times and each is filled with the port name.
    return QStringLiteral("A porta %1 não está configurada.\n\n"
                          "Acrescente à seção [%2] do arquivo\n%3\n"
                          "uma linha que diga aonde a porta leva, por exemplo:\n\n"
                          "%1=fila:NOME_DA_FILA   (uma impressora instalada no CUPS)\n"
                          "%1=%4   (o dispositivo da impressora)")
        .arg(device, DeviceMap::Section, file, exampleDevice);
}

} // namespace platform::textout
