#include "sim/Ser2netBridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvanta::sim {
namespace {

namespace fs = std::filesystem;

// A port nobody listens on now: the system picks it for a socket bound to port 0.
uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Whether something listens on 127.0.0.1:port, from the kernel's table: looking does
// not connect, so ser2net does not open the serial side for nothing.
bool listening(uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string Ser2netBridge::program() {
    // Debian installs it in /usr/sbin, which is not on every user's PATH.
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/local/sbin";
    std::istringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty()) continue;
        const fs::path p = fs::path(dir) / "ser2net";
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

Ser2netBridge::~Ser2netBridge() { stop(); }

std::string Ser2netBridge::address() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

void Ser2netBridge::start(const std::string& serialPath, uint32_t baudRate, bool charDelay) {
    stop();
    charDelay_ = charDelay;
    if (program().empty())
        throw std::runtime_error("ser2net is not installed: run `make deps` (it installs the Debian package ser2net)");
    std::string tmpl = (fs::temp_directory_path() / "orvanta-ser2net-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error(std::string("cannot make a folder for ser2net: ") + std::strerror(errno));
    folder_ = tmpl;
    // A port found free can be taken before ser2net binds it: then try another.
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt)
        if (launch(serialPath, baudRate, why)) return;
    stop();
    throw std::runtime_error("ser2net did not start: " + why);
}

bool Ser2netBridge::launch(const std::string& serialPath, uint32_t baudRate, std::string& why) {
    port_ = freePort();
    if (port_ == 0) {
        why = "no free TCP port on 127.0.0.1";
        return false;
    }
    const fs::path config = fs::path(folder_) / "ser2net.yaml";
    const fs::path log = fs::path(folder_) / "ser2net.log";
    {
        // Raw TCP on the loopback; the serial side at the link's rate, 8N2, modem lines
        // ignored (a pseudo-terminal has none).
        std::ofstream c(config);
        c << "%YAML 1.1\n---\n"
          << "connection: &bridge\n"
          << "  accepter: tcp,127.0.0.1," << port_ << "\n"
          << "  connector: serialdev," << serialPath << "," << baudRate << "n82,local\n"
          << "  options:\n"
          << "    kickolduser: true\n"
          // ser2net's default waits at least 1 ms after each byte from the module before
          // it passes them on, to fill its packets; every acknowledgement would wait so.
          << "    chardelay: " << (charDelay_ ? "true" : "false") << "\n";
    }
    const std::string exe = program();
    const std::string pidFile = (fs::path(folder_) / "ser2net.pid").string();
    pid_ = ::fork();
    if (pid_ < 0) {
        why = std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // -n: in the foreground, so it can be stopped by its process id; -u: no lock
        // files in the system's lock folder.
        ::execl(exe.c_str(), "ser2net", "-n", "-u", "-c", config.c_str(), "-P", pidFile.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        if (listening(port_)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why = "it ended at once; its log says: " + readAll(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why = "it did not listen on 127.0.0.1:" + std::to_string(port_) + " within 5 s; its log says: " + readAll(log);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
}

void Ser2netBridge::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        folder_.clear();
    }
}

}  // namespace orvanta::sim
