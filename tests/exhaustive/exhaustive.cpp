// Runs every nine-digit text, "000000000" to "999999999", through the
// text-to-number layer, SinSum and SinVerdict, and compares each verdict with
// an independent string Luhn. With a stride N, checks every N-th text only.
//
//   exhaustive [STRIDE]
//
// Exits non-zero on any mismatch, and on a full run unless exactly
// 99,999,999 texts are valid: one check digit for each eight-digit prefix,
// less "000000000", whose sum is zero.

#include "sin_check.h"
#include "string_luhn.h"
#include "text_number.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kTexts = 1'000'000'000;
constexpr std::uint64_t kValidTexts = 99'999'999;

// Counts of one range. Each thread fills its own, and main adds them up after the joins, so they
// need no lock.
struct Tally {
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t valid = 0;
};

// Texts checked so far by all threads. It feeds the progress line and ends main's waiting loop;
// the final result comes from the tallies.
std::atomic<std::uint64_t> progress{0};

Tally checkRange(std::uint64_t first, std::uint64_t last, std::uint64_t stride) {
    Tally tally;
    std::u16string text(tarnwick::kEntryLength, u'0');
    std::uint64_t sinceReport = 0;
    for (std::uint64_t n = first; n < last; n += stride) {
        std::uint64_t rest = n;
        // Fills from the last place backwards and always writes all nine places, so leading zeros
        // stay: 1234 becomes "000001234".
        for (std::size_t i = text.size(); i-- > 0; rest /= 10)
            text[i] = static_cast<char16_t>(u'0' + rest % 10);

        const bool ours = tarnwick::isNumeric(text) &&
                          tarnwick::SinVerdict(tarnwick::SinSum(tarnwick::leadingValue(text))) ==
                              tarnwick::Verdict::Valid;
        const bool reference = tarnwick::testing::stringLuhnValid<char16_t>(text);
        // The count goes up on every mismatch, but only the first ten of each range are printed.
        if (ours != reference && ++tally.mismatches <= 10)
            std::printf("mismatch: %09llu\n", static_cast<unsigned long long>(n));
        tally.valid += ours;
        ++tally.checked;
        // Adding to the shared counter once per 2^20 texts keeps the threads from contending for
        // it.
        if (++sinceReport == 1 << 20) {
            progress += sinceReport;
            sinceReport = 0;
        }
    }
    // The remainder has to be added too, or main would wait forever for progress to reach total.
    progress += sinceReport;
    return tally;
}

} // namespace

int main(int argc, char* argv[]) {
    // strtoull gives 0 for an argument that starts with no number, so that also ends in the usage
    // message.
    const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    if (stride == 0) {
        std::fprintf(stderr, "usage: exhaustive [STRIDE]\n");
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown; at least one thread must run.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Rounds up because text 0 counts: a stride of 300,000,000 checks 0, 300, 600 and 900 million,
    // so total is 4.
    const std::uint64_t total = (kTexts + stride - 1) / stride;
    const auto start = std::chrono::steady_clock::now();

    // Each thread takes a contiguous run of the strided sequence.
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        // Splitting indexes, not texts, starts each range on a multiple of the stride, and each
        // ends where the next begins: 10 indexes on 4 threads start at 0, 2, 5 and 7.
        const std::uint64_t firstIndex = total * t / threads;
        const std::uint64_t lastIndex = total * (t + 1) / threads;
        // t is captured by value because the loop changes it; tallies already has its full size,
        // so its elements stay in place while threads write.
        workers.emplace_back([&, t, firstIndex, lastIndex] {
            tallies[t] =
                checkRange(firstIndex * stride, std::min(lastIndex * stride, kTexts), stride);
        });
    }

    // Smaller runs print no progress and go straight to the joins.
    const bool interactive = total >= 100'000'000;
    while (interactive && progress.load() < total) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        std::fprintf(stderr, "\r%5.1f%% of %llu texts",
                     100.0 * static_cast<double>(progress.load()) / static_cast<double>(total),
                     static_cast<unsigned long long>(total));
    }
    for (auto& worker : workers)
        worker.join();
    if (interactive)
        std::fprintf(stderr, "\n");

    Tally sum;
    for (const Tally& tally : tallies) {
        sum.checked += tally.checked;
        sum.mismatches += tally.mismatches;
        sum.valid += tally.valid;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("checked %llu texts (every %llu) on %u threads in %.1f s\n",
                static_cast<unsigned long long>(sum.checked),
                static_cast<unsigned long long>(stride), threads, seconds);
    std::printf("mismatches: %llu\nvalid: %llu\n", static_cast<unsigned long long>(sum.mismatches),
                static_cast<unsigned long long>(sum.valid));

    // Comparing checked with total makes a gap or overlap between the ranges fail the run, even
    // without a mismatch.
    if (sum.mismatches != 0 || sum.checked != total)
        return 1;
    // The expected count is known only when every text is checked, so a strided run skips this
    // test.
    if (stride == 1 && sum.valid != kValidTexts) {
        std::printf("expected %llu valid\n", static_cast<unsigned long long>(kValidTexts));
        return 1;
    }
    return 0;
}
