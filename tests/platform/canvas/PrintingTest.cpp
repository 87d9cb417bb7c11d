/*
 * Checks printing: the page geometry a PrinterSetup derives from the locale's paper and its
 * margins, and the PDF print service, which stands in for a printer and writes each finished job
 * to a file. A job is the graphics returned by showPrintDialog; its file is written only when that
 * graphics is finished or released, and only if the job drew something. The written PDFs are
 * checked with the Poppler command-line tools, through pageCount and runTool.
 */
#include <gtest/gtest.h>

#include <clocale>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/canvas/Printing.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using namespace platform;
using testsupport::pageCount;
using testsupport::runTool;

namespace {

TEST(PrintSetup, DefaultPaperFollowsTheLocaleAndOffsetsAreNegativeMargins) {
    // Letter is 612 x 792 points; the default margins are 18 points each, so the printable area is
    // 612 - 36 = 576 by 792 - 36 = 756, and its origin lies 18 points inside the paper, which
    // pageLeft and pageTop report as -18.
    auto setup = make<PrinterSetup>();
    // The tests run under en_US, whose paper is US Letter.
    EXPECT_EQ(setup->pageWidth(), 612);
    EXPECT_EQ(setup->pageHeight(), 792);
    EXPECT_EQ(setup->pageLeft(), -18);
    EXPECT_EQ(setup->pageTop(), -18);
    EXPECT_EQ(setup->width(), 576);
    EXPECT_EQ(setup->height(), 756);
    EXPECT_EQ(setup->horizontalResolution(), 72);

    setup->setMargins(18, 18, 18, 40);
    // The fourth margin is the bottom one: 792 - 18 - 40 = 734.
    EXPECT_EQ(setup->height(), 734);
    // What the layout engine derives from it: right = paper - printable - left, bottom likewise.
    EXPECT_EQ(setup->pageWidth() - setup->width() + setup->pageLeft(), 18);
    EXPECT_EQ(setup->pageHeight() - setup->height() + setup->pageTop(), 40);
}

TEST(PrintSetup, A4WhereTheLocaleUsesIt) {
    std::string previous = std::setlocale(LC_PAPER, nullptr);
    if (!std::setlocale(LC_PAPER, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    // The paper is read when the setup is made, so the locale is restored right after, before any
    // check can stop the test with another test's locale still set.
    auto setup = make<PrinterSetup>();
    std::setlocale(LC_PAPER, previous.c_str());
    EXPECT_EQ(setup->pageWidth(), 595);
    EXPECT_EQ(setup->pageHeight(), 842);
    // A4's width is 595.28 points: paperWidth keeps the fraction, pageWidth is whole.
    EXPECT_NEAR(setup->paperWidth(), 595.28, 0.01);
}

TEST(PrintPdf, TwoPagesWithTheirText) {
    testsupport::TempDir dir;
    auto service = std::make_shared<PdfPrintService>(dir / "report.pdf");
    auto setup = service->newPrinterSetup();
    {
        auto g = service->showPrintDialog(setup);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->width(), setup->width());
        EXPECT_EQ(g->condenseMode(), CondenseMode::Squeeze);
        g->setTextFont("Helvetica");
        g->setTextSize(12);
        g->drawText("Checking register, page one", 36, 36 + g->textAscent());
        g->drawRectangle(0, 0, g->width(), g->height());
        // The printable area's origin: drawing at the page-left/top offsets reaches the paper's corner.
        g->fillRectangle(setup->pageLeft(), setup->pageTop(), 4, 4);
        // Page numbers start at 1, so after one nextPage the job is on page 2.
        g->nextPage();
        EXPECT_EQ(g->pageNumber(), 2);
        g->drawText("Balance carried to page two", 36, 36 + g->textAscent());
        g->drawText("Condensed text stays on one line whatever its length", 36, 80, 60, /*condense=*/true);
        EXPECT_FALSE(files::exists(dir / "report.pdf"));  // written when the job completes
    }
    // Leaving the block releases the job, and that writes the file.
    ASSERT_TRUE(files::exists(dir / "report.pdf"));
    ASSERT_EQ(service->writtenFiles().size(), 1u);

    EXPECT_EQ(pageCount(dir / "report.pdf"), 2);
    std::string info = runTool({"pdfinfo", (dir / "report.pdf").string()});
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

    std::string text = runTool({"pdftotext", "-layout", (dir / "report.pdf").string(), "-"});
    auto first = text.find("Checking register, page one");
    // pdftotext puts a form feed between pages, so first < feed < second places each line on its
    // own page.
    auto feed = text.find('\f');
    auto second = text.find("Balance carried to page two");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, feed);
    EXPECT_LT(feed, second);
    EXPECT_NE(text.find("Condensed text stays on one line whatever its length"), std::string::npos) << text;
}

TEST(PrintPdf, CancelledAndEmptyJobsPrintNothing) {
    testsupport::TempDir dir;
    // Given a folder instead of a file, the service names each job's file itself.
    auto service = std::make_shared<PdfPrintService>(dir.path());
    service->setCancelDialog(true);
    EXPECT_EQ(service->showPrintDialog(service->newPrinterSetup()), nullptr);

    service->setCancelDialog(false);
    // Releasing a job that drew nothing writes no file.
    service->showPrintDialog(service->newPrinterSetup()).reset();  // a job that drew nothing
    EXPECT_TRUE(service->writtenFiles().empty());
    EXPECT_TRUE(files::listFolder(dir.path()).empty());

    auto g = service->showPrintDialog(service->newPrinterSetup());
    g->fillRectangle(0, 0, 10, 10);
    g->finish();
    // Drawing and nextPage after finish are ignored, which pageCount 1 below confirms.
    g->fillRectangle(0, 0, 10, 10);  // after the job: goes nowhere, does not fail
    g->nextPage();
    ASSERT_EQ(service->writtenFiles().size(), 1u);
    EXPECT_EQ(service->writtenFiles()[0].filename(), "Print 2.pdf");
    EXPECT_EQ(pageCount(service->writtenFiles()[0]), 1);
}

TEST(PrintService, CurrentServiceIsReplaceable) {
    testsupport::TempDir dir;
    auto previous = PrintService::current();
    ASSERT_TRUE(previous);
    auto pdf = std::make_shared<PdfPrintService>(dir / "x.pdf");
    // current() is shared by every test, so the previous service is put back before the test ends.
    PrintService::setCurrent(pdf);
    EXPECT_EQ(PrintService::current(), pdf);
    PrintService::setCurrent(previous);
}

}  // namespace
