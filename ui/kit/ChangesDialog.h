#pragma once
// Before a file replaces what a page shows, the user sees what it would change: field by
// field, by caption, the page's value and the file's, and applies only on "Apply"
// (Cancel is the default; Escape cancels). Asked through one replaceable function, as
// files are chosen (FileChooser.h), so that a test can answer in the user's place.
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "records/Description.h"

class QWidget;

namespace orvanta::ui {

struct PageContext;

struct FileChanges {
    QString file;                          // the file's name, as the dialog names it
    std::vector<records::Change> changes;  // from the page's values to the file's
};

// True: apply the file.
using ChangesConfirmer = std::function<bool(QWidget* parent, const FileChanges& changes)>;

// The confirmer every page uses.
ChangesConfirmer& changesConfirmer();
// The dialog "ChangesDialog", the confirmer's default.
bool showChangesDialog(QWidget* parent, const FileChanges& changes);

namespace kit {

// Lists what the file's record would change on the page and returns whether to apply
// it. A file that holds the page's values is said to, and is not applied.
bool confirmFileChanges(PageContext& ctx, const QString& file, const records::Description& d,
                        std::span<const uint8_t> page, std::span<const uint8_t> fromFile);

}  // namespace kit
}  // namespace orvanta::ui
