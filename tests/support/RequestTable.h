#pragma once
// Tables of request controls: what each posts and the whole frame the module then
// receives, or that it is not available yet (disabled, saying so, posting nothing).
#include <optional>

#include "connection/Requests.h"
#include "tests/support/WindowHarness.h"

namespace orvanta::test {

constexpr int kNoParam = -1;

struct RequestControl {
    const char* name;
    const char* caption;  // empty: a picture-only button
    connection::Request request;
    int param = kNoParam;
    // The whole frame; nullopt: the loop does not perform the request's state yet.
    std::optional<Bytes> frame;
    // It destroys data on the module: it asks first (Cancel sends nothing, Yes posts).
    bool asks = false;
};

// Clicks the control and checks what it posts and sends. A control whose state the
// loop does not perform fails here unless its row says it is not available yet.
void expectRequest(WindowHarness& h, const RequestControl& c);

}  // namespace orvanta::test
