// The client register's rules and the map address, on real tables where they read them.
#include "registers/client_map.h"
#include "registers/client_rules.h"

#include "startup/tables/clientes.h"

#include "tests/support/table_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using startup::ClientesRecord;

namespace {

TEST(ClientRules, nameAndPhoneAreRequired)
{
    ClientesRecord client;
    EXPECT_EQ(registers::checkRequiredClientFields(client)->field, QStringLiteral("NOME"));
    client.nome = QStringLiteral("   ");
    client.telefones = QStringLiteral("33334444");
    EXPECT_EQ(registers::checkRequiredClientFields(client)->field, QStringLiteral("NOME"));
    client.nome = QStringLiteral("Ana");
    client.telefones = QStringLiteral("  ");
    const auto refused = registers::checkRequiredClientFields(client);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, QStringLiteral("TELEFONES"));
    EXPECT_FALSE(refused->message.isEmpty());
    client.telefones = QStringLiteral("33334444");
    EXPECT_FALSE(registers::checkRequiredClientFields(client));
}

TEST(ClientRules, theBirthdayKeyIsDayAndMonth)
{
    EXPECT_EQ(registers::birthdayKey(*platform::dayNumberFromDate(1975, 3, 31)),
              QStringLiteral("31/03"));
    EXPECT_EQ(registers::birthdayKey(*platform::dayNumberFromDate(2000, 12, 1)),
              QStringLiteral("01/12"));
    EXPECT_EQ(registers::birthdayKey(platform::DayNumber{}), QString());
}

struct Clients : test_support::TableFolder {
    platform::tables::Table<ClientesRecord>& clientes = created(startup::clientesTable());
    void add(std::uint32_t code, const char* phone)
    {
        clientes.rec = ClientesRecord{};
        clientes.rec.codigo = code;
        clientes.rec.nome = QStringLiteral("Cliente %1").arg(code);
        clientes.rec.telefones = QString::fromLatin1(phone);
        ASSERT_TRUE(clientes.add());
    }
};

TEST_F(Clients, anotherClientsPhoneIsFoundWithoutMovingTheFormsRecord)
{
    add(1, "33334444");
    add(2, "55556666");
    add(3, "");
    add(4, "(11) 98765-4321");
    clientes.rec.codigo = 2;
    ASSERT_TRUE(clientes.get(QStringLiteral("CHAVE_01")));
    const auto current = clientes.currentRecord();
    const auto buffer = clientes.buffer();

    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral("33334444"), 2), 1u);
    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral("55556666"), 2),
              std::nullopt);   // its own phone
    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral("3333"), 2),
              std::nullopt);   // a prefix is another phone
    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral(""), 2), std::nullopt);
    // The same digits written otherwise are the same phone.
    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral("3333-4444"), 2), 1u);
    EXPECT_EQ(registers::otherClientWithPhone(clientes, QStringLiteral("11987654321"), 2), 4u);
    EXPECT_EQ(clientes.currentRecord(), current);
    EXPECT_EQ(clientes.buffer(), buffer);
}

ClientesRecord clientAt(const char* street, const char* number, const char* district,
                        const char* city, const char* state)
{
    ClientesRecord c;
    c.endereco = QString::fromUtf8(street);
    c.numero = QString::fromUtf8(number);
    c.bairro = QString::fromUtf8(district);
    c.cidade = QString::fromUtf8(city);
    c.uf = QString::fromUtf8(state);
    return c;
}

TEST(ClientMap, theAddressJoinsItsPartsWithCommas)
{
    EXPECT_EQ(registers::clientMapAddress(
                  clientAt("Rua das Flores   ", "12 ", "Centro", "Campinas", "SP")),
              QStringLiteral("Rua das Flores,12,Centro,Campinas,SP"));
    // No number: an empty part between two commas.
    EXPECT_EQ(registers::clientMapAddress(clientAt("Rua A", "", "Centro", "Campinas", "")),
              QStringLiteral("Rua A,,Centro,Campinas,"));
    EXPECT_TRUE(registers::hasCompleteAddress(clientAt("Rua A", "", "Centro", "Campinas", "")));
    EXPECT_FALSE(registers::hasCompleteAddress(clientAt("Rua A", "1", " ", "Campinas", "SP")));
    EXPECT_FALSE(registers::hasCompleteAddress(clientAt("", "1", "Centro", "Campinas", "SP")));
    EXPECT_FALSE(registers::hasCompleteAddress(clientAt("Rua A", "1", "Centro", "", "SP")));
}

TEST(ClientMap, everyValueOfTheEmbedAddressIsEncoded)
{
    const ClientesRecord client = clientAt("Rua \"Três\" <Irmãos> & Cia #2", "1º", "Jardim Ça",
                                           "São José", "SP");
    const QString address = registers::clientMapAddress(client);
    registers::MapService service{QStringLiteral("k&y#1=\"<"),
                                  QString::fromLatin1(registers::DefaultMapEndpoint)};
    const auto url = registers::clientMapUrl(service, address);
    ASSERT_TRUE(url);
    const QByteArray encoded = url->toEncoded();
    const QByteArray expected = QByteArray(registers::DefaultMapEndpoint) + "?key="
        + QUrl::toPercentEncoding(service.key) + "&q=" + QUrl::toPercentEncoding(address);
    EXPECT_EQ(encoded, expected);
    // Nothing of the values comes through raw: one "?", one "&" between the two parameters,
    // no fragment, and only ASCII.
    const QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
    for (const char raw : {'"', '<', '>', '#', ' ', '?'})
        EXPECT_FALSE(query.contains(raw)) << raw;
    EXPECT_EQ(query.count('&'), 1);
    EXPECT_EQ(query.count('='), 2);
    for (const char c : encoded)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_FALSE(url->hasFragment());
    const QUrlQuery read(*url);
    EXPECT_EQ(read.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), address);
    EXPECT_EQ(read.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), service.key);
}

TEST(ClientMap, theKeyComesOnlyFromTheConfiguration)
{
    QTemporaryDir folder;
    registers::MapService service = registers::readMapService(folder.path());
    EXPECT_TRUE(service.key.isEmpty());
    EXPECT_FALSE(registers::clientMapUrl(service, QStringLiteral("Rua A,1,Centro,Campinas,SP")));
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("vestrina.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Mapa]\r\nChave=abc123\r\n");
    ini.close();
    service = registers::readMapService(folder.path());
    EXPECT_EQ(service.key, QStringLiteral("abc123"));
    EXPECT_TRUE(registers::clientMapUrl(service, QStringLiteral("x")));
    service.endpoint = QStringLiteral("http://www.exemplo.com/maps/embed/v1/place");
    EXPECT_FALSE(registers::clientMapUrl(service, QStringLiteral("x")));   // https only
}

} // namespace
