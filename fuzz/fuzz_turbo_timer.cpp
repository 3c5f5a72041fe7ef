// Bytes of the record as the link or a file brings them.
#include "fuzz/FuzzCodec.h"
#include "records/TurboTimer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return orvanta::fuzz::fuzzCodec<orvanta::records::turbo::Codec>(data, size);
}
