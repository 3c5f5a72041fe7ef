// Hot-plug on Windows: the monitor's hidden window turns the system's device-change
// broadcasts into changes and a signalled event. The test sends the broadcasts itself.
#include <gtest/gtest.h>
#include <windows.h>
#include <dbt.h>

#include <cwchar>

#include "serial/PortMonitor.h"

using namespace orvanta::serial;

namespace {

void portMessage(HWND w, WPARAM what, const wchar_t* name) {
    struct {
        DEV_BROADCAST_PORT_W port;
        wchar_t more[16];
    } msg{};
    msg.port.dbcp_size = sizeof msg;
    msg.port.dbcp_devicetype = DBT_DEVTYP_PORT;
    std::wcscpy(msg.port.dbcp_name, name);
    SendMessageW(w, WM_DEVICECHANGE, what, reinterpret_cast<LPARAM>(&msg));
}

TEST(WindowsMonitor, PortsComingAndGoingSignalTheHandle) {
    auto monitor = createPlatformPortMonitor();
    ASSERT_TRUE(monitor) << "no monitor: " << GetLastError();
    HWND w = FindWindowW(L"OrvantaPortMonitor", nullptr);
    ASSERT_TRUE(w) << "no monitor window";
    const HANDLE ready = reinterpret_cast<HANDLE>(monitor->handle());

    portMessage(w, DBT_DEVICEARRIVAL, L"COM7");
    ASSERT_EQ(WaitForSingleObject(ready, 2000), WAIT_OBJECT_0);
    auto changes = monitor->takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, PortChange::Added);
    EXPECT_EQ(changes[0].name, "COM7");

    // A volume arriving is no port: nothing. The device-nodes change after it is the
    // fence that shows the first message was handled and left out.
    DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
    SendMessageW(w, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    portMessage(w, DBT_DEVICEREMOVECOMPLETE, L"COM7");
    SendMessageW(w, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    ASSERT_EQ(WaitForSingleObject(ready, 2000), WAIT_OBJECT_0);
    changes = monitor->takeChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, PortChange::Removed);
    EXPECT_EQ(changes[0].name, "COM7");
    EXPECT_EQ(changes[1].kind, PortChange::Changed);
    EXPECT_EQ(WaitForSingleObject(ready, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "taken by the wait";

    // Gone with the monitor.
    monitor.reset();
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
