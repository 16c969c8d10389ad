// The scan lines go into a window of the last 32 KiB and the lines after them; a band at a time
// they are cut into literals and matches, each match the longest of a few distances where text
// repeats (the line above, two lines above, the same line of the cell row above, the period of a
// run of cells) and of the last places where the next bytes were seen, weighed lazily against
// the match a byte later; then coded in dynamic Huffman blocks of a few thousand tokens.
#include "host/render/scan_line_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kWindow = 32768; // the farthest a deflate match reaches back
constexpr uint32_t kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 14;
// Tokens in one Huffman block: small enough that a block's codes follow the picture's parts,
// large enough that its header (about 60 bytes) is a small part of it.
constexpr size_t kBlockTokens = 8192;
// The bytes hashed to find where the same bytes were before (ten pixels), and how many of
// those places are tried: the files of the sample pictures shrink by less than 1 % with twice
// as many, at a tenth more time.
constexpr int kHashBytes = 5;
constexpr int kChainDepth = 8;
// A match this long ends the search.
constexpr uint32_t kLongEnough = 32;
// A match shorter than this is weighed against one starting a byte later (lazy matching).
constexpr uint32_t kLazyBelow = 8;
// The places inside a match up to this long are entered in the table too; a longer one (mostly
// a repeated scan line) would cost more than it finds.
constexpr uint32_t kEnterWithin = 32;
// Positions are counted in 32 bits from a stream's first byte; past this the window is moved
// down to start at 1 again.
constexpr uint32_t kRebaseAt = uint32_t{1} << 26;

// A token: a literal byte (below 256) or a match, its length in the high half and its distance
// in the low.
inline uint32_t match_token(uint32_t length, uint32_t distance) {
    return length << 16 | distance;
}

// The length codes 257-285 of RFC 1951 for each length 3-258, with their extra bits.
struct LengthCodes {
    uint16_t symbol[kMaxMatch + 1];
    uint8_t extra_bits[kMaxMatch + 1];
    uint8_t extra[kMaxMatch + 1];
};
const LengthCodes kLengths = [] {
    LengthCodes t{};
    for (uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
        const uint32_t l = length - 3;
        if (length == kMaxMatch) {
            t.symbol[length] = 285;
        } else if (l < 8) {
            t.symbol[length] = static_cast<uint16_t>(257 + l);
        } else {
            const int b = std::bit_width(l) - 1; // 3..7
            const uint32_t top = l >> (b - 2) & 3;
            t.symbol[length] = static_cast<uint16_t>(257 + 4 * (b - 1) + top);
            t.extra_bits[length] = static_cast<uint8_t>(b - 2);
            t.extra[length] = static_cast<uint8_t>(l - ((4 + top) << (b - 2)));
        }
    }
    return t;
}();

// The distance code 0-29 of a distance 1-32768, its extra bits and their value.
struct DistanceCode {
    uint32_t symbol, extra_bits, extra;
};
inline DistanceCode distance_code(uint32_t distance) {
    const uint32_t x = distance - 1;
    if (x < 4) return {x, 0, 0};
    const uint32_t b = static_cast<uint32_t>(std::bit_width(x)) - 1;
    const uint32_t low = x >> (b - 1) & 1;
    return {2 * b + low, b - 1, x - ((2 + low) << (b - 1))};
}

// Huffman code lengths of at most max_bits for the symbols' frequencies (at least two of them
// not zero): an optimal code, its longest lengths shortened as little as will do.
void code_lengths(const uint32_t* freq, int n, int max_bits, uint8_t* lengths) {
    std::fill_n(lengths, n, 0);
    std::array<uint32_t, 288> sym{};
    int m = 0;
    for (int s = 0; s < n; ++s)
        if (freq[s]) sym[m++] = static_cast<uint32_t>(s);
    std::sort(sym.begin(), sym.begin() + m, [&](uint32_t a, uint32_t b) {
        return freq[a] != freq[b] ? freq[a] < freq[b] : a < b;
    });
    // The tree by two queues: the leaves in order of weight, and the inner nodes as made.
    std::array<uint64_t, 2 * 288> weight{};
    std::array<int, 2 * 288> parent{};
    for (int i = 0; i < m; ++i) weight[i] = freq[sym[i]];
    int leaf = 0, inner = m, made = m;
    auto take = [&] {
        if (leaf < m && (inner == made || weight[leaf] <= weight[inner])) return leaf++;
        return inner++;
    };
    while (made < 2 * m - 1) {
        const int a = take(), b = take();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
        ++made;
    }
    std::array<int, 2 * 288> depth{};
    std::array<int, 64> count{};
    for (int k = 2 * m - 3; k >= 0; --k) {
        depth[k] = depth[parent[k]] + 1;
        if (k < m) ++count[std::min(depth[k], max_bits)];
    }
    // Lengths past the limit become the limit; then codes move down until the Kraft sum fits.
    uint32_t total = 0;
    for (int bits = 1; bits <= max_bits; ++bits) total += count[bits] << (max_bits - bits);
    while (total > (1u << max_bits)) {
        --count[max_bits];
        for (int bits = max_bits - 1; bits > 0; --bits)
            if (count[bits]) {
                --count[bits];
                count[bits + 1] += 2;
                break;
            }
        --total;
    }
    // The rarest symbols get the longest codes.
    int next = 0;
    for (int bits = max_bits; bits > 0; --bits)
        for (int c = 0; c < count[bits]; ++c) lengths[sym[next++]] = static_cast<uint8_t>(bits);
}

// The canonical codes of RFC 1951 for the lengths, bit-reversed to be written first bit first.
void canonical_codes(const uint8_t* lengths, int n, uint16_t* codes) {
    uint32_t count[16] = {}, next[16] = {};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + static_cast<int>(count[bits - 1])) << 1;
        next[bits] = static_cast<uint32_t>(code);
    }
    for (int s = 0; s < n; ++s) {
        const int bits = lengths[s];
        if (!bits) continue;
        const uint32_t code = next[bits]++;
        uint32_t reversed = 0;
        for (int i = 0; i < bits; ++i) reversed |= (code >> i & 1) << (bits - 1 - i);
        codes[s] = static_cast<uint16_t>(reversed);
    }
}

// Bytes in the order deflate and the hash read them, first byte lowest, on any machine.
inline uint64_t load_le64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline void store_le32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// Bits into bytes, first bit first, into a buffer sized for them beforehand.
struct BitWriter {
    uint8_t* at = nullptr;
    uint64_t bits = 0;
    int count = 0;
    void put(uint32_t value, int n) {
        bits |= static_cast<uint64_t>(value) << count;
        count += n;
        if (count >= 32) {
            store_le32(at, static_cast<uint32_t>(bits));
            at += 4;
            bits >>= 32;
            count -= 32;
        }
    }
    void flush_to_byte() {
        while (count > 0) {
            *at++ = static_cast<uint8_t>(bits);
            bits >>= 8;
            count -= 8;
        }
        bits = 0;
        count = 0;
    }
};

constexpr int kLiteralCodes = 286, kDistanceCodes = 30, kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr uint8_t kCodeLengthOrder[kCodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// A Huffman code of n symbols: each symbol's length and its bits as written.
template <int n> struct HuffmanCode {
    uint8_t length[n] = {};
    uint16_t bits[n] = {};
};

// Builds the code for the frequencies, at most max_bits a code; a symbol is given a frequency
// first where fewer than two have one, so that every decoder takes the tree as complete.
template <int n> void make_code(uint32_t (&freq)[n], int max_bits, HuffmanCode<n>& code) {
    for (int s = 0; std::count_if(freq, freq + n, [](uint32_t f) { return f != 0; }) < 2; ++s)
        freq[s] = std::max(freq[s], 1u);
    code_lengths(freq, n, max_bits, code.length);
    canonical_codes(code.length, n, code.bits);
}

// The two codes of a block, made for its tokens (the end of the block among them).
struct BlockCodes {
    HuffmanCode<kLiteralCodes> literal; // literals, the end of block and the match lengths
    HuffmanCode<kDistanceCodes> distance;
    int literals = 0, distances = 0; // how many of each the header sends (the rest are 0)
};

void make_block_codes(const std::vector<uint32_t>& tokens, BlockCodes& c) {
    uint32_t lit_freq[kLiteralCodes] = {}, dist_freq[kDistanceCodes] = {};
    for (uint32_t t : tokens) {
        if (t < 256) {
            ++lit_freq[t];
        } else {
            ++lit_freq[kLengths.symbol[t >> 16]];
            ++dist_freq[distance_code(t & 0xFFFF).symbol];
        }
    }
    lit_freq[kEndOfBlock] = 1;
    make_code(lit_freq, 15, c.literal);
    make_code(dist_freq, 15, c.distance);
    c.literals = kLiteralCodes;
    while (c.literals > 257 && !c.literal.length[c.literals - 1]) --c.literals;
    c.distances = kDistanceCodes;
    while (c.distances > 1 && !c.distance.length[c.distances - 1]) --c.distances;
}

// The code lengths of both codes as the header sends them: one sequence, its runs coded by the
// code-length symbols 16 (repeat the last 3-6 times), 17 (3-10 zeros) and 18 (11-138 zeros).
struct LengthRuns {
    static constexpr int kMost = kLiteralCodes + kDistanceCodes;
    uint8_t symbol[kMost], extra[kMost];
    int count = 0;
    void add(uint8_t s, int e = 0) {
        symbol[count] = s;
        extra[count++] = static_cast<uint8_t>(e);
    }
};

void run_length_code(const BlockCodes& c, LengthRuns& runs) {
    uint8_t all[LengthRuns::kMost];
    std::copy_n(c.literal.length, c.literals, all);
    std::copy_n(c.distance.length, c.distances, all + c.literals);
    const int total = c.literals + c.distances;
    for (int i = 0; i < total;) {
        const uint8_t len = all[i];
        int run = 1;
        while (i + run < total && all[i + run] == len) ++run;
        i += run;
        if (len == 0) {
            for (; run >= 11; run -= std::min(run, 138)) runs.add(18, std::min(run, 138) - 11);
            if (run >= 3) {
                runs.add(17, run - 3);
                run = 0;
            }
        } else {
            runs.add(len);
            --run;
            for (; run >= 3; run -= std::min(run, 6)) runs.add(16, std::min(run, 6) - 3);
        }
        for (; run > 0; --run) runs.add(len);
    }
}

// The block's header: its type, the counts of the codes and the code lengths, coded.
void write_block_header(const BlockCodes& c, const LengthRuns& runs, bool last, BitWriter& w) {
    uint32_t cl_freq[kCodeLengthCodes] = {};
    for (int i = 0; i < runs.count; ++i) ++cl_freq[runs.symbol[i]];
    HuffmanCode<kCodeLengthCodes> cl;
    make_code(cl_freq, 7, cl);
    int sent = kCodeLengthCodes;
    while (sent > 4 && !cl.length[kCodeLengthOrder[sent - 1]]) --sent;

    w.put(last ? 1 : 0, 1);
    w.put(2, 2); // dynamic Huffman codes
    w.put(static_cast<uint32_t>(c.literals - 257), 5);
    w.put(static_cast<uint32_t>(c.distances - 1), 5);
    w.put(static_cast<uint32_t>(sent - 4), 4);
    for (int i = 0; i < sent; ++i) w.put(cl.length[kCodeLengthOrder[i]], 3);
    static constexpr int kRunExtraBits[kCodeLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (int i = 0; i < runs.count; ++i) {
        const uint8_t s = runs.symbol[i];
        w.put(cl.bits[s], cl.length[s]);
        if (s >= 16) w.put(runs.extra[i], kRunExtraBits[s]);
    }
}

// The tokens in the block's codes, then the end of the block.
void write_block_tokens(const std::vector<uint32_t>& tokens, const BlockCodes& c, BitWriter& w) {
    const HuffmanCode<kLiteralCodes>& lit = c.literal;
    const HuffmanCode<kDistanceCodes>& dist = c.distance;
    // Each length's code and extra bits as one run of bits, for this block's codes.
    uint32_t length_bits[kMaxMatch + 1];
    uint8_t length_count[kMaxMatch + 1];
    for (uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
        const uint32_t s = kLengths.symbol[length];
        length_bits[length] = lit.bits[s] | uint32_t{kLengths.extra[length]} << lit.length[s];
        length_count[length] = static_cast<uint8_t>(lit.length[s] + kLengths.extra_bits[length]);
    }
    for (uint32_t t : tokens) {
        if (t < 256) {
            w.put(lit.bits[t], lit.length[t]);
            continue;
        }
        const uint32_t length = t >> 16;
        w.put(length_bits[length], length_count[length]);
        const DistanceCode d = distance_code(t & 0xFFFF);
        w.put(dist.bits[d.symbol] | d.extra << dist.length[d.symbol],
              dist.length[d.symbol] + static_cast<int>(d.extra_bits));
    }
    w.put(lit.bits[kEndOfBlock], lit.length[kEndOfBlock]);
}

// One block of tokens with its own Huffman codes (the final one when `last`).
void write_block(const std::vector<uint32_t>& tokens, bool last, BitWriter& w) {
    BlockCodes codes;
    make_block_codes(tokens, codes);
    LengthRuns runs;
    run_length_code(codes, runs);
    write_block_header(codes, runs, last, w);
    write_block_tokens(tokens, codes, w);
}

// How many of the bytes at a and b agree, up to max.
inline uint32_t agreeing(const uint8_t* a, const uint8_t* b, uint32_t max) {
    uint32_t n = 0;
    for (; n + 8 <= max; n += 8) {
        const uint64_t x = load_le64(a + n), y = load_le64(b + n);
        if (x != y) return n + static_cast<uint32_t>(std::countr_zero(x ^ y)) / 8;
    }
    while (n < max && a[n] == b[n]) ++n;
    return n;
}

struct Match {
    uint32_t length = 0, distance = 0;
};

} // namespace

// The window of the last 32 KiB and the lines after them, the last place of each hash, the
// chains back from each place, the tokens of the block being made. Positions count from the
// stream's first byte at 1; 0 is "none".
struct ScanLineDeflater::State {
    std::vector<uint8_t> window;
    std::vector<uint32_t> last_seen = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
    // For each place of the window, how far back the one before it with the same hash lies (0:
    // none within the window).
    std::vector<uint16_t> chain = std::vector<uint16_t>(kWindow, 0);
    std::vector<uint32_t> tokens;

    std::vector<uint8_t>* out = nullptr;
    size_t line = 0, period = 0;
    // The window's bytes this stream uses: its own lines' need, whatever room is kept from a
    // wider stream before (where the window fills decides where the matches are cut).
    size_t capacity = 0;
    uint32_t start = 1; // the stream's first byte
    uint32_t base = 1;  // the position of window[0]
    uint32_t end = 1;   // past the last byte in the window
    uint32_t next = 1;  // the first byte not yet tokenized
    uint32_t adler = 1;
    BitWriter w;
    size_t out_at = 0;

    const uint8_t* at(uint32_t pos) const { return window.data() + (pos - base); }

    void flush_block(bool last) {
        // The header (at most 316 code lengths of 7 bits and their 57 bits), 48 bits a token at
        // most, the end of the block and the bits held from the last.
        const size_t bound = 320 + tokens.size() * 6 + 8 + 4;
        out->resize(out_at + bound);
        w.at = out->data() + out_at;
        if (tokens.empty() && last) {
            w.put(3, 3); // a final block of fixed codes with its end alone
            w.put(0, 7);
        } else {
            write_block(tokens, last, w);
        }
        if (last) w.flush_to_byte();
        // Whole words only; the bits still held stay in w.
        out_at = static_cast<size_t>(w.at - out->data());
        tokens.clear();
    }

    void token(uint32_t t) {
        tokens.push_back(t);
        if (tokens.size() >= kBlockTokens) flush_block(false);
    }

    uint32_t hash_at(uint32_t pos) const {
        const uint64_t v = load_le64(at(pos)) << (64 - 8 * kHashBytes);
        return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    void link(uint32_t pos, uint32_t before) {
        const uint32_t step = pos - before;
        chain[pos & (kWindow - 1)] = static_cast<uint16_t>(step < kWindow ? step : 0);
    }

    void insert(uint32_t pos) {
        const uint32_t h = hash_at(pos);
        if (last_seen[h] == pos) return; // entered already, by the look a byte ahead
        link(pos, last_seen[h]);
        last_seen[h] = pos;
    }

    // The longest match at pos among the distances where text repeats and the last places its
    // next bytes were seen; pos is then entered among those places.
    Match longest(uint32_t pos) {
        const uint32_t room = std::min(kMaxMatch, end - pos);
        const uint32_t back = std::min(pos - start, kWindow);
        Match best;
        auto consider = [&](uint32_t distance) {
            if (distance == 0 || distance > back || best.length == room) return;
            // No longer than the best unless it agrees at the best one's end.
            if (best.length && at(pos)[best.length] != at(pos - distance)[best.length]) return;
            const uint32_t n = agreeing(at(pos), at(pos - distance), room);
            if (n > best.length) best = {n, distance};
        };
        const uint32_t line_distance = static_cast<uint32_t>(line + 1);
        consider(line_distance);
        consider(static_cast<uint32_t>(period));
        consider(2 * line_distance);
        consider(16 * line_distance); // the same line of the row above, in 16-line text
        const uint32_t h = hash_at(pos);
        uint32_t seen = last_seen[h];
        link(pos, seen);
        last_seen[h] = pos;
        for (int depth = 0; depth < kChainDepth && best.length < kLongEnough && seen >= start &&
                            pos - seen <= back;
             ++depth) {
            consider(pos - seen);
            const uint32_t step = chain[seen & (kWindow - 1)];
            if (step == 0 || step > seen - start) break;
            seen -= step;
        }
        if (best.length == kMinMatch && best.distance > 4096) best.length = 0;
        if (best.length < kMinMatch) best.length = 0;
        return best;
    }

    void tokenize(uint32_t upto) {
        uint32_t pos = next;
        // A match cut at the end of the last band goes on where it can.
        if (pos < upto && !tokens.empty() && tokens.back() >= 256) {
            uint32_t& t = tokens.back();
            const uint32_t length = t >> 16, distance = t & 0xFFFF;
            const uint32_t more =
                agreeing(at(pos), at(pos - distance), std::min(kMaxMatch - length, end - pos));
            if (more) {
                t = match_token(length + more, distance);
                pos += more;
            }
        }
        Match pending;
        while (pos < upto) {
            if (end - pos < kMinMatch + 1) {
                token(*at(pos++));
                continue;
            }
            Match m = pending.length ? pending : longest(pos);
            pending = {};
            if (!m.length) {
                token(*at(pos++));
                continue;
            }
            if (m.length < kLazyBelow && end - pos > kMinMatch + 2) {
                const Match later = longest(pos + 1);
                if (later.length > m.length) {
                    token(*at(pos++));
                    pending = later;
                    continue;
                }
            }
            token(match_token(m.length, m.distance));
            if (m.length <= kEnterWithin)
                for (uint32_t k = 1; k < m.length && end - (pos + k) >= 8; ++k) insert(pos + k);
            pos += m.length;
        }
        next = pos;
    }

    // In a long image the positions are moved down now and then, so that the window starts at
    // 1 again, and the table of hashes is cleared.
    void rebase() {
        const uint32_t delta = base - 1;
        base -= delta;
        end -= delta;
        next -= delta;
        start = start > delta ? start - delta : 1;
        std::fill(last_seen.begin(), last_seen.end(), 0);
    }

    void add_line(const uint8_t* bytes) {
        const uint32_t n = static_cast<uint32_t>(line + 1);
        if (end > kRebaseAt) rebase();
        // Eight bytes to spare past the end: the hash reads eight at a time.
        if (end - base + n + 8 > capacity) {
            tokenize(end);
            // Keep the last 32 KiB, the most a match can reach back.
            const uint32_t keep = std::min(end - base, kWindow);
            std::memmove(window.data(), at(end - keep), keep);
            base = end - keep;
        }
        uint8_t* to = window.data() + (end - base);
        to[0] = 0; // filter type None
        std::memcpy(to + 1, bytes, line);
        std::memset(to + n, 0, 8); // what the hash reads past the last line, not a stream's before
        adler = libdeflate_adler32(adler, to, n);
        end += n;
    }
};

ScanLineDeflater::ScanLineDeflater() : s_(std::make_unique<State>()) {}

ScanLineDeflater::~ScanLineDeflater() = default;

void ScanLineDeflater::begin(size_t bytes, size_t period, std::vector<uint8_t>& out) {
    State& s = *s_;
    // Nothing of a stream before is kept but the buffers' room.
    const size_t window = kWindow + std::max<size_t>(kWindow, 2 * (bytes + 1)) + 8;
    if (s.window.size() < window) s.window.resize(window);
    s.capacity = window;
    std::fill(s.last_seen.begin(), s.last_seen.end(), 0);
    std::fill(s.chain.begin(), s.chain.end(), 0);
    s.tokens.clear();
    s.out = &out;
    s.line = bytes;
    s.period = period;
    s.start = s.base = s.end = s.next = 1;
    s.adler = 1;
    s.w = BitWriter{};
    out.push_back(0x78); // deflate, a 32 KiB window
    out.push_back(0x01);
    s.out_at = out.size();
}

void ScanLineDeflater::add(const uint8_t* line) {
    s_->add_line(line);
}

void ScanLineDeflater::finish() {
    State& s = *s_;
    s.tokenize(s.end);
    s.flush_block(true);
    s.out->resize(s.out_at);
    for (int shift = 24; shift >= 0; shift -= 8)
        s.out->push_back(static_cast<uint8_t>(s.adler >> shift));
    s.out = nullptr;
    // A wide picture's window is not kept for the next one.
    if (s.window.size() > 8 * kWindow) std::vector<uint8_t>().swap(s.window);
}

void zlib_scan_lines(size_t bytes, int lines, size_t period,
                     const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& out) {
    thread_local ScanLineDeflater deflater;
    deflater.begin(bytes, period, out);
    for (int y = 0; y < lines; ++y) deflater.add(row(y));
    deflater.finish();
}
