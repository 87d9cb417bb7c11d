/*
 * Keeps an ordered list of texts that compare without regard to letter case, with a changed mark.
 * initWithData fills the list from tab-separated data and clears the mark. append and both remove
 * overloads set the mark. item and remove(index) go through checkIndex before they touch the
 * vector.
 */
#include "importing/version2/CStringList.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace FileFormatV2 {

namespace text = platform::text;

void CStringList::initWithData(std::string_view data) {
    mList.clear();
    for (std::string& field : text::split(data, "\t")) {
        if (!field.empty()) mList.push_back(std::move(field));
    }
    mChanged = false;
}

void CStringList::append(std::string_view item) {
    // The checks run cheapest first. contains scans the whole list, so each accepted append costs
    // one case-insensitive comparison per item already held.
    if (item.empty() || platform::parseNumberStrict(item) || contains(item)) return;
    mList.emplace_back(item);
    mChanged = true;
}

bool CStringList::contains(std::string_view item) const {
    return std::any_of(mList.begin(), mList.end(),
                       [&](const std::string& s) { return text::equalsIgnoringCase(s, item); });
}

std::string CStringList::item(int64_t index) const {
    checkIndex(index);
    return mList[size_t(index)];
}

void CStringList::remove(int64_t index) {
    checkIndex(index);
    mList.erase(mList.begin() + index);
    mChanged = true;
}

void CStringList::remove(std::string_view item) {
    auto it = std::find_if(mList.begin(), mList.end(),
                           [&](const std::string& s) { return text::equalsIgnoringCase(s, item); });
    if (it == mList.end()) return;
    mList.erase(it);
    mChanged = true;
}

void CStringList::sort() {
    // stable_sort keeps items that compare equal ignoring case, such as "Rent" and "rent", in
    // their present order.
    std::stable_sort(mList.begin(), mList.end(),
                     [](const std::string& a, const std::string& b) { return text::compareIgnoringCase(a, b) < 0; });
}

void CStringList::checkIndex(int64_t index) const {
    // count() is signed, so a negative index fails the first test before it could be turned into a
    // huge size_t.
    if (index < 0 || index >= count()) {
        throw platform::OutOfBoundsException("The list has no item " + std::to_string(index) + "; it holds " +
                                             std::to_string(count()) + ".");
    }
}

}  // namespace FileFormatV2
