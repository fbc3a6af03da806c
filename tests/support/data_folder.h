#pragma once
// A real temporary data folder for tests, removed at the end.

#include <QString>
#include <QTemporaryDir>

namespace test_support {

class DataFolder {
public:
    DataFolder();
    const QString& path() const { return m_path; }
    QString file(const QString& name) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace test_support
