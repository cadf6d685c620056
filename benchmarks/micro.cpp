// Micro-benchmarks of the number check, with a plain string Luhn beside them
// as the reference figure.
#include "sin_check.h"
#include "string_luhn.h"
#include "text_number.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Nine digits whose Luhn sum is 40, so RunCheck takes the path without a warning.
const std::u16string kEntry = u"123456782";

// A window that only answers reads, so that the figure is the command's own.
class StillWindow : public tarnwick::CheckWindow {
public:
    // Each read builds a new string, and RunCheck reads four times, so its figure includes four
    // copies.
    tarnwick::EntryText ReadEntryText() override { return kEntry; }
    void SetEntryText(std::u16string_view) override {}
    void ShowWarning(std::u16string_view) override {}
    void SetCheckButtonFlag() override {}
    void SetResultLine(std::u16string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

// Inside this function the bare name means the benchmark itself; the tarnwick:: prefix reaches the
// code being timed.
void RunCheck(benchmark::State& state) {
    StillWindow window;
    for (auto _ : state)
        tarnwick::RunCheck(window);
}
BENCHMARK(RunCheck);

void SinSum(benchmark::State& state) {
    double number = 123456782;
    for (auto _ : state) {
        // Hides the constant from the compiler on each pass, so it cannot work out the sum in
        // advance.
        benchmark::DoNotOptimize(number);
        benchmark::DoNotOptimize(tarnwick::SinSum(number));
    }
}
BENCHMARK(SinSum);

void FilterKey(benchmark::State& state) {
    std::int16_t code = 0;
    for (auto _ : state) {
        // A copy, because FilterKey overwrites a rejected code with 0. The counter itself runs on
        // through the 16-bit values, so kept and rejected codes are both timed.
        std::int16_t key = code++;
        tarnwick::FilterKey(key);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(FilterKey);

void isNumeric(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tarnwick::isNumeric(kEntry));
}
BENCHMARK(isNumeric);

void leadingValue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tarnwick::leadingValue(kEntry));
}
BENCHMARK(leadingValue);

void StringLuhnReference(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tarnwick::testing::stringLuhnValid<char16_t>(kEntry));
}
BENCHMARK(StringLuhnReference);

} // namespace

BENCHMARK_MAIN();
