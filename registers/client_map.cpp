// The client map page's address and the map service's embed address.
#include "registers/client_map.h"

#include "startup/tables/clientes.h"

#include "platform/codepage/text_clip.h"
#include "platform/ini/ini_file.h"

#include <QDir>

namespace registers {

namespace {

const QString Section = QStringLiteral("Mapa");

} // namespace

// Both values are trimmed. A blank or missing endpoint falls back to DefaultMapEndpoint, but a
// blank key stays blank, so clientMapUrl then gives nothing.
MapService readMapService(const QString& programFolder)
{
    const platform::ini::IniFile ini(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")));
    MapService service;
    service.key = ini.value(Section, QStringLiteral("Chave"), QString()).trimmed();
    service.endpoint = ini.value(Section, QStringLiteral("Endereco"), QString()).trimmed();
    if (service.endpoint.isEmpty())
        service.endpoint = QString::fromLatin1(DefaultMapEndpoint);
    return service;
}

// Only street, city and district are tested, each after trimming, so an address made of blanks
// counts as missing.
bool hasCompleteAddress(const startup::ClientesRecord& client)
{
    return !client.endereco.trimmed().isEmpty() && !client.cidade.trimmed().isEmpty()
        && !client.bairro.trimmed().isEmpty();
}

QString clientMapAddress(const startup::ClientesRecord& client)
{
    const QStringList parts{platform::clipped(client.endereco), platform::clipped(client.numero),
                            platform::clipped(client.bairro), platform::clipped(client.cidade),
                            platform::clipped(client.uf)};
    // For "Rua A", a blank number, "Centro", "Lins" and "SP" the result is "Rua
    // A,,Centro,Lins,SP". The 512 counts UTF-16 units and may cut the end off a long address.
    return parts.join(QLatin1Char(',')).left(512);
}

std::optional<QUrl> clientMapUrl(const MapService& service, const QString& address)
{
    if (service.key.isEmpty())
        return std::nullopt;
    const QUrl endpoint(service.endpoint, QUrl::StrictMode);
    // An endpoint that already has a query, a fragment or a user part is refused, because the key
    // and the address are appended as a fresh "?key=…&q=…".
    if (!endpoint.isValid() || endpoint.scheme().toLower() != QLatin1String("https")
        || endpoint.host().isEmpty() || endpoint.hasQuery() || endpoint.hasFragment()
        || !endpoint.userInfo().isEmpty())
        return std::nullopt;
    // Percent-encoding both values keeps an "&" or "=" in the address from adding parameters: "Rua
    // A,1" is sent as "Rua%20A%2C1".
    const QByteArray encoded = endpoint.toEncoded() + "?key="
        + QUrl::toPercentEncoding(service.key) + "&q=" + QUrl::toPercentEncoding(address);
    QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString incompleteAddressMessage()
{
    return QStringLiteral("Não foi informado o endereço completo do cliente.|Verifique no "
                          "cadastro do cliente se o bairro, cidade etc. estão preenchidos.");
}

QString mapNotConfiguredMessage()
{
    return QStringLiteral("O mapa não está configurado.|Informe a chave do serviço de mapas em "
                          "vestrina.INI, seção [Mapa], chave Chave.");
}

} // namespace registers
