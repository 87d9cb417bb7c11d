#pragma once

// The auto-completion interfaces and VL2AutoCompleteList, a small in-memory phrase list that answers them.
//
// Rules: texts compare without regard to letter case (platform::text::equalsIgnoringCase, the same folding for
// every comparison of completion). A phrase begins with a text when its first N characters (N the text's length in
// characters) equal the text; a phrase shorter than the text does not; every phrase begins with the empty text.
// The list hands out its own phrase array (shared, not copied) and uses an array it is given as it is, so whoever
// holds the array sees and makes the same changes: a guess box that sorts the array reorders the list.
//
// Failures: none on ordinary input. An empty list answers "" to every hint and an empty array to the guesses; a
// last-hit index outside the array is never used.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

// The phrases of a guess list, shared between the list and its readers.
using VL2PhraseArray = std::shared_ptr<std::vector<std::string>>;

// Answers the phrase that completes a typed text.
class VL2AutoCompleteDataSource {
public:
    virtual ~VL2AutoCompleteDataSource() = default;
    // The whole phrase, in its own letter case, that begins with the text; "" for none.
    virtual std::string autoCompleteHintForText(const std::string& text) = 0;
};

// Answers every guess there is to choose from.
class VL2AutoCompleteDataSourceGuessList {
public:
    virtual ~VL2AutoCompleteDataSourceGuessList() = default;
    // The guesses; may be empty, never null.
    virtual VL2PhraseArray autoCompleteGuessList() = 0;
};

namespace Vorlen2Engine {

// Whether the phrase's first characters, as many as the text has, equal the text ignoring case.
bool VL2PhraseBeginsWith(const std::string& phrase, const std::string& text);

}  // namespace Vorlen2Engine

class VL2AutoCompleteList : public platform::Object,
                            public VL2AutoCompleteDataSource,
                            public VL2AutoCompleteDataSourceGuessList {
public:
    // Appends the phrase unless an equal one (ignoring case) is listed; that one keeps its letter case.
    virtual void addPhrase(const std::string& phrase);
    // The list's own array.
    VL2PhraseArray autoCompleteGuessList() override { return mPhrases; }
    // The phrase last answered when it still begins with the text, else the first that does (which becomes the
    // last hit), else "" (the last hit stays).
    std::string autoCompleteHintForText(const std::string& text) override;
    VL2PhraseArray items() const { return mPhrases; }
    // With an array the list uses that very array; with null it empties its own. The last hit is kept.
    virtual void setItems(const VL2PhraseArray& phrases);
    // Removes the first phrase equal to it (ignoring case); the last hit is kept.
    virtual void removePhrase(const std::string& phrase);
    // Empties the array and forgets the last hit.
    virtual void reset();

protected:
    VL2PhraseArray mPhrases = std::make_shared<std::vector<std::string>>();
    // Index of the phrase last answered; -1 after reset. May lie past the end after removals.
    int64_t mLastIndex = 0;
};
