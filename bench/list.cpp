// A 1024 x 750 window filled by one list of register-like rows (four texts: date, description, amount, balance,
// in dequeued cells), headless: (a) painting the whole window, (b) paging as a user does, by presses on the
// vertical bar's track alternately below and above the thumb mid-list, plus the repaint of the dirty area.
// Baseline: bare Cairo and Pango drawing the same visible rows (bands and the same texts at the same places, one
// reused layout) on a 1024 x 750 image surface. Also the time of a reload, and the cells held after 1,000 pages.
#include <benchmark/benchmark.h>

#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "platform/headless/Headless.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2Stack.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 750;
// The texts' left edges and widths in a row: the stack's padding 10 and spacing 10 between them.
constexpr int kTextLeft[] = {10, 120, 730, 860};
constexpr int kTextWidth[] = {100, 600, 120, 120};
constexpr uint32_t kRowColour = 0xFFFFFF;
constexpr uint32_t kAlternateColour = 0xE9F0F5;
constexpr uint32_t kTextColour = 0x191919;

std::string textOf(int64_t row, int column) {
    char text[64];
    switch (column) {
        case 0:
            std::snprintf(text, sizeof text, "%02d/%02d/2024", int(1 + row % 12), int(1 + (row * 7) % 28));
            break;
        case 1:
            std::snprintf(text, sizeof text, "Payee number %lld of the register", static_cast<long long>(row));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%.2f", 12.34 + double(row % 97) * 17.5);
            break;
        default:
            std::snprintf(text, sizeof text, "%.2f", 2500 + double(row) * 3.25);
            break;
    }
    return text;
}

class RegisterCell : public VL2ListViewCell {
public:
    RegisterCell() : VL2ListViewCell(VL2Stack::Horizontal(10, 10, VL2Stack::LayoutLeading), "register") {}

    void Event_Created() override {
        VL2ListViewCell::Event_Created();
        auto stack = std::static_pointer_cast<VL2Stack>(ContentView);
        for (int column = 0; column < 4; ++column) {
            texts[column] = VL2StaticTextView::Label("", /*dynamicSize=*/false);
            texts[column]->TextColor = platform::Color(kTextColour);
            texts[column]->Resize(kTextWidth[column], 16, /*refresh=*/false);
            texts[column]->Attach(stack);
        }
    }
    void fill(int64_t row) {
        for (int column = 0; column < 4; ++column) texts[column]->setText(textOf(row, column));
    }

    std::shared_ptr<VL2StaticTextView> texts[4];
};

class Register : public VL2ListViewDataSource {
public:
    explicit Register(int64_t rows) : rows_(rows) {}
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override {
        auto cell = std::static_pointer_cast<RegisterCell>(list.dequeueCellWithReuseIdentifier("register"));
        if (!cell) cell = platform::make<RegisterCell>();
        cell->fill(VL2ListViewIndexPathCategory::row(path));
        return cell;
    }
    int64_t listViewNumberOfRowsInSection(VL2ListView&, int64_t) override { return rows_; }
    int64_t listViewNumberOfSections(VL2ListView&) override { return 1; }

private:
    int64_t rows_;
};

// The headless desktop, the application with the flexible theme and the window, made once.
struct Desktop {
    Desktop() {
        application = platform::make<VL2Application>();
        application->Theme = platform::make<FlexibleTheme>();
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, kWidth, kHeight});
    }
    platform::HeadlessApplication app;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
};

Desktop& desktop() {
    static Desktop shared;
    return shared;
}

// A list of that many rows filling the window, scrolled to the middle.
struct ShownList {
    explicit ShownList(int64_t rows) : source(std::make_shared<Register>(rows)) {
        Desktop& d = desktop();
        list = platform::make<VL2ListView>();
        list->rowHeight = d.application->Theme->StandardTableRowHeight();
        list->RowColor = platform::Color(kRowColour);
        list->AlternateRowColor = platform::Color(kAlternateColour);
        list->setDataSource(source);
        list->setFrame(platform::Rect(0, 0, kWidth, kHeight));
        list->Attach(d.window);
        list->scrollRectToVisible(list->rectForCellAtIndexPath(VL2IndexPath::indexPathWithValues({0, rows / 2})), 0,
                                  /*animated=*/false);
        d.headless->paint();
    }
    ~ShownList() { list->Detach(/*refresh=*/false); }

    // One page down or up by a press on the track below or above the thumb, then the repaint.
    void page(bool down) {
        auto& bar = *list->verticalScrollbar();
        const platform::Rect thumb = *bar.FindHotSpotWithTag(platform::Variant(VL2ScrollbarView::ThumbTag));
        const auto y = static_cast<int64_t>(down ? thumb.Bottom() + 4 : thumb.Top - 4);
        bar.DoMouseDown(8, y);
        bar.DoMouseUp(8, y);
        desktop().headless->paintInvalidated();
    }

    std::shared_ptr<Register> source;
    std::shared_ptr<VL2ListView> list;
};

void ListFrame(benchmark::State& state) {
    ShownList shown(state.range(0));
    for (auto _ : state) desktop().headless->paint();
}
BENCHMARK(ListFrame)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ListScroll(benchmark::State& state) {
    ShownList shown(state.range(0));
    bool down = true;
    for (auto _ : state) {
        shown.page(down);
        down = !down;
    }
}
BENCHMARK(ListScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ListReload(benchmark::State& state) {
    ShownList shown(state.range(0));
    for (auto _ : state) shown.list->reload();
}
BENCHMARK(ListReload)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The baseline: the rows the list shows, drawn with bare Cairo and Pango.
void FrameBare(benchmark::State& state) {
    const int64_t rowHeight = desktop().application->Theme->StandardTableRowHeight();
    const int64_t firstRow = 50000;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_resolution(context, 72);
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_from_string("Sans 13px");
    pango_layout_set_font_description(layout, font);
    auto channel = [](uint32_t colour, int shift) { return double((colour >> shift) & 0xFF) / 255.0; };
    for (auto _ : state) {
        for (int64_t i = 0; i * rowHeight < kHeight; ++i) {
            const int64_t row = firstRow + i;
            const uint32_t band = row % 2 == 0 ? kAlternateColour : kRowColour;
            cairo_set_source_rgb(cr, channel(band, 16), channel(band, 8), channel(band, 0));
            cairo_rectangle(cr, 0, double(i * rowHeight), kWidth, double(rowHeight));
            cairo_fill(cr);
            cairo_set_source_rgb(cr, channel(kTextColour, 16), channel(kTextColour, 8), channel(kTextColour, 0));
            for (int column = 0; column < 4; ++column) {
                const std::string text = textOf(row, column);
                pango_layout_set_text(layout, text.data(), int(text.size()));
                cairo_move_to(cr, kTextLeft[column], double(i * rowHeight) + 2);
                pango_cairo_show_layout(cr, layout);
            }
        }
        cairo_surface_flush(surface);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(FrameBare)->Unit(benchmark::kMicrosecond);

}  // namespace

void bench::computeRatios() {
    reportTimeRatio("frame", "ListFrame/100000", "FrameBare");
    reportTimeRatio("scroll", "ListScroll/100000", "FrameBare");
    reportTimeRatio("rows_scaling", "ListScroll/100000", "ListScroll/1000");
    // Not a time: the cells the list holds (shown and queued) after 1,000 pages.
    ShownList shown(100000);
    for (int i = 0; i < 1000; ++i) shown.page(i % 2 == 0);
    std::printf("cells_after_1000_pages %zu\n", shown.list->rowCell.size() + shown.list->reuseQueue.size());
    std::printf("reload_100000_rows_us %.1f\n", meanNanoseconds("ListReload/100000") / 1000.0);
}
