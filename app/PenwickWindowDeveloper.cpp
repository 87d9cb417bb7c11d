// The main window's developer actions (see PenwickWindow.h): font size, view outlines, sample accounts.

#include <vector>

#include "app/PWKWindowController.h"
#include "app/PenwickApplication.h"
#include "app/PenwickWindow.h"
#include "app/ScreenshotAccountHelper.h"
#include "platform/Exceptions.h"
#include "platform/Threads.h"
#include "platform/ui/PlatformApplication.h"
#include "viewkit/views/VL2View.h"

namespace {

// The parse result is dereferenced without a check, so the text must be a valid amount; every
// caller passes a fixed literal.
platform::Currency money(const char* text) { return *platform::Currency::parse(text); }

// One entry of the sample checking account.
struct SampleEntry {
    enum Kind { Deposit, Withdrawal, Check };
    Kind kind;
    const char* type;  // empty for a check: its number is the type
    const char* description;
    const char* amount;
};

// The groups of entries, each after moving the entry date on by its number of days (the first group from 30 days
// before today).
struct SampleDay {
    // Days the entry date moves before the group's entries. Starting from today, the groups fall
    // 30, 28, 27, 25, 22 and 19 days back.
    int64_t advance;
    std::vector<SampleEntry> entries;
};

// Six groups holding 2, 3, 5, 4, 4 and 3 entries, 21 in all, two of which are checks.
const std::vector<SampleDay> kSampleCheckingDays = {
    {-30, {{SampleEntry::Deposit, "ACH", "Paycheck", "1575.35"}, {SampleEntry::Check, "", "Lawn Service", "28.94"}}},
    {2,
     {{SampleEntry::Withdrawal, "POS", "Movie Place", "18.95"},
      {SampleEntry::Withdrawal, "POS", "Taco Place", "16.94"},
      {SampleEntry::Withdrawal, "POS", "Grocery Place", "56.34"}}},
    {1,
     {{SampleEntry::Withdrawal, "EFT", "Internet Service", "18.32"},
      {SampleEntry::Withdrawal, "POS", "Movie Place", "16.45"},
      {SampleEntry::Withdrawal, "POS", "Pizza Place", "6.32"},
      {SampleEntry::Withdrawal, "POS", "Music Store", "61.64"},
      {SampleEntry::Deposit, "BANK", "Cash Deposit", "900.00"}}},
    {2,
     {{SampleEntry::Deposit, "ACH", "Bonus", "65.00"},
      {SampleEntry::Deposit, "BANK", "Birthday Card", "52.00"},
      {SampleEntry::Check, "", "Lawn Service", "28.94"},
      {SampleEntry::Withdrawal, "EFT", "Electricity Bill", "106.45"}}},
    {3,
     {{SampleEntry::Withdrawal, "EFT", "Online Auction", "643.15"},
      {SampleEntry::Withdrawal, "POS", "Hamburger Joint", "6.45"},
      {SampleEntry::Withdrawal, "POS", "Funny Stuff Store", "13.54"},
      {SampleEntry::Withdrawal, "EFT", "Online Auction", "125.16"}}},
    {3,
     {{SampleEntry::Withdrawal, "POS", "Grocery Store", "85.32"},
      {SampleEntry::Withdrawal, "POS", "Taco Place", "11.98"},
      {SampleEntry::Deposit, "BANK", "Something Cool", "52.00"}}},
};

// The starting value of CheckNumber; the check entries take their numbers from NextCheck.
constexpr int64_t kFirstSampleCheck = 1024;
constexpr int kScreenshotWidth = 1024;
constexpr int kScreenshotHeight = 770;

}  // namespace

// ---- Font size ----

void PenwickWindow::DEBUG_IncreaseFontSize() {
    // Each font action changes the offset and then reapplies it.
    ++DEBUG_FontSizeOffset;
    applyDebugFontSize();
}

void PenwickWindow::DEBUG_DecreaseFontSize() {
    --DEBUG_FontSizeOffset;
    applyDebugFontSize();
}

void PenwickWindow::DEBUG_RestoreFontSize() {
    DEBUG_FontSizeOffset = 0;
    applyDebugFontSize();
}

// The theme is given the whole offset rather than a step: after two increases and one decrease it
// receives 1, and after Restore it receives 0.
void PenwickWindow::applyDebugFontSize() {
    auto application = platform::require(PenwickApplication::current(), "There is no application object.");
    platform::require(application->Theme, "The application has no theme.")->OffsetFontSize(DEBUG_FontSizeOffset);
    // Refreshes after the new offset is set, so windows repaint with it.
    application->RefreshTheme();
}

// ---- View outlines ----

void PenwickWindow::DEBUG_showDebugBox() {
    // Flips the global outline flag that all views share.
    Vorlen2Engine::VL2DebugBoundingBox = !Vorlen2Engine::VL2DebugBoundingBox;
    for (const auto& window : platform::PlatformApplication::current().windows()) {
        // Each window is invalidated, with a yield to other work between windows.
        window->invalidateAll();
        platform::yieldToOthers();
    }
}

// ---- Sample accounts ----

void PenwickWindow::DEBUG_CreateScreenshotAccount() {
    auto controller = platform::require(windowController, "The main window has no window controller.");
    // Entries go through the controller's storage; nothing is stored until Commit.
    ScreenshotAccountHelper checking(controller->storageController);
    checking.NewAccount("Personal Checking", money("2500.00"));
    checking.CheckNumber = kFirstSampleCheck;
    for (const SampleDay& day : kSampleCheckingDays) {
        checking.AdvanceEntryDate(day.advance);
        for (const SampleEntry& entry : day.entries) {
            switch (entry.kind) {
                case SampleEntry::Deposit:
                    checking.Deposit(entry.type, entry.description, money(entry.amount), "", /*posted=*/false,
                                     /*confirmed=*/true);
                    break;
                case SampleEntry::Withdrawal:
                    checking.Withdrawal(entry.type, entry.description, money(entry.amount), "", /*posted=*/false,
                                        /*confirmed=*/true);
                    break;
                case SampleEntry::Check:
                    // A check's type is its number, taken from NextCheck.
                    checking.Withdrawal(std::to_string(checking.NextCheck()), entry.description, money(entry.amount),
                                        "", /*posted=*/false, /*confirmed=*/true);
                    break;
            }
        }
    }
    checking.Commit();

    ScreenshotAccountHelper savings(controller->storageController);
    savings.NewAccount("Savings", money("5743.00"));
    savings.Commit();

    // The account list is reloaded after both commits so both new accounts appear in it.
    platform::require(controller->sidebarController, "The main window has no account list.")->reloadAccountTable();
    platform::PixelRect bounds = platformWindow()->bounds();
    // Keeps the window's top-left corner and sets the size to 1024 x 770, 20 pixels taller than
    // the default height.
    platformWindow()->setBounds({bounds.left, bounds.top, kScreenshotWidth, kScreenshotHeight});
}
