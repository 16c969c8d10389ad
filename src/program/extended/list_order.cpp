// Ordering and filtering the list's entries by their facts.
#include "program/extended/list_order.h"

#include "program/extended/entry_facts.h"

#include <algorithm>
#include <cstring>

namespace {

// The groups every order keeps: drives, directories whose name begins with a dot (".."
// among them), the other directories, and files.
int group_of(const FileEntry& e) {
    if (e.kind == entry_kind::kDrive) return 0;
    // For ".." the first character is a dot, giving 1. The length is tested first so that an empty
    // name is not indexed; it falls to 2.
    if (e.kind == entry_kind::kDirectory) return e.name.len > 0 && e.name[0] == '.' ? 1 : 2;
    return 3;
}

// Folds one byte to one byte, so a text keeps its length: 0x61 'a' becomes 0x41 'A'. Accented
// letters other than the three umlauts stay as they are and match in their own case alone.
uint8_t fold_byte(uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 0x20);
    switch (b) {
        case 0x84: return 0x8E;
        case 0x94: return 0x99;
        case 0x81: return 0x9A;
        default: return b;
    }
}

const EntryFacts& facts_in(const CollectorState& c, const FileEntry* e) {
    // One shared empty record answers for entries without facts, since the const map cannot have
    // one added during a lookup.
    static const EntryFacts kNone;
    auto it = c.facts.find(e);
    return it == c.facts.end() ? kNone : it->second;
}

std::string whole_name_in(const FileEntry& e, const EntryFacts& f) {
    return f.long_name.empty() ? e.name.str() : f.long_name;
}

// The values one entry is sorted by, worked out once so that comparisons need no lookups or
// folding.
struct Keyed {
    int group;
    bool has_key;
    std::string text; // the folded key of a text order
    uint64_t number;  // the key of date and size
    std::string name; // the DOS name, byte for byte: the list's own order
    uint32_t listed;
    FileEntry* entry;
};

Keyed key_of(const CollectorState& c, FileEntry* e, ListOrder order) {
    const EntryFacts& f = facts_in(c, e);
    // Listed sets neither text nor number, so within a group it is decided by the DOS name and
    // then by the place in the list.
    Keyed k{group_of(*e), true, {}, 0, e->name.str(), f.listed, e};
    switch (order) {
        case ListOrder::Listed: break;
        case ListOrder::Name: k.text = fold_cp437(whole_name_in(*e, f)); break;
        case ListOrder::Title: k.text = fold_cp437(sauce_title(f)); break;
        case ListOrder::Author: k.text = fold_cp437(sauce_author(f)); break;
        case ListOrder::Group: k.text = fold_cp437(sauce_group(f)); break;
        case ListOrder::Date:
            k.number = entry_date(f);
            // Date 0 means none and goes last, whereas a size of 0 is a real key and sorts before
            // the larger ones.
            k.has_key = k.number != 0;
            break;
        case ListOrder::Size: k.number = f.size; break;
    }
    if (order == ListOrder::Title || order == ListOrder::Author || order == ListOrder::Group)
        k.has_key = !k.text.empty();
    return k;
}

// The first difference decides, so the order of these tests is the order of precedence. Two files
// without a title tie on has_key, text and number and are sorted by DOS name. As std::sort may
// swap equal elements, listed settles equal names.
bool keyed_less(const Keyed& a, const Keyed& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.has_key != b.has_key) return a.has_key;
    if (a.text != b.text) return a.text < b.text;
    if (a.number != b.number) return a.number < b.number;
    if (a.name != b.name) return a.name < b.name;
    return a.listed < b.listed;
}

// The searched text is folded here, but the second argument must come folded already, or small
// letters in it would never match.
bool holds(std::string_view text, std::string_view folded) {
    if (folded.empty()) return true;
    return fold_cp437(text).find(folded) != std::string::npos;
}

} // namespace

const char* order_name(ListOrder order) {
    switch (order) {
        case ListOrder::Listed: return "listed";
        case ListOrder::Name: return "name";
        case ListOrder::Title: return "title";
        case ListOrder::Author: return "author";
        case ListOrder::Group: return "group";
        case ListOrder::Date: return "date";
        case ListOrder::Size: return "size";
    }
    return "";
}

ListOrder next_order(ListOrder order) {
    return static_cast<ListOrder>((static_cast<int>(order) + 1) % kListOrders);
}

std::string fold_cp437(std::string_view text) {
    std::string s(text);
    // The step through uint8_t matters where char is signed: 0x84 would otherwise arrive as a
    // negative number and miss its case in fold_byte.
    for (char& ch : s) ch = static_cast<char>(fold_byte(static_cast<uint8_t>(ch)));
    return s;
}

std::vector<FileEntry*> order_entries(const CollectorState& c, std::vector<FileEntry*> entries,
                                      ListOrder order) {
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (FileEntry* e : entries) keyed.push_back(key_of(c, e, order));
    std::sort(keyed.begin(), keyed.end(), keyed_less);
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].entry;
    return entries;
}

void place_entry(const CollectorState& c, std::vector<FileEntry*>& entries, FileEntry* entry,
                 ListOrder order) {
    const auto at = std::find(entries.begin(), entries.end(), entry);
    // An entry that is not among those given leaves them untouched.
    if (at == entries.end()) return;
    // The entry must be out before the search: its changed key at the old place could break the
    // ordering partition_point relies on. The others must already stand in this same order. About
    // ten keys are built for a thousand entries.
    entries.erase(at);
    const Keyed k = key_of(c, entry, order);
    const auto to = std::partition_point(entries.begin(), entries.end(), [&](FileEntry* other) {
        return keyed_less(key_of(c, other, order), k);
    });
    entries.insert(to, entry);
}

void mark_shown(CollectorState& c, const std::vector<FileEntry*>& entries) {
    // The filter is folded once for the whole list; entry_matches expects it so.
    const std::string folded = fold_cp437(c.filter);
    for (FileEntry* e : entries) {
        EntryFacts& f = c.facts[e];
        f.shown = entry_matches(*e, f, folded);
    }
}

bool entry_matches(const FileEntry& entry, const EntryFacts& facts, std::string_view folded) {
    // The text must lie within a single field; one that runs from the title into the author does
    // not match.
    return holds(whole_name_in(entry, facts), folded) || holds(sauce_title(facts), folded) ||
           holds(sauce_author(facts), folded) || holds(sauce_group(facts), folded);
}
