/*
 * Checks the popup menu view. Its intrinsic size follows the widest caption, or MeasuringText when
 * that is set. A click opens a scripted headless menu, and a choice selects by tag and fires
 * 'mact' only when the caption changes, calling Action when no 'mact' handler is bound. The
 * pressed look lasts only while the menu is open and also ends when a handler throws. A view
 * detached during the menu takes no choice. The fixture's ActionPopup records each Action it
 * receives, and menus() queues the answer for the next menu shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace controlstest;

namespace {

constexpr int64_t kMact = platform::fourCharCode("mact");

// A popup that logs its own Action event.
class ActionPopup : public VL2PopupMenuView {
public:
    std::vector<std::string> actions;

protected:
    // The chosen row's caption is logged, so tests can tell Action apart from a bound 'mact'
    // handler.
    void Action(const std::shared_ptr<platform::MenuItem>& item) override { actions.push_back(item->text()); }
};

// A popup at (30, 40) in the window (at (200, 100) on the screen) with the rows Daily (tag 1), Weekly (2),
// Monthly (3) and Yearly (2), showing "Weekly".
class Popups : public ButtonControlsTest {
protected:
    Popups() {
        popup = platform::make<ActionPopup>();
        // Yearly shares tag 2 with Weekly, which is how the tests reach the equal-tag case.
        for (auto [caption, tag] : {std::pair{"Daily", 1}, {"Weekly", 2}, {"Monthly", 3}, {"Yearly", 2}}) {
            popup->AddRow(caption, int64_t(tag));
        }
        popup->setText("Weekly");
        popup->setFrame(Rect(30, 40, 90, 22));
        popup->Attach(window);
    }

    platform::HeadlessPopupMenus& menus() { return desktop.headlessPopupMenus(); }

    std::shared_ptr<ActionPopup> popup;
};

}  // namespace

TEST_F(Popups, TheWidestCaptionPlusALineAndThreeMarginsByALineAndAMargin) {
    VL2Graphics measure;
    measure.setFont(theme->ControlFont);
    ASSERT_EQ(measure.StringWidth("Always"), 50);
    struct Case {
        const char* name;
        std::vector<std::string> captions;
        std::string measuringText;
        double width;
    };
    const Case cases[] = {
        {"widest caption 50", {"Each", "Always", "Min"}, "", 84},
        {"no rows", {}, "", 34},
        {"the measuring text wins over a wider caption", {"Always Always"}, "Each", 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = platform::make<VL2PopupMenuView>();
        for (const std::string& caption : c.captions) made->AddRow(caption);
        made->MeasuringText = c.measuringText;
        EXPECT_EQ(made->IntrinsicSize().Width, c.width);
        // The height is 22 whatever the rows are.
        EXPECT_EQ(made->IntrinsicSize().Height, 22);
    }
}

TEST_F(Popups, AChoiceSelectsByTagAndFiresMactOnlyForAnotherCaption) {
    struct Case {
        const char* name;
        std::optional<std::string> choice;  // nothing: dismissed
        bool bound;
        std::string text;
        int64_t index;
        std::vector<std::string> fired;    // 'mact' as logged, then the chosen tag
        std::vector<std::string> actions;  // the popup's own Action
    };
    const Case cases[] = {
        {"dismissed", std::nullopt, true, "Weekly", 1, {}, {}},
        {"the shown caption again", "Weekly", true, "Weekly", 1, {}, {}},
        {"another caption", "Monthly", true, "Monthly", 2, {"mact 3"}, {}},
        {"nothing bound raises Action", "Monthly", false, "Monthly", 2, {}, {"Monthly"}},
        {"an equal tag selects the first row", "Yearly", true, "Yearly", 1, {"mact 2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->setText("Weekly");
        popup->actions.clear();
        // Dropping the previous recorder's targets and making a new recorder keeps one case's
        // binding out of the next.
        popup->removeTarget(recorder, VL2EventHandlerTable::AnyEventCode);
        recorder = platform::make<EventRecorder>();
        if (c.bound) recorder->bind(*popup, kMact, "mact");
        std::vector<std::string> seenInHandler;
        // The handler rewrites its log entry to include TagKey and records what the view shows
        // while the handler runs.
        recorder->onEvent = [&] {
            auto info = recorder->params.back();
            auto record = info->at(VL2PopupMenuView::MenuKey).toObjectOf<VL2MenuInfo>();
            recorder->log.back() = "mact " + info->at(VL2PopupMenuView::TagKey).toText();
            seenInHandler.push_back(popup->text() + " " + std::to_string(popup->selectedIndex()) + " " + record->Text +
                                    (popup->DownFrame ? " pressed" : ""));
        };
        if (c.choice)
            menus().chooseNext(*c.choice);
        else
            menus().dismissNext();

        EXPECT_TRUE(click(*popup, 5, 5));
        EXPECT_EQ(popup->text(), c.text);
        EXPECT_EQ(popup->selectedIndex(), c.index);
        EXPECT_EQ(recorder->log, c.fired);
        EXPECT_EQ(popup->actions, c.actions);
        if (!c.fired.empty()) {
            // By the time 'mact' runs, the view already shows the new text and index, the menu
            // info carries the chosen caption, and DownFrame is still set.
            EXPECT_EQ(seenInHandler,
                      std::vector<std::string>{c.text + " " + std::to_string(c.index) + " " + c.text + " pressed"});
        }
        EXPECT_FALSE(popup->DownFrame);
        EXPECT_FALSE(popup->MouseWithin);
    }
    // Every case used up the one answer it queued.
    EXPECT_EQ(menus().pendingAnswers(), 0u);
}

TEST_F(Popups, TheMenuOpensAtTheViewsCornerInItsWindowWithItsCaptionsAsTheyAre) {
    auto front = platform::make<VL2HostWindow>();
    // A different window is made frontmost, to show the menu still opens in the popup's own
    // window.
    front->platformWindow()->activate();
    ASSERT_EQ(platform::PlatformApplication::current().frontWindow(), front->platformWindow());
    popup->AddRow("Deposits & Withdrawals", int64_t(9));
    menus().chooseNext("Deposits & Withdrawals");
    EXPECT_TRUE(click(*popup, 5, 5));
    ASSERT_EQ(menus().shown().size(), 1u);
    // (30, 40) is the view's corner in its window, not its (200, 100) screen position.
    EXPECT_EQ(menus().shown()[0].at, (platform::PixelPoint{30, 40}));
    EXPECT_EQ(menus().shown()[0].window.lock(), window->platformWindow());
    EXPECT_EQ(menus().shown()[0].items,
              (std::vector<std::string>{"Daily", "Weekly", "Monthly", "Yearly", "Deposits & Withdrawals"}));
    EXPECT_EQ(popup->text(), "Deposits & Withdrawals");
    EXPECT_EQ(popup->selectedTag(), platform::Variant(int64_t(9)));
}

TEST_F(Popups, APressLooksPressedOnlyWhileTheMenuIsOpenAndEndsWhenAHandlerThrows) {
    std::vector<bool> pressedWhileOpen;
    menus().whileOpen = [&] { pressedWhileOpen.push_back(popup->DownFrame && popup->MouseWithin); };
    popup->addTarget([] { throw platform::RuntimeException("handler failed"); }, kMact);
    menus().chooseNext("Daily");
    // The handler's exception passes out of DoMouseDown.
    EXPECT_THROW(popup->DoMouseDown(5, 5), platform::RuntimeException);
    // The pressed look held while the menu was open, and the menu was open only once.
    EXPECT_EQ(pressedWhileOpen, std::vector<bool>{true});
    // The press ends even though the handler threw.
    EXPECT_FALSE(popup->DownFrame);
    EXPECT_FALSE(popup->MouseWithin);
    EXPECT_EQ(popup->text(), "Daily");  // the choice stays
}

TEST_F(Popups, AViewTakenOutOfItsWindowWhileTheMenuIsOpenTakesNoChoice) {
    recorder->bind(*popup, kMact, "mact");
    std::weak_ptr<ActionPopup> weak = popup;
    menus().whileOpen = [&] {
        // Removing the view from its window while the menu is open leaves only the running call
        // holding it.
        popup->Detach();
        popup.reset();  // the window's list held it; the menu call keeps it alive
    };
    menus().chooseNext("Daily");
    // DoMouseDown still returns true, but no 'mact' is logged.
    ASSERT_TRUE(weak.lock()->DoMouseDown(5, 5));
    EXPECT_TRUE(recorder->log.empty());
    // Once the call returns, nothing holds the view any longer.
    EXPECT_TRUE(weak.expired());
}

TEST_F(Popups, RowsTextAndTagSelectionFollowTheirRules) {
    struct Case {
        const char* name;
        std::function<void(VL2PopupMenuView&)> act;
        std::string text;
        int64_t index;
        platform::Variant tag;
    };
    const Case cases[] = {
        {"a text no row has", [](auto& p) { p.setText("Hourly"); }, "Hourly", -1, {}},
        {"a tag", [](auto& p) { p.selectRowWithTag(int64_t(3)); }, "Monthly", 2, int64_t(3)},
        {"a tag no row has", [](auto& p) { p.selectRowWithTag(int64_t(8)); }, "", -1, {}},
        {"adding a row keeps the selection", [](auto& p) { p.AddRow("Weekly", int64_t(7)); }, "Weekly", 1, int64_t(2)},
        {"removing every row", [](auto& p) { p.removeAllRows(); }, "", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = platform::make<VL2PopupMenuView>();
        for (auto [caption, tag] : {std::pair{"Daily", 1}, {"Weekly", 2}, {"Monthly", 3}}) {
            fresh->AddRow(caption, int64_t(tag));
        }
        fresh->setText("Weekly");
        c.act(*fresh);
        EXPECT_EQ(fresh->text(), c.text);
        EXPECT_EQ(fresh->selectedIndex(), c.index);
        EXPECT_EQ(fresh->selectedTag(), c.tag);
    }
    auto answers = platform::make<platform::Dictionary>();
    EXPECT_TRUE(popup->DoPropertyGet(platform::VariantArray{"text"}, answers));
    EXPECT_EQ(answers->at("text"), platform::Variant("Weekly"));
    // "text" can be read, but "tag" is not a checkable name.
    EXPECT_FALSE(popup->DoPropertyCheck(platform::VariantArray{"text", "tag"}));
}
