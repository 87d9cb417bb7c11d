/*
 * Keeps a list of phrases, unique ignoring case, in a shared array and answers completion hints
 * from it. The index of the last hit is remembered, so a text that keeps growing gets the same
 * phrase again without a scan. addPhrase, removePhrase, setItems and reset change the array in
 * place or swap it, and every hint search reads whichever array is current.
 */
#include "viewkit/controls/VL2AutoCompleteList.h"

#include <algorithm>

#include "platform/Text.h"

namespace Vorlen2Engine {

bool VL2PhraseBeginsWith(const std::string& phrase, const std::string& text) {
    // Lengths count characters, not bytes. For example, phrase "Apple" and text "ap" compare the
    // first 2 characters, "Ap", with "ap", and they match.
    const size_t length = platform::text::length(text);
    if (platform::text::length(phrase) < length) return false;
    return platform::text::equalsIgnoringCase(platform::text::left(phrase, length), text);
}

}  // namespace Vorlen2Engine

void VL2AutoCompleteList::addPhrase(const std::string& phrase) {
    for (const std::string& listed : *mPhrases) {
        if (platform::text::equalsIgnoringCase(listed, phrase)) return;
    }
    mPhrases->push_back(phrase);
}

std::string VL2AutoCompleteList::autoCompleteHintForText(const std::string& text) {
    const auto& phrases = *mPhrases;
    // The bounds check is needed because removals can leave the remembered index past the end of
    // the array.
    if (mLastIndex >= 0 && mLastIndex < static_cast<int64_t>(phrases.size()) &&
        Vorlen2Engine::VL2PhraseBeginsWith(phrases[static_cast<size_t>(mLastIndex)], text)) {
        return phrases[static_cast<size_t>(mLastIndex)];
    }
    for (size_t i = 0; i < phrases.size(); ++i) {
        if (Vorlen2Engine::VL2PhraseBeginsWith(phrases[i], text)) {
            mLastIndex = static_cast<int64_t>(i);
            return phrases[i];
        }
    }
    return "";
}

void VL2AutoCompleteList::setItems(const VL2PhraseArray& phrases) {
    if (phrases) {
        mPhrases = phrases;
    } else {
        mPhrases->clear();
    }
}

void VL2AutoCompleteList::removePhrase(const std::string& phrase) {
    auto& phrases = *mPhrases;
    auto found = std::find_if(phrases.begin(), phrases.end(), [&](const std::string& listed) {
        return platform::text::equalsIgnoringCase(listed, phrase);
    });
    if (found != phrases.end()) phrases.erase(found);
}

void VL2AutoCompleteList::reset() {
    mPhrases->clear();
    mLastIndex = -1;
}
