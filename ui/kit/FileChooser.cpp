/*
 * Shows the toolkit's file dialog set up from an OpenDialogSettings and returns the first chosen
 * path, or an empty text on cancel. openFileChooser keeps a replaceable function that starts as
 * showFileDialog. chooseRowFile asks through that function, writes a confirmed path into the row's
 * box, and then enables the Send button only when the box names an existing file.
 */
#include "ui/kit/FileChooser.h"

#include <QFileDialog>

namespace orvanta::ui {

QString showFileDialog(QWidget* parent, const OpenDialogSettings& s) {
    QFileDialog dialog(parent);
    dialog.setObjectName(s.name);
    dialog.setAcceptMode(s.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(s.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!s.filter.isEmpty()) dialog.setNameFilter(s.filter);
    dialog.setDefaultSuffix(s.defaultSuffix);
    if (!s.directory.isEmpty()) dialog.setDirectory(s.directory);
    if (!s.fileName.isEmpty()) dialog.selectFile(s.fileName);
    // Any result other than Accepted, such as Escape or closing the window, gives an empty text,
    // which callers treat as "nothing chosen".
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

OpenFileChooser& openFileChooser() {
    // A function-local static is made once, on the first call; assigning to the returned reference
    // replaces the chooser for every later caller.
    static OpenFileChooser chooser = showFileDialog;
    return chooser;
}

}  // namespace orvanta::ui

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "ui/kit/RecordPageKit.h"

namespace orvanta::ui {

bool fileNamedExists(const QString& name) {
    if (name.isEmpty()) return false;
    return QFileInfo(name).isFile();
}

void chooseRowFile(QWidget* parent, QLineEdit* box, QPushButton* send, const QString& defaultFile) {
    OpenDialogSettings s;
    s.name = "OD2";
    // Only the extension serves as the default one: a typed "sys" becomes "sys.imz".
    s.defaultSuffix = QFileInfo(defaultFile).suffix();
    s.directory = QDir::homePath();
    s.fileName = defaultFile;
    const QString chosen = openFileChooser()(parent, s);
    // On cancel the box keeps its old text, and the check below still runs on that text, so a path
    // typed earlier can still enable Send.
    if (!chosen.isEmpty()) box->setText(QDir::toNativeSeparators(chosen));
    kit::setEnabledIfAvailable(send, fileNamedExists(box->text()));
}

std::string fileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace orvanta::ui
