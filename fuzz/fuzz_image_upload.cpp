// The disk image upload against a module whose answers the input scripts: the right
// acceptance or sum for what went out, a wrong one, stray bytes, pauses past the
// time-out, hang-ups. Whatever comes, the upload ends, lets go of the file, and the link
// takes the next upload.
#include <deque>

#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzLink.h"
#include "transfer/ImageUpload.h"

using namespace orvanta;
using Bytes = std::vector<uint8_t>;

namespace {

// Every progress report is ignored; the checks look only at the link's state and whether the
// upload still holds a file.
struct View : transfer::ImageUploadView {
    void uploadMessage(const std::string&) override {}
    void uploadStarted(const std::string&, uint32_t) override {}
    void chunkSent(uint32_t) override {}
    void acknowledgementPending(uint32_t) override {}
    void chunkAcknowledged(uint32_t, uint32_t) override {}
};

// The module's side: the answers due for the frames the tool sent, in order.
struct Module {
    Bytes inbox;
    std::deque<Bytes> due;
    // Splits what the tool sent into frames by first byte: 0xA4 is a whole chunk frame, 0xA3 is
    // three bytes, 0xA6 is two plus its length byte (0xA6 then 5 needs 7 bytes), and anything else
    // is one byte; an incomplete frame waits for more.
    void heard(const Bytes& sent) {
        inbox.insert(inbox.end(), sent.begin(), sent.end());
        for (;;) {
            if (inbox.empty()) return;
            const size_t need = inbox[0] == 0xA4 ? transfer::kImageChunkFrame
                                : inbox[0] == 0xA3                  ? 3
                                : inbox[0] == 0xA6                  ? (inbox.size() > 1 ? 2u + inbox[1] : 2u)
                                                                    : 1;
            if (inbox.size() < need) return;
            // An 0xA3 frame is answered by echoing its third byte, and a chunk by the sum of its
            // data, which starts two bytes in.
            if (inbox[0] == 0xA3) due.push_back({0xA3, inbox[2]});
            if (inbox[0] == 0xA4)
                due.push_back({0xA4, transfer::chunkSum(std::span<const uint8_t>(inbox.data() + 2, transfer::kImageChunkData))});
            inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(need));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto dir = fuzz::freshScratch();
    fuzz::Input in(std::span<const uint8_t>(data, size));
    auto rowFile = [&dir](int row) { return (dir / ("row" + std::to_string(row) + ".imz")).string(); };
    for (int row = 0; row < 3; ++row) {
        // Two input bytes give a size from 0 to 3999, filled with a pattern that differs per row.
        Bytes file(in.u16() % 4000);
        for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + row);
        if (row != 2) fuzz::writeBytes(rowFile(row), file);  // row 3's file is missing
    }
    View view;
    fuzz::Link link;
    auto queue = std::make_shared<transfer::ImageUploadRequest>();
    auto upload = std::make_unique<transfer::ImageUpload>(queue, view, rowFile);
    const connection::Registration states = upload->addStates(link.loop.states());
    if (!link.connect()) __builtin_trap();

    // Either queues all three rows, the third with no file, or sends row 0's file alone to disk 4.
    auto start = [&](bool all) {
        if (all) {
            queue->clear();
            for (int row = 0; row < 3; ++row) queue->queueRow(row);
            link.loop.Post(connection::state::ImageUploadAll);
        } else {
            link.session.request.RequestFileName = rowFile(0);
            link.session.request.RequestDisk = 4;
            link.loop.Post(connection::state::ImageUpload);
        }
        link.clock.run();
    };
    Module module;
    start(in.byte() & 1);
    for (int steps = 0; !in.empty() && steps < 2000; ++steps) {
        module.heard(link.port.takeSent());
        const uint8_t head = in.byte();
        // The low two bits pick stray bytes, the right answer, a wrong answer or a possible
        // hang-up, and bits 2 and 3 pick the pause; for example, 0x26 sends the due answer with
        // its last byte raised by 3, then pauses 10 ms.
        switch (head & 3) {
        case 0: link.port.feed(in.bytes(in.byte() % 40)); break;
        case 1:
        case 2:
            if (!module.due.empty()) {
                Bytes answer = module.due.front();
                module.due.pop_front();
                if ((head & 3) == 2) answer.back() = static_cast<uint8_t>(answer.back() + 1 + (head >> 4));
                link.port.feed(answer);
            }
            break;
        case 3:
            if (head & 4) {
                link.hangUp();
                // Answers still due belonged to the lost session, so the module starts empty.
                module = {};
                start(head & 8);
            }
            break;
        }
        link.clock.run();
        static constexpr uint32_t kPauses[] = {0, 10, 1000, 6000};
        link.clock.advance(kPauses[(head >> 2) & 3]);
    }
    // Left alone, every upload ends by itself.
    for (int i = 0; i < 20 && link.state() != connection::kIdleState; ++i) {
        // Each advance passes the no-answer time-out, so a stalled upload must give up within
        // these rounds.
        link.clock.advance(transfer::kImageNoAnswerMs);
        link.port.takeSent();
    }
    if (link.state() != connection::kIdleState || upload->holdsFile()) __builtin_trap();
    return 0;
}
