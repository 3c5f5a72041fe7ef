#pragma once
// A TCP server on 127.0.0.1 for tests of the WiFi bridge backend, on POSIX sockets or
// Winsock, so that one test file runs in both builds.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>

namespace orvanta::test {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNoSocket = INVALID_SOCKET;
inline void closeSocket(Socket s) { ::closesocket(s); }
// Winsock is started for as long as one of these lives.
struct SocketsReady {
    SocketsReady() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~SocketsReady() { WSACleanup(); }
};
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;
inline void closeSocket(Socket s) { ::close(s); }
struct SocketsReady {};
#endif

inline sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listening socket; backlog 0 with one connection left waiting fills its queue, so
// that further connections get no answer.
struct Listener {
    explicit Listener(int backlog = 4) {
        s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = loopback(0);
        ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ok = ok && ::listen(s, backlog) == 0;
    }
    ~Listener() { closeSocket(s); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::string address() const { return "tcp://127.0.0.1:" + std::to_string(port); }
    Socket accept() const { return ::accept(s, nullptr, nullptr); }

    SocketsReady ready;
    Socket s = kNoSocket;
    uint16_t port = 0;
    bool ok = false;
};

// A client connection to port, kNoSocket when refused.
inline Socket connectTo(uint16_t port) {
    Socket c = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in a = loopback(port);
    if (::connect(c, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        closeSocket(c);
        return kNoSocket;
    }
    return c;
}

inline int sendAll(Socket s, const uint8_t* data, int n) {
    return static_cast<int>(::send(s, reinterpret_cast<const char*>(data), n, 0));
}
inline int receiveAll(Socket s, uint8_t* data, int n) {
    return static_cast<int>(::recv(s, reinterpret_cast<char*>(data), n, MSG_WAITALL));
}

}  // namespace orvanta::test
