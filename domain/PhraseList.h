#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

// An ordered list of phrases kept in a UTF-8 text file of its own, one phrase per line. Texts compare
// exactly (letter case counts), as the store's descriptions do. Add and Remove change the list in memory;
// the file changes only through Write.
class PhraseList : public platform::Object {
public:
    // The file need not exist. An empty path raises NilObjectException.
    explicit PhraseList(std::filesystem::path file);

    std::filesystem::path File;
    std::vector<std::string> Items;

    // Appends each text not yet in the list (a text given twice is added once).
    virtual void Add(const std::vector<std::string>& texts);
    // The candidates followed by the list's phrases that are not among them.
    virtual std::vector<std::string> IncludeFilter(const std::vector<std::string>& candidates) const;
    // The candidates that are not in the list, every occurrence of an excluded text dropped.
    virtual std::vector<std::string> ExcludeFilter(const std::vector<std::string>& candidates) const;
    // Appends the file's lines unchanged (blanks, empty lines and repeats included); a missing file adds
    // nothing. Raises platform::IOException when the file exists but cannot be read.
    virtual void Read();
    // Removes the first equal item for each given text.
    virtual void Remove(const std::vector<std::string>& texts);
    // Writes the items one per line, each with its line ends turned into blanks and trimmed. The file is
    // replaced atomically (written aside and renamed over it), so a crash never leaves it empty or half
    // written, and it is readable by its owner only (0600), as everything in the data folder is. Raises
    // platform::IOException when it cannot be written.
    virtual void Write() const;
};

// An include list, whose phrases are always offered, and an exclude list, whose phrases never are, in the
// files Name + "Include" and Name + "Exclude" of one folder.
class PhraseCollection : public platform::Object {
public:
    // Creates both lists and reads the include list, then the exclude list. An empty folder path raises
    // NilObjectException.
    PhraseCollection(std::string name, const std::filesystem::path& folder);

    std::shared_ptr<PhraseList> ExcludeList;
    std::shared_ptr<PhraseList> IncludeList;
    std::string Name;

    // Replaces the exclude list's items and writes its file.
    virtual void ExcludePhrases(const std::vector<std::string>& texts);
    // Include filter, then exclude filter: a phrase in both lists never comes out.
    virtual std::vector<std::string> Filter(const std::vector<std::string>& candidates) const;
    // Replaces the include list's items and writes its file.
    virtual void IncludePhrases(const std::vector<std::string>& texts);
};
