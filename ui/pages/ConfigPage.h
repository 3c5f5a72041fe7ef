#pragma once
// The "Config" page as the window sees it: the window hands it the configuration reply
// (ParseSys), and what its editors hold can be asked. Built by createConfigPage
// (ui/pages/Pages.h); the editors, the buttons and the backup file live in its .cpp.
#include <QWidget>

#include "records/SysConfig.h"

namespace orvanta::ui {

class ConfigPage : public QWidget {
    Q_OBJECT
public:
    // Unpacks SysRecord into the editors (after a reply, or a backup file loaded).
    virtual void ParseSys() = 0;
    // What the editors hold now.
    virtual records::sys::SysEditors editors() const = 0;

protected:
    using QWidget::QWidget;
};

}  // namespace orvanta::ui
