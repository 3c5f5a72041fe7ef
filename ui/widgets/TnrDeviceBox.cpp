#include "ui/widgets/TnrDeviceBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include "serial/tcp/TcpSerialDevice.h"

namespace orvanta::ui {

TnrDeviceBox::TnrDeviceBox(QWidget* parent) : QComboBox(parent) {
    // Picked from the list, or typed in: a port the system does not list (a WiFi
    // bridge's tcp://HOST:PORT) joins the list once typed.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText("port, or tcp://HOST:PORT");
    lineEdit()->installEventFilter(this);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &TnrDeviceBox::userPicked);
    // Enter, or leaving the box after typing: what was typed is the port wanted.
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TnrDeviceBox::typedIn);
    // The box is narrower than most descriptions: the whole of the chosen one is its tooltip.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        setToolTip(i < 0 ? QString("Serial port of the module: pick one, or type a port such as tcp://192.168.4.1:23")
                         : QString("%1\n%2").arg(itemText(i), itemData(i).toString()));
    });
    setToolTip("Serial port of the module: pick one, or type a port such as tcp://192.168.4.1:23");
}

bool TnrDeviceBox::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* edit = lineEdit();
    if (watched == edit && event->type() == QEvent::Paint && !hasFocus()) {
        // Not being typed in, the chosen port's text ends in "…" where it does not fit,
        // instead of being cut.
        QPainter p(edit);
        const QRect r = edit->contentsRect().adjusted(2, 0, -2, 0);
        p.setPen(edit->palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       edit->text().isEmpty() ? QPalette::PlaceholderText : QPalette::Text));
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, edit->fontMetrics().elidedText(shown, Qt::ElideRight, r.width()));
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

TnrDeviceBox::~TnrDeviceBox() {
    if (comm_ && token_) comm_->NotifyDelete(token_);
}

void TnrDeviceBox::setNrComm(serial::TnrComm* comm) {
    filling_ = true;
    clear();
    setCurrentIndex(-1);
    if (comm_ && comm_ != comm && token_) {
        comm_->NotifyDelete(token_);
        token_ = 0;
    }
    if (comm) {
        for (const serial::TnrDevice& d : comm->GetDeviceList()) {
            const QString path = QString::fromStdString(d.PortName);
            addItem(QString::fromStdString(d.NameFriendly), path);
            setItemData(count() - 1, path, Qt::ToolTipRole);
        }
        setCurrentIndex(comm->GetDeviceIndex());
        // Descriptions are longer than the side panel is wide: let the list show them whole.
        view()->setMinimumWidth(count() > 0 ? view()->sizeHintForColumn(0) + 24 : 0);
        if (!token_) {
            QPointer<TnrDeviceBox> self(this);
            // Code 1 can come from the port's reader thread; only code 3 matters here,
            // and it is always sent from the thread that changed the port.
            token_ = comm->NotifyAdd([self](serial::TnrComm&, int code) {
                if (code != serial::TnrComm::PortChanged || !self) return;
                QMetaObject::invokeMethod(self, [self] { if (self) self->Reload(); }, Qt::AutoConnection);
            });
        }
    }
    comm_ = comm;
    lineEdit()->setCursorPosition(0);
    filling_ = false;
}

void TnrDeviceBox::Reload() { setNrComm(comm_); }

void TnrDeviceBox::showPopup() {
    if (rescanOnOpen_ && comm_) comm_->Update();  // refills the box (notification 3)
    QComboBox::showPopup();
}

void TnrDeviceBox::userPicked(int index) {
    if (!comm_ || filling_) return;
    // Picking the entry already chosen is no change; it must not reopen the port.
    if (index == comm_->GetDeviceIndex()) return;
    try {
        comm_->SetDeviceIndex(index);
    } catch (const std::exception& e) {
        emit portError(QString::fromLocal8Bit(e.what()));
    }
}

void TnrDeviceBox::typedIn() {
    if (!comm_ || filling_ || !lineEdit()->isModified()) return;
    lineEdit()->setModified(false);
    const QString text = lineEdit()->text().trimmed();
    auto showChosen = [this] {
        const int i = currentIndex();
        lineEdit()->setText(i < 0 ? QString() : itemText(i));
        lineEdit()->setCursorPosition(0);
    };
    if (text.isEmpty()) {
        showChosen();
        return;
    }
    // A listed port, by what the list shows or by its path: as if picked.
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text || itemData(i).toString() == text) {
            setCurrentIndex(i);
            userPicked(i);
            showChosen();
            return;
        }
    }
    const std::string name = QFile::encodeName(text).toStdString();
    if (serial::isTcpPortName(name) && !serial::parseTcpPortName(name)) {
        showChosen();
        emit portError(QString("\"%1\" is not a WiFi bridge address: write tcp://HOST:PORT, for example "
                               "tcp://192.168.4.1:23.").arg(text));
        return;
    }
    // Listed from now on, and chosen.
    comm_->AddExtraPort({name, name, "", "", ""});
    comm_->Update();
    try {
        comm_->SelectPort(name);
    } catch (const std::exception& e) {
        emit portError(QString::fromLocal8Bit(e.what()));
    }
    showChosen();
}

}  // namespace orvanta::ui
