#pragma once
// Small building blocks shared by the record pages: buttons that post a request,
// labelled editors and compact spin edits. Header-only so each page stays one file.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QMessageBox>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "connection/Requests.h"
#include "records/BitFields.h"

#include "ui/Pictures.h"
#include "ui/kit/PageContext.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui::kit {

// The records keep their texts as UTF-8 views; the editors take QStrings.
inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

template <size_t N>
QStringList items(const std::array<std::string_view, N>& list) {
    QStringList l;
    for (std::string_view s : list) l << q(s);
    return l;
}

// Every control that posts a request names its state here, so that the window can
// disable, with the reason as tooltip, each control whose state the loop does not
// perform yet (disableUnavailable), and tests can find every request control.
inline constexpr const char* kRequestStateProperty = "orvantaRequestState";
inline constexpr const char* kUnavailableProperty = "orvantaUnavailable";
inline constexpr const char* kNotAvailableTip = "Not available yet in this version of the tool.";

inline void declareRequest(QWidget* control, int32_t state) { control->setProperty(kRequestStateProperty, state); }

inline bool isUnavailable(const QWidget* control) { return control->property(kUnavailableProperty).toBool(); }

// For controls that enable and disable themselves (a chosen file, a login): an
// unavailable control stays disabled whatever its own rule says.
inline void setEnabledIfAvailable(QWidget* control, bool enabled) {
    control->setEnabled(enabled && !isUnavailable(control));
}

// Disables every declared control under root whose state has no action.
inline void disableUnavailable(QWidget* root, const connection::StateTable& states) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant state = w->property(kRequestStateProperty);
        if (!state.isValid() || states.has(state.toInt())) continue;
        w->setProperty(kUnavailableProperty, true);
        w->setEnabled(false);
        w->setToolTip(kNotAvailableTip);
    }
}

// A button that posts a request when clicked. The window owns the loop and outlives
// every page, so the reference is safe to keep.
inline QPushButton* requestButton(PageContext& ctx, QWidget* parent, const QString& name, const QString& caption,
                                  connection::Request request) {
    QPushButton* b = makeButton(name, caption, parent);
    declareRequest(b, request.state);
    auto& loop = ctx.loop;
    QObject::connect(b, &QPushButton::clicked, b, [&loop, request] { loop.Post(request); });
    return b;
}

inline QPushButton* requestButton(PageContext& ctx, QWidget* parent, const QString& name, const QString& caption,
                                  connection::Request request, uint8_t param) {
    QPushButton* b = makeButton(name, caption, parent);
    declareRequest(b, request.state);
    auto& loop = ctx.loop;
    QObject::connect(b, &QPushButton::clicked, b, [&loop, request, param] { loop.Post(request, param); });
    return b;
}

// An arrow-only button; whatItDoes becomes its tooltip and accessible name.
inline QPushButton* arrowButton(PageContext& ctx, QWidget* parent, const QString& name, Qt::ArrowType direction,
                                const QString& whatItDoes, connection::Request request) {
    QPushButton* b = makePictureButton(name, pictures::arrow(direction), whatItDoes, parent);
    b->setMinimumSize(40, 30);
    declareRequest(b, request.state);
    auto& loop = ctx.loop;
    QObject::connect(b, &QPushButton::clicked, b, [&loop, request] { loop.Post(request); });
    return b;
}

inline QPushButton* arrowButton(PageContext& ctx, QWidget* parent, const QString& name, Qt::ArrowType direction,
                                const QString& whatItDoes, connection::Request request, uint8_t param) {
    QPushButton* b = makePictureButton(name, pictures::arrow(direction), whatItDoes, parent);
    b->setMinimumSize(40, 30);
    declareRequest(b, request.state);
    auto& loop = ctx.loop;
    QObject::connect(b, &QPushButton::clicked, b, [&loop, request, param] { loop.Post(request, param); });
    return b;
}

// A button whose click runs the page's own handler (which packs, then posts request).
template <class Handler>
QPushButton* handlerButton(QWidget* parent, const QString& name, const QString& caption, int32_t state,
                           Handler handler, bool bold = false) {
    QPushButton* b = makeButton(name, caption, parent, bold);
    declareRequest(b, state);
    QObject::connect(b, &QPushButton::clicked, b, std::move(handler));
    return b;
}

// Anything that destroys data on the module asks first: a warning box naming what is
// lost, Yes and Cancel, Cancel by default; action runs only on Yes. The box does not
// block, so the connection loop goes on while it is open.
inline void confirmThen(PageContext& ctx, QWidget* owner, const QString& question, std::function<void()> action) {
    auto* box = new QMessageBox(QMessageBox::Warning, "Warning", question, QMessageBox::Yes | QMessageBox::Cancel,
                                ctx.window);
    box->setObjectName("ConfirmBox");
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::buttonClicked, owner, [box, action = std::move(action)](QAbstractButton* b) {
        if (box->standardButton(b) == QMessageBox::Yes) action();
    });
    box->open();
}

// A spin edit sized to its range rather than stretched across the row.
inline SpinEdit* spin(const QString& name, int min, int max, int value, int step = 1, QWidget* parent = nullptr) {
    auto* s = new SpinEdit(name, min, max, value, step, parent);
    s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return s;
}

// An editor says what it holds to assistive technology; without a name of its own it
// would borrow its group's title, the same for every editor of the group.
inline void name(QWidget* editor, const QString& what) { editor->setAccessibleName(what); }

// Caption left, editor right, in row `row` of a grid.
inline void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* editor, QWidget* after = nullptr) {
    auto* l = new QLabel(caption, editor->parentWidget());
    l->setBuddy(editor);
    grid->addWidget(l, row, 0);
    grid->addWidget(editor, row, 1);
    if (after) grid->addWidget(after, row, 2);
}

// Caption above editor.
inline QWidget* captionAbove(const QString& caption, QWidget* editor, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* l = new QLabel(caption, w);
    l->setBuddy(editor);
    v->addWidget(l);
    editor->setParent(w);
    v->addWidget(editor);
    return w;
}

// The read and save buttons of a record page sit together; bold so they stand out.
inline QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* h = new QHBoxLayout;
    h->setSpacing(8);
    for (QPushButton* b : buttons) {
        b->setFont(boldFont(b));
        b->setMinimumHeight(28);
        b->setMinimumWidth(120);
        h->addWidget(b);
    }
    h->addStretch(1);
    return h;
}

// A group box does not widen for its caption; make it wide enough to show its caption
// whole. Only ever wider than what its contents need: a fixed minimum replaces the
// layout's, and a smaller one would let the contents' captions be cut off.
inline void fitTitle(QGroupBox* g) {
    const int needed = g->fontMetrics().horizontalAdvance(g->title()) + 28;
    if (g->minimumWidth() < needed && g->minimumSizeHint().width() < needed) g->setMinimumWidth(needed);
}

// fitTitle for every group of the page.
inline void fitGroupTitles(QWidget* page) {
    for (QGroupBox* g : page->findChildren<QGroupBox*>()) fitTitle(g);
}

// The check boxes a bit table names, gathered as the page makes them: each box whose
// object name has a row in the table is kept for that row.
template <size_t N>
class FlagBoxes {
public:
    explicit FlagBoxes(const records::BitTable<N>& table) : table_(table) {}

    // Returns box, kept when the table has a row for it.
    QCheckBox* offer(QCheckBox* box) {
        for (size_t i = 0; i < N; ++i)
            if (box->objectName() == q(table_[i].editor)) boxes_[i] = box;
        return box;
    }

    // Once the page is built: a row without its check box is a programming error and
    // throws rather than being skipped.
    void requireAll() const {
        for (size_t i = 0; i < N; ++i)
            if (!boxes_[i])
                throw std::logic_error("no check box " + std::string(table_[i].editor) + " for the bit table");
    }

    records::Flags<N> read() const {
        records::Flags<N> flags{};
        for (size_t i = 0; i < N; ++i) flags[i] = boxes_[i]->isChecked();
        return flags;
    }

    void show(const records::Flags<N>& flags) const {
        for (size_t i = 0; i < N; ++i) boxes_[i]->setChecked(flags[i]);
    }

private:
    const records::BitTable<N>& table_;
    std::array<QCheckBox*, N> boxes_{};
};

}  // namespace orvanta::ui::kit
