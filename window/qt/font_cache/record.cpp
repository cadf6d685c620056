/*
 * Writes a record as the text of a fontconfig configuration, reads it back, and reads and replaces
 * the file that holds it. formatRecord() builds the whole text from the fields alone;
 * parseRecord() collects the fields from the comment at the head, formats them again and accepts
 * the text when the two agree byte for byte. So the output must stay a function of the fields and
 * nothing else. replaceFile() completes a new file before it renames it over the old one, and
 * removeAbandonedReplacements() clears away new files that were named but not renamed.
 */
#include "record.h"

#include "configuration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <set>

namespace tarnwick::fontcache {
namespace {

constexpr std::string_view kFormat = "Tarnwick font selection 3";
constexpr std::size_t kFingerprintDigits = 64;
constexpr std::string_view kHead = "<?xml version=\"1.0\"?>\n"
                                   "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n";
// Every absolute path: fontconfig 2.15 (Debian 13) rejects nothing by a glob
// of "*" alone.
constexpr std::string_view kRejectAll = "    <rejectfont><glob>/*</glob></rejectfont>";

bool isHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isControl(char c) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as below 0x20.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// A path as fontconfig reports one, that a glob names alone: fontconfig's
// globs take "*" and "?" as wildcards, which would match other paths too.
bool isGlobbablePath(std::string_view path) {
    return !path.empty() && path.front() == '/' &&
           std::none_of(path.begin(), path.end(),
                        [](char c) { return isControl(c) || c == '*' || c == '?'; });
}

std::string commentText(std::string_view path) {
    std::string text;
    for (const char c : path) {
        // Escaping "%" itself keeps the way back unambiguous, and XML allows no "--" inside a
        // comment: "/a-b%c" becomes "/a%2Db%25c".
        if (c == '%' || c == '-' || isControl(c)) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            text += escaped;
        } else
            text += c;
    }
    return text;
}

std::optional<std::string> fromCommentText(std::string_view text) {
    std::string path;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            path += text[at];
            continue;
        }
        unsigned value = 0;
        // Two characters must follow the "%": in "/a%2" it stands at 2 and the size is 4, so 4 >=
        // 4 refuses. sscanf() is laxer than commentText() and takes "%2d" as well, which
        // parseRecord() refuses when it formats the record again.
        if (at + 2 >= text.size() ||
            std::sscanf(std::string(text.substr(at + 1, 2)).c_str(), "%2X", &value) != 1)
            return std::nullopt;
        path += static_cast<char>(value);
        at += 2;
    }
    return path;
}

std::string xmlText(std::string_view text) {
    std::string xml;
    for (const char c : text) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        default:
            xml += c;
        }
    }
    return xml;
}

} // namespace

// The walk up ends when parentOf() gives an empty string. The set holds a folder shared by several
// files once and in sorted order, so equal records give equal text.
std::vector<std::string> foldersLeadingTo(const std::vector<std::string>& files) {
    std::set<std::string> folders;
    for (const std::string& file : files)
        for (std::string folder = parentOf(file); !folder.empty(); folder = parentOf(folder))
            folders.insert(folder);
    return {folders.begin(), folders.end()};
}

std::optional<std::string> formatRecord(const Record& record) {
    // `watched` may be empty but `files` may not: with no file accepted, the reject rule would
    // leave fontconfig without fonts.
    if (!isHex(record.fingerprint, kFingerprintDigits) || record.files.empty() ||
        !isGlobbablePath(record.systemConfiguration))
        return std::nullopt;
    for (const std::vector<std::string>* paths : {&record.files, &record.watched})
        if (!std::all_of(paths->begin(), paths->end(), isGlobbablePath))
            return std::nullopt;
    // What a later start checks, in the comment; what fontconfig reads, below.
    std::string text(kHead);
    text += "<!-- " + std::string(kFormat) + '\n';
    text += "fingerprint " + record.fingerprint + '\n';
    text += "include " + commentText(record.systemConfiguration) + '\n';
    for (const auto& [field, paths] :
         {std::pair{"file ", &record.files}, std::pair{"watch ", &record.watched}})
        for (const std::string& path : *paths)
            text += field + commentText(path) + '\n';
    text += "-->\n<fontconfig>\n";
    // With ignore_missing="no", a system configuration that is gone makes the loading fail instead
    // of leaving the record without its rules.
    text += "  <include ignore_missing=\"no\">" + xmlText(record.systemConfiguration) +
            "</include>\n  <selectfont>\n";
    // The folders first, then the files, each in an element of its own.
    for (const std::vector<std::string>& globs : {foldersLeadingTo(record.files), record.files}) {
        // The folders need accepting as well: the reject rule below matches them too, and
        // fontconfig would then not descend to the files.
        text += "    <acceptfont>\n";
        for (const std::string& glob : globs)
            text += "      <glob>" + xmlText(glob) + "</glob>\n";
        text += "    </acceptfont>\n";
    }
    text += std::string(kRejectAll) + "\n  </selectfont>\n</fontconfig>\n";
    return text;
}

std::optional<Record> parseRecord(std::string_view text) {
    if (!text.starts_with(kHead))
        return std::nullopt;
    Record record;
    std::size_t start = kHead.size();
    // One line per turn: the first must name the format, the rest are fields until "-->". Text cut
    // off before that line runs out of newlines to find and is refused.
    for (bool head = true;; head = false) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (head) {
            if (line != "<!-- " + std::string(kFormat))
                return std::nullopt;
            continue;
        }
        if (line == "-->")
            break;
        const std::size_t space = line.find(' ');
        const std::string_view field = line.substr(0, space);
        const std::optional<std::string> value = space == std::string_view::npos
                                                     ? std::nullopt
                                                     : fromCommentText(line.substr(space + 1));
        if (!value)
            return std::nullopt;
        if (field == "fingerprint")
            record.fingerprint = *value;
        else if (field == "include")
            record.systemConfiguration = *value;
        else if (field == "file")
            record.files.push_back(*value);
        else if (field == "watch")
            record.watched.push_back(*value);
        else
            return std::nullopt;
    }
    // Whole, and exactly as written: the configuration too, every escape,
    // every field once and in its place.
    if (formatRecord(record) != text)
        return std::nullopt;
    return record;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOFOLLOW refuses a
    // link as the last part of the path. The checks then use fstat() on the open file, so that
    // what is measured is what is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<std::size_t>(status.st_size) <= limit) {
        std::string read(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < read.size()) {
            const ssize_t got = ::read(fd, read.data() + done, read.size() - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        // A file that shrank meanwhile ends early and gives none. An empty file gives an empty
        // text, not none.
        if (done == read.size())
            text = std::move(read);
    }
    close(fd);
    return text;
}

namespace {

constexpr char kUnfinished[] = ".new-";
// A replacement takes microseconds between naming its file and renaming it.
constexpr std::time_t kAbandonedAfterSeconds = 10;

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

void removeAbandonedReplacements(const std::string& path) {
    const std::string folder = parentOf(path);
    const std::string prefix = path.substr(folder.size() + 1) + kUnfinished;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(listing))
        if (std::string_view(entry->d_name).starts_with(prefix))
            abandoned.push_back(folder + '/' + entry->d_name);
    closedir(listing);
    for (const std::string& file : abandoned) {
        struct stat status;
        // lstat() looks at the entry itself, so a link by such a name stays. Younger files stay
        // too, as another process may be about to rename them; one exactly 10 seconds old is kept.
        if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            std::time(nullptr) - status.st_mtime > kAbandonedAfterSeconds)
            unlink(file.c_str());
    }
}

bool replaceFile(const std::string& path, std::string_view text) {
    static std::atomic<unsigned> written{0};
    removeAbandonedReplacements(path);
    // The process number tells programs apart, and the counter tells apart the calls within one,
    // on whichever thread: "fonts.new-4120-0", then "fonts.new-4120-1".
    const std::string named =
        path + kUnfinished + std::to_string(getpid()) + "-" + std::to_string(written++);
    // Unnamed until whole, where the file system can; named at once where not.
    int fd = open(parentOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text);
    // linkat() names the open file through its /proc entry. It does not replace an existing name,
    // hence the rename() that follows.
    if (ok && unnamed)
        ok = linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD,
                    named.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // close() stands first so that it runs after a failure too; it can itself report that a write
    // failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(named.c_str(), path.c_str()) == 0)
        return true;
    unlink(named.c_str());
    return false;
}

} // namespace tarnwick::fontcache
