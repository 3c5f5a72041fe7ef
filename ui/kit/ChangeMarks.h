#pragma once
// What a record page shows of its edits that the module has not got yet: a small mark
// on each editor whose value differs from what the module last sent or accepted (also
// in the editor's accessible description), and a count beside the page's Save button.
// Which fields differ is the record binding's business (it diffs the record through its
// description); this only finds the editors, watches them and shows the result.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QWidget;

namespace orvanta::ui {

class ValueLabel;

namespace kit {

inline constexpr const char* kChangeMarkName = "ChangeMark";
inline constexpr const char* kChangeCountName = "ChangeCount";
inline constexpr const char* kChangedDescription = "Changed, not yet saved to the module";

// "1 change not yet saved to the module", "3 changes …"; empty for none.
QString changeCountText(int count);

class ChangeMarks final : public QObject {
public:
    // page: where the editors and the Save button are; window: where an editor of the
    // record on another page is found. changed runs after any edit under the page or on
    // one of the record's editors elsewhere.
    ChangeMarks(QWidget* page, QWidget* window, QPushButton* save, const QStringList& editorNames,
                std::function<void()> changed);

    // Marks these editors (by object name), clears the others, and shows the count.
    void show(const QStringList& changedEditors, int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    void place(QWidget* editor, QLabel* mark);

    QPointer<QWidget> page_;
    QPointer<QWidget> window_;
    std::map<QString, QPointer<QWidget>> editors_;  // by object name; null until its page is built
    std::map<QWidget*, QLabel*> marks_;
    ValueLabel* count_ = nullptr;
    std::function<void()> changed_;
};

}  // namespace kit
}  // namespace orvanta::ui
