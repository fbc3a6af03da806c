// Temporary data folders for tests.
#include "tests/support/data_folder.h"

#include <QDir>

namespace test_support {

DataFolder::DataFolder() : m_dir(QDir::tempPath() + QStringLiteral("/vestrina-test-XXXXXX"))
{
    m_path = m_dir.path();
}

QString DataFolder::file(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace test_support
