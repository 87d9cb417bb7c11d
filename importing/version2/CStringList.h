#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small ordered list of texts with a changed mark: the description list ("DLST") and the type list ("TLST") of a
// version-2 document. Read from the value of its header line: items separated by tabs, empty items skipped,
// repeats and numbers kept. Items compare without regard to letter case. An index outside the list raises
// platform::OutOfBoundsException and changes nothing.
namespace FileFormatV2 {

class CStringList {
public:
    // Empties the list and reads the tab-separated data; the list is then unchanged.
    void initWithData(std::string_view data);
    // Adds the text at the end, unless it is empty, a number (a check number is never a type) or already there.
    void append(std::string_view text);
    bool contains(std::string_view text) const;
    int64_t count() const { return int64_t(mList.size()); }
    std::string item(int64_t index) const;
    std::vector<std::string> items() const { return mList; }
    void remove(int64_t index);
    // Removes the first equal item; changes nothing when there is none.
    void remove(std::string_view text);
    // Clears the changed mark.
    void saved() { mChanged = false; }
    // Ascending, letter case ignored; the changed mark stays as it is.
    void sort();
    // Changed by append or remove since it was read or marked saved.
    bool isChanged() const { return mChanged; }

private:
    void checkIndex(int64_t index) const;

    std::vector<std::string> mList;
    bool mChanged = false;
};

}  // namespace FileFormatV2
