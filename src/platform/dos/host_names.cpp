#include "platform/dos/host_names.h"

#include "platform/dos/dos_path.h"
#include "platform/runtime/cp437.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {

bool is_dos_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Decodes one UTF-8 character at s[i]; returns its length, or 0 for an invalid sequence.
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& out) {
    auto b = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > s.size()) return 0;
    char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    out = v;
    return n;
}

// The alias characters of a stretch of a host name: ASCII upper-cased, letters that code
// page 437 holds as their upper-case byte where it has one, spaces and dots dropped, and
// every other character (controls, characters DOS forbids, invalid UTF-8) as "_".
std::string alias_chars(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        std::size_t n = decode_utf8(s, i, c);
        if (n == 0) {
            out += '_';
            ++i;
            continue;
        }
        i += n;
        if (c < 0x80) {
            char a = static_cast<char>(c);
            if (a == ' ' || a == '.') continue;
            out += is_dos_char(a) ? dos_upper(a) : '_';
            continue;
        }
        char32_t upper = (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
        int byte = cp437_from_unicode(upper);
        if (byte < 0x80) byte = cp437_from_unicode(c);
        // E5h marks a deleted entry in a DOS directory and FFh is a blank: neither names.
        out += (byte >= 0x80 && byte != 0xE5 && byte != 0xFF) ? static_cast<char>(byte) : '_';
    }
    return out;
}

std::string make_alias(const std::string& base, const std::string& ext, int n) {
    std::string tail = std::to_string(n);
    std::size_t keep = 8 - std::min<std::size_t>(8, tail.size() + 1);
    std::string alias;
    alias.reserve(12);
    alias.append(base, 0, std::min(keep, base.size()));
    alias.push_back('~');
    alias.append(tail);
    if (!ext.empty()) {
        alias.push_back('.');
        alias.append(ext);
    }
    return alias;
}

constexpr int kMaxAliasNumber = 9999999; // "~9999999" fills all 8 characters

} // namespace

bool is_dos_name(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == name.npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != name.npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), is_dos_char) &&
           std::all_of(ext.begin(), ext.end(), is_dos_char);
}

HostNameMap::HostNameMap(std::vector<std::string> host_names, const Remembered* earlier) {
    std::sort(host_names.begin(), host_names.end());
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());
    entries_.reserve(host_names.size());
    std::unordered_set<std::string> taken; // every DOS name given, upper-cased
    for (std::string& h : host_names) {
        bool passes = is_dos_name(h);
        entries_.push_back(Entry{std::move(h), {}});
        if (passes) {
            Entry& e = entries_.back();
            e.dos = e.host;
            exact_.emplace(e.dos, entries_.size() - 1);
            folded_.emplace(dos_upper(e.dos), entries_.size() - 1);
            taken.insert(dos_upper(e.dos));
        }
    }
    // Names that had an alias before keep it.
    if (earlier) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.dos.empty()) continue;
            auto it = earlier->find(e.host);
            if (it != earlier->end() && taken.insert(it->second).second) {
                e.dos = it->second;
                alias_.emplace(e.dos, i);
            }
        }
    }
    // Aliases in host-name order, so that the same listing always gives the same ones; the
    // next number to try is remembered per stem, so that many similar names stay fast.
    std::unordered_map<std::string, int> next_number;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.dos.empty()) continue;
        std::string_view name = e.host;
        std::size_t lead = name.find_first_not_of('.');
        name = lead == name.npos ? std::string_view() : name.substr(lead);
        std::size_t dot = name.rfind('.');
        std::string base = alias_chars(name.substr(0, dot));
        std::string ext =
            dot == name.npos ? std::string() : alias_chars(name.substr(dot + 1)).substr(0, 3);
        std::string stem = base.substr(0, 6) + "." + ext;
        int& n = next_number.try_emplace(stem, 1).first->second;
        for (; n <= kMaxAliasNumber; ++n) {
            std::string alias = make_alias(base, ext, n);
            if (taken.insert(alias).second) {
                e.dos = std::move(alias);
                alias_.emplace(e.dos, i);
                ++n;
                break;
            }
        }
    }
}

void HostNameMap::remember(Remembered& out) const {
    for (const auto& [alias, i] : alias_) out[entries_[i].host] = alias;
}

const HostNameMap::Entry* HostNameMap::find(std::string_view dos_name) const {
    std::string key(dos_name);
    if (auto it = exact_.find(key); it != exact_.end()) return &entries_[it->second];
    key = dos_upper(key);
    if (auto it = folded_.find(key); it != folded_.end()) return &entries_[it->second];
    if (auto it = alias_.find(key); it != alias_.end()) return &entries_[it->second];
    return nullptr;
}

const HostNameMap::Entry* HostNameMap::find_host(std::string_view host_name) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), host_name,
                               [](const Entry& e, std::string_view h) { return e.host < h; });
    return it != entries_.end() && it->host == host_name ? &*it : nullptr;
}
