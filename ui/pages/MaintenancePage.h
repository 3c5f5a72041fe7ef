#pragma once
// The "Maintenance" page as the window sees it: the service database's item list, kept in
// "to.bin" in the user's data folder, which every edit rewrites, a download replaces and
// an upload sends. Built by createMaintenancePage (ui/pages/Pages.h); the editors and the
// transfers live in its .cpp.
#include <QWidget>
#include <vector>

#include "transfer/ServiceDb.h"

namespace orvanta::ui {

class MaintenancePage : public QWidget {
    Q_OBJECT
public:
    virtual const std::vector<transfer::db::ServiceItem>& items() const = 0;
    // Replaces the list with what "to.bin" holds; without the file the list stays as it is.
    virtual void LoadTODB() = 0;
    // "+ Add list item.": the editors' item after the others.
    virtual void addItem() = 0;

protected:
    using QWidget::QWidget;
};

}  // namespace orvanta::ui
