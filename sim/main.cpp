// orvanta-sim: a simulated Orvanta module on a pseudo-terminal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "sim/PtyServer.h"

namespace {

// Writes to standard output, not standard error, because --help is a request rather than a
// mistake; main then returns 0.
void usage() {
    std::puts(
        "usage: orvanta-sim [--link PATH] [--baud N] [--log-frames] [--fault SPEC]...\n"
        "\n"
        "Creates a pseudo-terminal that answers like an Orvanta display module and prints\n"
        "its path. Point the tool at it with: orvanta-shell --port PATH\n"
        "\n"
        "  --link PATH     also make PATH a symbolic link to the port\n"
        "  --baud N        pace the module's side at the line rate of N bit/s, 11 bits a byte\n"
        "                  (8N2), as a real link would; without it bytes pass at once\n"
        "  --log-frames    print every frame received (<-) and every reply (->) in hex\n"
        "  --fault SPEC    misbehave, for tests (repeatable): one of the faults below\n"
        "\n"
        "Faults:\n"
        "  silent            answer nothing\n"
        "  no-reply=N        do not answer command N (or image-start, image-chunk)\n"
        "  short=N:K         drop the last K bytes of the reply to N\n"
        "  short=K           drop the last K bytes of every reply\n"
        "  delay=MS          wait MS milliseconds before every reply\n"
        "  split=K:MS        send replies in pieces of K bytes, MS apart\n"
        "  bad-image-sum     acknowledge image chunks with a wrong sum\n"
        "  bad-db-ack        acknowledge database records with a wrong byte\n"
        "  hangup-on=N       hang up when command N arrives\n"
        "  garbage=N         send the bytes 00 FF 13 before the reply to N\n"
        "  garbage           send them before every reply");
}
}  // namespace

// Exit statuses: 2 for a bad command line, 1 when the module cannot start, and 0 once a stop
// signal ends a running module, including after a hang-up.
int main(int argc, char** argv) {
    std::string link;
    bool logFrames = false;
    uint32_t baud = 0;
    orvanta::sim::Faults faults;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if ((a == "--link" || a == "--baud" || a == "--fault") && i + 1 >= argc) {
            std::fprintf(stderr, "orvanta-sim: missing value for %s (try --help)\n", a.c_str());
            return 2;
        } else if (a == "--link") {
            // An empty value is refused, because startModuleOnPty takes an empty linkPath to mean
            // no link.
            link = argv[++i];
            if (link.empty()) {
                std::fprintf(stderr, "orvanta-sim: --link needs a path\n");
                return 2;
            }
        } else if (a == "--baud") {
            const std::string v = argv[++i];
            char* end = nullptr;
            // strtoul sets end at the first character it cannot use. "9600x" leaves end on 'x' and
            // is refused. "" leaves end at the string's end, which is why v.empty() is checked
            // separately.
            const unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // The 300 to 100000000 range keeps any accepted value inside uint32_t, so the cast
            // below loses nothing.
            if (v.empty() || *end != '\0' || n < 300 || n > 100'000'000) {
                std::fprintf(stderr, "orvanta-sim: bad --baud \"%s\" (a bit rate from 300 to 100000000)\n", v.c_str());
                return 2;
            }
            baud = static_cast<uint32_t>(n);
        } else if (a == "--log-frames") {
            logFrames = true;
        } else if (a == "--fault") {
            try {
                // Each --fault adds to the same Faults object, so repeated specs combine; a spec
                // that parse throws on ends the program with status 2.
                faults.parse(argv[++i]);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "orvanta-sim: %s\n", e.what());
                return 2;
            }
        } else {
            std::fprintf(stderr, "orvanta-sim: unknown argument \"%s\" (try --help)\n", a.c_str());
            return 2;
        }
    }

    // Every thread blocks the stop signals; the main thread waits for them, so nothing polls.
    sigset_t stopSignals;
    // The mask has to be set before startModuleOnPty creates the server's thread, because new
    // threads inherit the blocking mask. Then none of the four signals can interrupt another
    // thread, and each one stays pending for the sigwait below.
    sigemptyset(&stopSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&stopSignals, sig);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    orvanta::sim::ModuleSetup setup;
    setup.faults = faults;
    setup.linkPath = link;
    setup.lineRate = baud;
    // The flush after each line lets a reader on a pipe see every frame as it happens, instead of
    // when stdout's buffer fills.
    if (logFrames) setup.log = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
    // Runs on the server's thread after a hang-up. Raising SIGUSR1 wakes the main thread from
    // sigwait, so the program ends like any other stopped run.
    setup.onHangUp = [] { ::kill(::getpid(), SIGUSR1); };
    std::unique_ptr<orvanta::sim::PtyServer> server;
    try {
        server = orvanta::sim::startModuleOnPty(std::move(setup));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-sim: %s\n", e.what());
        return 1;
    }
    // The port path goes on a line of its own and is flushed straight away, so a script can read
    // it before it talks to the module.
    std::printf("%s\n", server->portPath().c_str());
    if (!link.empty()) std::printf("linked as %s\n", link.c_str());
    std::fflush(stdout);

    int sig = 0;
    // Blocks until one of the four signals arrives; the program does no polling of its own.
    sigwait(&stopSignals, &sig);
    // Stopping the server before main returns ends its thread first; the unique_ptr then destroys
    // the stopped server.
    server->stop();
    if (sig == SIGUSR1) {
        // Not a crash: the module was told to hang up, and a hung-up module is gone.
        std::fprintf(stderr, "orvanta-sim: hung up as --fault hangup-on asked; the port is gone, so the module ends\n");
    }
    // A hang-up also exits with 0: it is the fault that was asked for, not an error.
    return 0;
}
