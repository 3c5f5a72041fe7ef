// "AutoDiag Setup": the measuring groups the module polls from each control unit, and
// which diagnostic values feed its dashboard values. Both records are kept only in the
// module and in these editors (records/AutoDiag holds their codecs).
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <memory>

#include "records/AutoDiag.h"
#include "ui/kit/ColumnsLayout.h"
#include "ui/kit/PageContext.h"
#include "ui/kit/RecordBinding.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/Spoken.h"
#include "ui/pages/Pages.h"
#include "ui/widgets/Editors.h"
#include "ui/widgets/TabRows.h"

namespace orvanta::ui {

namespace {

using kit::q;

namespace polling = records::polling;
namespace diag = records::diag;

// What each unit page has besides its groups: its object name and its help picture.
struct UnitPage {
    // The Qt object name of the unit's page; it is also the prefix of its group box's name, so
    // "TabSheetAt" gives "TabSheetAtGroups".
    const char* objectName;
    // The help picture's name and its help page, both handed to makeHelpPicture at the foot of the
    // unit's page.
    const char* helpPicture;
    const char* helpPath;
};

// In the order of polling::kUnits.
constexpr std::array<UnitPage, polling::kUnitCount> kUnitPages{{
    {"TabSheetEcuMotor", "Image90", "/Installation/Auto-Diag_20set.htm"},
    {"TabSheetAt", "Image91", "/Installation/ATF.htm"},
    {"TabSheetDashboard", "Image92", "/Installation/Auto-Diag_20set.htm"},
    {"TabSheetParkAssist", "Image94", "/Installation/Auto-Diag_20set.htm"},
    {"TabSheetAirSuspension", "Image93", "/Installation/Auto-Diag_20set.htm"},
}};

// Edits two records through two RecordBindings: the polling groups and the diagnostic parameters.
// Each binding reads the editors through a getter (pollingEditors, diagEditors) and fills them
// through a shower (showPolling, showDiag).
class AutoDiagPage : public QWidget {
public:
    // The bindings are made before any editor exists. Their getters and showers read groupBoxes_
    // and diagRows_, and those arrays are only filled later in this constructor.
    explicit AutoDiagPage(PageContext& ctx) : ctx_(ctx) {
        setObjectName("TabSheet22");
        polling_ = std::make_unique<RecordBinding<polling::Codec>>(
            ctx_, connection::rec::Polling, [this] { return pollingEditors(); },
            [this](const polling::PollingEditors& e) { showPolling(e); });
        diag_ = std::make_unique<RecordBinding<diag::Codec>>(
            ctx_, connection::rec::DiagParams, [this] { return diagEditors(); },
            [this](const diag::DiagEditors& e) { showDiag(e); });
        // Runs clearBeforeRead once the diagnostic read request has gone out, not when its reply
        // arrives.
        diag_->whenReadSent = [this] { clearBeforeRead(); };

        auto* h = new kit::ColumnsLayout(this);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(10);

        // The polling order, one page per control unit.
        auto* left = new QVBoxLayout;
        auto* units = new QTabWidget(this);
        units->setObjectName("PageControl3");
        // Index u is taken from polling::kUnits and from kUnitPages alike, so the two arrays must
        // stay in the same order.
        for (size_t u = 0; u < polling::kUnitCount; ++u) units->addTab(unitPage(u), q(polling::kUnits[u].caption));
        // Every unit's tab in view: the tab row wraps rather than scrolls.
        left->setSpacing(0);
        // The wrapping tab row sits above the tab widget it drives.
        left->addWidget(new TabRows(units, this));
        left->addWidget(units, 1);
        left->addSpacing(6);
        auto* read = kit::handlerButton(this, "BitBtn70", "1. Read Config", connection::rec::Polling.read.state,
                                        [this] { polling_->read(); });
        auto* save = kit::handlerButton(this, "BitBtn71", "3. Save Config", connection::rec::Polling.save.state,
                                        [this] { polling_->save(); });
        left->addLayout(kit::buttonRow({read, save}));
        h->addColumn(left, 1);

        // The dashboard values taken from diagnostics.
        auto* params = new QTabWidget(this);
        params->setObjectName("PageControl4");
        params->addTab(desktopParamsPage(), "Desktop Params");
        h->addColumn(params, 1);
        // Change tracking is set up last, after every editor of both records has been built.
        polling_->trackChanges(this, polling::description());
        diag_->trackChanges(this, diag::description());
    }

private:
    // One screen row of the diagnostic parameters: a check box, a unit box and two spin boxes. It
    // also keeps what is needed to round-trip a unit code that the box has no item for.
    struct DiagRow {
        QCheckBox* inUse = nullptr;
        ComboBox* unit = nullptr;
        SpinEdit* group = nullptr;
        SpinEdit* number = nullptr;
        // A code read that no item of the box stands for: shown as an item of its own
        // after the box's items, and sent back while that item is chosen.
        std::optional<uint8_t> unlistedCode;
        // The unit box holds at most one item beyond these, because dropUnlisted runs before any
        // extra item is added.
        int listed = 0;  // the box's own items
    };

    // Builds one unit's page with kRows group spin boxes. Each box is stored at u * kRows + row,
    // so unit 1, row 0 lands at slot kRows.
    QWidget* unitPage(size_t u) {
        const polling::Unit& unit = polling::kUnits[u];
        const UnitPage& extra = kUnitPages[u];
        const QString caption = q(unit.caption);
        auto* page = new QWidget;
        page->setObjectName(extra.objectName);
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(8, 8, 8, 8);
        auto* groups = makeGroup(QString(extra.objectName) + "Groups", "Select ALL Groups", page);
        auto* g = new QGridLayout(groups);
        g->setContentsMargins(10, 12, 10, 8);
        g->setVerticalSpacing(3);
        for (size_t row = 0; row < polling::kRows; ++row) {
            auto* spin = new SpinEdit(q(unit.groupBoxes[row]), polling::kGroupRange.min, polling::kGroupRange.max,
                                      polling::kGroupRange.min, 1, groups);
            spin->setMinimumWidth(70);
            spin->setAccessibleName(QString("%1, row %2: measuring group").arg(caption).arg(row + 1));
            // The row number is tied to the spin box as its buddy, so the number names that
            // editor.
            auto* label = new QLabel(QString::number(row + 1), groups);
            label->setBuddy(spin);
            g->addWidget(label, static_cast<int>(row), 0, Qt::AlignRight);
            g->addWidget(spin, static_cast<int>(row), 1);
            groupBoxes_[u * polling::kRows + row] = spin;
        }
        // The empty third column takes the spare width, which keeps the number and the spin box
        // packed at the left.
        g->setColumnStretch(2, 1);
        v->addWidget(groups);
        auto* help = new QLabel(
            QString("Select the unit \"%1\" as \"22. AutoDiag Mode\" on the \"Config\" page for automatic connection "
                    "in diagnostic mode.")
                .arg(caption),
            page);
        help->setWordWrap(true);
        v->addWidget(help);
        v->addStretch(1);
        v->addWidget(makeHelpPicture(extra.helpPicture, extra.helpPath, page), 0, Qt::AlignLeft);
        return page;
    }

    QWidget* desktopParamsPage() {
        auto* page = new QWidget;
        page->setObjectName("TabSheetDesktopParams");
        auto* v = new QVBoxLayout(page);
        v->setContentsMargins(8, 8, 8, 8);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(3);
        // Entry 0 is never read, because the heads start at column 1; column 0 holds the check
        // boxes.
        const char* heads[] = {"", "ECU", "Group", "Number"};
        for (int col = 1; col <= 3; ++col) {
            auto* head = new QLabel(heads[col], page);
            head->setFont(boldFont(head));
            grid->addWidget(head, 0, col);
        }
        // The screen shows the entries in its own order, not the record's.
        for (size_t i = 0; i < diag::kEntryCount; ++i) {
            // diagRows_ is filled in record order (i), while the grid row comes from e.screenRow.
            const diag::Entry& e = diag::kEntries[i];
            const QString caption = q(e.caption);
            DiagRow& r = diagRows_[i];
            r.inUse = makeCheck(q(e.checkBox), caption, page);
            r.inUse->setAccessibleName(caption + " from diagnostics");
            QStringList units;
            for (int k = 0; k < e.unitCount; ++k) units << q(e.units[static_cast<size_t>(k)]);
            r.unit = new ComboBox(q(e.unitBox), units, {}, false, page);
            r.unit->setMinimumContentsLength(22);
            r.unit->setAccessibleName(caption + ": control unit");
            // Its caption on the screen is the row's and the column's ("ECU").
            kit::unseenLabel(caption + ", ECU", r.unit);
            // Everything at index listed or above is an item added for an unlisted code.
            r.listed = e.unitCount;
            r.group = new SpinEdit(q(e.groupBox), diag::kGroupRange.min, diag::kGroupRange.max,
                                   diag::kGroupRange.min, 1, page);
            r.group->setAccessibleName(caption + ": measuring group");
            r.number = new SpinEdit(q(e.numberBox), diag::kNumberRange.min, diag::kNumberRange.max,
                                    diag::kNumberRange.min, 1, page);
            r.number->setAccessibleName(caption + ": value number in the group");
            grid->addWidget(r.inUse, e.screenRow, 0);
            grid->addWidget(r.unit, e.screenRow, 1);
            grid->addWidget(r.group, e.screenRow, 2);
            grid->addWidget(r.number, e.screenRow, 3);
        }
        grid->setColumnStretch(4, 1);
        v->addLayout(grid);

        // The caption's trailing space is part of the text.
        auto* read = kit::handlerButton(page, "BitBtn83", "4. Read ", connection::rec::DiagParams.read.state,
                                        [this] { readDiag(); });
        auto* save = kit::handlerButton(page, "BitBtn84", "6. Save", connection::rec::DiagParams.save.state,
                                        [this] { diag_->save(); });
        v->addSpacing(6);
        v->addLayout(kit::buttonRow({read, save}));
        v->addStretch(1);
        return page;
    }

    // Reads every group spin box in record order into the polling record's editor values.
    polling::PollingEditors pollingEditors() const {
        polling::PollingEditors e;
        for (size_t i = 0; i < e.groups.size(); ++i) e.groups[i] = groupBoxes_[i]->value();
        return e;
    }

    void showPolling(const polling::PollingEditors& e) {
        for (size_t i = 0; i < e.groups.size(); ++i) groupBoxes_[i]->setClamped(e.groups[i]);
    }

    diag::DiagEditors diagEditors() const {
        diag::DiagEditors e;
        for (size_t i = 0; i < diag::kEntryCount; ++i) {
            const DiagRow& r = diagRows_[i];
            // A row counts as unlisted only while it keeps an unlisted code and that code's item
            // is the one chosen. Example: listed = 5, a kept code and item 5 chosen give no unit
            // index and send the kept code. Choosing item 2 sends index 2 and no code.
            const int item = r.unit->itemIndex();
            const bool unlisted = r.unlistedCode && item == r.listed;
            e.values[i] = {r.inUse->isChecked(), unlisted ? std::nullopt : std::optional<int>(item), r.group->value(),
                           r.number->value(), unlisted ? r.unlistedCode : std::nullopt};
        }
        return e;
    }

    // Every unit code is shown: one the box has no item for gets an item of its own.
    void showDiag(const diag::DiagEditors& e) {
        for (size_t i = 0; i < diag::kEntryCount; ++i) {
            const diag::DiagValue& v = e.values[i];
            DiagRow& r = diagRows_[i];
            r.inUse->setChecked(v.inUse);
            // Drops the previous read's extra item first, so a second unlisted code replaces the
            // first instead of piling up.
            dropUnlisted(r);
            if (v.unshownCode) {
                r.unlistedCode = v.unshownCode;
                r.unit->addItem(q(diag::unlistedUnitText(*v.unshownCode)));
                // The new item was appended after the listed items, so its index is exactly
                // r.listed.
                r.unit->setItemIndex(r.listed);
            } else {
                // With no unit in the value, index -1 leaves the box with nothing chosen.
                r.unit->setItemIndex(v.unit.value_or(-1));
            }
            r.group->setClamped(v.group);
            r.number->setClamped(v.number);
        }
    }

    // Removes items from the end until only the listed ones remain, and forgets the kept code. A
    // box without an extra item is left as it is.
    static void dropUnlisted(DiagRow& r) {
        r.unlistedCode.reset();
        while (r.unit->count() > r.listed) r.unit->removeItem(r.unit->count() - 1);
    }

    void readDiag() { diag_->read(); }

    // Once "4. Read " has gone out, the unit boxes of the first eight entries are emptied
    // until the reply shows what the module holds.
    void clearBeforeRead() {
        // The extra item is dropped as well, so a code from an earlier read cannot be sent while
        // the box shows nothing.
        for (size_t i = 0; i < diag::kEntryCount; ++i) {
            if (!diag::kEntries[i].clearedBeforeRead) continue;
            dropUnlisted(diagRows_[i]);
            diagRows_[i].unit->setItemIndex(-1);
        }
    }

    PageContext& ctx_;
    // The binding of the polling record.
    std::unique_ptr<RecordBinding<polling::Codec>> polling_;
    // The binding of the diagnostic parameters record; its whenReadSent hook clears the unit
    // boxes.
    std::unique_ptr<RecordBinding<diag::Codec>> diag_;
    // Filled by unitPage, one block of kRows boxes per unit.
    std::array<SpinEdit*, polling::kGroupCount> groupBoxes_{};  // in record order
    // Holds one row per diag::kEntries entry, at the same index.
    std::array<DiagRow, diag::kEntryCount> diagRows_{};         // in record order
};

}  // namespace

// The page is created without a parent; whoever adds it to the window gives it one.
QWidget* createAutoDiagPage(PageContext& ctx) { return new AutoDiagPage(ctx); }

}  // namespace orvanta::ui
