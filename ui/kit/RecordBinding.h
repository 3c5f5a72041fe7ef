#pragma once
// How a record page talks to the module, the same for every record:
//   read     posts the record's read request;
//   save     packs the editors into the record and posts the save with its bytes;
//   reply    the record's reply state hands over the body: it goes into the record and
//            is unpacked into the editors.
// The codec is pure (records/): Codec::Record is the byte array, Codec::Editors what the
// page's editors hold, Codec::pack(const Editors&, Record&) and Codec::unpack(Record&).
// The page only maps its typed editors to and from Codec::Editors.
// A record saved in another shape than it is read in gives its codec
// savePayload(const Record&), whose bytes go into RxRecord instead of the record's.
// The binding also keeps the record as the module last sent or accepted it: edits that
// differ from it are marked on the page (trackChanges, ui/kit/ChangeMarks.h).
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "connection/GenericStates.h"
#include "connection/Requests.h"
#include "records/Convert.h"
#include "records/Description.h"
#include "ui/kit/ChangeMarks.h"
#include "ui/kit/RecordPageKit.h"
#include "ui/kit/PageContext.h"
#include "ui/widgets/Editors.h"

namespace orvanta::ui {

template <class Codec>
concept HasSavePayload = requires(const typename Codec::Record& r) {
    { Codec::savePayload(r) };
};

// A codec that can list every editor whose value it cannot pack, each with its caption.
template <class Codec>
concept ListsInvalidFields = requires(const typename Codec::Editors& e) {
    { Codec::invalid(e) };
};

template <class Codec>
class RecordBinding {
public:
    using Record = typename Codec::Record;
    using Editors = typename Codec::Editors;

    // storage: where the record lives (the page's own copy unless given). The binding
    // registers the record's states with the loop.
    RecordBinding(PageContext& ctx, const connection::RecordRequests& requests, std::function<Editors()> fromEditors,
                  std::function<void(const Editors&)> toEditors, Record* storage = nullptr)
        : ctx_(ctx),
          requests_(requests),
          fromEditors_(std::move(fromEditors)),
          toEditors_(std::move(toEditors)),
          record_(storage ? storage : &own_) {
        // The save state sends savePayload bytes of RxRecord: they must all come from us.
        if (savedBytes() < requests_.savePayload) throw std::logic_error("save payload longer than the record");
        states_ = connection::addRecordStates(
            ctx_.loop.states(), requests_, [this](std::span<const uint8_t> body) { received(body); },
            [this] {
                if (whenReadSent) whenReadSent();
            },
            [this] {
                // What went out is what the module holds now.
                if (saving_) moduleHas(*saving_);
                say("Sent %1 to the module");
            });
    }
    ~RecordBinding() { delete marks_.data(); }
    RecordBinding(const RecordBinding&) = delete;
    RecordBinding& operator=(const RecordBinding&) = delete;

    // What the page does once the read request has gone out (not at the click: a read
    // that is refused or replaced changes nothing on the page).
    std::function<void()> whenReadSent;

    // Without a connection the loop says so and nothing is sent.
    bool read() {
        if (!ctx_.loop.Post(requests_.read)) return false;
        say("Reading %1 from the module…");
        return true;
    }

    // A value the record cannot carry (a text that is not a number) stops the save with
    // its message; nothing is posted and RxRecord is left alone.
    bool save() {
        try {
            Codec::pack(fromEditors_(), *record_);
        } catch (const records::ConversionError& err) {
            refuse(err);
            return false;
        }
        bool posted = false;
        if constexpr (HasSavePayload<Codec>) posted = ctx_.loop.PostPayload(requests_.save, Codec::savePayload(*record_));
        else posted = ctx_.loop.PostPayload(requests_.save, *record_);
        if (posted) saving_ = *record_;
        return posted;
    }

    // A reply body: the record takes as many leading bytes as the body has.
    void received(std::span<const uint8_t> body) {
        std::copy_n(body.begin(), std::min(body.size(), record_->size()), record_->begin());
        showFromModule();
        say("Read %1 from the module");
    }

    // Unpacks the record into the editors (after a reply, or a file loaded into it).
    void show() {
        toEditors_(Codec::unpack(*record_));
        refreshMarks();
    }
    // The same for a record the module has just sent (the configuration, which the
    // window hands over): the page holds no unsaved change any more.
    void showFromModule() {
        moduleHas(*record_);
        show();
    }

    // The record the editors hold now: packed over the record's bytes (bytes no editor
    // shows as last read or loaded). A value the record cannot carry throws
    // records::ConversionError.
    Record edited() const {
        Record r = *record_;
        Codec::pack(fromEditors_(), r);
        return r;
    }

    // Marks each editor of page (or of the window) whose field differs from what the
    // module last sent or accepted, and shows their count beside the page's Save button
    // (the button that posts the record's save). Before the first read there is nothing
    // to compare with, and nothing is marked. Call once the page is built.
    void trackChanges(QWidget* page, const records::CodecDescription<Codec>& description) {
        description_ = &description;
        QStringList names;
        for (const records::Field& f : description.fields()) names << kit::q(f.editor);
        // The button that posts the save; where two do ("Reset Calibration"), the one
        // whose caption says "Save".
        QPushButton* save = nullptr;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->property(kit::kRequestStateProperty).toInt() == requests_.save.state &&
                (!save || b->text().contains("Save")))
                save = b;
        marks_ = new kit::ChangeMarks(page, ctx_.window, save, names, [this] { refreshMarks(); });
        refreshMarks();
    }

    Record& record() { return *record_; }
    const connection::RecordRequests& requests() const { return requests_; }

    // The editors a refused save may outline, found by the object names the codec gives.
    void outlineable(std::initializer_list<QWidget*> editors) { outlineable_.assign(editors); }

private:
    void moduleHas(const Record& r) {
        fromModule_ = r;
        refreshMarks();
    }

    // Diffs the edited record against the module's by field. An editor whose value the
    // record cannot carry differs for sure; the other marks stay as they were, since the
    // record cannot be packed to compare them.
    void refreshMarks() {
        if (!description_ || !fromModule_) {
            unsaved_.clear();
        } else {
            try {
                unsaved_ = records::changedFields(*description_, *fromModule_, edited());
            } catch (const records::ConversionError& err) {
                for (size_t i = 0; i < description_->fields().size(); ++i)
                    if (description_->fields()[i].editor == err.editor() &&
                        std::find(unsaved_.begin(), unsaved_.end(), i) == unsaved_.end())
                        unsaved_.push_back(i);
            } catch (const std::exception&) {
                return;  // an editor of another page not built yet: nothing to compare
            }
        }
        if (!marks_) return;
        QStringList editors;
        for (size_t i : unsaved_) editors << kit::q(description_->fields()[i].editor);
        marks_->show(editors, static_cast<int>(unsaved_.size()));
    }

    // "%1" is the record's name ("the turbo timer").
    void say(const char* text) {
        if (ctx_.showStatus)
            ctx_.showStatus(QString(text).arg(QString::fromUtf8(requests_.name.data(),
                                                                 static_cast<qsizetype>(requests_.name.size()))));
    }

    // The user sees every field that holds a value the record cannot carry, each named by
    // its caption and outlined, not only the first one packing stopped at.
    void refuse(const records::ConversionError& err) {
        struct Field {
            QString editor, line;
        };
        std::vector<Field> fields;
        if constexpr (ListsInvalidFields<Codec>) {
            for (const auto& f : Codec::invalid(fromEditors_()))
                fields.push_back({QString::fromUtf8(f.editor.data(), static_cast<qsizetype>(f.editor.size())),
                                  QString::fromUtf8(f.caption.data(), static_cast<qsizetype>(f.caption.size())) +
                                      ": " + QString::fromStdString(f.message) + "."});
        }
        if (fields.empty()) fields.push_back({QString::fromStdString(err.editor()), QString::fromStdString(err.what()) + "."});
        QString message;
        for (const Field& f : fields) message += f.line + "\n";
        message += fields.size() == 1 ? "Nothing was sent: choose a value in the outlined field."
                                      : "Nothing was sent: choose a value in each outlined field.";
        // Outlined last to first, so that the first one has the focus.
        for (auto f = fields.rbegin(); f != fields.rend(); ++f) showInvalidEditor(outlineableNamed(f->editor));
        ctx_.showError(message);
    }

    QWidget* outlineableNamed(const QString& name) const {
        if (name.isEmpty()) return nullptr;
        for (QWidget* w : outlineable_)
            if (w->objectName() == name) return w;
        return nullptr;
    }

    static constexpr size_t savedBytes() {
        if constexpr (HasSavePayload<Codec>)
            return std::tuple_size_v<decltype(Codec::savePayload(std::declval<const Record&>()))>;
        else
            return std::tuple_size_v<Record>;
    }

    PageContext& ctx_;
    connection::RecordRequests requests_;
    std::function<Editors()> fromEditors_;
    std::function<void(const Editors&)> toEditors_;
    Record own_{};
    Record* record_;
    std::vector<QWidget*> outlineable_;
    const records::CodecDescription<Codec>* description_ = nullptr;
    std::optional<Record> fromModule_;  // as the module last sent or accepted it
    std::optional<Record> saving_;      // posted, not sent yet
    std::vector<size_t> unsaved_;
    QPointer<kit::ChangeMarks> marks_;
    // Last: the states go before anything they use.
    connection::Registration states_;
};

}  // namespace orvanta::ui
