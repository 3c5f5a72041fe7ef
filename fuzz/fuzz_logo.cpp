// Bytes of the record as the link or a file brings them.
#include "fuzz/FuzzCodec.h"
#include "records/Logo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return orvanta::fuzz::fuzzCodec<orvanta::records::logo::Codec>(data, size);
}
