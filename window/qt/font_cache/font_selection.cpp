#include "font_selection.h"

#include "cache_folder.h"
#include "configuration.h"
#include "farm.h"
#include "fingerprint.h"
#include "record.h"
#include "recorder.h"
#include "recording.h"
#include "selection.h"

#include <optional>

namespace tarnwick {
namespace fontcache {
namespace {

bool selectionInUse = false;
// What the selection depends on, as this start found it; none with a
// selection in use, or where no record can be kept.
std::optional<Snapshot> startSnapshot;

std::string recordPath(const std::string& folder) {
    return folder + "/fonts";
}

std::string farmsFolder(const std::string& folder) {
    return folder + "/farms";
}

// Gives fontconfig the recorded selection where it holds; true when it does.
bool useRecorded(const std::string& folder) {
    if (!isOwnFolder(folder))
        return false;
    const std::optional<std::string> text = readRegularFile(recordPath(folder), kRecordLimit);
    const std::optional<Record> record = text ? parseRecord(*text) : std::nullopt;
    if (!record)
        return false;
    const std::string farm = farmsFolder(folder) + '/' + record->farm;
    Config config = loadSystemConfiguration(fontconfigCacheFolder(farm));
    if (!config)
        return false;
    const Snapshot now = Snapshot::retake(config.get(), record->watched);
    // The current configuration keeps a reference of its own.
    return now.fingerprint(record->files, linksFolder(farm)) == record->fingerprint &&
           linksHold(farm, record->files) && holdFarm(farm) &&
           loadOnlyFolder(config.get(), linksFolder(farm), record->files.size()) &&
           FcConfigSetCurrent(config.get());
}

} // namespace

bool canRecord() {
    return !selectionInUse && startSnapshot.has_value();
}

bool recordSelection(const std::vector<FontRequest>& fonts) {
    const std::optional<std::string> folder = cacheFolderPath();
    if (!startSnapshot || !folder || !makeOwnFolder(*folder) ||
        !makeOwnFolder(farmsFolder(*folder)))
        return false;
    const Config current(FcConfigReference(nullptr)); // the configuration Qt draws with
    const std::optional<std::vector<std::string>> files = selectionFor(current.get(), fonts);
    if (!files)
        return false;
    Record record{.fingerprint = {},
                  .farm = farmName(*files),
                  .files = *files,
                  .watched = startSnapshot->watched()};
    const std::string farm = farmsFolder(*folder) + '/' + record.farm;
    if (!makeFarm(farmsFolder(*folder), record.farm, record.files))
        return false;
    // The farms no program holds go first, so that once the new record is
    // there, nothing of the old ones is left.
    removeUnheldFarms(farmsFolder(*folder), record.farm);
    removeEarlierFarms(*folder);
    record.fingerprint = startSnapshot->fingerprint(record.files, linksFolder(farm));
    const std::optional<std::string> text = formatRecord(record);
    return text && replaceFile(recordPath(*folder), *text);
}

} // namespace fontcache

bool useFontSelection() {
    using namespace fontcache;
    const std::optional<std::string> folder = cacheFolderPath();
    if (!folder)
        return false;
    selectionInUse = useRecorded(*folder);
    if (!selectionInUse)
        if (const Config parsed = loadSystemConfiguration())
            startSnapshot = Snapshot::take(parsed.get());
    return selectionInUse;
}

bool recordFontSelection(const QWidget& window) {
    return fontcache::canRecord() && fontcache::recordSelection(fontcache::fontsInUse(window));
}

void recordFontSelectionOnceDrawn(QWidget& window) {
    if (fontcache::canRecord())
        new fontcache::Recorder(window);
}

} // namespace tarnwick
