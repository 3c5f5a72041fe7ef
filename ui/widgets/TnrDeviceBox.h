#pragma once
// The port selector: a drop-down list of the component's device list. Picking an
// entry sets the component's port number; the list refills on notification 3. A port
// the list lacks (tcp://HOST:PORT of a WiFi bridge, /dev/rfcomm0) can be typed in: it
// is added to the list and chosen.
#include <QComboBox>

#include "serial/TnrComm.h"

namespace orvanta::ui {

class TnrDeviceBox : public QComboBox {
    Q_OBJECT
public:
    explicit TnrDeviceBox(QWidget* parent = nullptr);
    ~TnrDeviceBox() override;

    serial::TnrComm* nrComm() const { return comm_; }
    void setNrComm(serial::TnrComm* comm);
    void Reload();
    // Where no hot-plug news comes, the list is rebuilt each time it is opened.
    void setRescanOnOpen(bool on) { rescanOnOpen_ = on; }
    void showPopup() override;

    bool ResetOnChanged = false;  // kept for completeness; it has no effect

signals:
    // The component refused the chosen port (it was open and the new one failed), or a
    // typed name is no port address.
    void portError(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userPicked(int index);
    void typedIn();

    serial::TnrComm* comm_ = nullptr;
    int token_ = 0;
    bool filling_ = false;
    bool rescanOnOpen_ = false;
};

}  // namespace orvanta::ui
