// Covers: app/PWKPreferencesViewController.cpp, app/PWKWindowController.cpp (showing and dismissing the sheet).

#include "app/PWKPreferencesViewController.h"

#include <gtest/gtest.h>

#include "domain/Settings.h"
#include "platform/ui/Keys.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/core/VorlenKeyValueObserving.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/Vorlen2Theme.h"

using namespace apptest;

namespace {

// Appends every key path it is notified of, in arrival order, so a test can check exactly which
// preferences were announced and how many times; its action hook does nothing because only
// key-value notices matter here.
class KeyPathListener : public platform::Object, public VL2NamedActions {
public:
    std::vector<std::string> keyPaths;
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {
        keyPaths.push_back(keyPath);
    }
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}
};

class PreferencesSheet : public AppTest {
protected:
    // The listener is registered on the alternate-row-color key before the sheet opens, so every
    // announcement the sheet causes is caught; the edit-preferences action must report that it
    // handled the request, and the advance lets the sheet's fade-in finish so clicks and keys
    // reach it.
    void SetUp() override {
        start();
        controller = mainWindow()->windowController;
        listener = platform::make<KeyPathListener>();
        VorlenKeyValueObserving::addObserverForKeyPath(controller->storageController->preferences(), listener,
                                                       PWKPreferences::kAlternateRowColorInLists);
        EXPECT_TRUE(mainWindow()->_EditPreferences_Action());
        desktop.advance(500);
        sheet = std::dynamic_pointer_cast<PWKPreferencesViewController>(
            controller->sidebarController->modalViewController());
        ASSERT_TRUE(sheet);
    }

    // Clicks the segment at the right end of the font-size control ("X-Large") or at its left end ("Normal").
    void clickSize(bool largest) {
        // Bounds are taken in window space so the click coordinates match what the headless window
        // receives; four units in from either edge keeps the click inside the end segment, and
        // half the height puts it on the vertical middle.
        auto frame = sheet->FontSizeAdjustmentChoices->bounds(VL2View::WindowSpace);
        int x = static_cast<int>(largest ? frame->Right() - 4 : frame->Left + 4);
        headlessWindow()->click(x, static_cast<int>(frame->Top + frame->Height / 2));
    }
    // Read from the current theme's control font, which the sheet changes as soon as a size is
    // picked, before anything is saved.
    float fontSize() { return Vorlen2Theme::CurrentTheme()->ControlFont->Size; }
    // Compared before and after an action; equal lists show that no settings key was added.
    std::vector<std::string> storedKeys() { return App().settings()->keys(); }

    std::shared_ptr<PWKWindowController> controller;
    std::shared_ptr<KeyPathListener> listener;
    std::shared_ptr<PWKPreferencesViewController> sheet;
};

TEST_F(PreferencesSheet, OpensFromTheStoredValuesAndOkWithoutChangesWritesNothing) {
    EXPECT_TRUE(sheet->alternateRowColorOption->Value());
    EXPECT_TRUE(sheet->UseOverlayScrollbarsOption->Value());
    // Index 0 is the normal size, the one shown when no adjustment is stored.
    EXPECT_EQ(sheet->FontSizeAdjustmentChoices->selectedIndex, 0);
    const auto keysBefore = storedKeys();
    // Nothing was changed, so OK must add no key and announce nothing, and the sheet must be
    // dismissed.
    headlessWindow()->pressKey(platform::keysym::kReturn);  // "OK" is the default button
    EXPECT_EQ(storedKeys(), keysBefore);
    EXPECT_TRUE(listener->keyPaths.empty());
    EXPECT_EQ(controller->sidebarController->modalViewController(), nullptr);
}

// Index 2 is the right-hand segment and adds 4 points to the control font; what is stored is the
// index, so normal + 4 is read back as 2.
TEST_F(PreferencesSheet, AFontSizeAppliesAtOnceAndOkStoresIt) {
    const float normal = fontSize();
    clickSize(/*largest=*/true);
    EXPECT_EQ(sheet->FontSizeAdjustmentChoices->selectedIndex, 2);
    EXPECT_EQ(fontSize(), normal + 4);
    sheet->saveSettings();
    EXPECT_EQ(App().settings()->integerValue(PWKPreferences::kFontSizeAdjustment, 0), 2);
}

// Choosing X-Large and then Normal ends on the default, so saving writes no key at all, not even
// an adjustment of 0.
TEST_F(PreferencesSheet, ASizeChosenAndTakenBackStoresNothing) {
    const float normal = fontSize();
    const auto keysBefore = storedKeys();
    clickSize(/*largest=*/true);
    clickSize(/*largest=*/false);
    EXPECT_EQ(fontSize(), normal);
    sheet->saveSettings();
    EXPECT_EQ(storedKeys(), keysBefore);
}

// Both options open ticked; reading the settings back with a default of true shows that false was
// really written. Only the row-color key path is announced, because the listener watches only that
// key, and the scrollbar choice reaches the live theme as well as the settings.
TEST_F(PreferencesSheet, UntickedOptionsAreStoredAnnouncedAndApplied) {
    sheet->alternateRowColorOption->setValue(false);
    sheet->UseOverlayScrollbarsOption->setValue(false);
    sheet->saveSettings();
    EXPECT_FALSE(App().settings()->booleanValue(PWKPreferences::kAlternateRowColorInLists, true));
    EXPECT_EQ(listener->keyPaths, std::vector<std::string>{"alternate_row_color_in_lists"});
    EXPECT_FALSE(App().settings()->booleanValue(PenwickApplication::kUseOverlayScrollbarsKey, true));
    EXPECT_FALSE(Vorlen2Theme::CurrentTheme()->OverlayScrollbars);
}

// Escape is "Cancel": nothing is stored or announced, and the size chosen meanwhile gives way to the stored one.
TEST_F(PreferencesSheet, EscapeStoresNothingAndTakesTheFontSizeBack) {
    const float normal = fontSize();
    const auto keysBefore = storedKeys();
    clickSize(/*largest=*/true);
    sheet->alternateRowColorOption->setValue(false);
    // The size must already be applied before Escape, or the check that it goes back would pass
    // without proving anything.
    ASSERT_EQ(fontSize(), normal + 4);
    headlessWindow()->pressKey(platform::keysym::kEscape);
    EXPECT_EQ(controller->sidebarController->modalViewController(), nullptr);
    EXPECT_EQ(fontSize(), normal);
    EXPECT_EQ(storedKeys(), keysBefore);
    EXPECT_TRUE(listener->keyPaths.empty());
    // The cancel path must be reachable by method name as well as by the key.
    EXPECT_TRUE(sheet->respondsToMethod("cancelSettings"));
}

// By keys alone: Tab runs through the two options and the sizes, Space ticks, Right picks the next size at once, and
// Return stores.
TEST_F(PreferencesSheet, KeysAloneReachEveryChoiceAndReturnStoresThem) {
    const float normal = fontSize();
    // Four Tabs over three controls: the fourth lands on the first option again, which shows the
    // focus order wraps around.
    const std::vector<std::shared_ptr<VL2View>> order{sheet->alternateRowColorOption, sheet->UseOverlayScrollbarsOption,
                                                      sheet->FontSizeAdjustmentChoices, sheet->alternateRowColorOption};
    for (const auto& expected : order) {
        headlessWindow()->pressKey(platform::keysym::kTab);
        EXPECT_EQ(mainWindow()->currentFocusView(), expected);
    }
    // Space toggles the focused first option from ticked to unticked.
    headlessWindow()->typeText(" ");
    EXPECT_FALSE(sheet->alternateRowColorOption->Value());
    // Shift+Tab from the first option wraps back to the size control.
    headlessWindow()->pressKey(platform::keysym::kTab, platform::Modifiers{.shift = true});
    // Right moves from index 0 to index 1, which is 2 points above normal and is applied at once.
    headlessWindow()->pressKey(platform::keysym::kRight);
    EXPECT_EQ(fontSize(), normal + 2);
    headlessWindow()->pressKey(platform::keysym::kReturn);
    EXPECT_EQ(controller->sidebarController->modalViewController(), nullptr);
    EXPECT_FALSE(App().settings()->booleanValue(PWKPreferences::kAlternateRowColorInLists, true));
    EXPECT_EQ(App().settings()->integerValue(PWKPreferences::kFontSizeAdjustment, 0), 1);
}

// The first sheet is saved and dismissed first; opening again must build a new controller rather
// than reuse the old one.
TEST_F(PreferencesSheet, EachOpeningMakesANewSheet) {
    sheet->saveSettings();
    controller->showPreferences();
    auto second = controller->sidebarController->modalViewController();
    EXPECT_TRUE(second);
    EXPECT_NE(second, sheet);
}

}  // namespace
