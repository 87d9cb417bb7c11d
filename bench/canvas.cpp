// Painting a register-like frame through Graphics against the same content drawn with bare Cairo and Pango calls
// (one reused layout, as hand-written drawing code would), on a 1024 x 750 image surface.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"

namespace {

// Size of the image surface both paints fill.
constexpr int kWidth = 1024;
constexpr int kHeight = 750;
// 40 rows of 18 px reach 720 px, within the 750 px height.
constexpr int kRows = 40;
constexpr double kRowHeight = 18;
// Left edges of the columns. Separators fall 4 px left of each edge from the second column on, and
// text starts 4 px right of it.
constexpr double kColumns[] = {0, 90, 150, 520, 700, 820, 940};  // date, number, payee, category, out, in, balance

struct Row {
    std::string date, number, payee, category, payment, deposit, balance;
};

// Built once, on the first call, so both benchmarks draw the very same strings.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        const char* payees[] = {"Groceries Market", "City Power & Light", "Paycheck", "Corner Coffee",
                                "Hardware Store", "Insurance Premium", "Transfer to Savings", "Book Shop"};
        const char* categories[] = {"Food", "Utilities", "Income", "Dining", "Home", "Insurance", "Transfer", "Books"};
        std::vector<Row> list;
        double balance = 2500;
        for (int i = 0; i < kRows; ++i) {
            char date[32], number[16], amount[32], total[32];
            // Month and day cycle separately: i = 13 gives 1 + 13 % 12 = 2 and 1 + 91 % 28 = 8, so
            // "02/08/2024".
            std::snprintf(date, sizeof date, "%02d/%02d/2024", 1 + i % 12, 1 + (i * 7) % 28);
            std::snprintf(number, sizeof number, "%d", 1040 + i);
            // Row 0 is a 12.34 payment, leaving 2487.66. Row 2 is a 47.34 deposit.
            double value = 12.34 + i * 17.5;
            // Deposit rows are the ones whose payee index is 2 ("Paycheck", category "Income").
            bool deposit = i % 8 == 2;
            balance += deposit ? value : -value;
            std::snprintf(amount, sizeof amount, "%.2f", value);
            std::snprintf(total, sizeof total, "%.2f", balance);
            // One of the payment and deposit strings is always empty, and both paints skip empty
            // amounts.
            list.push_back({date, number, payees[i % 8], categories[i % 8], deposit ? "" : amount,
                            deposit ? amount : "", total});
        }
        return list;
    }();
    return all;
}

void paintWithGraphics(platform::Graphics& g) {
    using platform::Color;
    g.setDrawingColor(Color(0xFFFFFF));
    g.fillRectangle(0, 0, kWidth, kHeight);
    g.setTextFont("System");
    // The text font is set once per frame, and ascent is read from it once. Each row's baseline is
    // top + 2 + ascent.
    g.setTextSize(0);
    double ascent = g.textAscent();
    int i = 0;
    for (const Row& row : rows()) {
        double top = i * kRowHeight;
        // Only odd rows get the shaded band.
        if (i % 2) {
            g.setDrawingColor(Color(0xE9F0F5));
            g.fillRectangle(0, top, kWidth, kRowHeight);
        }
        g.setDrawingColor(Color(0xD9D9D9));
        g.drawLine(0, top + kRowHeight - 1, kWidth - 1, top + kRowHeight - 1);
        // Six vertical separators, one for each column edge from 90 to 940.
        for (int c = 1; c < 7; ++c) g.drawLine(kColumns[c] - 4, top, kColumns[c] - 4, top + kRowHeight - 1);

        double baseline = top + 2 + ascent;
        g.setDrawingColor(Color(0x191919));
        g.drawText(row.date, kColumns[0] + 4, baseline);
        g.drawText(row.number, kColumns[1] + 4, baseline);
        // The payee is limited to 520 - 150 - 12 = 358 px and condensed. The bare paint ellipsizes
        // at the same width.
        g.drawText(row.payee, kColumns[2] + 4, baseline, kColumns[3] - kColumns[2] - 12, /*condense=*/true);
        g.drawText(row.category, kColumns[3] + 4, baseline);
        const std::string* amounts[] = {&row.payment, &row.deposit, &row.balance};
        for (int a = 0; a < 3; ++a) {
            if (amounts[a]->empty()) continue;
            // Right edges: payment at 820 - 8 = 812, deposit at 940 - 8 = 932, balance at 1024 - 8
            // = 1016. Subtracting the text width right-aligns each amount.
            double right = (a < 2 ? kColumns[5 + a] : kWidth) - 8;
            g.drawText(*amounts[a], right - g.textWidth(*amounts[a]), baseline);
        }
        ++i;
    }
}

struct BareText {
    PangoLayout* layout;
    double ascent;
};

// Draws text so its baseline sits at the given y. A positive width turns on end ellipsizing for
// this call only.
void bareText(cairo_t* cr, PangoLayout* layout, const std::string& text, double x, double baseline,
              double width = -1) {
    pango_layout_set_text(layout, text.data(), int(text.size()));
    if (width > 0) {
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // Pango places the layout by its top-left corner, and pango_layout_get_baseline gives the
    // baseline's depth below that top in Pango units. Dividing by PANGO_SCALE turns it into
    // pixels, and subtracting it lines the baseline up.
    cairo_move_to(cr, x, baseline - double(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout);
    // The one layout is reused for every string, so the width and ellipsizing are reset here, or
    // later strings would be cut too.
    if (width > 0) {
        pango_layout_set_width(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    }
}

void paintBare(cairo_t* cr, PangoLayout* layout, double ascent) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_fill(cr);
    int i = 0;
    for (const Row& row : rows()) {
        double top = i * kRowHeight;
        if (i % 2) {
            cairo_set_source_rgb(cr, 0xE9 / 255.0, 0xF0 / 255.0, 0xF5 / 255.0);
            cairo_rectangle(cr, 0, top, kWidth, kRowHeight);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0xD9 / 255.0, 0xD9 / 255.0, 0xD9 / 255.0);
        // Lines are drawn as 1 px rectangles, and the bottom rule and all separators go out in a
        // single fill.
        cairo_rectangle(cr, 0, top + kRowHeight - 1, kWidth, 1);
        for (int c = 1; c < 7; ++c) cairo_rectangle(cr, kColumns[c] - 4, top, 1, kRowHeight);
        cairo_fill(cr);

        double baseline = top + 2 + ascent;
        cairo_set_source_rgb(cr, 0x19 / 255.0, 0x19 / 255.0, 0x19 / 255.0);
        bareText(cr, layout, row.date, kColumns[0] + 4, baseline);
        bareText(cr, layout, row.number, kColumns[1] + 4, baseline);
        bareText(cr, layout, row.payee, kColumns[2] + 4, baseline, kColumns[3] - kColumns[2] - 12);
        bareText(cr, layout, row.category, kColumns[3] + 4, baseline);
        const std::string* amounts[] = {&row.payment, &row.deposit, &row.balance};
        for (int a = 0; a < 3; ++a) {
            if (amounts[a]->empty()) continue;
            double right = (a < 2 ? kColumns[5 + a] : kWidth) - 8;
            // Measures the amount with the layout's logical extents for right alignment; bareText
            // then sets the same text again before drawing.
            pango_layout_set_text(layout, amounts[a]->data(), int(amounts[a]->size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            bareText(cr, layout, *amounts[a], right - double(logical.width) / PANGO_SCALE, baseline);
        }
        ++i;
    }
}

// The picture and its graphics are made outside the loop. Each iteration paints a whole frame and
// flushes the surface, so the drawing is complete inside the timed part.
void FrameThroughGraphics(benchmark::State& state) {
    auto picture = platform::Picture::create(kWidth, kHeight);
    auto g = picture->graphics();
    for (auto _ : state) {
        paintWithGraphics(*g);
        cairo_surface_flush(picture->surface());
    }
}
BENCHMARK(FrameThroughGraphics)->Unit(benchmark::kMicrosecond);

void FrameWithBareCairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    // At resolution 72, points and pixels are the same size.
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hint metrics are off, so glyph advances are not rounded to whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // The layout takes in the changed context settings only after this call.
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_from_string("Sans 13px");
    pango_layout_set_font_description(layout, font);
    // The ascent is read once from the font's metrics and then shared by every row, like
    // textAscent on the Graphics side.
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
    double ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    for (auto _ : state) {
        paintBare(cr, layout, ascent);
        cairo_surface_flush(surface);
    }
    // Released only after the timed loop, in the reverse order of their creation.
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(FrameWithBareCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

// Reports the timing ratio of the two frame benchmarks under "frame"; the names must match the
// BENCHMARK registrations above.
void bench::computeRatios() {
    reportTimeRatio("frame", "FrameThroughGraphics", "FrameWithBareCairo");
}
