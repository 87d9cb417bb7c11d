/*
 * Checks the picture accessors against a resource opener that the fixture swaps in. Each accessor
 * opens its resource once by name and keeps the picture for later calls. When the opener answers
 * null, the accessor returns null and asks again on the next call. The fixture records every name
 * it is asked for and, while missing is set, answers null instead of passing the name on to
 * openResource. Its destructor puts nullptr back as the opener.
 */
#include "screens/PWKPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Accessor = std::shared_ptr<platform::Picture> (*)();

struct PictureCase {
    const char* name;
    Accessor accessor;
    int width;
};

// Each name is the exact string the accessor must hand to the opener, some with a .png ending and
// some without, and width is the pixel width of the loaded picture.
const std::vector<PictureCase> kPictures = {
    {"prevNavPic.png", prevNavPic, 16},
    {"currentNavPic.png", currentNavPic, 16},
    {"nextNavPic.png", nextNavPic, 16},
    {"ToolbarDepositPicture", ToolbarDepositPicture, 32},
    {"ToolbarWithdrawalPicture", ToolbarWithdrawalPicture, 32},
    {"ToolbarTransferPicture", ToolbarTransferPicture, 32},
    {"AppIconPicture", AppIconPicture, 64},
};

class PicturesTest : public testing::Test {
protected:
    PicturesTest() {
        PWKPictures::setResourceOpenerForTesting([this](const std::string& name) {
            opened.push_back(name);
            return missing ? nullptr : PWKPictures::openResource(name);
        });
    }
    ~PicturesTest() override { PWKPictures::setResourceOpenerForTesting(nullptr); }

    std::vector<std::string> opened;
    bool missing = false;
};

TEST_F(PicturesTest, EachPictureIsOpenedOnceByItsNameAndKept) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        opened.clear();
        auto first = c.accessor();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->width(), c.width);
        // A second call must return the same pointer, and opened holding one name shows that the
        // opener was not called again.
        EXPECT_EQ(c.accessor(), first);
        EXPECT_EQ(opened, std::vector<std::string>{c.name});
    }
}

TEST_F(PicturesTest, MissingResourceAnswersNullAndIsTriedAgain) {
    missing = true;
    EXPECT_EQ(ToolbarDepositPicture(), nullptr);
    EXPECT_EQ(ToolbarDepositPicture(), nullptr);
    missing = false;
    EXPECT_NE(ToolbarDepositPicture(), nullptr);
    // A null answer is not kept, so each of the three calls reaches the opener: two misses, then
    // one success.
    EXPECT_EQ(opened.size(), 3u);
}

TEST(PictureResources, UnknownNamesOpenNothing) {
    EXPECT_EQ(PWKPictures::openResource("NoSuchPicture"), nullptr);
    EXPECT_EQ(PWKPictures::openResource(""), nullptr);
    // An unknown or empty name opens nothing, while a name with its .png ending does open.
    EXPECT_NE(PWKPictures::openResource("AppIconPicture.png"), nullptr);
}

}  // namespace
