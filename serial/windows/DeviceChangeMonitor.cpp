// Hot-plug on Windows: the system broadcasts WM_DEVICECHANGE to top-level windows when a
// port arrives or goes (DBT_DEVTYP_PORT) and when devices change (DBT_DEVNODES_CHANGED).
// A hidden top-level window on a thread of its own receives them (a message-only window
// would not) and signals an event the window's loop watches. The command line needs
// none of this; the window on Windows would use it.
#include <windows.h>
#include <dbt.h>

#include <future>
#include <mutex>
#include <thread>

#include "serial/PortMonitor.h"

namespace orvanta::serial {
namespace {

constexpr wchar_t kWindowClass[] = L"OrvantaPortMonitor";

class DeviceChangeMonitor final : public PortMonitor {
public:
    static std::unique_ptr<DeviceChangeMonitor> create() {
        std::unique_ptr<DeviceChangeMonitor> m(new DeviceChangeMonitor());
        m->event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!m->event_) return nullptr;
        std::promise<HWND> made;
        auto window = made.get_future();
        m->thread_ = std::thread([self = m.get(), &made] { self->run(made); });
        m->window_ = window.get();
        if (!m->window_) return nullptr;  // the destructor joins the thread, which has ended
        return m;
    }

    ~DeviceChangeMonitor() override {
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        if (thread_.joinable()) thread_.join();
        if (event_) CloseHandle(event_);
    }

    NativeHandle handle() const override { return reinterpret_cast<NativeHandle>(event_); }

    std::vector<PortChange> takeChanges() override {
        std::lock_guard lock(mutex_);
        std::vector<PortChange> out;
        out.swap(changes_);
        return out;
    }

private:
    DeviceChangeMonitor() = default;

    void run(std::promise<HWND>& made) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DeviceChangeMonitor::windowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        // Registered once per process; a second monitor uses the same class.
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            made.set_value(nullptr);
            return;
        }
        // Top-level and never shown: broadcasts reach it, the user never sees it.
        HWND w = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, this);
        made.set_value(w);
        if (!w) return;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    static LRESULT CALLBACK windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
            SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<DeviceChangeMonitor*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (msg == WM_DEVICECHANGE && self) {
            self->deviceChange(wp, lp);
            return TRUE;
        }
        if (msg == WM_CLOSE) {
            DestroyWindow(w);
            return 0;
        }
        if (msg == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(w, msg, wp, lp);
    }

    void deviceChange(WPARAM what, LPARAM data) {
        PortChange change;
        if (what == DBT_DEVNODES_CHANGED) {
            change = {PortChange::Changed, {}};
        } else if (what == DBT_DEVICEARRIVAL || what == DBT_DEVICEREMOVECOMPLETE) {
            const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
            if (!header || header->dbch_devicetype != DBT_DEVTYP_PORT) return;
            const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(data);
            char name[64] = "";
            WideCharToMultiByte(CP_ACP, 0, port->dbcp_name, -1, name, sizeof name - 1, nullptr, nullptr);
            change = {what == DBT_DEVICEARRIVAL ? PortChange::Added : PortChange::Removed, name};
        } else {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            changes_.push_back(std::move(change));
        }
        SetEvent(event_);
    }

    HANDLE event_ = nullptr;  // auto-reset: taken by whoever waits on it
    HWND window_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<PortChange> changes_;
};

}  // namespace

std::unique_ptr<PortMonitor> createPlatformPortMonitor() { return DeviceChangeMonitor::create(); }

}  // namespace orvanta::serial
