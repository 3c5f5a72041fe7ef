#pragma once
// The command line's side of the process, one file per platform (cli/linux,
// cli/windows): interruptions turned into a handle the event loop watches, and typed
// lines read without holding up the loop.
#include <memory>
#include <string>

#include "cli/Context.h"
#include "serial/NativeHandle.h"

namespace orvanta::cli {

// Fills the context from the process: its standard streams and whether they are
// terminals, and the handlers that turn Ctrl-C and the like (Linux: SIGINT, SIGTERM,
// SIGHUP; Windows: the console's Ctrl-C, Ctrl-Break and close) into an interruption that
// commands see at their next step.
void setUpProcess(Context& ctx);

// The context's input while a question waits for its answer.
class LineInput {
public:
    explicit LineInput(int in);
    ~LineInput();
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // Ready while something can be taken.
    serial::NativeHandle handle() const;
    // Appends what has come (possibly nothing); false once the input has ended.
    bool take(std::string& into);

    // What the platform's file keeps for an input.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvanta::cli
