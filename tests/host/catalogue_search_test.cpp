// The search service over a catalogue made here: results through nested packs with their SAUCE
// title and author in code page 437 and their long names, a file gone or changed since it was
// catalogued told apart, a query that is not valid refused with the field named, and no
// service where there is no catalogue to read.
#include "host/catalogue/catalogue_write.h"
#include "host/entry/catalogue_search.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The file as the catalogue records it: its size and time as they are now.
CataloguedFile catalogued(const fs::path& p, bool pack) {
    struct stat st {};
    stat(p.c_str(), &st);
    CataloguedFile f;
    f.path = p.string();
    f.size = static_cast<uint64_t>(st.st_size);
    f.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.pack = pack;
    return f;
}

CataloguedPicture picture(const std::string& inside, const std::string& title) {
    CataloguedPicture p;
    p.inside = inside;
    p.format = "ans";
    p.has_sauce = true;
    p.title = title;
    p.author = "\xC3\x84rger"; // a capital A umlaut, 8Eh in code page 437
    return p;
}

struct CatalogueSearchTest : ::testing::Test {
    TempTree tree;
    fs::path db = tree.path / "catalogue.sqlite";

    void SetUp() override {
        std::ofstream(tree.path / "deep.zip") << "a pack";
        std::ofstream(tree.path / "gone.ans") << "art";
        std::ofstream(tree.path / "later.ans") << "art";
        Catalogue c;
        std::string error;
        ASSERT_TRUE(open_catalogue(c, db.string(), CatalogueOpen::Write, error)) << error;
        CataloguedFile deep = catalogued(tree.path / "deep.zip", true);
        deep.packs = {{"", "", ""}, {"inner.tar.gz", "", ""}};
        deep.pictures = {picture("inner.tar.gz/Long Picture Name.ans", "Two Deep")};
        deep.pictures[0].pack = 1;
        CataloguedFile gone = catalogued(tree.path / "gone.ans", false);
        gone.pictures = {picture("", "Gone")};
        CataloguedFile later = catalogued(tree.path / "later.ans", false);
        later.pictures = {picture("", "Later")};
        for (const CataloguedFile* f : {&deep, &gone, &later})
            ASSERT_TRUE(store_file(c, *f, error)) << error;
        close_catalogue(c);
        fs::remove(tree.path / "gone.ans");
        std::ofstream(tree.path / "later.ans", std::ios::app) << " and more";
    }
};

TEST_F(CatalogueSearchTest, ResultsThroughPacksWithTheirFactsAndWhatBecameOfTheirFiles) {
    std::unique_ptr<CatalogueSearch> s = open_catalogue_search(db.string());
    ASSERT_NE(s, nullptr);
    std::vector<SearchResult> found;
    std::string error;
    ASSERT_TRUE(s->search("author:\xC3\xA4rger", found, error)) << error;
    ASSERT_EQ(found.size(), 3u);
    const std::string root = tree.path.string();
    EXPECT_EQ(found[0].path, root + "/deep.zip/inner.tar.gz/Long Picture Name.ans");
    EXPECT_EQ(found[0].name, "Long Picture Name.ans");
    EXPECT_EQ(found[0].title, "Two Deep");
    EXPECT_EQ(found[0].author, "\x8Erger");
    EXPECT_EQ(found[0].problem, "");
    EXPECT_EQ(found[1].path, root + "/gone.ans");
    EXPECT_EQ(found[1].problem, "gone since it was catalogued");
    EXPECT_EQ(found[2].path, root + "/later.ans");
    EXPECT_EQ(found[2].problem, "changed since it was catalogued");

    ASSERT_TRUE(s->search("title:deep", found, error)) << error;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "Two Deep");
}

TEST_F(CatalogueSearchTest, AQueryThatIsNotValidIsRefusedNamingItsField) {
    std::unique_ptr<CatalogueSearch> s = open_catalogue_search(db.string());
    ASSERT_NE(s, nullptr);
    std::vector<SearchResult> found;
    std::string error;
    EXPECT_FALSE(s->search("year:soon", found, error));
    EXPECT_NE(error.find("year"), std::string::npos) << error;
    EXPECT_FALSE(s->search("", found, error));
    EXPECT_TRUE(found.empty());
}

TEST_F(CatalogueSearchTest, NoServiceWithoutACatalogueToRead) {
    std::ofstream(tree.path / "other.sqlite") << "not a catalogue at all";
    for (const fs::path& p : {tree.path / "missing.sqlite", tree.path / "other.sqlite", tree.path})
        EXPECT_EQ(open_catalogue_search(p.string()), nullptr) << p;
    EXPECT_EQ(read_file(tree.path / "other.sqlite"), "not a catalogue at all");
}

} // namespace
