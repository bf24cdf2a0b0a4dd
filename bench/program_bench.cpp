// The whole program on the headless window system: one full exercise (pose, answer, judge, close
// the verdict, the next problem posed), and the memory of a long run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <limits>
#include <string>

#include "drill/window_ids.h"
#include "runtime/window_layer/life_cycle.h"
#include "tests/support/headless_program.h"

namespace {

HeadlessPort& user() { return headlessPort(); }

// The event loop's message phase, until the user's queued actions are all taken.
void takeEverything() {
    while (user().peekMessage() != NextMessage::none) user().takeAndDispatchMessage();
}

void startProgram() {
    resetProgram();
    user().setStepBudget(std::numeric_limits<int>::max());  // the budget guards tests, not long runs
    startRuntime();
    loadStartupWindow(MainWindow::id);
}

// One exercise: "+" poses a+b=, the user types the sum, judges, and closes the verdict with OK;
// judging then poses the next problem itself.
void exercise() {
    user().click(MainWindow::按钮2);
    takeEverything();
    const std::string problem = user().text(MainWindow::编辑框1);
    const std::size_t plus = problem.find('+');
    const int sum = std::stoi(problem.substr(0, plus)) + std::stoi(problem.substr(plus + 1));
    user().type(std::to_string(sum));
    user().click(MainWindow::按钮1);
    user().click(CorrectWindow::按钮1);
    takeEverything();
    user().clearRequests();  // the headless log of requests is the test's, not the program's
}

void FullExercise(benchmark::State& state) {
    startProgram();
    for (auto _ : state) exercise();
    if (user().text(MainWindow::编辑框3) != "0") state.SkipWithError("an answer was judged wrong");
}
BENCHMARK(FullExercise)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Memory must stay flat over a long session: nothing may pile up per exercise.
void HundredThousandExercises(benchmark::State& state) {
    for (auto _ : state) {
        startProgram();
        for (int i = 0; i < 1000; ++i) exercise();  // warm: every structure at its working size
        const long start = residentKilobytes();
        for (int i = 0; i < 100000; ++i) exercise();
        state.counters["rss_start_kB"] = static_cast<double>(start);
        state.counters["rss_end_kB"] = static_cast<double>(residentKilobytes());
    }
}
BENCHMARK(HundredThousandExercises)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
