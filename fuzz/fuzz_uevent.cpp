// Hot-plug messages as the kernel's netlink socket brings them, and device strings as
// udev's database gives them (ID_MODEL_ENC and the like).
#include <map>
#include <string>

#include "serial/linux/SysfsPortSource.h"
#include "serial/linux/UeventMonitor.h"

using namespace orvanta::serial;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    if (auto change = parseKernelUevent(text, size)) {
        if (change->name.empty() || change->name.find('/') != std::string::npos) __builtin_trap();
    }
    const std::string all(text, size);
    const std::string decoded = decodeUdevString(all);
    if (decoded.size() > all.size()) __builtin_trap();
    // The same bytes as a property list: KEY=value, separated by zero bytes.
    DeviceProperties props;
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t end = all.find('\0', pos);
        if (end == std::string::npos) end = all.size();
        const std::string field = all.substr(pos, end - pos);
        const size_t eq = field.find('=');
        if (eq != std::string::npos) props[field.substr(0, eq)] = field.substr(eq + 1);
        pos = end + 1;
    }
    const PortDescription d = describeFromProperties(props);
    for (const std::string* s : {&d.description, &d.manufacturer})
        for (char c : *s)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();  // shown in the selector
    (void)uartTypeName(static_cast<int>(size) - 3);
    return 0;
}
