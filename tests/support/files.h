#pragma once
// Whole files read and written by tests, byte for byte.

#include <QByteArray>
#include <QString>

#include <functional>

namespace test_support {

// The bytes of a file; "<missing>" when it cannot be read, so a comparison shows that.
QByteArray readAll(const QString& path);

// Replaces a file by `bytes`, creating its folder when missing. A failure fails the test.
void writeAll(const QString& path, const QByteArray& bytes);

// Runs `body` with writes limited to `limit` bytes per file, so a write fails midway (even for
// root), then lifts the limit. A limit that cannot be set fails the test and `body` does not run.
void withFileSizeLimit(long long limit, const std::function<void()>& body);

} // namespace test_support
