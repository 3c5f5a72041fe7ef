#pragma once
// What a page gets from the window: the loop to post requests to, the shared records,
// the window itself as the parent of dialogs and message boxes, the user's data folder,
// and typed handles to the editors that one page shows and another page's work needs.
#include <QString>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "connection/ConnectionLoop.h"
#include "connection/Session.h"

class QCheckBox;
class QLineEdit;
class QWidget;

namespace orvanta::transfer {
class ImageUploadView;
}

namespace orvanta::ui {

class ComboBox;
class RadioGroup;
class SpinEdit;
class UploadProgress;

// Filled by the page that owns each editor while the window is built; used by the
// others once the whole window stands. A handle still empty when it is needed is a
// programming error (see need()), never a silent skip.
struct SharedEditors {
    // "Installer": the SD card settings the system configuration carries.
    QCheckBox* sdBus4Bit = nullptr;       // CheckBox11
    SpinEdit* sdSpeedDivider = nullptr;   // SpinEdit112
    // "Config": the display-type list, copied into the other display-type boxes.
    ComboBox* lcdTypes = nullptr;         // ComboBox4
    std::vector<ComboBox*> lcdTypeCopies; // ComboBox39 ("Screen Setup"), ComboBox2 ("Installer")
    // "IMZ Disk Image Loader": the file boxes of slots 0..3, marked when a disk is absent.
    std::array<QLineEdit*, 4> imageSlotBoxes{};  // Edit5, Edit11, Edit12, Edit13
    // "Extra Coding": the two level warnings the installer codes switch together.
    std::array<QCheckBox*, 2> levelWarnings{};   // CheckBox48, CheckBox49
    // "Config": the distance unit, which "Maintenance" shows its distances in.
    RadioGroup* distanceUnit = nullptr;          // RadioGroup4
};

template <class T>
T& need(T* handle, const char* what) {
    if (!handle) throw std::logic_error(std::string("editor not built: ") + what);
    return *handle;
}

struct PageContext {
    connection::ConnectionLoop& loop;
    connection::Session& session;
    QWidget* window;
    // Shows an error in a message box without blocking the loop.
    std::function<void(const QString&)> showError;
    // "Connect" (the side panel's and the button emulator's).
    std::function<void()> connect;
    // Shows a short message in the status bar (where a backup file went).
    std::function<void(const QString&)> showStatus;
    SharedEditors shared{};
    // ProgressBar1 and the status panels an image upload writes.
    transfer::ImageUploadView* imageUploadView = nullptr;
    // The same, for the image page's own line of figures.
    UploadProgress* uploadProgress = nullptr;
    // The user's data folder, where "Maintenance" keeps "to.bin".
    QString dataFolder{};
};

}  // namespace orvanta::ui
