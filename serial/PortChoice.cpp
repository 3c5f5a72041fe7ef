#include "serial/PortChoice.h"

#include <algorithm>

namespace orvanta::serial {

namespace {
uint16_t numberOfEntry(const TnrDevice& d) { return static_cast<uint16_t>(d.Data & 0xFFFF); }
}  // namespace

std::optional<uint16_t> PortChoice::numberOf(const std::vector<TnrDevice>& list, const std::string& path) {
    for (const TnrDevice& d : list)
        if (samePortPath(d.PortName, path)) return numberOfEntry(d);
    return std::nullopt;
}

int PortChoice::index(const std::vector<TnrDevice>& list) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Data == number_) return static_cast<int>(i);
    return -1;
}

std::string PortChoice::portName(const std::vector<TnrDevice>& list) const {
    for (const TnrDevice& d : list)
        if (d.Data == number_) return d.PortName;
    // The chosen port was unplugged: keep trying it by path, so it is found again when
    // it comes back rather than some other port; but not once another adapter has
    // taken that name (it would have been chosen again were it the same one).
    if (number_ == rememberedNo_ && !path_.empty() &&
        std::none_of(list.begin(), list.end(), [this](const TnrDevice& d) { return d.PortName == path_; }))
        return path_;
    return "COM" + std::to_string(number_);
}

bool PortChoice::chosen(const std::vector<TnrDevice>& list) const {
    return index(list) >= 0 || portName(list) != "COM" + std::to_string(number_);
}

void PortChoice::relisted(const std::vector<TnrDevice>& before, const std::vector<TnrDevice>& after) {
    remember(before);
    follow(after);
}

std::optional<uint16_t> PortChoice::theOnlyPort(const std::vector<TnrDevice>& list) const {
    if (chosen(list) || list.size() != 1) return std::nullopt;
    return numberOfEntry(list.front());
}

void PortChoice::remember(const std::vector<TnrDevice>& list) {
    for (const TnrDevice& d : list) {
        if (d.Data == number_) {
            rememberedNo_ = number_;
            path_ = d.PortName;
            identity_ = d.Identity;
            return;
        }
    }
    if (rememberedNo_ != number_) {  // a number set by hand, not a listed port
        path_.clear();
        identity_.clear();
    }
}

void PortChoice::follow(const std::vector<TnrDevice>& list) {
    if (path_.empty()) return;
    const TnrDevice* found = nullptr;
    // The same adapter first, wherever it is now: plugged back, it may get another name.
    if (!identity_.empty()) {
        auto it = std::find_if(list.begin(), list.end(), [this](const TnrDevice& d) { return d.Identity == identity_; });
        if (it != list.end()) found = &*it;
    }
    // Then the same name, unless another adapter has taken it meanwhile.
    if (!found) {
        for (const TnrDevice& d : list) {
            const bool other = !identity_.empty() && !d.Identity.empty() && d.Identity != identity_;
            if (d.PortName == path_ && !other) {
                found = &d;
                break;
            }
        }
    }
    if (found) {
        // Same device, maybe a new number.
        number_ = rememberedNo_ = numberOfEntry(*found);
        path_ = found->PortName;
        return;
    }
    // Gone. If its number now belongs to another port, move off it to a free number.
    auto used = [&list](uint32_t n) {
        return std::any_of(list.begin(), list.end(), [n](const TnrDevice& d) { return static_cast<uint32_t>(d.Data) == n; });
    };
    if (!used(number_)) return;
    for (uint32_t n = 0; n <= 0xFFFF; ++n) {
        if (!used(n)) {
            number_ = rememberedNo_ = static_cast<uint16_t>(n);
            return;
        }
    }
}

}  // namespace orvanta::serial
