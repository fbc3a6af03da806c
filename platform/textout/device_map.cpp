// Port names and their mappings from [Portas].
#include "platform/textout/device_map.h"

#include "platform/ini/ini_file.h"

namespace platform::textout {

DeviceMap DeviceMap::fromIniFile(const QString& iniPath)
{
    DeviceMap map;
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
    if (!name)
        return {TargetKind::File, ini::normalizePath(target), {}};
    const auto it = m_devices.constFind(*name);
    if (it == m_devices.constEnd())
        return {TargetKind::UnmappedDevice, {}, *name};
    return {it->queue ? TargetKind::Queue : TargetKind::Device, it->path, *name};
}

} // namespace platform::textout
