// Bytes of the record as the link or a file brings them.
#include "fuzz/FuzzCodec.h"
#include "records/SensorInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return orvanta::fuzz::fuzzCodec<orvanta::records::sensors::Codec>(data, size);
}
