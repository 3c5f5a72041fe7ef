#pragma once
// Files of the window's tests, named as Qt names them: whole files read and written, and
// the user's data folder pointed elsewhere for a while.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "tests/support/Files.h"

namespace orvanta::test {

// The whole file; empty when it cannot be read.
Bytes readBytes(const QString& path);
// Writes the file whole (a failure fails the test); returns its path.
QString writeBytes(const QString& path, const Bytes& bytes);

// Points the user's data folder (XDG_DATA_HOME) at a folder of the test's own, or at
// the path given, while it lives.
class DataFolder {
public:
    DataFolder();
    explicit DataFolder(const QString& xdg);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    // The tool's own folder in it.
    QString appFolder() const;

private:
    QTemporaryDir dir_;
    QString xdg_;
    QByteArray saved_;
};

}  // namespace orvanta::test
