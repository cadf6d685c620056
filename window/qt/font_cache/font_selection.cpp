#include "font_selection.h"

#include "cache_folder.h"
#include "configuration.h"
#include "fingerprint.h"
#include "record.h"
#include "recorder.h"
#include "recording.h"
#include "selection.h"

#include <ctime>
#include <optional>

namespace tarnwick {
namespace fontcache {
namespace {

// A little before the program started: anything that changed after it may
// have come too late for the fonts this start reads. (File times lag the
// clock by up to a tick of the kernel's, and a network disk's by more.)
timespec startTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= 1;
    return now;
}
const timespec kStarted = startTime();

bool selectionInUse = false;

std::string recordPath(const std::string& folder) {
    return folder + "/fonts";
}

// Gives fontconfig the recorded selection where it holds; true when it does.
bool useRecorded(const std::string& folder) {
    if (!isOwnFolder(folder))
        return false;
    const std::optional<std::string> text = readRegularFile(recordPath(folder), kRecordLimit);
    const std::optional<Record> record = text ? parseRecord(*text) : std::nullopt;
    if (!record)
        return false;
    const Config config = loadRecordConfiguration(*text);
    if (!config ||
        Snapshot::retake(config.get(), toolkitDescription(), record->files, record->watched)
                .fingerprint() != record->fingerprint)
        return false;
    // The current configuration keeps a reference of its own.
    return FcConfigBuildFonts(config.get()) && FcConfigSetCurrent(config.get());
}

} // namespace

bool canRecord() {
    return !selectionInUse && cacheFolderPath().has_value();
}

void tidyCacheFolder() {
    const std::optional<std::string> folder = cacheFolderPath();
    if (!folder || !isOwnFolder(*folder))
        return;
    removeAbandonedReplacements(recordPath(*folder));
    removeEarlierVersionsFiles(*folder);
}

bool recordSelection(const std::vector<FontRequest>& fonts, const std::string& toolkit) {
    const std::optional<std::string> folder = cacheFolderPath();
    if (selectionInUse || !folder)
        return false;
    const Config current(FcConfigReference(nullptr)); // the configuration Qt draws with
    const std::optional<std::vector<std::string>> files = selectionFor(current.get(), fonts);
    const Config parsed = loadSystemConfiguration();
    if (!files || !parsed)
        return false;
    const std::optional<Snapshot> snapshot =
        Snapshot::take(parsed.get(), toolkit, *files, kStarted);
    if (!snapshot || !makeOwnFolder(*folder))
        return false;
    tidyCacheFolder();
    const std::optional<std::string> text =
        formatRecord({.fingerprint = snapshot->fingerprint(),
                      .systemConfiguration = systemConfigurationFile(parsed.get()),
                      .files = *files,
                      .watched = snapshot->watched()});
    return text && replaceFile(recordPath(*folder), *text);
}

} // namespace fontcache

bool useFontSelection() {
    using namespace fontcache;
    const std::optional<std::string> folder = cacheFolderPath();
    selectionInUse = folder && useRecorded(*folder);
    return selectionInUse;
}

bool recordFontSelection(const QWidget& window) {
    return fontcache::canRecord() && fontcache::recordSelection(fontcache::fontsInUse(window),
                                                                fontcache::toolkitDescription());
}

void recordFontSelectionOnceDrawn(QWidget& window) {
    if (fontcache::cacheFolderPath())
        new fontcache::Recorder(window);
}

} // namespace tarnwick
