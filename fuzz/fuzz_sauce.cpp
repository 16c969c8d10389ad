// Arbitrary bytes as a picture file whose SAUCE record is read and turned into a row
// description, with one DOS call of the read made to fail: the file is never left open, a
// record is found only where the file ends in one, and the description is always 61 cells.
#include "host/headless/headless_frontend.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/browser/sauce.h"
#include "program/records/program.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Bench {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    std::unique_ptr<Program> p;
    Bench() {
        machine_start(m, &fe, &dos, true);
        p = std::make_unique<Program>(m);
    }
};

constexpr DosCall kCalls[] = {DosCall::Open, DosCall::FileSize, DosCall::Seek, DosCall::Read,
                              DosCall::Close};
constexpr uint16_t kErrors[] = {2, 3, 4, 5, 6, 100, 152};

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Bench b;
    // The first byte chooses the failure: none, or one call with one error.
    uint8_t choice = size > 0 ? data[0] : 0;
    std::string file(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                     size > 0 ? size - 1 : 0);
    b.dos.add_file("C:\\PIC.ANS", file);
    bool failing = choice & 0x80;
    if (failing) {
        DosCall call = kCalls[(choice & 0x7F) % std::size(kCalls)];
        uint16_t error = kErrors[((choice & 0x7F) / std::size(kCalls)) % std::size(kErrors)];
        b.dos.fail(call, error, 0, 1);
    }

    SauceRecord record;
    std::memset(record.bytes.data(), 0xAA, record.bytes.size());
    bool found = read_sauce(*b.p, PString("PIC.ANS"), record);
    for (DosCall c : kCalls) b.dos.fail(c, 0, 0, 0); // an unused failure must not carry over

    check(b.dos.open_handles() == 0);
    bool ends_in_record = file.size() >= 128 && file.compare(file.size() - 128, 5, "SAUCE") == 0;
    if (found) {
        check(ends_in_record);
        check(std::memcmp(record.bytes.data(), file.data() + file.size() - 128, 128) == 0);
    } else if (!failing) {
        check(!ends_in_record);
    }

    ShortString<124> d = format_sauce_description(record);
    check(d.size() == 122);
    for (std::size_t i = 0; i < 35; ++i) {
        check(d[2 * i] == record.bytes[7 + i]);
        check(d[2 * i + 1] == colour_ramp[i]);
    }
    std::size_t author = 20;
    while (author > 0 && record.bytes[42 + author - 1] == 0x20) --author;
    for (std::size_t i = 0; i < 61 - 35; ++i) {
        uint8_t ch = d[70 + 2 * i], attr = d[70 + 2 * i + 1];
        if (i < author) {
            check(ch == record.bytes[42 + i] && attr == colour_ramp[i]);
        } else {
            check(ch == 0x20 && attr == 0x00);
        }
    }
    return 0;
}
