#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/KRVContent.h"
#include "reports/KRVTable.h"

namespace platform {
class PrinterGraphics;
class PrinterSetup;
}  // namespace platform

class KRVDocument;

// The layout document of one printed report and its pages.
//
// All sizes and positions are inches from the paper's top-left corner. The defaults object holds the paper size
// (its MaxWidth and MaxHeight) and the four margins (its "margin-*" attributes); every page copies it when it is
// begun. Running header blocks stand one below the other from the top margin, running footer blocks one above the
// other from the bottom margin; each page gets a mirror of each. Between them, the content area runs from the
// content top (top margin plus the headers) to the bottom limit (page height minus bottom margin minus the
// footers); these are read afresh at every call.
//
// Content flows in lines from left to right and top to bottom: a block that is not Inline starts a new line, an
// inline block continues the line while it fits before the line end. A block whose bottom would cross the bottom
// limit (landing exactly on it fits) goes to a new page at the content top, or, with dynamicHeight, makes the page
// taller. A block taller than a whole content area cannot fit anywhere: it stands at the content top of a page of its
// own (the current one when nothing stands in its content area yet, so no blank page is left behind) and is drawn
// there cut off at the bottom limit.
//
// A spannable is pulled block by block, always offered a whole content area's height; the page breaks inside it
// are made by the flow. The loop always ends: a row taller than a content area is offered its own height on a page
// of its own, and a spannable that answers nothing even on an empty page ends there (its remaining rows are not
// placed) instead of opening blank pages without end.
//
// Failures: a missing printer set-up, block or spannable raises NilObjectException before anything changes. Nothing
// here catches a block's failure. Main thread only; a document is made, filled and drawn within one print and then
// dropped.

// One page: mirrors of the running blocks and the content placed on it.
class KRVPage : public KRVObject {
public:
    // Draws the running headers, then the running footers, then the content, each block at its position converted
    // by the page's own ruler (the argument is not consulted) plus (x, y), truncated toward zero to whole pixels.
    // A block reaching past the bottom limit is drawn cut off there. Answers true.
    bool Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) override;

    std::vector<std::shared_ptr<KRVContent>> content;
    std::vector<std::shared_ptr<KRVContent>> footer;
    std::vector<std::shared_ptr<KRVContent>> header;
    // Left empty by the document; nothing reads it.
    std::weak_ptr<KRVDocument> owner;
    // The document's ruler, shared.
    std::shared_ptr<KRVRuler> ruler;

private:
    // The page height minus the bottom margin and the running footers, in inches.
    double bottomLimit() const;
};

class KRVDocument : public platform::Object {
public:
    KRVDocument();

    // Places a block in the flow, beginning a page when needed. The block keeps the size it has.
    virtual void AppendContent(const std::shared_ptr<KRVContent>& block);
    // A running footer block above the earlier ones, from margin to margin. Pages already begun do not change.
    virtual void AppendFooter(const std::shared_ptr<KRVContent>& block);
    // A running header block below the earlier ones, from margin to margin. Pages already begun do not change.
    virtual void AppendHeader(const std::shared_ptr<KRVContent>& block);
    // Begins a new page, which becomes the current one, with the flow at its content top.
    virtual std::shared_ptr<KRVPage> AppendPage();
    // Places the spannable's blocks one by one until it reports its end.
    virtual void AppendSpannable(const std::shared_ptr<KRVSpannable>& spannable);
    // The width and height of a page's whole content area, whatever the flow.
    virtual void availableArea(double& width, double& height);
    // The width between the left and right margins (negative when margins are set without a page size).
    virtual double availableContentWidth();
    // All four margins.
    virtual void setMargin(double margin);
    // The paper size, the printer's unprintable margins and its resolutions.
    virtual void setupForPrinter(const std::shared_ptr<platform::PrinterSetup>& setup);

    // Every page into a print job, from the first to the last, at the set-up's page offsets and with a next page
    // between two pages. A document without pages draws nothing, so its job prints nothing.
    void RenderPages(platform::PrinterGraphics& g);

    std::shared_ptr<KRVObject> defaults;
    // False: a block that does not fit opens a new page; true: the current page grows instead.
    bool dynamicHeight = false;
    std::vector<std::shared_ptr<KRVContent>> footer;
    std::vector<std::shared_ptr<KRVContent>> header;
    // The flow: where the next block of the current line starts, the top of that line and its height so far.
    double mFlowX = 0;
    double mFlowY = 0;
    double mLineHeight = 0;
    // The current page is the last.
    std::vector<std::shared_ptr<KRVPage>> Page;
    std::shared_ptr<KRVRuler> ruler;

private:
    double margin(const char* key) const;
    double pageWidth() const { return defaults->MaxWidth; }
    double pageHeight() const { return defaults->MaxHeight; }
    double contentTop() const;
    double bottomLimit() const;
    // True when nothing stands in the current page's content area yet (or there is no page): a new page would offer
    // no more room than it.
    bool currentPageIsEmpty() const;
};
