// The text field's painting, measuring, horizontal scrolling and mouse handling.

#include <algorithm>
#include <cmath>

#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

// Truncates toward zero, so negative values move up: -2.7 becomes -2, 2.7 becomes 2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// Auto-scroll makes at most one step in this many ticks plus one.
constexpr int64_t kScrollStepTicks = 10;
// The step while the pointer is inside the text area, and the least step after the first one outside.
constexpr int64_t kInsideScrollStep = 5;
// Each step outside grows the step by half but never below this, so the steps run 5, 50, 75, 112
// after a drag that began inside.
constexpr int64_t kLeastOutsideScrollStep = 50;

}  // namespace

// ---- Measuring ----

void VL2TextField::setupGraphicsForStyle(VL2Graphics& g) const { g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont); }

// Lays out the displayed text once in a scratch graphics with the control font, giving one offset
// per character boundary (text length plus one entries); each is rounded up, so 12.2 becomes 13.
std::vector<int64_t> VL2TextField::displayOffsets() const {
    VL2Graphics g;
    setupGraphicsForStyle(g);
    const std::vector<double> offsets = g.context()->caretOffsets(displayText());
    std::vector<int64_t> rounded(offsets.size());
    std::transform(offsets.begin(), offsets.end(), rounded.begin(),
                   [](double x) { return static_cast<int64_t>(std::ceil(x)); });
    return rounded;
}

// Centres the line box in the height and drops to its baseline: height 20, text height 14, ascent
// 11 gives 10 - 7 + 11 = 14.
int64_t VL2TextField::baselineFor(VL2Graphics& g, int64_t height) {
    return truncated(height / 2.0 - g.TextHeight() / 2.0 + g.TextAscent());
}

platform::Size VL2TextField::IntrinsicSize() {
    VL2Graphics g;
    setupGraphicsForStyle(g);
    // The measuring text wins over the empty message, which wins over the text, so a set measuring
    // text fixes the width whatever is typed.
    const std::string& measured = !MeasuringText.empty() ? MeasuringText : !EmptyMessage.empty() ? EmptyMessage : text_;
    return {static_cast<double>(g.StringWidth(measured)) + mLeftMargin + mRightMargin,
            static_cast<double>(g.TextHeight()) + mTopMargin + mBottomMargin};
}

// Positions are counted from the scrolled text origin. Example: offsets 0, 10, 20, 30, margin 3
// and no scroll give middles 8, 18 and 28, so x = 20 answers 2. The below-height test comes first,
// so a point below and to the left still answers the end.
int64_t VL2TextField::charPosAt(const std::vector<int64_t>& offsets, int64_t x, int64_t y) const {
    const int64_t length = static_cast<int64_t>(offsets.size()) - 1;
    if (y > Height()) return length;
    if (y < 0 || static_cast<double>(x) < mLeftMargin) return 0;
    const double origin = static_cast<double>(mXScroll) + mLeftMargin;
    int64_t count = 0;
    for (int64_t k = 0; k < length; ++k) {
        const double middle = origin + (offsets[static_cast<size_t>(k)] + offsets[static_cast<size_t>(k) + 1]) / 2.0;
        if (middle < static_cast<double>(x)) ++count;
    }
    return count;
}

int64_t VL2TextField::charPosAtXY(int64_t x, int64_t y) { return charPosAt(displayOffsets(), x, y); }

// ---- Scrolling ----

void VL2TextField::scrollToCursor() {
    const std::vector<int64_t> offsets = displayOffsets();
    const double usable = static_cast<double>(Width()) - (mLeftMargin + mRightMargin);
    // The min keeps the index inside offsets if the cursor ever exceeds the text.
    const int64_t cursorX = offsets[static_cast<size_t>(std::min<int64_t>(mCursor, textLength()))];
    // When the whole text fits, scrolling is dropped entirely, whatever the cursor.
    if (static_cast<double>(offsets.back()) < usable) {
        mXScroll = 0;
        return;
    }
    const int64_t middle = Height() / 2;
    // Cursor past the last character visible at the right edge: scroll so the caret sits one unit
    // inside that edge. Cursor before the first visible character: scroll so the caret starts the
    // text area. Otherwise the scroll is left alone.
    if (charPosAt(offsets, truncated(usable), middle) < mCursor) {
        mXScroll = truncated(usable - static_cast<double>(cursorX) - 1);
    } else if (mCursor < charPosAt(offsets, truncated(1 + mLeftMargin), middle)) {
        mXScroll = -cursorX;
    }
}

// ---- Painting ----

void VL2TextField::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const std::string shown = displayText();
    setupGraphicsForStyle(g);
    const int64_t baseline = baselineFor(g, g.Height);
    const int64_t ascent = g.TextAscent();
    const int64_t lineHeight = g.TextHeight();
    const int64_t textX = truncated(static_cast<double>(mXScroll) + mLeftMargin);

    // The caret or selection is drawn only with the focus, before the text so the text stays on
    // top.
    if (mHasFocus) {
        const std::vector<double> offsets = g.context()->caretOffsets(shown);
        auto at = [&](int64_t position) {
            // Rounded up like displayOffsets and clamped to the text, so caret and selection line
            // up with the hit-testing positions.
            return std::ceil(offsets[static_cast<size_t>(std::clamp<int64_t>(position, 0, textLength()))]);
        };
        const int64_t cx = truncated(static_cast<double>(mXScroll) + mLeftMargin + at(mCursor));
        if (mSelectionCount == 0) {
            if (mCursorShow) {
                g.setForeColor(textColor_);
                g.DrawLine(cx, baseline - ascent, cx, baseline - ascent + lineHeight);
            }
        } else {
            g.setForeColor(Active() ? theme->TextSelectionColor : platform::Color(InactiveSelectionColor));
            const auto width = static_cast<int64_t>(std::ceil(at(mCursor + mSelectionCount) - at(mCursor)));
            // The extra unit makes the selection cover the rounded right edge of its last
            // character.
            g.FillRect(cx, baseline - ascent, width + 1, lineHeight);
        }
    }

    if (!shown.empty()) {
        g.setForeColor(Enabled ? textColor_ : theme->DisabledPrimaryColor);
        g.DrawString(shown, textX, baseline, VL2Graphics::SingleLine);
    } else if (!EmptyMessage.empty() && !mHasFocus) {
        g.setForeColor(platform::Color(EmptyMessageColor));
        g.DrawString(EmptyMessage, textX, baseline, VL2Graphics::SingleLine);
    }

    if (Border) {
        const int64_t width = g.Width;
        const int64_t height = g.Height;
        g.setForeColor(Enabled ? theme->ContentBorderColor : theme->DisabledPrimaryColor);
        g.DrawRect(0, 0, width, height);
        if (!Enabled) {
            g.setForeColor(theme->DisabledPrimaryColor);
        } else {
            g.setForeColor(mHasFocus && Active() ? theme->PrimaryColor : theme->ContentBorderShadowColor);
        }
        // The bottom inner line marks the focus in the theme's primary colour while the window is
        // active.
        g.DrawLine(1, height - 1, width - 2, height - 1);
    }
}

// ---- Mouse ----

VL2EventAnswer<bool> VL2TextField::Event_MouseDown(int64_t x, int64_t y) {
    // The caret stops blinking during the press; MouseUp restarts it when no selection results.
    setCaretTimerRunning(false);
    const int64_t position = charPosAtXY(x, y);
    int64_t count = 0;
    // A multiple click counts only at the same position as the last plain click's anchor.
    const bool repeated =
        Vorlen2Utilities::VL2CheckClickCount(Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()), count) &&
        position == mouseDownPos_;
    // A double click not on a word falls through and acts as a plain click.
    if (repeated && count == 2 && selectWordAtPosition(position)) {
        selectionMode_ = SelectWords;
        Refresh();
        return true;
    }
    // A triple click selects everything and returns before the focus is taken.
    if (repeated && count == 3) {
        selectionMode_ = SelectEverything;
        selectAll();
        return false;
    }
    if (repeated && count == 4) return false;

    selectionMode_ = SelectCharacters;
    // With Shift held the anchor and selection are kept, so the next drag extends from the old
    // anchor.
    if (!heldModifiers().shift) {
        mouseDownPos_ = position;
        mSelectionCount = 0;
        setSelStart(position);
        Refresh();
    }
    if (!mHasFocus) {
        // The flag is raised only around the focus change so that gaining the focus by click keeps
        // the caret just placed.
        lockSelectionOnFocus_ = true;
        ChangeFocus(VL2Surface::TakeFocus);
        lockSelectionOnFocus_ = false;
    }
    return true;
}

void VL2TextField::Event_MouseDrag(int64_t x, int64_t y) {
    const std::vector<int64_t> offsets = displayOffsets();
    const int64_t here = charPosAt(offsets, x, y);
    const int64_t cursorBefore = mCursor;
    const int64_t lengthBefore = mSelectionCount;
    const int64_t from = std::min(here, mouseDownPos_);
    const int64_t to = std::max(here, mouseDownPos_);
    // In SelectEverything mode neither branch runs, so the whole-text selection survives the drag.
    if (selectionMode_ == SelectCharacters) {
        mCursor = from;
        mSelectionCount = to - from;
    } else if (selectionMode_ == SelectWords) {
        auto range = selectWordRangeFromCharPosition(from, to, /*apply=*/false);
        mCursor = range->position;
        mSelectionCount = range->length;
    }
    clampSelection();

    bool scrolled = false;
    const double usable = static_cast<double>(Width()) - (mLeftMargin + mRightMargin);
    // Outside means left of the left margin or right of the usable width.
    const bool outside = static_cast<double>(x) < mLeftMargin || static_cast<double>(x) > usable;
    if (!outside) {
        scrollStep_ = kInsideScrollStep;
    } else if (static_cast<double>(offsets.back()) > usable) {
        const int64_t now = Vorlen2Utilities::VL2Ticks();
        // The first drag outside only starts the clock; the first step waits until more than
        // kScrollStepTicks ticks pass.
        if (!lastScrollTick_) lastScrollTick_ = now;
        if (now - *lastScrollTick_ > kScrollStepTicks) {
            if (static_cast<double>(x) < mLeftMargin) {
                // Scrolling left stops at 0 and right stops where the text's end sits one unit
                // inside the usable width.
                mXScroll = std::min<int64_t>(mXScroll + scrollStep_, 0);
            } else {
                mXScroll = std::max<int64_t>(mXScroll - scrollStep_, truncated(usable - offsets.back() - 1));
            }
            lastScrollTick_ = now;
            scrollStep_ = std::max<int64_t>(truncated(scrollStep_ * 1.5), kLeastOutsideScrollStep);
            scrolled = true;
        }
    }
    // Repaints only when the scroll, cursor or selection changed.
    if (scrolled || mCursor != cursorBefore || mSelectionCount != lengthBefore) Refresh();
}

void VL2TextField::Event_MouseUp(int64_t, int64_t) {
    // Only a plain caret in a focused field restarts blinking; it is shown at once so it does not
    // stay hidden.
    if (mSelectionCount != 0 || !mHasFocus) return;
    if (!mCursorShow) {
        mCursorShow = true;
        Refresh();
    }
    setCaretTimerRunning(true);
}

void VL2TextField::Event_MouseEnter() {
    // Without a surface the pointer shape is left unchanged.
    if (auto surface = mSurface()) surface->VL2Surface_ChangeMouseCursor(platform::CursorShape::IBeam);
}

void VL2TextField::Event_MouseExit() {
    if (auto surface = mSurface()) surface->VL2Surface_ChangeMouseCursor(platform::CursorShape::Arrow);
}
