#pragma once

// VL2AutoCompleteTextField: a text field that completes what the user types, and VL2AutoCompleteListBox, the
// guess box a subclass may show under it.
//
// Rules:
// - After each typed character (caret at the end, or a selection reaching the end; no Shift) the field asks its
//   data source for a phrase beginning with the typed text T, sets the text to T followed by the rest of the phrase
//   and selects that rest. The typed characters keep the user's letter case, the rest has the phrase's. Setting the
//   text raises no 'chgd'; a key that finds no completion goes to the text field, which does.
// - Tab, Return, Enter and losing the focus give the text the phrase's letter case (matchTextCase); Enter also
//   stops the key there (no 'actn', no default button); Return goes on to the text field's 'actn'.
// - The data source is held weakly; a phrase list given as data source is also kept alive, for good.
// - The guess box is used only with UseGuessBox and a FindGuessBox that answers one; this class answers none, so
//   its guess box never shows. The box is a canvas view in the field's surface, placed at the field's frame
//   values, directly below it.
//
// Failures: a released data source counts as none. The data source's answer is not checked: the text becomes T
// followed by the answer's characters after T's length, whatever they are.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewkit/controls/VL2AutoCompleteList.h"
#include "viewkit/controls/VL2TextField.h"

class VL2AutoCompleteListBox;

class VL2AutoCompleteTextField : public VL2TextField {
public:
    std::shared_ptr<VL2AutoCompleteDataSource> dataSource() const { return dataSource_.lock(); }
    // Holds the data source weakly; a phrase list is also retained (and stays retained).
    void setDataSource(const std::shared_ptr<VL2AutoCompleteDataSource>& source);

    // The typed part of the text: all of it with nothing or everything selected, else what precedes the selection.
    virtual std::string searchText() const;
    // Gives the text the letter case of the data source's phrase for it, when they differ only in case.
    virtual void matchTextCase();
    virtual void ShowGuessBox();
    // Hides the guess box, empties it, breaks its link to the field and forgets it.
    virtual void HideGuessBox();
    // The list box to use as guess box; none in this class.
    virtual std::shared_ptr<VL2AutoCompleteListBox> FindGuessBox() { return nullptr; }
    // Called by the guess box when it is pressed; does nothing in this class.
    virtual void SetFocusToGuessBox() {}
    std::shared_ptr<VL2AutoCompleteListBox> guessBox() const { return mGuessBox; }

    bool DontAutoComplete = false;
    bool DontCorrectCase = false;
    bool UseGuessBox = false;

protected:
    // ---- The text field's events ----
    VL2EventAnswer<bool> KeyDown(const std::string& key) override;
    void LostFocus() override;

    // ---- The field's own events for its owners' subclasses ----
    // Asked first for every key; true consumes it.
    virtual VL2EventAnswer<bool> CompletionKeyDown(const std::string& key) { return std::nullopt; }
    // Raised when the field lost the focus to anything but its guess box, after the letter case was matched.
    virtual void CompletionLostFocus() {}

    std::shared_ptr<VL2AutoCompleteListBox> mGuessBox;

private:
    // The keys the completion treats specially; nullopt for typing.
    std::optional<bool> specialKey(char code);
    bool typed(const std::string& key);
    bool guessBoxVisible() const;
    void caretToEnd();

    std::weak_ptr<VL2AutoCompleteDataSource> dataSource_;
    std::shared_ptr<VL2AutoCompleteList> retainedAutoCompleteList_;
};

// The guess box: a one-column list of the data source's guesses, drawn as a canvas view, 17 units a row.
class VL2AutoCompleteListBox : public VL2View {
public:
    static constexpr int64_t GuessRowHeight = 17;
    // At most this many rows show without scrolling.
    static constexpr int64_t VisibleGuessRows = 6;

    void Event_Created() override;

    // Fills the box with the guesses, sorted (the list's own array is sorted with them), and sizes it.
    virtual void loadDataSource(const std::shared_ptr<VL2AutoCompleteDataSourceGuessList>& source);
    // Selects the first guess that begins with the text (the last one selected when it still does) and answers
    // its index; -1 and no selection when none does.
    virtual int64_t SelectLineStartingWith(const std::string& text);
    // Selects the next (previous) row and copies it into the owner, wholly selected; nothing at the last (first).
    virtual void selectNext();
    virtual void selectPrevious();
    // Gives the owner the keyboard focus.
    virtual void GiveFocusBack();

    // ---- The list ----
    int64_t RowCount() const { return static_cast<int64_t>(rows_.size()); }
    std::string RowText(int64_t row) const;
    void AddRow(const std::string& text);
    void DeleteAllRows();
    // The selected row, -1 for none; setting an index outside the rows clears the selection.
    int64_t ListIndex() const { return listIndex_; }
    void setListIndex(int64_t index);
    int64_t DefaultRowHeight = 0;

    bool HasFocus = false;
    // The field that shows the box; cleared when it hides the box.
    std::shared_ptr<VL2AutoCompleteTextField> Owner;

protected:
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // A double click on a row: the row's text goes into the owner, which takes the focus and hides the box.
    virtual void DoubleClick();

    int64_t mGLast = 0;
    VL2PhraseArray mGuesses = std::make_shared<std::vector<std::string>>();
    int64_t mLastGuess = 0;

private:
    std::vector<std::string> rows_;
    int64_t listIndex_ = -1;
};
