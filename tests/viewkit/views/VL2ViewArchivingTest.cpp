// Covers: viewkit/views/VL2ViewArchiving.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"

using namespace viewstest;
using platform::Variant;

namespace {

// The keys a view writes, in order; reading also asks for the background colour at the end.
const std::vector<std::string>& kWritten = kViewArchiveKeys;

// Builds the order in which reading asks for keys: every written key in the same order, then
// "background_color", which reading requests last even though writing never emits it.
std::vector<std::string> keysRead() {
    std::vector<std::string> keys = kWritten;
    keys.push_back("background_color");
    return keys;
}

using Archiving = ViewTree;

// A view whose event table a test can see.
class TableView : public TestView {
public:
    using VL2View::EventHandlerTable;
};

}  // namespace

// A freshly created view writes the keys in the shared order with default values: enabled, visible
// and opaque at 1.0, empty name, zero bounds, and no surface or user data.
TEST(VL2ViewArchive, ANewViewWritesItsNineKeysInOrder) {
    auto view = std::static_pointer_cast<VL2View>(VL2View::createInstance());
    RecordingArchive archive;
    view->encodeWithCoder(archive);
    EXPECT_EQ(archive.keys, kWritten);
    EXPECT_EQ(archive.values["enabled"], Variant(true));
    // The bounds come back as a Rect object; the ASSERT stops the test before a null is
    // dereferenced if the value holds some other class.
    auto bounds = archive.values["bounds"].toObjectOf<Rect>();
    ASSERT_NE(bounds, nullptr);
    EXPECT_TRUE(bounds->Left == 0 && bounds->Top == 0 && bounds->Width == 0 && bounds->Height == 0);
    EXPECT_TRUE(archive.values["surface"].isNil());
    EXPECT_TRUE(archive.values["userdata"].isNil());
    EXPECT_EQ(archive.values["name"], Variant(""));
    EXPECT_EQ(archive.values["opacity"], Variant(1.0));
    // EXPECT_EQ compares the pointers, so this checks that the archive holds the view's own
    // pinning object rather than a separate one.
    EXPECT_EQ(archive.values["pinning"].toObjectOf<VL2Pinning>(), view->Pinning);
    EXPECT_EQ(archive.values["visible"], Variant(true));
    // Only the surface is written by reference.
    EXPECT_EQ(archive.byReference,
              (std::map<std::string, bool>{
                  {"eventhandlertable", false}, {"bounds", false}, {"surface", true}, {"pinning", false}}));
    // The coder type name is "VL2View" for the base view and also for TestView, which adds no
    // archived state of its own.
    EXPECT_EQ(view->typeNameForCoder(), "VL2View");
    EXPECT_EQ(TestView::create("t", Rect(0, 0, 1, 1))->typeNameForCoder(), "VL2View");  // a subclass that adds none
}

// The original's data is read into a second view that starts with a different name, frame and
// colour, so every matching value must have come from the archive.
TEST_F(Archiving, AViewReadsBackWhatItWroteWithoutRepaintingOrJoiningTheSurfacesList) {
    auto original = TestView::create("original", Rect(5, 6, 30, 20));
    original->Attach(box);
    original->setUserData(Variant("fieldIndex"), Variant(3));
    original->Enabled = false;
    original->Opacity = 0.25;
    original->setVisible(false);
    original->Pinning->lockTopRight();
    RecordingArchive archive;
    original->encodeWithCoder(archive);
    // Drains the repaints caused by the setup, so the later check sees only what reading triggers.
    repaints();

    auto copy = TestView::create("copy", Rect(1, 2, 3, 4));
    // The archive never carries a background colour, so this red must survive reading unchanged.
    copy->BackgroundColor = Color(0xFF0000);
    copy->initWithCoder(archive);
    EXPECT_EQ(archive.keysRead, keysRead());
    EXPECT_EQ(copy->Name, "original");
    EXPECT_TRUE(FrameIs(*copy, 5, 6, 30, 20));
    EXPECT_FALSE(copy->Enabled);
    EXPECT_FALSE(copy->Visible());
    EXPECT_EQ(copy->Opacity, 0.25);
    EXPECT_TRUE(copy->Pinning->Top && copy->Pinning->Right && !copy->Pinning->Left);
    EXPECT_EQ(copy->UserData(Variant("fieldIndex"), Variant()), Variant(3));
    EXPECT_EQ(copy->mSurface(), box);
    // The copy points at the same surface, but the surface's list still holds only the original:
    // reading stores the reference without attaching.
    EXPECT_EQ(box->VL2Surface_getViewList(), VL2ViewList{original});
    // Read by plain assignment: no Resized, no repaint; the colour the archive does not carry is kept.
    EXPECT_TRUE(copy->resizes.empty());
    EXPECT_TRUE(repaints().empty());
    EXPECT_EQ(copy->BackgroundColor.value(), 0xFF0000u);
}

// Each case first encodes normally and then optionally appends a background colour, so reading
// finds the colour at the end, where it is requested.
TEST(VL2ViewArchive, AnArchivedBackgroundColourIsReadAndAMissingOneKeepsTheViewsOwn) {
    struct Case {
        const char* what;
        Variant written;  // Nil: the key is not in the archive
        uint32_t expected;
    };
    const Case cases[] = {
        {"not written", Variant(), 0x123456},
        {"written", Variant(int64_t{0x00FF00}), 0x00FF00},
        {"clear", Variant(int64_t{0xFF000000}), 0xFF000000},
    };
    for (const Case& c : cases) {
        auto view = TestView::create("v", Rect(0, 0, 1, 1));
        view->BackgroundColor = Color(0x123456);
        RecordingArchive archive;
        view->encodeWithCoder(archive);
        // The colour value is taken as all 32 bits: 0xFF000000 comes back unchanged, high byte
        // included.
        if (!c.written.isNil()) archive.encodeObject(c.written, "background_color", /*reference=*/false);
        view->initWithCoder(archive);
        EXPECT_EQ(view->BackgroundColor.value(), c.expected) << c.what;
    }
    auto view = TestView::create("v", Rect(0, 0, 1, 1));
    RecordingArchive archive;
    view->encodeWithCoder(archive);
    // A string under the colour key is not converted; reading raises TypeMismatchException
    // instead.
    archive.encodeObject(Variant("red"), "background_color", /*reference=*/false);
    EXPECT_THROW(view->initWithCoder(archive), platform::TypeMismatchException);
}

// Each case swaps one object key for an object of another class. keysRead is the number of keys
// requested up to and including the failing one, so the read order puts the event table 2nd,
// bounds 3rd, surface 4th and pinning 8th.
TEST(VL2ViewArchive, AnObjectOfTheWrongClassStopsTheReadingWhereItIs) {
    struct Case {
        const char* key;
        Variant wrong;
        size_t keysRead;
    };
    const Case cases[] = {
        {"eventhandlertable", Variant(platform::Dictionary::create()), 2},
        {"bounds", Variant(platform::make<VL2Pinning>()), 3},
        {"surface", Variant(TestView::create("not a surface", Rect(0, 0, 1, 1))), 4},
        {"pinning", Variant(platform::make<Rect>(0, 0, 1, 1)), 8},
    };
    for (const Case& c : cases) {
        auto source = platform::make<TableView>();
        source->setFrame(Rect(7, 8, 9, 10));
        source->Enabled = false;
        source->Name = "source";
        RecordingArchive archive;
        source->encodeWithCoder(archive);
        // The value is overwritten in place, so the key order in the archive is unchanged.
        archive.values[c.key] = c.wrong;

        auto view = platform::make<TableView>();
        view->setFrame(Rect(1, 2, 3, 4));
        view->Name = "view";
        // Kept so the check below can show that a failed read never replaces the view's pinning
        // object.
        auto pinning = view->Pinning;
        EXPECT_THROW(view->initWithCoder(archive), platform::IllegalCastException) << c.key;
        EXPECT_EQ(archive.keysRead.size(), c.keysRead) << c.key;
        // What was read before the failure stays; the rest is as it was.
        EXPECT_FALSE(view->Enabled) << c.key;
        // The name is read after the 6th key and before pinning, so only the pinning case has
        // already taken "source".
        EXPECT_EQ(view->EventHandlerTable == source->EventHandlerTable, c.keysRead > 2) << c.key;
        EXPECT_EQ(FrameIs(*view, 7, 8, 9, 10), c.keysRead > 3) << c.key;
        EXPECT_EQ(view->Name, c.keysRead > 6 ? "source" : "view") << c.key;
        EXPECT_EQ(view->Pinning, pinning) << c.key;
    }
}

// An empty archive answers nothing for any key. Object keys then leave the frame, event table and
// pinning alone, while plain values take the empty answer: false, "" and no surface.
TEST(VL2ViewArchive, AnArchiveWithoutTheObjectsKeepsTheViewsFrameTableAndPinning) {
    auto view = TestView::create("view", Rect(1, 2, 3, 4));
    auto pinning = view->Pinning;
    RecordingArchive empty;
    view->initWithCoder(empty);
    EXPECT_EQ(empty.keysRead, keysRead());
    EXPECT_TRUE(FrameIs(*view, 1, 2, 3, 4));
    EXPECT_EQ(view->Pinning, pinning);
    // addTarget goes through the event table, so this would fail if reading had cleared it.
    view->addTarget([] {}, platform::fourCharCode("actn"));  // the table is still there
    // The plain values take what the archive answers for nothing.
    EXPECT_FALSE(view->Enabled);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(view->Name, "");
    EXPECT_EQ(view->mSurface(), nullptr);
}
