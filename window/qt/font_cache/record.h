// The record of a font selection: a fontconfig configuration, the file
// ~/.cache/tarnwick/fonts. It includes the system's configuration, so that
// every rule and the user's settings apply, and accepts only the selected
// font files and the folders that lead to them. A comment at its head holds
// what a later start checks before it trusts the selection, the rest
// following from it:
//
//   <!-- Tarnwick font selection 3
//   fingerprint <64 hexadecimal digits>
//   include <absolute path>      (the system's configuration file)
//   file <absolute path>         (one or more: the selected font files)
//   watch <absolute path>        (the font folders watched for changes)
//   -->
//   <fontconfig>
//     <include ignore_missing="no">/etc/fonts/fonts.conf</include>
//     <selectfont>
//       <acceptfont><glob>...</glob>...</acceptfont>
//       <rejectfont><glob>/*</glob></rejectfont>
//     </selectfont>
//   </fontconfig>
//
// In the comment, "%", "-" and control characters of a path are written as
// %XX, so that no path can end the comment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::fontcache {

struct Record {
    std::string fingerprint;
    std::string systemConfiguration; // the file the record includes
    std::vector<std::string> files;
    std::vector<std::string> watched;
    bool operator==(const Record&) const = default;
};

// None unless `text` is a whole record, as formatRecord() writes them.
std::optional<Record> parseRecord(std::string_view text);

// None where a field cannot be written so that it reads back the same, or
// where a path would be a glob that matches other paths too.
std::optional<std::string> formatRecord(const Record& record);

// The folders that lead to `files`: every folder above each of them.
std::vector<std::string> foldersLeadingTo(const std::vector<std::string>& files);

// The whole of a regular file of at most `limit` bytes. Anything else there
// (a FIFO, a device, a folder, a link) is not opened for reading, so it can
// never block or mislead the start.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit);

// Writes `text` to a new file and renames it over `path`, so that a reader
// sees the old file or the new one, and a file that cannot be written to
// (another user's) is replaced all the same. The new file has no name until
// it is whole, where the file system allows: a program stopped while
// writing, or a full disk, leaves nothing.
bool replaceFile(const std::string& path, std::string_view text);

// Removes the new files of replacements of `path` that stopped between
// naming the file and renaming it, ten seconds ago or more.
void removeAbandonedReplacements(const std::string& path);

// How large a record may be read.
constexpr std::size_t kRecordLimit = 4 << 20;

} // namespace tarnwick::fontcache
