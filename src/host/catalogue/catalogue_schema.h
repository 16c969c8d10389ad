// The catalogue's tables: the host files read, the packs in them, the pictures, and the full-text
// indexes over the pictures' names and SAUCE text and over the packs' DIZ and NFO text.
#pragma once

#include "host/catalogue/catalogue_file.h"

#include <cstdint>
#include <string>

// PRAGMA application_id of every catalogue ("LMRK"), and the schema's version.
constexpr int64_t kCatalogueApplicationId = 0x4C4D524B;
constexpr int64_t kCatalogueSchemaVersion = 1;

// Makes the tables in an empty database, in one transaction.
bool create_catalogue_schema(Catalogue& c, std::string& error);
