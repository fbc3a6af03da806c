#pragma once
// Who is connected: each logged-in station keeps a small file in the data folder's "CONECTADOS"
// folder and holds an open-file-description lock on it while the operator is logged in. The
// lock dies with the process, so a station that crashed or lost power shows as gone at once.

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace platform::access {

struct Session;

// One connected station as the list shows it.
struct ConnectedOperator {
    QString station;
    QString login;
    QString name;
    QDateTime since;    // local time of the login
};

// This station's mark. Alive while the operator is logged in; destroying it logs the station out
// of the list.
class StationMark {
public:
    ~StationMark();
    StationMark(const StationMark&) = delete;
    StationMark& operator=(const StationMark&) = delete;

    // Marks the station as connected with the session's operator. Returns null, with the
    // reason in `error` (a Portuguese text), when the folder cannot be written or when the
    // folder or the station's file is a link or not what it should be (nothing is written
    // then). A station name already marked by a live process (a second user on the same
    // computer) takes a numbered file of its own.
    static std::unique_ptr<StationMark> connect(const QString& dataFolder, const QString& station,
                                                const Session& session, QString* error = nullptr);

    // The operator changed at this station (change of login): the mark now names them.
    bool update(const Session& session);
    const QString& filePath() const { return m_path; }

private:
    StationMark(int folderFd, int fd, QString path, QString station);
    bool write(const Session& session);

    int m_folderFd = -1;   // CONECTADOS, held open so that the file is always found in it
    int m_fd = -1;
    QString m_path;
    QString m_station;
};

// The stations whose marks are held by a live process, in station order. Marks left by dead
// processes are skipped and cleared away; links and other odd entries are skipped.
std::vector<ConnectedOperator> connectedOperators(const QString& dataFolder);

// The folder of the marks inside the data folder.
QString connectedFolder(const QString& dataFolder);

} // namespace platform::access
