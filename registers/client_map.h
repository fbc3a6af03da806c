#pragma once
// The client map page without widgets: the client's address as the map service reads it and
// the map service's embed address for it, built in memory with every value URL-encoded.
//
// Configuration, section [Mapa] of vestrina.INI in the program folder:
//   Chave=<key>                      the key the map service gave the shop; there is no default,
//                                    and without it the map is not configured
//   Endereco=https://servidor/maps/embed/v1/place
//                                    the service's embed address (https only); without it
//                                    DefaultMapEndpoint

#include <QString>
#include <QUrl>

#include <optional>

namespace startup {
struct ClientesRecord;
}

namespace registers {

inline constexpr const char* DefaultMapEndpoint = "https://www.google.com/maps/embed/v1/place";

struct MapService {
    QString key;
    QString endpoint;
};

// [Mapa] of vestrina.INI in the program folder.
MapService readMapService(const QString& programFolder);

// Street, district and city are needed to place a client; number and state may be blank.
bool hasCompleteAddress(const startup::ClientesRecord& client);

// Street, number, district, city and state, each without its trailing blanks, joined by ","
// (an empty part stays empty between two commas); at most 512 characters.
QString clientMapAddress(const startup::ClientesRecord& client);

// The embed address "<endpoint>?key=<key>&q=<address>", every value percent-encoded (only
// letters, digits and "-._~" stay as they are). Nothing without a key or with an endpoint that
// is not https.
std::optional<QUrl> clientMapUrl(const MapService& service, const QString& address);

// The messages of the map, with "|" for the message box's line break.
QString incompleteAddressMessage();
QString mapNotConfiguredMessage();

} // namespace registers
