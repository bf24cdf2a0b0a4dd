// Costs of the drill's hot paths, natively: one operation command (1000 passes, 2000 draws), a raw
// draw, and reading a range box's text as a number. Window services are the recording stand-ins,
// so the command's figure includes their small logging cost.
#include <benchmark/benchmark.h>

#include "drill/problem_generator.h"
#include "drill/window_ids.h"
#include "runtime/values/number_reading.h"
#include "runtime/values/random.h"
#include "runtime/window_layer/window_services.h"
#include "tests/support/recording_windows.h"

namespace {

void OperationCommand(benchmark::State& state) {
    RecordingWindows::instance().reset();
    loadWindow(MainWindow::id);
    for (auto _ : state) {
        drill::addition();
        RecordingWindows::instance().takeLog();
    }
}
BENCHMARK(OperationCommand)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void RawDraw(benchmark::State& state) {
    seedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(randomInRange(0, 30));
}
BENCHMARK(RawDraw)->Repetitions(15)->ReportAggregatesOnly(true);

void TextToNumber(benchmark::State& state, const char* text) {
    const Text t = Text::constant(text);
    for (auto _ : state) benchmark::DoNotOptimize(textToNumber(t));
}
BENCHMARK_CAPTURE(TextToNumber, ascii_30, "30")->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(TextToNumber, fullwidth_30, "\xA1\xA1\xA3\xB3\xA3\xB0")->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(TextToNumber, exponent_2_9e1, "2.9e1")->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
