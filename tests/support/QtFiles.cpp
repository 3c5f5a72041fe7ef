/*
 * Qt-path wrappers over the std::filesystem byte helpers, and a guard that points XDG_DATA_HOME at
 * a folder while it lives and restores the earlier value when destroyed.
 */
#include "tests/support/QtFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace orvanta::test {

Bytes readBytes(const QString& path) { return readBytes(std::filesystem::path(QFile::encodeName(path).toStdString())); }

QString writeBytes(const QString& path, const Bytes& bytes) {
    writeBytes(std::filesystem::path(QFile::encodeName(path).toStdString()), bytes);
    return path;
}

DataFolder::DataFolder() : DataFolder(QString()) {}

DataFolder::DataFolder(const QString& xdg) : xdg_(xdg.isEmpty() ? dir_.path() : xdg), saved_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg_));
}

DataFolder::~DataFolder() {
    // qgetenv gives a null array for an unset variable, so the guard unsets it again rather than
    // leaving it set but empty.
    if (saved_.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", saved_);
}

QString DataFolder::appFolder() const { return QDir(xdg_).filePath(QCoreApplication::applicationName()); }

}  // namespace orvanta::test
