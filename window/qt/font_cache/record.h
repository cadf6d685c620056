// The record of a font selection: one text file in the cache folder, a line
// a field.
//
//   Tarnwick font selection 2
//   <fingerprint: 64 hexadecimal digits>
//   farm <name: 32 hexadecimal digits>
//   file <absolute path>        (one or more: the selected font files)
//   watch <absolute path>       (the font folders watched for changes)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::fontcache {

struct Record {
    std::string fingerprint;
    std::string farm;
    std::vector<std::string> files;
    std::vector<std::string> watched;
    bool operator==(const Record&) const = default;
};

// None unless `text` is a whole record, every line as above.
std::optional<Record> parseRecord(std::string_view text);

// None where a field cannot be written so that it reads back the same.
std::optional<std::string> formatRecord(const Record& record);

// The whole of a regular file of at most `limit` bytes. Anything else there
// (a FIFO, a device, a folder, a link) is not opened for reading, so it can
// never block or mislead the start.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit);

// Writes `text` to a new file beside `path` and renames it over `path`, so a
// reader sees the old file or the new one, and a file that cannot be written
// to (another user's) is replaced all the same.
bool replaceFile(const std::string& path, std::string_view text);

// How large a record may be read.
constexpr std::size_t kRecordLimit = 4 << 20;

} // namespace tarnwick::fontcache
