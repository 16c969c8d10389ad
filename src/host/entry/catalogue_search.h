// The search service over the catalogue, for the entry points: opened for reading only when
// its file is there, each query in the language of lumarock-find, each result's file looked
// at to tell one that has gone or changed since it was catalogued.
#pragma once

#include "host/catalogue/catalogue_file.h"
#include "pc/search_service.h"

#include <memory>
#include <string>

class CatalogueSearch : public SearchService {
  public:
    ~CatalogueSearch() override { close_catalogue(catalogue_); }
    bool search(const std::string& query, std::vector<SearchResult>& out,
                std::string& error) override;

  private:
    friend std::unique_ptr<CatalogueSearch> open_catalogue_search(const std::string& path);
    Catalogue catalogue_;
};

// The service over the catalogue at `path` (catalogue_path's answer), or none when there is no
// file there or it is not a catalogue that can be read: the list then offers no search.
std::unique_ptr<CatalogueSearch> open_catalogue_search(const std::string& path);
