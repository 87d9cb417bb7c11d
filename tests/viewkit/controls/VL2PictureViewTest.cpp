/*
 * Checks the picture view. It draws Contents unscaled at its top-left corner over the background
 * colour, and a partial repaint draws only the part of the picture inside the asked rectangle.
 * AutoSize adopts the picture's size, "pict" holds the picture as a named property, and the
 * archive keeps FitToSize but not Contents. The fixture builds a 40 x 30 picture filled with red
 * for every test.
 */
#include <gtest/gtest.h>

#include "platform/Dictionary.h"
#include "tests/viewkit/controls/DisplayControlsTestSupport.h"
#include "viewkit/controls/VL2DisplayControls.h"
#include "viewkit/controls/VL2PictureView.h"

using namespace controlstest;
using platform::Variant;

namespace {

class PictureView : public ControlTest {
protected:
    PictureView() {
        red = platform::Picture::create(40, 30);
        auto g = red->graphics();
        g->setDrawingColor(Color(0xFF0000));
        g->fillRectangle(0, 0, 40, 30);
    }
    std::shared_ptr<platform::Picture> red;
};

}  // namespace

TEST_F(PictureView, ShowsThePictureUnscaledAtTheTopLeftAndRepaintsOnlyTheAreaAsked) {
    auto view = platform::make<VL2PictureView>();
    view->BackgroundColor = Color(0xFFFFFF);
    view->Contents = red;
    view->setFrame(Rect(0, 0, 60, 50));
    auto g = paint(*view);
    EXPECT_EQ(g->picture->pixel(10, 10).value(), 0xFF0000u);
    EXPECT_EQ(g->picture->pixel(39, 29).value(), 0xFF0000u);
    EXPECT_EQ(g->picture->pixel(50, 10).value(), 0xFFFFFFu);  // beyond the picture: the background
    EXPECT_EQ(g->picture->pixel(10, 40).value(), 0xFFFFFFu);

    auto part = RecordingGraphics::create(60, 50);
    // The fractional rectangle comes out as 20, 10, 10, 5, with the same values for source and
    // destination.
    view->DoPaint(*part, Rect(20.7, 10, 10.9, 5.5));
    EXPECT_EQ(part->calls.back().str(), "DrawPicture(20, 10, 10, 5, 20, 10, 10, 5) #FFFFFF pen 1");
    part = RecordingGraphics::create(60, 50);
    // Clipped to the 40 x 30 picture: 40 - 30 leaves width 10 and 30 - 20 leaves height 10.
    view->DoPaint(*part, Rect(30, 20, 30, 30));  // reaching past the picture: only what it covers
    EXPECT_EQ(part->calls.back().str(), "DrawPicture(30, 20, 10, 10, 30, 20, 10, 10) #FFFFFF pen 1");
    part = RecordingGraphics::create(60, 50);
    view->DoPaint(*part, Rect(45, 0, 10, 10));  // beside it: nothing
    // x 45 lies right of the 40-wide picture, so the last call is the background fill and no
    // DrawPicture follows.
    EXPECT_EQ(part->calls.back().op, "FillRect");

    view->Contents = nullptr;
    view->BackgroundColor = Color(0xFF000000);
    // With no Contents and this background colour, painting issues no drawing calls at all.
    EXPECT_TRUE(paint(*view)->calls.empty());
}

TEST_F(PictureView, AutoSizeTakesThePicturesSizeWithoutRepainting) {
    auto view = platform::make<VL2PictureView>();
    view->setFrame(Rect(5, 5, 10, 10));
    view->Attach(box);
    // Draining repaints first means only what AutoSize causes is counted later.
    repaints();
    view->AutoSize();
    // With no picture, AutoSize leaves the frame as it was.
    EXPECT_TRUE(FrameIs(*view, 5, 5, 10, 10));  // no picture
    view->Contents = red;
    view->AutoSize();
    // The origin stays and only the size becomes the picture's 40 x 30.
    EXPECT_TRUE(FrameIs(*view, 5, 5, 40, 30));
    EXPECT_TRUE(repaints().empty());
    EXPECT_TRUE(box->changes.empty());
}

TEST_F(PictureView, HoldsItsPictureUnderPict) {
    auto view = platform::make<VL2PictureView>();
    view->setFrame(Rect(0, 0, 40, 30));
    view->Attach(box);
    repaints();
    auto values = platform::Dictionary::create();
    values->set(Variant("pict"), Variant(red));
    values->set(Variant("other"), Variant(1));
    // The unknown "other" key does not make the set fail, and the set causes exactly one repaint.
    EXPECT_TRUE(view->DoPropertySet(values));
    EXPECT_EQ(view->Contents, red);
    EXPECT_EQ(repaints().size(), 1u);

    auto answers = platform::Dictionary::create();
    EXPECT_TRUE(view->DoPropertyGet({Variant("pict")}, answers));
    EXPECT_EQ(answers->at(Variant("pict")).toObject(), red);
    // "width" is accepted alongside "pict", but "picture" is not a name the view knows.
    EXPECT_TRUE(view->DoPropertyCheck({Variant("pict"), Variant("width")}));
    EXPECT_FALSE(view->DoPropertyCheck({Variant("pict"), Variant("picture")}));

    values = platform::Dictionary::create();
    values->set(Variant("pict"), Variant("not a picture"));
    // A value that is not a picture throws IllegalCastException and leaves the old Contents in
    // place.
    EXPECT_THROW(view->DoPropertySet(values), platform::IllegalCastException);
    EXPECT_EQ(view->Contents, red);

    values = platform::Dictionary::create();
    values->set(Variant("pict"), Variant());
    // An empty Variant clears Contents, and that counts as one more repaint.
    EXPECT_TRUE(view->DoPropertySet(values));
    EXPECT_EQ(view->Contents, nullptr);
    EXPECT_EQ(repaints().size(), 1u);
}

TEST_F(PictureView, ArchivesFitToSizeAndIsMadeByTheRegistry) {
    // Registering the coding classes lets the registry build each named class, and each one
    // reports that same name back to the coder.
    Vorlen2Engine::VL2DeclareDisplayControlCodingClasses();
    for (const char* name : {"VL2PictureView", "VL2ChartBarControl", "VL2ProgressBarView"}) {
        auto made = viewstest::madeByRegistry(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(std::dynamic_pointer_cast<VL2View>(made)->typeNameForCoder(), name);
    }
    auto view = platform::make<VL2PictureView>();
    view->FitToSize = true;
    view->Contents = red;
    viewstest::RecordingArchive archive;
    view->encodeWithCoder(archive);
    std::vector<std::string> keys = viewstest::kViewArchiveKeys;
    keys.push_back("fittosize");
    // The picture view adds only "fittosize" after the common view keys.
    EXPECT_EQ(archive.keys, keys);
    auto copy = platform::make<VL2PictureView>();
    copy->initWithCoder(archive);
    EXPECT_TRUE(copy->FitToSize);
    // Contents is not archived, so the copy comes back without a picture.
    EXPECT_EQ(copy->Contents, nullptr);
}
