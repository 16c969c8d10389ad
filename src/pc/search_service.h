// Searches of the collection's catalogue from the extended view's list: a service the host
// gives the PC where a catalogue is present. Texts are in code page 437, as the program shows
// them; paths are the host's bytes.
#pragma once

#include <string>
#include <vector>

struct SearchResult {
    // The host file's path, then the path through the packs inside it to the picture.
    std::string path;
    std::string name;          // the picture's long name, the last part of the path
    std::string title, author; // of its SAUCE record; empty where it has none
    // Why it cannot be opened (its file gone or changed since it was catalogued, or never
    // readable); empty when it can.
    std::string problem;
};

class SearchService {
  public:
    virtual ~SearchService() = default;
    // The pictures the query finds, in the order of their paths; false with a message for a
    // query that is not valid or a catalogue that cannot be read.
    virtual bool search(const std::string& query, std::vector<SearchResult>& out,
                        std::string& error) = 0;
};
