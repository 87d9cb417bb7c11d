/*
 * Turns typed keys into completions. KeyDown filters out modifiers and caret positions, specialKey
 * handles the navigation and commit keys, and typed asks the data source for a phrase, writes the
 * typed part plus the rest of the phrase and selects that rest. When a subclass supplies a guess
 * box, it is filled from the guess-list side of the same data source and kept in step with each
 * hint. The field and the box point at each other through mGuessBox and Owner until HideGuessBox
 * clears both links.
 */
#include "viewkit/controls/VL2AutoCompleteTextField.h"

#include <algorithm>
#include <numeric>

#include "platform/Text.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace keycode = platform::keycode;

// ---- Data source ----

void VL2AutoCompleteTextField::setDataSource(const std::shared_ptr<VL2AutoCompleteDataSource>& source) {
    dataSource_ = source;
    // A weak pointer alone would let a list made only for this field be destroyed. The strong copy
    // keeps it alive as long as the field, even after another source replaces it.
    if (auto list = std::dynamic_pointer_cast<VL2AutoCompleteList>(source)) retainedAutoCompleteList_ = list;
}

std::string VL2AutoCompleteTextField::searchText() const {
    // With a selection that ends early, the completed rest from the caret on is dropped. For
    // example, text "Apple" with caret 2 and selection 3 gives "Ap".
    if (mSelectionCount == 0 || mSelectionCount == textLength()) return Text();
    return platform::text::left(Text(), static_cast<size_t>(mCursor));
}

void VL2AutoCompleteTextField::matchTextCase() {
    auto source = dataSource();
    if (!source || DontCorrectCase) return;
    const std::string phrase = source->autoCompleteHintForText(Text());
    // Only a difference in letter case is adopted, so text typed past the phrase, or a different
    // phrase, stays as typed.
    if (platform::text::equalsIgnoringCase(phrase, Text())) setText(phrase);
}

void VL2AutoCompleteTextField::caretToEnd() {
    setSelStart(textLength());
    setSelLength(0);
}

// ---- Keys ----

VL2EventAnswer<bool> VL2AutoCompleteTextField::KeyDown(const std::string& key) {
    // A subclass's CompletionKeyDown gets the first say; nullopt or false lets completion go on.
    if (CompletionKeyDown(key).value_or(false)) return true;
    const platform::Modifiers held = heldModifiers();
    if (held.shift) return false;
    if (DontAutoComplete || !dataSource()) return false;
    if (held.control || held.command) return true;
    const int64_t start = mCursor;
    const int64_t length = mSelectionCount;
    const int64_t total = textLength();
    // Completion runs only when the caret is at the end or the selection reaches it. For example,
    // with total 5, caret 2 and no selection, the key is left to edit normally; with caret 2 and
    // selection 3 it completes.
    if (start < total && (length == 0 || start + length < total)) return false;
    if (key.size() == 1) {
        if (std::optional<bool> answer = specialKey(key[0])) return *answer;
    }
    return typed(key);
}

std::optional<bool> VL2AutoCompleteTextField::specialKey(char code) {
    switch (code) {
        case keycode::kLeftArrow:
        case keycode::kRightArrow:
        case keycode::kBackspace:
            // The arrows and Backspace pass through to the field, so deleting never completes
            // again on the same key.
            return false;
        case keycode::kUpArrow:
        case keycode::kDownArrow:
            if (mGuessBox) {
                code == keycode::kUpArrow ? mGuessBox->selectPrevious() : mGuessBox->selectNext();
                return true;
            }
            // Without a box, Up or Down drops the proposed rest and leaves the caret at the end of
            // the typed part.
            if (mSelectionCount > 0 && mCursor >= 1) {
                setSelText("");
                caretToEnd();
                return true;
            }
            return false;
        case keycode::kTab:
            // Tab accepts the proposed rest by matching the case and moving the caret past it, and
            // the key still goes on to the field.
            if (mCursor != textLength()) {
                matchTextCase();
                caretToEnd();
            }
            return false;
        case keycode::kReturn:
        case keycode::kEnter:
            if (guessBoxVisible()) {
                HideGuessBox();
                matchTextCase();
                selectAll();
                return true;
            }
            // Without a visible box, the whole text is selected, so the next key replaces it.
            matchTextCase();
            setSelStart(0);
            setSelLength(textLength());
            return code == keycode::kEnter;
        case keycode::kEscape:
            if (guessBoxVisible()) {
                HideGuessBox();
                return true;
            }
            setSelText("");
            caretToEnd();
            return false;
        default:
            return std::nullopt;
    }
}

bool VL2AutoCompleteTextField::typed(const std::string& key) {
    // When everything is selected, the key replaces it; otherwise it extends the typed part. For
    // example, "Ap" with "ple" selected plus key "r" gives "Apr".
    const std::string typedText = mSelectionCount == textLength() ? key : searchText() + key;
    const auto typedLength = static_cast<int64_t>(platform::text::length(typedText));
    const std::string phrase = dataSource()->autoCompleteHintForText(typedText);
    // When there is no phrase, the box loses its selection and the key goes to the field to be
    // inserted normally.
    if (phrase.empty()) {
        if (mGuessBox) mGuessBox->setListIndex(-1);
        return false;
    }
    ShowGuessBox();
    if (mGuessBox) mGuessBox->SelectLineStartingWith(typedText);
    // The typed characters keep their case and only the tail of the phrase is appended. For
    // example, typed "ap" with phrase "Apple" gives "apple", with selection start 2 and length 3.
    setText(typedText + platform::text::mid(phrase, static_cast<size_t>(typedLength)));
    setSelStart(typedLength);
    setSelLength(static_cast<int64_t>(platform::text::length(phrase)) - typedLength);
    return true;
}

// ---- Focus ----

void VL2AutoCompleteTextField::LostFocus() {
    // A box that holds the focus stays up. Otherwise it is hidden, which also clears mGuessBox, so
    // the next line lets the matching go on.
    if (!mGuessBox || !mGuessBox->HasFocus) HideGuessBox();
    if (mGuessBox) return;  // the focus went into the guess box
    matchTextCase();
    CompletionLostFocus();
}

// ---- Guess box ----

bool VL2AutoCompleteTextField::guessBoxVisible() const { return mGuessBox && mGuessBox->Visible(); }

void VL2AutoCompleteTextField::ShowGuessBox() {
    if (!UseGuessBox || guessBoxVisible()) return;
    // The box needs the guess-list side of the data source; a source that only gives hints shows
    // no box.
    auto guesses = std::dynamic_pointer_cast<VL2AutoCompleteDataSourceGuessList>(dataSource());
    if (!guesses) return;
    if (!mGuessBox) mGuessBox = FindGuessBox();
    if (!mGuessBox) return;
    mGuessBox->Owner = selfAs<VL2AutoCompleteTextField>();
    mGuessBox->loadDataSource(guesses);
    // The box goes at the field's left, just under its bottom and as wide as the field, keeping
    // the height that loadDataSource gave it.
    mGuessBox->setFrame(platform::Rect(static_cast<double>(Left()), static_cast<double>(Top() + Height()),
                                       static_cast<double>(Width()), mGuessBox->Frame().Height));
    auto surface = mSurface();
    if (surface && mGuessBox->mSurface() != surface) mGuessBox->Attach(surface);
    mGuessBox->setVisible(true);
    mGuessBox->Refresh();
}

void VL2AutoCompleteTextField::HideGuessBox() {
    if (!mGuessBox) return;
    mGuessBox->setVisible(false);
    mGuessBox->Refresh();
    mGuessBox->DeleteAllRows();
    mGuessBox->Owner = nullptr;
    mGuessBox = nullptr;
}

// ---- VL2AutoCompleteListBox ----

void VL2AutoCompleteListBox::Event_Created() {
    VL2View::Event_Created();
    CanFocus = true;
    DefaultRowHeight = GuessRowHeight;
    BackgroundColor = Vorlen2Theme::CurrentTheme()->ContentBackgroundColor;
}

std::string VL2AutoCompleteListBox::RowText(int64_t row) const {
    if (row < 0 || row >= RowCount()) return "";
    return rows_[static_cast<size_t>(row)];
}

void VL2AutoCompleteListBox::AddRow(const std::string& text) { rows_.push_back(text); }

void VL2AutoCompleteListBox::DeleteAllRows() {
    rows_.clear();
    listIndex_ = -1;
}

void VL2AutoCompleteListBox::setListIndex(int64_t index) {
    // Any index outside the rows becomes -1. For example, with three rows, both 3 and -5 clear the
    // selection.
    listIndex_ = index >= 0 && index < RowCount() ? index : -1;
    Refresh();
}

void VL2AutoCompleteListBox::loadDataSource(const std::shared_ptr<VL2AutoCompleteDataSourceGuessList>& source) {
    DeleteAllRows();
    if (!source) return;
    VL2PhraseArray guesses = source->autoCompleteGuessList();
    // A null or empty guess list leaves the box empty, at its previous size.
    if (!guesses || guesses->empty()) return;
    mGuesses = guesses;
    // The sort is stable, so phrases that are equal ignoring case keep their previous order.
    std::stable_sort(mGuesses->begin(), mGuesses->end(), [](const std::string& a, const std::string& b) {
        return platform::text::compareIgnoringCase(a, b) < 0;
    });
    for (const std::string& guess : *mGuesses) AddRow(guess);
    mGLast = static_cast<int64_t>(mGuesses->size()) - 1;
    // The height is capped at six rows, plus two units for the border. For example, 3 guesses give
    // 3*17+2 = 53, and 10 guesses give 6*17+2 = 104.
    const int64_t height = std::min(RowCount() * GuessRowHeight, VisibleGuessRows * GuessRowHeight) + 2;
    Resize(Width(), height, /*refresh=*/true);
}

int64_t VL2AutoCompleteListBox::SelectLineStartingWith(const std::string& text) {
    const auto& guesses = *mGuesses;
    const auto last = static_cast<int64_t>(guesses.size()) - 1;
    if (mLastGuess >= 0 && mLastGuess <= last &&
        Vorlen2Engine::VL2PhraseBeginsWith(guesses[static_cast<size_t>(mLastGuess)], text)) {
        return mLastGuess;
    }
    // The scan stops at the smaller of the count from the last load and the array's current end,
    // because the shared array can shrink after loading.
    for (int64_t i = 0; i <= std::min(mGLast, last); ++i) {
        if (Vorlen2Engine::VL2PhraseBeginsWith(guesses[static_cast<size_t>(i)], text)) {
            setListIndex(i);
            mLastGuess = i;
            return i;
        }
    }
    setListIndex(-1);
    return -1;
}

void VL2AutoCompleteListBox::selectNext() {
    // At the last row nothing changes. With rows but no selection, -1 steps to row 0.
    if (listIndex_ == RowCount() - 1) return;
    setListIndex(listIndex_ + 1);
    if (!Owner) return;
    Owner->setText(RowText(listIndex_));
    Owner->selectAll();
}

void VL2AutoCompleteListBox::selectPrevious() {
    if (listIndex_ < 1) return;
    setListIndex(listIndex_ - 1);
    if (!Owner) return;
    Owner->setText(RowText(listIndex_));
    Owner->selectAll();
}

void VL2AutoCompleteListBox::GiveFocusBack() {
    if (Owner) Owner->ChangeFocus(VL2Surface::TakeFocus);
}

VL2EventAnswer<bool> VL2AutoCompleteListBox::Event_KeyDown(const std::string&) {
    // Keys typed into the box are consumed, with a beep when an application is running.
    if (platform::PlatformApplication::hasCurrent()) platform::PlatformApplication::current().services().beep();
    return true;
}

VL2EventAnswer<bool> VL2AutoCompleteListBox::Event_MouseDown(int64_t x, int64_t y) {
    HasFocus = true;
    if (Owner) Owner->SetFocusToGuessBox();
    // The one-unit top border is removed before dividing. For example, y 18 with 17-unit rows
    // gives row 1, and y 0 gives no row; rows past the end also clear the selection.
    const int64_t row = (y - 1) / std::max<int64_t>(DefaultRowHeight, 1);
    setListIndex(y >= 1 ? row : -1);
    int64_t count = 0;
    // Only a second click that lands on a row counts as a double click.
    if (Vorlen2Utilities::VL2CheckClickCount(Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()), count) &&
        count == 2 && listIndex_ >= 0) {
        DoubleClick();
    }
    return true;
}

void VL2AutoCompleteListBox::DoubleClick() {
    // The local copy keeps the field alive while HideGuessBox clears Owner.
    auto owner = Owner;
    if (!owner) return;
    owner->setText(RowText(listIndex_));
    owner->ChangeFocus(VL2Surface::TakeFocus);
    owner->selectAll();
    owner->HideGuessBox();
}

void VL2AutoCompleteListBox::Event_GotFocus() { HasFocus = true; }

void VL2AutoCompleteListBox::Event_LostFocus() {
    HasFocus = false;
    if (!Owner || !Owner->hasFocus()) setVisible(false);
}

void VL2AutoCompleteListBox::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    g.setFont(theme->ControlFont);
    // Each row's text is centred vertically: the baseline sits half the spare height down, plus
    // the ascent.
    const int64_t textOffset = (DefaultRowHeight - g.TextHeight()) / 2 + g.TextAscent();
    for (int64_t row = 0; row < RowCount(); ++row) {
        const int64_t top = 1 + row * DefaultRowHeight;
        const bool selected = row == listIndex_;
        if (selected) {
            g.setForeColor(theme->TextSelectionColor);
            g.FillRect(1, top, g.Width - 2, DefaultRowHeight);
        }
        // The text colour is chosen to suit what lies behind it, either the selection colour or
        // the box's background.
        g.setForeColor(theme->StandardTextColor(selected ? theme->TextSelectionColor : BackgroundColor));
        g.DrawString(RowText(row), 4, top + textOffset, VL2Graphics::SingleLine);
    }
    g.setForeColor(theme->ContentBorderColor);
    g.DrawRect(0, 0, g.Width, g.Height);
}
