// Bytes of the record as the link or a file brings them.
#include "fuzz/FuzzCodec.h"
#include "records/Coding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return orvanta::fuzz::fuzzCodec<orvanta::records::coding::Codec>(data, size);
}
