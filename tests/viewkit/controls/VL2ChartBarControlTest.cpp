/*
 * Checks the chart bar control. It lays coloured segments across its track in proportion to their
 * counts, with emptyCount taking a share of the room that is left unfilled. Colours are added or
 * cleared through messages in its category, emptyCount is read and written by name, and all three
 * are archived. Each test builds an unattached 100 x 10 view, paints it through the support's
 * recording graphics, and compares the drawing lines against the two track lines every paint
 * begins with. send wraps a selector and optional parameters into a message and returns it so that
 * its result can be read.
 */
#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "tests/viewkit/controls/DisplayControlsTestSupport.h"
#include "viewkit/controls/VL2ChartBarControl.h"
#include "viewkit/core/VL2Message.h"

using namespace controlstest;
using platform::Variant;
using Vorlen2Engine::VL2MessageResult;

namespace {

constexpr Color kRed{0xFF0000}, kGreen{0x00FF00}, kBlue{0x0000FF};

class ChartBar : public ControlTest {
protected:
    // A new view on each call, so segments added in one case never reach the next.
    std::shared_ptr<VL2ChartBarControl> chart() {
        auto view = platform::make<VL2ChartBarControl>();
        view->setFrame(Rect(0, 0, 100, 10));
        return view;
    }
    // The white rounded track and its border in the theme's content border colour, both drawn
    // before any segment.
    std::vector<std::string> track() const {
        return {"FillRoundRect(0, 0, 100, 10, 10, 10) #FFFFFF pen 1",
                "DrawRoundRect(0, 0, 100, 10, 10, 10) " + themetest::hex(theme->ContentBorderColor) + " pen 1"};
    }
    std::shared_ptr<VL2Message> send(VL2ChartBarControl& view, int64_t selector,
                                     std::shared_ptr<platform::Dictionary> params = nullptr) {
        // The sender is null, and params is left as the message's default when no dictionary is
        // given.
        auto message = platform::make<VL2Message>();
        message->category = VL2ChartBarControl::MessageCategory;
        message->selector = selector;
        if (params) message->params = params;
        view.VL2Object_Action(nullptr, message);
        return message;
    }
};

}  // namespace

TEST_F(ChartBar, LaysSegmentsSideBySideRoundedUpAndClippedAtTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<Color, int64_t>> segments;
        int64_t empty;
        std::vector<std::string> fills;  // after the track and its border
    } cases[] = {
        {"thirds: 34, 34 and the last clipped to 32",
         {{kRed, 1}, {kGreen, 1}, {kBlue, 1}},
         0,
         {"FillRoundRectangle(0, 0, 34, 10, 5, 0, 5, 0) #FF0000 pen 1",
          "FillRoundRectangle(34, 0, 34, 10, 0, 0, 0, 0) #00FF00 pen 1",
          "FillRoundRectangle(68, 0, 32, 10, 0, 5, 0, 5) #0000FF pen 1"}},
        {"one segment and an empty share",
         {{kRed, 1}},
         3,
         {"FillRoundRectangle(0, 0, 25, 10, 5, 5, 5, 5) #FF0000 pen 1"}},
        {"no segments", {}, 5, {}},
        {"a count of 0 takes no room",
         {{kRed, 1}, {kGreen, 0}, {kBlue, 1}},
         0,
         {"FillRoundRectangle(0, 0, 50, 10, 5, 0, 5, 0) #FF0000 pen 1",
          "FillRoundRectangle(50, 0, 50, 10, 0, 5, 0, 5) #0000FF pen 1"}},
        {"a total of 0 draws the track only", {{kRed, 0}, {kGreen, 0}}, 0, {}},
        {"a negative share takes no room",
         {{kRed, 3}, {kGreen, -1}},
         0,
         {"FillRoundRectangle(0, 0, 100, 10, 5, 0, 5, 0) #FF0000 pen 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = chart();
        for (const auto& [colour, count] : c.segments) view->AddColor(colour, count);
        // emptyCount is a plain field set directly here. The message test shows that such a write
        // requests no repaint.
        view->emptyCount = c.empty;
        std::vector<std::string> expected = track();
        expected.insert(expected.end(), c.fills.begin(), c.fills.end());
        EXPECT_EQ(paint(*view)->lines(), expected);
    }
}

TEST_F(ChartBar, PaintsThirdsWithRealCairo) {
    auto view = chart();
    view->AddColor(kRed, 1);
    // The segments cover x 0 to 33, 34 to 67 and 68 to 99. Sampling at mid-height y 5 keeps each
    // probe clear of the rounded corners.
    view->AddColor(kGreen, 1);
    view->AddColor(kBlue, 1);
    auto g = paint(*view);
    EXPECT_EQ(g->picture->pixel(30, 5).value(), kRed.value());
    EXPECT_EQ(g->picture->pixel(36, 5).value(), kGreen.value());
    EXPECT_EQ(g->picture->pixel(66, 5).value(), kGreen.value());
    EXPECT_EQ(g->picture->pixel(70, 5).value(), kBlue.value());
}

TEST_F(ChartBar, AddsAndResetsThroughMessagesAndRepaints) {
    auto view = chart();
    // Once attached, changes can ask the box to repaint. The first repaints() call drains whatever
    // attaching queued.
    view->Attach(box);
    repaints();
    view->emptyCount = 4;
    EXPECT_TRUE(repaints().empty());

    auto params = platform::Dictionary::create();
    params->set(Variant("color"), Variant(int64_t(kGreen.value())));
    params->set(Variant("count"), Variant(7));
    // Both keys are present, so the colour and count are added and exactly one repaint follows.
    EXPECT_EQ(send(*view, VL2ChartBarControl::AddColorSelector, params)->result, VL2MessageResult::Handled);
    EXPECT_EQ(view->colors(), std::vector<Color>{kGreen});
    EXPECT_EQ(view->counts(), std::vector<int64_t>{7});
    EXPECT_EQ(repaints().size(), 1u);

    params = platform::Dictionary::create();
    params->set(Variant("color"), Variant(int64_t(kRed.value())));
    // Without a count the message goes back to the sender and nothing is added.
    EXPECT_EQ(send(*view, VL2ChartBarControl::AddColorSelector, params)->result, VL2MessageResult::ReturnedToSender);
    EXPECT_EQ(view->counts().size(), 1u);

    EXPECT_EQ(send(*view, VL2ChartBarControl::ResetSelector)->result, VL2MessageResult::Handled);
    EXPECT_TRUE(view->colors().empty());
    EXPECT_TRUE(view->counts().empty());
    // Reset also returns emptyCount to 0, not just the two lists.
    EXPECT_EQ(view->emptyCount, 0);
    EXPECT_EQ(send(*view, VL2ChartBarControl::ResetSelector)->result, VL2MessageResult::Handled);  // already empty
    // An unknown selector in the control's category is not handled.
    EXPECT_NE(send(*view, platform::fourCharCode("zzzz"))->result, VL2MessageResult::Handled);
}

TEST_F(ChartBar, AnswersEmptyCountByName) {
    auto view = chart();
    view->Attach(box);
    repaints();
    auto values = platform::Dictionary::create();
    values->set(Variant("emptyCount"), Variant(9));
    values->set(Variant("other"), Variant(1));
    // The set reports false because of the unknown name, yet emptyCount is still applied, with one
    // repaint.
    EXPECT_FALSE(view->DoPropertySet(values));
    EXPECT_EQ(view->emptyCount, 9);
    EXPECT_EQ(repaints().size(), 1u);

    auto answers = platform::Dictionary::create();
    // The get succeeds with emptyCount asked alongside top; a request for only the unknown name
    // fails.
    EXPECT_TRUE(view->DoPropertyGet({Variant("emptyCount"), Variant("top")}, answers));
    EXPECT_EQ(answers->at(Variant("emptyCount")).toInt64(), 9);
    EXPECT_FALSE(view->DoPropertyGet({Variant("other")}, platform::Dictionary::create()));
    EXPECT_TRUE(view->DoPropertyCheck({Variant("emptyCount")}));
    // A name that is not a string fails the check even when it is paired with a known one.
    EXPECT_FALSE(view->DoPropertyCheck({Variant("emptyCount"), Variant(1)}));
}

TEST_F(ChartBar, ArchivesEmptyCountColoursAndCounts) {
    auto view = chart();
    view->AddColor(kRed, 2);
    view->AddColor(kBlue, 5);
    view->emptyCount = 1;
    viewstest::RecordingArchive archive;
    view->encodeWithCoder(archive);
    std::vector<std::string> keys = viewstest::kViewArchiveKeys;
    for (const char* key : {"emptycount", "mcolor", "mcount"}) keys.push_back(key);
    // The view's standard archive keys come first, then the control's three, in this order.
    EXPECT_EQ(archive.keys, keys);
    auto copy = platform::make<VL2ChartBarControl>();
    copy->initWithCoder(archive);
    EXPECT_EQ(copy->colors(), (std::vector<Color>{kRed, kBlue}));
    EXPECT_EQ(copy->counts(), (std::vector<int64_t>{2, 5}));
    EXPECT_EQ(copy->emptyCount, 1);
}
