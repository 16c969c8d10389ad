// Arbitrary bytes from the terminal, cut into reads at arbitrary points and times: the key
// decoder and the replies read from the same tokens never crash or hang, nothing kept grows past
// the longest reply, and once the Escape timeout has passed nothing stays pending.
#include "host/terminal/input/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    KeyDecoder d;
    d.kitty = data[0] & 1;
    std::vector<KeyEvent> out;
    int64_t now = 0;
    size_t i = 1;
    while (i < size) {
        // Each read: a length byte (1-16 bytes follow) and a time step byte.
        size_t n = 1 + (data[i] & 15);
        int64_t step = static_cast<int64_t>(data[i] >> 4) * 5000000;
        ++i;
        if (n > size - i) n = size - i;
        key_decoder_feed(d, std::string_view(reinterpret_cast<const char*>(data + i), n), now, out);
        i += n;
        now += step;
        key_decoder_tick(d, now, out);
        if (d.pending.size() > kMaxControlString + 16) std::abort();
    }
    key_decoder_tick(d, now + kEscapeTimeoutNs, out);
    if (!d.pending.empty()) std::abort();
    for (const KeyEvent& e : out)
        if (e.kind > KeyEvent::CtrlBreak) std::abort();
    const TerminalAnswers& a = d.answers;
    if (a.cell_width < 0 || a.cell_height < 0 || a.text_width < 0 || a.text_height < 0)
        std::abort();
    return 0;
}
