/*
 * Implements file-backed phrase lists and the collection that pairs an include list with an
 * exclude list. Lists change in memory and reach disk only through Write. The collection reads
 * both files once when built. Filter passes candidates through the include list, then the exclude
 * list. IncludePhrases and ExcludePhrases replace a whole list and write it at once.
 */
#include "domain/PhraseList.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// A linear scan with exact comparison, so Add and both filters cost time proportional to the
// product of the two lists' lengths.
bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// One line of the file: line ends inside the phrase become blanks, white space at both ends goes.
std::string lineForPhrase(const std::string& phrase) {
    // "\r\n" is replaced first so that a Windows line end becomes one blank: "a\r\nb" gives "a b",
    // not "a  b".
    std::string line = platform::text::replaceAll(phrase, "\r\n", " ");
    line = platform::text::replaceAll(line, "\r", " ");
    line = platform::text::replaceAll(line, "\n", " ");
    return platform::text::trim(line);
}

// The path, or NilObjectException that says what was missing when it is empty.
const std::filesystem::path& requirePath(const std::filesystem::path& path, const char* whatWasMissing) {
    if (path.empty()) throw platform::NilObjectException(whatWasMissing);
    return path;
}

constexpr const char* kNoFile = "The phrase list has no file.";

}  // namespace

PhraseList::PhraseList(std::filesystem::path file) : File(std::move(file)) { requirePath(File, kNoFile); }

void PhraseList::Add(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (!contains(Items, text)) Items.push_back(text);
    }
}

std::vector<std::string> PhraseList::IncludeFilter(const std::vector<std::string>& candidates) const {
    std::vector<std::string> result = candidates;
    for (const auto& phrase : Items) {
        // Tested against the candidates, not the growing result, so a phrase repeated in Items is
        // appended once per repeat.
        if (!contains(candidates, phrase)) result.push_back(phrase);
    }
    return result;
}

std::vector<std::string> PhraseList::ExcludeFilter(const std::vector<std::string>& candidates) const {
    std::vector<std::string> result;
    for (const auto& candidate : candidates) {
        if (!contains(Items, candidate)) result.push_back(candidate);
    }
    return result;
}

void PhraseList::Read() {
    // Appends to the items already held, so a second Read repeats every line of the file.
    if (!platform::files::exists(requirePath(File, kNoFile))) return;
    for (auto& line : platform::files::splitLines(platform::files::readText(File))) Items.push_back(std::move(line));
}

void PhraseList::Remove(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        auto found = std::find(Items.begin(), Items.end(), text);
        if (found != Items.end()) Items.erase(found);
    }
}

void PhraseList::Write() const {
    std::string content;
    for (const auto& phrase : Items) {
        content += lineForPhrase(phrase);
        content += '\n';
    }
    platform::files::replacePrivateFile(requirePath(File, kNoFile), content);
}

PhraseCollection::PhraseCollection(std::string name, const std::filesystem::path& folder) : Name(std::move(name)) {
    requirePath(folder, "The phrase collection has no folder.");
    // For the name "Description" the files are "DescriptionInclude" and "DescriptionExclude" in
    // the folder.
    IncludeList = platform::make<PhraseList>(folder / (Name + "Include"));
    ExcludeList = platform::make<PhraseList>(folder / (Name + "Exclude"));
    IncludeList->Read();
    ExcludeList->Read();
}

void PhraseCollection::ExcludePhrases(const std::vector<std::string>& texts) {
    // Items are stored as given; the line-end cleanup happens only in the written file, so memory
    // and file can differ until the next Read.
    ExcludeList->Items = texts;
    ExcludeList->Write();
}

std::vector<std::string> PhraseCollection::Filter(const std::vector<std::string>& candidates) const {
    // Candidates {"Rent"}, include {"Food"}, exclude {"Rent"}: the include step gives
    // {"Rent","Food"}, and the exclude step leaves {"Food"}.
    return ExcludeList->ExcludeFilter(IncludeList->IncludeFilter(candidates));
}

void PhraseCollection::IncludePhrases(const std::vector<std::string>& texts) {
    IncludeList->Items = texts;
    IncludeList->Write();
}
