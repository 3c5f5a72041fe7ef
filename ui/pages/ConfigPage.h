#pragma once
// The "Config" page: the editors of the system configuration record, the buttons that
// read, write and erase it on the module, and its backup file. It is the model every
// record page follows: a codec in records/, a RecordBinding, and the map between the
// page's typed editors and the codec's editors struct.
#include <QWidget>
#include <functional>
#include <memory>

#include "records/SysConfig.h"
#include "ui/kit/RecordBinding.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace orvanta::ui {

class CheckListBox;
class ClickableLabel;
class ComboBox;
class RadioGroup;
class SpinEdit;
struct PageContext;

class ConfigPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigPage(PageContext& ctx, QWidget* parent = nullptr);

    // The file dialogs: each opens on start (a file to offer, or a folder to show) and
    // returns the chosen path, or an empty text when the user cancels. They start as the
    // real dialogs; tests put their own choice in.
    std::function<QString(const QString& start)> chooseSaveFile;  // "5.Save to file"
    std::function<QString(const QString& start)> chooseOpenFile;  // "4.Read from file"

    // Unpacks SysRecord into the editors (after a reply, or a backup file loaded).
    void ParseSys();

    // What the editors hold now, and handing them values (which they limit).
    records::sys::SysEditors editors() const;
    void setEditors(const records::sys::SysEditors& e);

    void readConfig();    // "1.Read Config"
    void saveConfig();    // "2.Save Config"
    void eraseConfig();   // "Erase Config"
    void saveToFile();    // "5.Save to file"
    void readFromFile();  // "4.Read from file"

private:
    QWidget* buildVehicle();
    QWidget* buildUnits();
    QWidget* buildDoorSide();
    QWidget* buildSource();
    QWidget* buildLight();
    QWidget* buildHardware();
    QWidget* buildInputs();
    QWidget* buildOptions();
    QWidget* buildScreen();
    QWidget* buildButtons();
    QWidget* buildBackup();
    std::array<ComboBox*, 11> emptiedByParse() const;
    void loadBackup(const QString& path);
    // The box's name as a full path, relative names taken in the current folder.
    QString backupPath() const;

    PageContext& ctx_;
    std::unique_ptr<RecordBinding<records::sys::Codec>> binding_;

    SpinEdit* serialNumber_ = nullptr;       // SpinEdit4
    ComboBox* hwVersion_ = nullptr;          // ComboBox3
    ComboBox* lcdType_ = nullptr;            // ComboBox4
    ComboBox* canType_ = nullptr;            // ComboBox5
    ComboBox* carModel_ = nullptr;           // ComboBox8
    ComboBox* language_ = nullptr;           // ComboBoxEx27
    ComboBox* buttonRemap_ = nullptr;        // ComboBox1
    ComboBox* boostSensor_ = nullptr;        // ComboBox9
    ComboBox* autoDiagMode_ = nullptr;       // ComboBox10
    ComboBox* ignitionMode_ = nullptr;       // ComboBox11
    ComboBox* pin35Remap_ = nullptr;         // ComboBox16
    ComboBox* buttonWiring_ = nullptr;       // ComboBox6
    SpinEdit* maxDimmer_ = nullptr;          // SpinEdit109
    SpinEdit* adcFirst_ = nullptr;           // SpinEdit5
    SpinEdit* adcSecond_ = nullptr;          // SpinEdit6
    RadioGroup* gearDisplay_ = nullptr;      // RadioGroup9
    RadioGroup* distance_ = nullptr;         // RadioGroup4
    RadioGroup* volume_ = nullptr;           // RadioGroup5
    RadioGroup* temperature_ = nullptr;      // RadioGroup6
    RadioGroup* pressure_ = nullptr;         // RadioGroup7
    RadioGroup* consumption_ = nullptr;      // RadioGroup8
    RadioGroup* speedSource_ = nullptr;      // RadioGroup11
    RadioGroup* control_ = nullptr;          // RadioGroup10
    RadioGroup* timeFormat_ = nullptr;       // RadioGroup13
    RadioGroup* rightMirrorDown_ = nullptr;  // RadioGroup21
    QRadioButton* leftDoor_ = nullptr;       // RadioButton9
    QRadioButton* rightDoor_ = nullptr;      // RadioButton10
    QButtonGroup* doorSide_ = nullptr;
    ClickableLabel* rightDoorLabel_ = nullptr;  // Label95
    CheckListBox* ignoredDoors_ = nullptr;   // CheckListBox5
    QCheckBox* analogFuel_ = nullptr;        // Ch123
    QCheckBox* bcdDateTime_ = nullptr;       // CheckBox42
    QCheckBox* horizontalScreen_ = nullptr;  // CheckBox53
    QCheckBox* mirrorScreen_ = nullptr;      // CheckBox45
    QCheckBox* invertColors_ = nullptr;      // CheckBox58
    QCheckBox* upsideDown_ = nullptr;        // CheckBox59
    QLineEdit* backupFile_ = nullptr;        // Edit17
};

}  // namespace orvanta::ui
