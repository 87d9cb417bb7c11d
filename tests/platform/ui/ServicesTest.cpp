// Covers: platform/ui/PlatformServices.cpp, platform/ui/FrameTimer.cpp, platform/ui/PlatformApplication.cpp (one at a
// time), platform/headless/Headless.cpp (HeadlessServices, the clock on virtual time).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/Exceptions.h"
#include "platform/headless/Headless.h"
#include "platform/ui/FrameTimer.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Openable, and a web page (http or https) among them.
TEST(ServicesUrls, OnlyWellFormedWebMailAndFileAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
        bool webPage;
    };
    // Openable addresses are http and https with a host, mailto with an address, and file with an
    // absolute path, whatever the case of the scheme. Rejected addresses include those with an
    // empty host, a missing "//", a space or newline, any other scheme, a relative file path, a
    // bare path and an empty mailto. Only http and https count as web pages.
    const std::vector<Case> cases{
        {"https://example.com/support", true, true},
        {"http://example.com", true, true},
        {"HTTPS://Example.com/a?b=c#d", true, true},
        {"mailto:support@example.com?subject=Penwick", true, false},
        {"file:///home/user/Penwick/Crash%20Logs", true, false},
        {"https://", false, false},
        {"http:example.com", false, false},
        {"https://example.com/a b", false, false},
        {"https://example.com/\n", false, false},
        {"javascript:alert(1)", false, false},
        {"data:text/html,hi", false, false},
        {"ftp://example.com/file", false, false},
        {"smb://server/share", false, false},
        {"file:relative/path", false, false},
        {"/etc/passwd", false, false},
        {"mailto:", false, false},
        {"", false, false},
        {"x-custom-handler://run?cmd=rm", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
        EXPECT_EQ(isWebPageUrl(c.url), c.webPage) << c.url;
    }
}

TEST(ServicesUrls, RefusedAddressesNeverReachTheDesktop) {
    HeadlessApplication app;
    PlatformServices& services = app.services();
    // openUrl checks the address first, so refused addresses are never recorded as opened.
    EXPECT_TRUE(services.openUrl("https://example.com/help"));
    EXPECT_FALSE(services.openUrl("javascript:alert(1)"));
    EXPECT_FALSE(services.openUrl("https://example.com/$(reboot) now"));
    EXPECT_EQ(app.headlessServices().openedUrls(), (std::vector<std::string>{"https://example.com/help"}));
    app.headlessServices().setLaunchSucceeds(false);
    // A well-formed address still gives false when the desktop launch fails.
    EXPECT_FALSE(services.openUrl("https://example.com/help"));
}

TEST(ServicesUrls, FoldersOpenAsEscapedFileAddresses) {
    testsupport::TempDir dir;
    // The space and semicolon in the folder name exercise the escaping.
    std::filesystem::path folder = dir / "Crash Logs;rm -rf x";
    std::filesystem::create_directories(folder);
    std::ofstream(dir / "note.txt") << "x";
    HeadlessApplication app;
    PlatformServices& services = app.services();
    EXPECT_TRUE(services.openFolder(folder.string()));
    // A file, a missing path and a relative path are all refused, so only the folder is opened.
    EXPECT_FALSE(services.openFolder((dir / "note.txt").string()));  // a file is not a folder
    EXPECT_FALSE(services.openFolder((dir / "missing").string()));
    EXPECT_FALSE(services.openFolder("relative/folder"));
    ASSERT_EQ(app.headlessServices().openedUrls().size(), 1u);
    const std::string& url = app.headlessServices().openedUrls()[0];
    EXPECT_EQ(url, *fileUrlForPath(folder.string()));
    // A space becomes %20 and ';' becomes %3B, so the produced address passes isOpenableUrl.
    EXPECT_NE(url.find("Crash%20Logs%3Brm%20-rf%20x"), std::string::npos) << url;
    EXPECT_TRUE(isOpenableUrl(url));
}

TEST(ServicesClock, FollowsVirtualTimeAndCanBeSet) {
    HeadlessApplication app;
    PlatformServices& services = app.services();
    EXPECT_EQ(services.microseconds(), 0);
    app.advance(500);
    EXPECT_EQ(services.microseconds(), 500000);
    // Ticks count sixtieths of a second: 500,000 µs × 60 / 1,000,000 = 30.
    EXPECT_EQ(services.ticks(), 30);
    app.headlessServices().setMicroseconds(10'000'000);
    app.advance(16);
    // setMicroseconds moves the clock, and advance adds milliseconds to it: 10,000,000 + 16,000.
    EXPECT_EQ(services.microseconds(), 10'016'000);
    EXPECT_EQ(services.ticks(), 600);  // 10.016 s is 600.96 ticks: whole ticks only
}

TEST(ServicesSystem, ClipboardBeepNetworkAndModifiers) {
    HeadlessApplication app;
    PlatformServices& services = app.services();
    EXPECT_FALSE(services.clipboardHasText());
    EXPECT_EQ(services.clipboardText(), "");
    services.setClipboardText("12.50");
    EXPECT_TRUE(services.clipboardHasText());
    EXPECT_EQ(services.clipboardText(), "12.50");
    services.beep();
    services.beep();
    EXPECT_EQ(app.headlessServices().beepCount(), 2);
    EXPECT_TRUE(services.isNetworkAvailable());
    app.headlessServices().setNetworkAvailable(false);
    EXPECT_FALSE(services.isNetworkAvailable());
    // setModifiers scripts the held modifiers that the services report.
    app.headlessServices().setModifiers({.option = true});
    EXPECT_TRUE(services.modifiers().option);
    EXPECT_FALSE(services.isMouseButtonDown());
    EXPECT_FALSE(services.isContextualClick());
}

TEST(ServicesSystem, RandomNumbersLieInTheUnitIntervalAndCanBeScripted) {
    HeadlessApplication app;
    PlatformServices& services = app.services();
    app.headlessServices().answerRandomNumber(0.25);
    app.headlessServices().answerRandomNumber(0.999);
    // Scripted answers come back first, in the order given.
    EXPECT_EQ(services.randomNumber(), 0.25);
    EXPECT_EQ(services.randomNumber(), 0.999);
    // Then the real generator: within [0, 1) and not one value over and over.
    std::set<double> seen;
    for (int i = 0; i < 1000; ++i) {
        const double value = services.randomNumber();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        seen.insert(value);
    }
    // Allows at most ten repeated values in 1000 draws.
    EXPECT_GT(seen.size(), 990u);
}

TEST(ServicesApplication, OnlyOneExistsAtATime) {
    EXPECT_FALSE(PlatformApplication::hasCurrent());
    // With no application alive, current() throws NilObjectException rather than returning
    // nothing.
    EXPECT_THROW(PlatformApplication::current(), NilObjectException);
    {
        HeadlessApplication app(/*virtualTime=*/false);
        EXPECT_EQ(&PlatformApplication::current(), &app);
        // A second application cannot exist while one does, and an application on real time
        // refuses to advance.
        EXPECT_THROW(HeadlessApplication(/*virtualTime=*/false), RuntimeException);
        EXPECT_THROW(app.advance(10), RuntimeException);  // real time cannot be advanced
    }
    EXPECT_FALSE(PlatformApplication::hasCurrent());
}

// Animations ask for period 0; the frame timer turns that into one frame, never a spinning 0 ms source.
TEST(ServicesFrameTimer, FiresOncePerFrame) {
    HeadlessApplication app;
    auto timer = make<FrameTimer>();
    int frames = 0;
    timer->setActionHandler([&](Timer&) { ++frames; });
    timer->setPeriod(0);
    // A period of 0 is replaced by kFramePeriodMs.
    EXPECT_EQ(timer->period(), FrameTimer::kFramePeriodMs);
    timer->setMode(Timer::Mode::Multiple);
    app.advance(15);
    EXPECT_EQ(frames, 0);
    app.advance(1);
    EXPECT_EQ(frames, 1);
    app.advance(160);
    // A frame fires at 16 ms but not at 15; by 176 ms, 176 / 16 = 11 frames have fired.
    EXPECT_EQ(frames, 11);
    timer->setMode(Timer::Mode::Off);
    app.advance(100);
    EXPECT_EQ(frames, 11);
    // A nonzero period is kept as given.
    timer->setPeriod(40);
    EXPECT_EQ(timer->period(), 40);
}

}  // namespace
