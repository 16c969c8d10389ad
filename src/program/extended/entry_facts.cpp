// Facts of the list's entries: a second search of the directory for attributes, dates and
// sizes, the files too large to show and archives nested too deep added dim, and the SAUCE
// fields as texts.
#include "program/extended/entry_facts.h"

#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/dos_backend.h"
#include "program/browser/file_list.h"
#include "program/records/listing_rule.h"
#include "program/records/program.h"
#include "program/screen/text_utils.h"

#include <map>

namespace {

struct Found {
    uint8_t attr = 0;
    uint16_t date = 0, time = 0;
    uint32_t size = 0;
    std::string long_name; // empty where it is the 8.3 name
    bool offline = false;  // its contents out of reach (long_find::kOffline)
};

using Listing = std::map<std::string, Found, std::less<>>;

// The directory's entries by their 8.3 names, through the long-name search where the view
// reads long names.
Listing list_directory(Program& p) {
    Listing found;
    if (p.profile.long_names) {
        FindData f;
        uint16_t handle = 0;
        uint16_t e = p.m.dos.find_first_long("*.*", 0x3F, 0, long_find::kDosDateTime, handle, f);
        for (; e == 0; e = p.m.dos.find_next_long(handle, long_find::kDosDateTime, f)) {
            const uint32_t size =
                f.size_high || f.size_low > 0x7FFFFFFFu ? 0x7FFFFFFFu : f.size_low;
            found.emplace(std::string(find_data_alias(f)),
                          Found{static_cast<uint8_t>(f.attributes),
                                static_cast<uint16_t>(f.write_time >> 16),
                                static_cast<uint16_t>(f.write_time), size,
                                f.short_name.empty() ? std::string() : f.long_name.str(),
                                (f.attributes & long_find::kOffline) != 0});
        }
        if (handle) p.m.dos.find_close_long(handle);
        return found;
    }
    Dta dta;
    p.m.dos.set_dta(&dta);
    for (uint16_t e = p.m.dos.find_first("*.*", 0x3F); e == 0; e = p.m.dos.find_next())
        found.emplace(dta.name.str(), Found{dta.attr, dta.date, dta.time, dta.size, {}});
    p.m.dos.set_dta(nullptr);
    return found;
}

PString extension_of(std::string_view name) {
    PString extension;
    if (std::size_t dot = name.find('.'); dot != std::string_view::npos)
        extension.assign(name.substr(dot, 4));
    return upcase_cp437(extension);
}

// A file the list's rule takes by its name and attributes but leaves out by its size.
bool too_large(const Program& p, std::string_view name, const Found& f) {
    return (f.attr & 0x20) && !(f.attr & 0x10) &&
           listed_as_picture(p.profile, extension_of(name).view()) &&
           f.size > p.profile.largest_picture;
}

// Why a file the list's rule leaves out is listed dim all the same: too large to show, or an
// archive nested too deep to be opened as a directory (the long-name search marks it offline).
Unshowable left_out(const Program& p, std::string_view name, const Found& f) {
    if (f.attr & 0x10) return Unshowable::None;
    if (f.offline) return Unshowable::NestedTooDeep;
    return too_large(p, name, f) ? Unshowable::TooLarge : Unshowable::None;
}

} // namespace

void gather_facts(Program& p) {
    CollectorState& c = p.collector;
    c.facts.clear();
    c.build = p.list.builds;

    const Listing found = list_directory(p);

    for (const auto& [name, f] : found) {
        const Unshowable why = left_out(p, name, f);
        if (why == Unshowable::None) continue;
        FileEntry* entry = append_entry(p, name, kUnshowableEntry);
        if (!entry) break;
        c.facts[entry].unshowable = why;
        if (!f.long_name.empty()) p.long_names.of.emplace(name, f.long_name); // shown so too
    }

    c.to_describe.clear();
    c.next_to_describe = 0;
    for (int i = 0; i < p.list.count; ++i) {
        FileEntry* entry = p.list.entries[i];
        EntryFacts& f = c.facts[entry];
        f.listed = static_cast<uint32_t>(i);
        if (auto it = found.find(entry->name.view()); it != found.end()) {
            f.attr = it->second.attr;
            f.date = it->second.date;
            f.time = it->second.time;
            f.size = it->second.size;
            f.long_name = it->second.long_name;
        }
        if (entry->kind == entry_kind::kPicture)
            c.to_describe.push_back(entry);
        else
            f.described = true;
    }
}

const EntryFacts& facts_of(const Program& p, const FileEntry* entry) {
    static const EntryFacts kNone;
    auto it = p.collector.facts.find(entry);
    return it == p.collector.facts.end() ? kNone : it->second;
}

EntryFacts& facts_for(Program& p, const FileEntry* entry) {
    return p.collector.facts[entry];
}

std::string whole_name(const Program& p, const FileEntry& entry) {
    const EntryFacts& f = facts_of(p, &entry);
    return f.long_name.empty() ? entry.name.str() : f.long_name;
}

std::string sauce_text(const SauceRecord& record, std::size_t at, std::size_t length) {
    std::string s(reinterpret_cast<const char*>(record.bytes.data() + at), length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string sauce_title(const EntryFacts& f) {
    return f.has_sauce ? sauce_text(f.sauce, 7, 35) : std::string();
}
std::string sauce_author(const EntryFacts& f) {
    return f.has_sauce ? sauce_text(f.sauce, 42, 20) : std::string();
}
std::string sauce_group(const EntryFacts& f) {
    return f.has_sauce ? sauce_text(f.sauce, 62, 20) : std::string();
}

uint32_t entry_date(const EntryFacts& f) {
    if (f.has_sauce) {
        uint32_t d = 0;
        bool digits = true;
        for (std::size_t i = 82; i < 90; ++i) {
            const uint8_t b = f.sauce.bytes[i];
            if (b < '0' || b > '9') digits = false;
            d = d * 10 + (b - '0');
        }
        if (digits && d > 0) return d;
    }
    if (f.date == 0) return 0;
    return (1980u + (f.date >> 9)) * 10000u + ((f.date >> 5) & 0x0F) * 100u + (f.date & 0x1F);
}

const char* unshowable_reason(Unshowable why) {
    static const std::string kNestedTooDeep =
        "nested too deep: packs open " + std::to_string(archive_limit::kDepth) + " levels deep";
    switch (why) {
        case Unshowable::TooLarge: return "over the 8 MiB the view shows";
        case Unshowable::Unreadable: return "cannot be read";
        case Unshowable::NestedTooDeep: return kNestedTooDeep.c_str();
        default: return "";
    }
}
