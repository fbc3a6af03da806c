#pragma once
// Where the text note goes: a printer port of the settings (serial ports set up first, without
// becoming the program's terminal), or the spool file "ROL.TXT" of the private work folder that
// the receipt printer report then prints and removes.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

#include <termios.h>

namespace printing {

// USU:ROL_PORTA 1 to 6: "LPT1", "LPT2", "COM1" ... "COM4"; nullopt for any other value.
std::optional<QString> receiptPort(int rolPorta);

// How a serial port is set up: "9600,8,N,1" (speed, data bits 5-8, parity N, E or O, stop bits
// 1 or 2). The default is 9600 8N1.
struct SerialSettings {
    int baud = 9600;
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};
std::optional<SerialSettings> parseSerialSettings(QStringView text);

// The settings of `port` from [Portas] of `iniFile`: key "<port>.Serial" ("COM1.Serial"); the
// default when the key is missing. A value that cannot be read is an error (nullopt, `error`
// says why), never a guess.
std::optional<SerialSettings> serialSettingsFor(const QString& iniFile, const QString& port,
                                                QString* error = nullptr);

// `t` made raw (no output processing, no software flow control, no modem lines) with the
// settings' speed, data bits, parity and stop bits.
void makeSerialTermios(termios& t, const SerialSettings& settings);
// Puts that on an open terminal device. Returns why not; empty once set.
QString applySerialSettings(int fd, const SerialSettings& settings);

// Sends the whole note to `port` through the [Portas] map of `iniFile`: a terminal device is set
// up as configured first. Returns the Portuguese reason it could not be sent, naming the port;
// empty once everything was written.
QString sendNoteToPort(const QString& port, const QByteArray& bytes, const QString& iniFile);

// "ROL.TXT" in the work folder.
QString spoolFilePath(const QString& workFolder);
// Writes the note as the whole content of the spool file: a link or anything but a regular
// file under that name is refused, an existing file emptied first. Returns why it failed
// (the file is then removed); empty once written.
QString writeSpoolFile(const QString& path, const QByteArray& bytes);
// The spool file's content; nullopt when it is missing, refused or unreadable.
std::optional<QByteArray> readSpoolFile(const QString& path);
// Removes the spool file when it is there.
void removeSpoolFile(const QString& path);

} // namespace printing
