#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "domain/PhraseList.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;
namespace files = platform::files;

class PhraseLists : public ::testing::Test {
protected:
    std::shared_ptr<PhraseCollection> collection() {
        return platform::make<PhraseCollection>("Description", dir.path());
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(PhraseLists, FilterIncludesThenExcludes) {
    files::writeText(dir / "DescriptionInclude", "Bonus\nCoffee\n");
    files::writeText(dir / "DescriptionExclude", "Salary\n");
    auto phrases = collection();
    EXPECT_EQ(phrases->Filter({"Rent", "Coffee", "Salary"}), (Strings{"Rent", "Coffee", "Bonus"}));

    // A phrase in both lists never comes out, even when it is no candidate.
    phrases->ExcludePhrases({"Bonus", "Rent"});
    EXPECT_EQ(phrases->Filter({"Rent", "Coffee", "Rent"}), (Strings{"Coffee"}));
    // Letter case counts.
    EXPECT_EQ(phrases->Filter({"rent"}), (Strings{"rent", "Coffee"}));
}

TEST_F(PhraseLists, WithoutFilesBothListsAreEmpty) {
    auto phrases = collection();
    EXPECT_TRUE(phrases->IncludeList->Items.empty());
    EXPECT_EQ(phrases->Filter({"a", "a", "b"}), (Strings{"a", "a", "b"}));
    phrases->ExcludeList->Write();
    EXPECT_EQ(files::readText(dir / "DescriptionExclude"), "");
    EXPECT_FALSE(files::exists(dir / "DescriptionInclude"));
}

TEST_F(PhraseLists, AddRemoveAndDuplicates) {
    PhraseList list(dir / "List");
    list.Items = {"Coffee", "Coffee", "Tea"};
    list.Add({"Coffee", "Milk", "Milk"});
    EXPECT_EQ(list.Items, (Strings{"Coffee", "Coffee", "Tea", "Milk"}));
    list.Remove({"Coffee", "Sugar"});
    EXPECT_EQ(list.Items, (Strings{"Coffee", "Tea", "Milk"}));
    // Held twice and absent from the candidates: appended twice by the include filter.
    list.Items = {"Tea", "Tea"};
    EXPECT_EQ(list.IncludeFilter({"Milk"}), (Strings{"Milk", "Tea", "Tea"}));
    EXPECT_EQ(list.ExcludeFilter({"Tea", "Milk", "Tea"}), (Strings{"Milk"}));
    // Memory only: the file changes through Write.
    EXPECT_FALSE(files::exists(dir / "List"));
}

TEST_F(PhraseLists, FileRoundTrip) {
    files::writeText(dir / "DescriptionExclude", "  padded  \n\nsecond\r\nthird");
    auto phrases = collection();
    EXPECT_EQ(phrases->ExcludeList->Items, (Strings{"  padded  ", "", "second", "third"}));
    // An empty phrase removes empty candidates.
    EXPECT_EQ(phrases->Filter({"", "x"}), (Strings{"x"}));

    phrases->ExcludeList->Items.push_back("two\nlines ");
    phrases->ExcludeList->Write();
    EXPECT_EQ(phrases->ExcludeList->Items.back(), "two\nlines ");  // writing leaves the items alone
    EXPECT_EQ(files::readText(dir / "DescriptionExclude"), "padded\n\nsecond\nthird\ntwo lines\n");
    EXPECT_EQ(collection()->ExcludeList->Items, (Strings{"padded", "", "second", "third", "two lines"}));

    phrases->IncludePhrases({"Bonus", "Bonus"});
    EXPECT_EQ(collection()->IncludeList->Items, (Strings{"Bonus", "Bonus"}));
}

// A write replaces the file as a whole: a reader that opened the list before it goes on reading the complete old
// list, and no half-written or emptied file is ever seen under the list's name.
TEST_F(PhraseLists, WritingReplacesTheFileAtomically) {
    std::string oldContent;
    for (int i = 0; i < 2000; ++i) oldContent += "Old phrase " + std::to_string(i) + "\n";
    files::writeText(dir / "DescriptionExclude", oldContent);
    auto phrases = collection();
    std::ifstream reader(dir / "DescriptionExclude", std::ios::binary);
    ASSERT_TRUE(reader.good());

    phrases->ExcludePhrases({"New"});
    std::stringstream seen;
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), oldContent);
    EXPECT_EQ(files::readText(dir / "DescriptionExclude"), "New\n");
    // Nothing is left beside the two lists.
    EXPECT_EQ(files::listFolder(dir.path()).size(), 1u);
}

TEST_F(PhraseLists, MissingLocations) {
    EXPECT_THROW(PhraseCollection("Description", ""), platform::NilObjectException);
    EXPECT_THROW(PhraseList(""), platform::NilObjectException);
    PhraseList inMissingFolder(dir / "missing" / "List");
    inMissingFolder.Read();
    EXPECT_TRUE(inMissingFolder.Items.empty());
    EXPECT_THROW(inMissingFolder.Write(), platform::IOException);
}
