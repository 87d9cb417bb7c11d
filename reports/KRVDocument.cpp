#include "reports/KRVDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Printing.h"

namespace {

// How far a block may pass the bottom limit and still count as ending on it: sums of measured heights (one-line
// rows above all) carry rounding errors far below anything a printer can show.
constexpr double kFitTolerance = 1e-9;

double sumOfHeights(const std::vector<std::shared_ptr<KRVContent>>& blocks) {
    double sum = 0;
    for (const auto& block : blocks) sum += block->getHeight();
    return sum;
}

int64_t toPixel(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

// ---- KRVPage ----

double KRVPage::bottomLimit() const {
    return MaxHeight - FindAttribute(KRVStyle::marginBottom).toDouble() - sumOfHeights(footer);
}

bool KRVPage::Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler&) {
    const KRVRuler& own = *platform::require(ruler, "The page has no ruler to place its blocks with.");
    double limit = bottomLimit();
    auto draw = [&](const std::shared_ptr<KRVContent>& block, bool isContent) {
        int64_t px = toPixel(own.inchesToPixels(block->position_x, KRVRuler::Horizontal) + double(x));
        int64_t py = toPixel(own.inchesToPixels(block->position_y, KRVRuler::Vertical) + double(y));
        if (isContent && block->position_y + block->getHeight() > limit + kFitTolerance) {
            // Only a block taller than a whole content area gets here; what lies past the bottom limit would
            // print over the footers and the bottom margin.
            auto clipped = g.clip(double(x), double(y), own.inchesToPixels(MaxWidth, KRVRuler::Horizontal),
                                  own.inchesToPixels(limit, KRVRuler::Vertical));
            block->Render(*clipped, px - x, py - y, own);
        } else {
            block->Render(g, px, py, own);
        }
        block->DEBUG_DrawPixelRect(g, x, y, own);
    };
    for (const auto& block : header) draw(block, false);
    for (const auto& block : footer) draw(block, false);
    for (const auto& block : content) draw(block, true);
    return true;
}

// ---- KRVDocument: set-up ----

KRVDocument::KRVDocument() : defaults(platform::make<KRVObject>()), ruler(std::make_shared<KRVRuler>()) {}

double KRVDocument::margin(const char* key) const { return defaults->FindAttribute(key).toDouble(); }

double KRVDocument::contentTop() const { return margin(KRVStyle::marginTop) + sumOfHeights(header); }

double KRVDocument::bottomLimit() const { return pageHeight() - margin(KRVStyle::marginBottom) - sumOfHeights(footer); }

void KRVDocument::setupForPrinter(const std::shared_ptr<platform::PrinterSetup>& setup) {
    platform::require(setup, "The document needs a printer set-up to take its paper from.");
    // Whole printer pixels up to the conversion.
    int64_t left = std::abs(int64_t(setup->pageLeft()));
    int64_t right = int64_t(setup->pageWidth()) - setup->width() - left;
    int64_t top = std::abs(int64_t(setup->pageTop()));
    int64_t bottom = int64_t(setup->pageHeight()) - setup->height() - top;
    ruler->verticalResolution = setup->verticalResolution();
    ruler->horizontalResolution = setup->horizontalResolution();
    // The page is the whole paper, not its printable area.
    defaults->SetWidth(ruler->pixelsToInches(double(setup->pageWidth()), KRVRuler::Horizontal));
    defaults->SetHeight(ruler->pixelsToInches(double(setup->pageHeight()), KRVRuler::Vertical));
    auto& style = *defaults->properties;
    style.set(platform::Variant(KRVStyle::marginLeft), ruler->pixelsToInches(double(left), KRVRuler::Horizontal));
    style.set(platform::Variant(KRVStyle::marginRight), ruler->pixelsToInches(double(right), KRVRuler::Horizontal));
    style.set(platform::Variant(KRVStyle::marginTop), ruler->pixelsToInches(double(top), KRVRuler::Vertical));
    style.set(platform::Variant(KRVStyle::marginBottom), ruler->pixelsToInches(double(bottom), KRVRuler::Vertical));
}

void KRVDocument::setMargin(double margin) {
    for (const char* key : {KRVStyle::marginLeft, KRVStyle::marginTop, KRVStyle::marginBottom, KRVStyle::marginRight}) {
        defaults->properties->set(platform::Variant(key), margin);
    }
}

double KRVDocument::availableContentWidth() {
    return defaults->getWidth() - (margin(KRVStyle::marginLeft) + margin(KRVStyle::marginRight));
}

void KRVDocument::availableArea(double& width, double& height) {
    width = pageWidth() - margin(KRVStyle::marginRight) - margin(KRVStyle::marginLeft);
    height = bottomLimit() - contentTop();
}

// ---- KRVDocument: running blocks and pages ----

void KRVDocument::AppendHeader(const std::shared_ptr<KRVContent>& block) {
    platform::require(block, "A running header needs a block.");
    block->SetWidth(pageWidth() - margin(KRVStyle::marginRight) - margin(KRVStyle::marginLeft));
    block->position_x = margin(KRVStyle::marginLeft);
    block->position_y = contentTop();
    header.push_back(block);
}

void KRVDocument::AppendFooter(const std::shared_ptr<KRVContent>& block) {
    platform::require(block, "A running footer needs a block.");
    double base = bottomLimit();
    block->SetWidth(pageWidth() - margin(KRVStyle::marginRight) - margin(KRVStyle::marginLeft));
    block->position_x = margin(KRVStyle::marginLeft);
    block->position_y = base - block->getHeight();
    footer.push_back(block);
}

std::shared_ptr<KRVPage> KRVDocument::AppendPage() {
    auto page = platform::make<KRVPage>();
    page->ruler = ruler;
    Page.push_back(page);
    mFlowX = margin(KRVStyle::marginLeft);
    mFlowY = contentTop();
    mLineHeight = 0;
    for (const auto& block : header) page->header.push_back(KRVMirrorContent::initWithContent(block));
    for (const auto& block : footer) page->footer.push_back(KRVMirrorContent::initWithContent(block));
    page->inheritDefaults(*defaults);
    return page;
}

bool KRVDocument::currentPageIsEmpty() const { return Page.empty() || Page.back()->content.empty(); }

// ---- KRVDocument: flow ----

void KRVDocument::AppendContent(const std::shared_ptr<KRVContent>& block) {
    platform::require(block, "The document was given no block to place.");
    std::shared_ptr<KRVPage> page = Page.empty() ? AppendPage() : Page.back();
    double left = margin(KRVStyle::marginLeft);
    double top = contentTop();
    double lineEnd = pageWidth() - margin(KRVStyle::marginRight);
    double bottom = bottomLimit();
    double h = block->getHeight();
    double w = block->getWidth();

    if (!block->Inline || (mFlowX > 0 && w > lineEnd - mFlowX)) {
        mFlowY += mLineHeight;
        mFlowX = left;
        mLineHeight = 0;
    }

    if (mFlowY + h > bottom + kFitTolerance) {
        if (!dynamicHeight) {
            // At the content top a new page would offer no more room: a block taller than a whole content area
            // stays on this page rather than leaving it blank.
            if (mFlowY > top) {
                page = AppendPage();
                mFlowX = left;
                mFlowY = top;
                mLineHeight = h;
            }
        } else {
            double growth = mFlowY + h - bottom;
            defaults->MaxHeight += growth;
            page->MaxHeight = defaults->MaxHeight;
            page->Height = defaults->MaxHeight;
            defaults->Height = defaults->MaxHeight;
            // The footers move down to start right below the line that holds the block.
            double start = mFlowY + std::max(mLineHeight, h);
            double run = start;
            for (const auto& f : footer) {
                f->position_y = run;
                run += f->getHeight();
            }
            run = start;
            for (const auto& f : page->footer) {
                f->position_y = run;
                run += f->getHeight();
            }
        }
    }

    block->position_x = mFlowX;
    block->position_y = mFlowY;
    mLineHeight = std::max(mLineHeight, h);
    mFlowX += w;
    page->content.push_back(block);
}

void KRVDocument::AppendSpannable(const std::shared_ptr<KRVSpannable>& spannable) {
    KRVSpannable& s = *platform::require(spannable, "The document was given no spannable content to place.");
    bool newPage = true;
    while (!s.atEOF()) {
        double width = 0;
        double height = 0;
        availableArea(width, height);
        double offered = height;
        double next = s.NextRowHeight();
        if (next > height) {
            // No content area holds the next row: it gets a page of its own and is offered its own height, so that
            // it is placed (and cut off at the bottom limit) instead of being refused page after page. That page
            // does not count as new for the spannable: a header row handed out there would push the row off it
            // again, page after page.
            if (!currentPageIsEmpty()) AppendPage();
            offered = next;
        }
        std::shared_ptr<KRVContent> block = s.NextContent(offered, newPage);
        if (!block && newPage && currentPageIsEmpty()) {
            // A header row that does not fit even an empty page is left out.
            block = s.NextContent(offered, /*newPage=*/false);
        }
        if (!block) {
            // Nothing fits even an empty page: further pages would stay blank.
            if (currentPageIsEmpty()) break;
            AppendPage();
            newPage = true;
            continue;
        }
        newPage = false;
        AppendContent(block);
    }
}

// ---- KRVDocument: printing ----

void KRVDocument::RenderPages(platform::PrinterGraphics& g) {
    const auto& setup = *platform::require(g.setup(), "The print job has no printer set-up.");
    for (size_t i = 0; i < Page.size(); ++i) {
        if (i > 0) g.nextPage();
        Page[i]->Render(g, setup.pageLeft(), setup.pageTop(), *ruler);
    }
}
