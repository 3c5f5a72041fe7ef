/*
 * Lists what loading a file would change on a record page and asks whether to apply it.
 * confirmFileChanges diffs the page's bytes against the file's with the record's description.
 * Identical values are reported in the status line and return false without asking. Otherwise the
 * shared confirmer is called, which by default runs the modal dialog. That dialog returns true
 * only when it closes through Apply.
 */
#include "ui/kit/ChangesDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/kit/PageContext.h"

namespace orvanta::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

bool showChangesDialog(QWidget* parent, const FileChanges& c) {
    QDialog dialog(parent);
    dialog.setObjectName("ChangesDialog");
    dialog.setWindowTitle("Read from file");
    auto* v = new QVBoxLayout(&dialog);
    // The count only shapes the intro: three changes read "3 values", one reads "1 value".
    const int n = static_cast<int>(c.changes.size());
    auto* intro = new QLabel(QString("Loading %1 changes %2 on the page:")
                                 .arg(QFileInfo(c.file).fileName())
                                 .arg(n == 1 ? QString("1 value") : QString("%1 values").arg(n)),
                             &dialog);
    intro->setWordWrap(true);
    v->addWidget(intro);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName("ChangesList");
    // The list's accessible name repeats the intro, so a screen reader announces what the rows
    // are.
    list->setAccessibleName(intro->text());
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Field", "On the page", "In the file"});
    // One row per change: the field, the page's value and the file's value.
    for (const records::Change& ch : c.changes) list->addTopLevelItem(new QTreeWidgetItem({q(ch.field), q(ch.from), q(ch.to)}));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setMinimumWidth(560);
    v->addWidget(list, 1);
    v->addWidget(new QLabel("Nothing reaches the module until you save the page.", &dialog));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::AcceptRole);
    apply->setObjectName("ApplyFile");
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("CancelFile");
    // Nothing changes on Return: Cancel is the default.
    apply->setAutoDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    // Blocks in a nested event loop; Cancel, Escape or closing the window give Rejected and so
    // false.
    return dialog.exec() == QDialog::Accepted;
}

ChangesConfirmer& changesConfirmer() {
    // A function-local static, set on the first call; a test can assign another function through
    // the returned reference, and every later call uses it.
    static ChangesConfirmer confirmer = showChangesDialog;
    return confirmer;
}

namespace kit {

bool confirmFileChanges(PageContext& ctx, const QString& file, const records::Description& d,
                        std::span<const uint8_t> page, std::span<const uint8_t> fromFile) {
    // The diff runs from the page's values to the file's, matching the dialog's column order.
    FileChanges c{file, records::diff(d, page, fromFile)};
    if (c.changes.empty()) {
        // showStatus may be unset; then an identical file is refused silently.
        if (ctx.showStatus)
            ctx.showStatus(QString("%1 holds the same values as the page: nothing was changed.")
                               .arg(QFileInfo(file).fileName()));
        return false;
    }
    // The dialog is parented to the context's window.
    return changesConfirmer()(ctx.window, c);
}

}  // namespace kit
}  // namespace orvanta::ui
