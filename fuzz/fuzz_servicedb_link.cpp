// The service database's download and upload against a module whose answers the input
// scripts (slices, pauses, hang-ups). "to.bin" is either the old copy or, once the
// download says so, the module's whole database; never anything in between.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzLink.h"
#include "transfer/ServiceDbStates.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    const std::string path = (dir / "to.bin").string();
    fuzz::Input in(std::span<const uint8_t>(data, size));
    const bool upload = in.byte() & 1;
    std::vector<uint8_t> old(static_cast<size_t>(in.byte()) * 3, 0x55);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 13 + 7);
    // An upload goes out only from a service database (whole records with the item mark);
    // give it one, so the input plays the module's side of a real upload.
    if (upload) {
        old.resize((old.size() / 128 + 1) * 128);
        for (size_t r = 0; r < old.size(); r += 128) {
            const uint8_t mark[4] = {0x25, 0x73, 0xDA, 0xF2};
            std::copy(mark, mark + 4, old.begin() + static_cast<long>(r));
        }
    }
    if (in.byte() & 1) fuzz::writeBytes(path, old);
    else old.clear(), std::filesystem::remove(path);
    const bool existed = std::filesystem::exists(path);

    int downloaded = 0;
    fuzz::Link link;
    transfer::ServiceDbTransfer db(path, {[&] { ++downloaded; }, [] {}, [](size_t) {}, [] {}});
    const connection::Registration states = db.addStates(link.loop.states());
    if (!link.connect()) __builtin_trap();
    link.loop.Post(upload ? connection::req::UploadDb : connection::req::DownloadDb);
    link.clock.run();
    link.play(in);

    if (upload || downloaded == 0) {
        if (std::filesystem::exists(path) != existed) __builtin_trap();
        if (existed && fuzz::readBytes(path) != old) __builtin_trap();
    }
    return 0;
}
