#pragma once
// "Maintenance": the module's service database. The item list is kept in "to.bin" in the
// user's data folder, which every edit rewrites, a download replaces and an upload sends.
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "transfer/ServiceDb.h"
#include "transfer/ServiceDbStates.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QPushButton;

namespace orvanta::ui {

class SpinEdit;
struct PageContext;

class MaintenancePage : public QWidget {
    Q_OBJECT
public:
    // dataFolder: where "to.bin" lives (created when it is first written).
    MaintenancePage(PageContext& ctx, const QString& dataFolder, QWidget* parent = nullptr);
    ~MaintenancePage() override;

    QString databasePath() const { return path_; }
    const std::vector<transfer::db::ServiceItem>& items() const { return items_; }

    // Replaces the list with what "to.bin" holds; without the file the list stays as it is.
    void LoadTODB();

    void ListBox1Click();   // the selected item into the editors
    void saveRecord();      // "2.Save Record"
    void addItem();         // "+ Add list item."
    void deleteLastItem();  // "- Delete Last Items"
    void downloadDb();      // "1.Download DB"
    void uploadDb();        // "3.Upload DB"

    // Which distance box leads: the miles box in miles mode, else the km box. Run when
    // the tab is shown and when the configuration's distance unit changes.
    void TabSheet18Show();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool milesMode() const;
    int selectedRow() const;
    // The item the editors describe; none, with the reason shown, when its name cannot be stored.
    std::optional<transfer::db::ServiceItem> itemFromEditors();
    // Writes items to "to.bin" and shows them; on failure the list and the file stay as
    // they were and the reason is shown.
    bool rewrite(std::vector<transfer::db::ServiceItem> items);
    // While a download or upload runs, the list's edit controls are disabled, saying why.
    enum class Transfer { None, Download, Upload };
    void setTransferring(Transfer t);
    bool refusedWhileTransferring();
    Transfer transferring_ = Transfer::None;
    std::vector<QPushButton*> editButtons_;  // SpeedButton3, SpeedButton4, BitBtn62
    void showItems();
    // Highlights row (none when out of the list) and shows its item in the editors.
    void selectRow(int row);
    void setStatus(const QString& text);

    PageContext& ctx_;
    QString folder_;
    QString path_;
    std::unique_ptr<transfer::ServiceDbTransfer> transfer_;
    std::vector<transfer::db::ServiceItem> items_;

    QListWidget* list_ = nullptr;  // ListBox1
    QLineEdit* name_ = nullptr;    // Edit14
    SpinEdit* km_ = nullptr;       // SpinEdit120
    SpinEdit* miles_ = nullptr;    // SpinEdit126
    SpinEdit* hours_ = nullptr;    // SpinEdit121
    SpinEdit* days_ = nullptr;     // SpinEdit123
    QLabel* file_ = nullptr;       // where "to.bin" is
    QLabel* status_ = nullptr;     // what was loaded, or why not
    // The transfer's states run transfer_ and tell this page: declared last, gone first.
    connection::Registration transferStates_;
};

}  // namespace orvanta::ui
