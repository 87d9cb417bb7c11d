#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reports/KRVObject.h"

// Content blocks: what the document flows onto pages.
//
// A block carries its position on its page (inches, from the origin the page is drawn at, written by the
// document) and an Inline flag (true lets the document put it to the right of the block before it on the same
// line). It measures itself for a width with AutoSize, fills its background and sets the graphics' font and colour
// from its style attributes.
//
// Measuring uses one shared graphics, a 1 x 1 picture made on first use and kept for the life of the program; it
// keeps whatever font the last measurement set, so every measurement starts with setupForGraphics. Measuring and
// drawing agree because the platform lays text out alike on every graphics. Attributes stored after AutoSize
// change the drawing, not the size.
//
// KRVTextContent is the styled text block. KRVMirrorContent shows another block again at its own position: it
// answers its source's attributes and size and draws the source, so a change to the source shows in every mirror.
// A mirror made other than by initWithContent has no source, and each forwarded call raises NilObjectException.
// Main thread only.
class KRVContent : public KRVObject {
public:
    // Fits the block to the given width (inches); the base does nothing.
    virtual void AutoSize(double width, double height, const KRVRuler& ruler);
    // A layout aid: outlines the block in red at its position from the page origin (x0, y0), while BOUNDING_BOX.
    virtual void DEBUG_DrawPixelRect(platform::Graphics& g, int64_t x0, int64_t y0, const KRVRuler& ruler);
    // Fills the block's box at (x, y) with its "background-color", when its own dictionary holds one (the test
    // looks at the dictionary itself, never at a mirror's source).
    virtual void Render_Block_Defaults(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler);
    // Sets the text size, font and bold of g from the block's attributes and, unless measuringOnly, the text
    // colour (black when absent).
    virtual void setupForGraphics(platform::Graphics& g, bool measuringOnly);

    // The one graphics every text measurement uses.
    static platform::Graphics& measuringContext();
    // Switches DEBUG_DrawPixelRect on; off at start.
    static inline bool BOUNDING_BOX = false;

    bool Inline = false;
    double position_x = 0;
    double position_y = 0;
};

// A block of styled text: AutoSize gives it the width asked for and the height of its text wrapped to that width
// (at least one line); Render fills its background and draws the text from its top edge, aligned by "text-align".
// With maxLines set, AutoSize first cuts a text that wraps to more lines than that: the longest start of it that
// wraps to maxLines lines with an ellipsis after it replaces the text, so the block is never taller than maxLines
// lines. A new text block is inline, with black text on white, and has no line limit.
class KRVTextContent : public KRVContent {
public:
    void AutoSize(double width, double height, const KRVRuler& ruler) override;
    // Left: from x, wrapped at the block's width. Center: on one line, centred in the Width field; a text as wide
    // as the block or wider draws as left. Right: on one line, ending at the block's right edge; a text as wide as
    // the block or wider draws as left too, so that it never starts left of the block. Answers true.
    bool Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) override;
    void Event_Created() override;

    std::string text;
    // The most lines AutoSize lets the text wrap to; 0 or less: no limit.
    int64_t maxLines = 0;
};

// Another block shown again: attributes, size and drawing come from the source at every call; SetWidth and
// SetHeight change the source; AutoSize does nothing. Its own are Inline and its position.
class KRVMirrorContent : public KRVContent {
public:
    // The mirror of a block: its source's Inline and position, and a copy of the source's attributes, sizes and
    // tag in its own fields (which FindAttribute does not consult). NilObjectException for no block.
    static std::shared_ptr<KRVMirrorContent> initWithContent(const std::shared_ptr<KRVContent>& content);

    platform::Variant FindAttribute(const std::string& key,
                                    const platform::Variant& defaultValue = platform::Variant()) const override;
    double getHeight() const override;
    double getWidth() const override;
    bool Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) override;
    void SetHeight(double h) override;
    void SetWidth(double w) override;
    void AutoSize(double width, double height, const KRVRuler& ruler) override;

    // The source block; the mirror keeps it alive.
    std::shared_ptr<KRVContent> reference;

private:
    const std::shared_ptr<KRVContent>& source() const;
};

// The width of a text on one line in g's current font, rounded up to a whole pixel.
int64_t KRVStringWidthInt(platform::Graphics& g, const std::string& text);

// The text with every line end (CR, LF, and the Unicode next-line, line and paragraph separators) turned into one
// blank each, so that it draws on one line: a CR LF pair gives two blanks. Other characters stay as they are.
std::string KRVOneLineText(std::string_view text);

// The ellipsis that ends a cut text.
inline constexpr const char* KRVEllipsis = "\u2026";

// The longest start of the text short of all of it, cut at a character boundary and with its trailing blanks
// dropped, that together with the ellipsis after it passes the test; only the ellipsis when no start does. fits must grow no more willing
// as the text grows (it is searched by halving, so it is asked about log2 of the text's length candidates).
std::string KRVCutText(std::string_view text, const std::function<bool(const std::string&)>& fits);
