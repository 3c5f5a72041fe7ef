#pragma once
// A WiFi serial bridge as users have one, in front of the simulated module: ser2net
// (the Debian package) serving raw TCP on 127.0.0.1, with the module's pseudo-terminal
// on its serial side. Started with a configuration of its own in a temporary folder,
// on a free port; stopped (and the folder removed) with the object.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace orvanta::sim {

class Ser2netBridge {
public:
    Ser2netBridge() = default;
    ~Ser2netBridge();
    Ser2netBridge(const Ser2netBridge&) = delete;
    Ser2netBridge& operator=(const Ser2netBridge&) = delete;

    // Starts ser2net and returns once it listens. Throws std::runtime_error saying why:
    // ser2net is not installed (run `make deps`), or it would not start (its log).
    // charDelay: ser2net's own default, holding what the module sends for at least a
    // millisecond to fill its packets; off, it passes each byte on at once.
    void start(const std::string& serialPath, uint32_t baudRate = 230400, bool charDelay = false);
    void stop();

    uint16_t port() const { return port_; }
    // The port name the tool opens: tcp://127.0.0.1:PORT.
    std::string address() const;

    // Where ser2net is installed, or empty.
    static std::string program();

private:
    bool launch(const std::string& serialPath, uint32_t baudRate, std::string& why);

    std::string folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    bool charDelay_ = false;
};

}  // namespace orvanta::sim
