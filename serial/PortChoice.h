#pragma once
// Which port of the component's list is chosen, kept across rebuilds of the list. The
// list numbers its ports (COMn, or 4097, 4098, ... for other names) and the numbers
// shift as ports come and go, so the choice also remembers what the port is (its path,
// and the identity of its adapter) to find it again: under a new number, when it comes
// back after being unplugged, or when a USB adapter comes back under another name.
// Another adapter is never taken for it, even under its old name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "serial/DeviceList.h"

namespace orvanta::serial {

class PortChoice {
public:
    // The chosen number; a number set by hand need not be listed ("COM3" of nowhere).
    uint16_t number() const { return number_; }
    void setNumber(uint16_t number) { number_ = number; }

    // The number of the listed port that path names (links such as /dev/serial/by-id/...
    // resolved on both sides); none when no entry is that port.
    static std::optional<uint16_t> numberOf(const std::vector<TnrDevice>& list, const std::string& path);
    // Where the chosen port stands in the list; -1 when it is not listed.
    int index(const std::vector<TnrDevice>& list) const;
    // What opening the chosen port opens: the listed port of the number; while the chosen
    // port is unplugged its path (so that it is found again when it comes back, rather
    // than another port), unless another adapter has taken that name; otherwise "COMn".
    std::string portName(const std::vector<TnrDevice>& list) const;
    // A port has been chosen: one the list holds, or the chosen one while it is unplugged.
    bool chosen(const std::vector<TnrDevice>& list) const;

    // The list was rebuilt from before to after: the chosen port keeps being chosen under
    // whatever number it has now; while it is gone, the number names no other port.
    void relisted(const std::vector<TnrDevice>& before, const std::vector<TnrDevice>& after);

    // Without a choice, the one port the list holds is the module's; with none or several
    // the user chooses. Returns the number to choose, if any.
    std::optional<uint16_t> theOnlyPort(const std::vector<TnrDevice>& list) const;

private:
    void remember(const std::vector<TnrDevice>& list);
    void follow(const std::vector<TnrDevice>& list);

    uint16_t number_ = 1;
    // The port number_ stood for when the list was last rebuilt (valid while the number
    // is still rememberedNo_); opened by path while it is out of the list.
    uint16_t rememberedNo_ = 0;
    std::string path_;
    std::string identity_;
};

}  // namespace orvanta::serial
