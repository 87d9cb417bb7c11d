// Editing a text field that holds a long pasted text: typing one character at its end (insert, scroll into view,
// repaint request) and pressing the mouse in it (a click position), at 100 and at 10,000 characters. Every step
// measures the whole text once, so the 10,000-character field should cost about a hundred times the short one,
// not a hundred squared.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/Ratio.h"
#include "platform/headless/Headless.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"

namespace {

// The desktop, the framework's theme and a window with one focused field 300 units wide.
struct Desk {
    Desk() {
        application = platform::make<VL2Application>();
        application->standardVorlenSetup();
        window = platform::make<VL2HostWindow>();
        field = platform::make<VL2TextField>();
        field->setFrame(platform::Rect(10, 10, 300, 22));
        field->Attach(window);
        field->ChangeFocus(VL2Surface::TakeFocus);
    }
    ~Desk() { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<VL2TextField> field;
};

void TypeAtTheEnd(benchmark::State& state) {
    Desk desk;
    const std::string pasted(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        state.PauseTiming();
        desk.field->setText(pasted);
        desk.field->setSelStart(desk.field->textLength());
        state.ResumeTiming();
        desk.field->DoKeyDown("y");
    }
}
BENCHMARK(TypeAtTheEnd)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void ClickInTheText(benchmark::State& state) {
    Desk desk;
    desk.field->setText(std::string(static_cast<size_t>(state.range(0)), 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(desk.field->charPosAtXY(150, 11));
}
BENCHMARK(ClickInTheText)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

void bench::computeRatios() {
    bench::reportTimeRatio("type_10000_over_100", "TypeAtTheEnd/10000", "TypeAtTheEnd/100");
    bench::reportTimeRatio("click_10000_over_100", "ClickInTheText/10000", "ClickInTheText/100");
}
