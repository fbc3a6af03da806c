#pragma once
// A stand-in for CUPS' "lp" first on PATH: it records each job it is given (its arguments and
// the bytes of the file) in a folder of its own, so a test sees what a print queue received.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

class StandInLp {
public:
    // `exitCode` other than 0: the stand-in refuses every job, saying so on stderr.
    explicit StandInLp(int exitCode = 0);
    ~StandInLp();   // PATH as it was
    StandInLp(const StandInLp&) = delete;
    StandInLp& operator=(const StandInLp&) = delete;

    // The jobs received, oldest first.
    int jobCount() const;
    QByteArray job(int index) const;          // the bytes of one job
    QStringList arguments(int index) const;   // its arguments, the spool file's name as "<file>"

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace test_support
