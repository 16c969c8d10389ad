#include "pc/dos/host/host_names.h"

#include "pc/dos/dos_path.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <algorithm>
#include <cstdint>

namespace {

bool is_dos_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The alias characters of a stretch of a host name: ASCII upper-cased, letters that code
// page 437 holds as their upper-case byte where it has one, spaces and dots dropped, and
// every other character (controls, characters DOS forbids, invalid UTF-8) as "_".
std::string alias_chars(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char u = utf8_next_in_text(s.substr(i));
        i += u.length;
        if (u.kind != Utf8Char::kChar) {
            out += '_';
            continue;
        }
        const char32_t c = u.code;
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

const std::string kNoName;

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

const std::string& HostNameTable::give(const std::string& host, std::string dos) {
    if (dos.empty()) return kNoName;
    const std::string& stored = dos_of_.emplace(host, dos).first->second;
    host_of_.emplace(std::move(dos), host);
    return stored;
}

// The host name upper-cased, when it is a DOS name and that name is free; empty otherwise.
const std::string& HostNameTable::give_passing(const std::string& host) {
    if (!is_dos_name(host)) return kNoName;
    std::string dos = dos_upper(host);
    if (host_of_.count(dos)) return kNoName;
    return give(host, std::move(dos));
}

// The first free alias of the name's stem; the next number to try is kept per stem, so that
// many similar names stay fast (a name once given is never free again).
const std::string& HostNameTable::give_alias(const std::string& host) {
    std::string_view name = host;
    std::size_t lead = name.find_first_not_of('.');
    name = lead == name.npos ? std::string_view() : name.substr(lead);
    std::size_t dot = name.rfind('.');
    std::string base = alias_chars(name.substr(0, dot));
    std::string ext =
        dot == name.npos ? std::string() : alias_chars(name.substr(dot + 1)).substr(0, 3);
    std::string stem = base.substr(0, 6) + "." + ext;
    int& n = next_number_.try_emplace(stem, 1).first->second;
    for (; n <= kMaxAliasNumber; ++n) {
        std::string alias = make_alias(base, ext, n);
        if (!host_of_.count(alias)) {
            ++n;
            return give(host, std::move(alias));
        }
    }
    return give(host, {});
}

std::vector<HostNameTable::Entry> HostNameTable::name_listing(std::vector<std::string> host_names) {
    std::sort(host_names.begin(), host_names.end());
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());
    std::vector<Entry> entries(host_names.size());
    std::vector<std::size_t> unnamed;
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        entries[i].host = std::move(host_names[i]);
        const std::string& host = entries[i].host;
        if (const std::string* known = dos_of(host)) {
            entries[i].dos = *known;
        } else if (const std::string& passed = give_passing(host); !passed.empty()) {
            entries[i].dos = passed;
        } else {
            unnamed.push_back(i);
        }
    }
    for (std::size_t i : unnamed) entries[i].dos = give_alias(entries[i].host);
    return entries;
}

const std::string& HostNameTable::name_one(const std::string& host) {
    if (const std::string* known = dos_of(host)) return *known;
    const std::string& passed = give_passing(host);
    return passed.empty() ? give_alias(host) : passed;
}

const std::string* HostNameTable::host_of(std::string_view dos_name) const {
    auto it = host_of_.find(dos_upper(dos_name));
    return it == host_of_.end() ? nullptr : &it->second;
}

const std::string* HostNameTable::dos_of(const std::string& host_name) const {
    auto it = dos_of_.find(host_name);
    return it == dos_of_.end() ? nullptr : &it->second;
}
