// What a later start checks before it trusts the recorded font selection, on
// the offscreen platform: reading the record, and the snapshot of what the
// selection depends on (the toolkit and its fonts, fontconfig's files, every
// watched folder, the selected files), hashed. Beside it, fontconfig's parse
// of the configuration, which every start makes, with a selection or not.
//   font_check LABEL
// Run with the cache folder of a recorded selection.
#include "cache_folder.h"
#include "configuration.h"
#include "fingerprint.h"
#include "record.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <typename Step> double medianMilliseconds(int runs, Step step) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        step();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace tarnwick::fontcache;
    QApplication app(argc, argv);
    const char* label = argc > 1 ? argv[1] : "check";
    const std::string path = cacheFolderPath().value_or("") + "/fonts";
    const std::optional<std::string> text = readRegularFile(path, kRecordLimit);
    const std::optional<Record> record = text ? parseRecord(*text) : std::nullopt;
    const Config config = record ? loadRecordConfiguration(*text) : Config();
    if (!config) {
        std::printf("%s: no record to check\n", label);
        return 1;
    }
    bool holds = false;
    const double check = medianMilliseconds(51, [&] {
        const std::optional<Record> read =
            parseRecord(readRegularFile(path, kRecordLimit).value_or(""));
        holds =
            read && Snapshot::retake(config.get(), toolkitDescription(), read->files, read->watched)
                            .fingerprint() == read->fingerprint;
    });
    const double parse = medianMilliseconds(11, [&] { loadRecordConfiguration(*text); });
    std::printf("%s: checking the record %.2f ms (%zu files, %zu folders watched; it holds: %s); "
                "fontconfig's parse of the configuration, as every start makes it, %.2f ms\n",
                label, check, record->files.size(), record->watched.size(), holds ? "yes" : "no",
                parse);
    return 0;
}
