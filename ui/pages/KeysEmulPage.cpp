// cxTabSheet2 "Keys emul": the module's keys again, on a page whose tab is never shown.
#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "emulators/Emulators.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui {

namespace {

namespace em = emulators;

// A page of six key buttons, each bound to one emulator command request; the page keeps no state
// of its own.
class KeysEmulPage : public QWidget {
public:
    explicit KeysEmulPage(PageContext& ctx);
};

KeysEmulPage::KeysEmulPage(PageContext& ctx) {
    setObjectName("cxTabSheet2");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    auto* g = makeGroup("GroupBoxKeysEmul", "Keys Emul", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(6);

    struct Key {
        const char* name;
        const char* caption;
        uint8_t command;
        int row, column;
    };
    // The grid cells, not the list order, set the layout: LONG+ and ↑ on the top row, LONG- and ↓
    // in the middle, Reset and Long reset at the bottom.
    const Key keys[] = {
        {"Button24", "LONG+", em::cmd::LongUp, 0, 0},   {"Button10", "↑", em::cmd::KeyUp, 0, 1},
        {"Button9", "↓", em::cmd::KeyDown, 1, 1},       {"Button23", "LONG-", em::cmd::LongDown, 1, 0},
        {"Button11", "Reset", em::cmd::KeyReset, 2, 0}, {"Button12", "Long reset", em::cmd::LongReset, 2, 1},
    };
    for (const Key& k : keys) {
        // The request for each button is built from its command byte.
        auto* b = kit::requestButton(ctx, g, k.name, k.caption, connection::req::command(k.command));
        b->setMinimumWidth(90);
        grid->addWidget(b, k.row, k.column);
    }
    // Top-left alignment and the stretch below keep the group at its own size instead of filling
    // the page.
    v->addWidget(g, 0, Qt::AlignLeft | Qt::AlignTop);
    v->addStretch(1);
}

}  // namespace

QWidget* createKeysEmulPage(PageContext& ctx) { return new KeysEmulPage(ctx); }

}  // namespace orvanta::ui
