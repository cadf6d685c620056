#include "record.h"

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
constexpr std::string_view kIncludeOpen = "  <include ignore_missing=\"no\">";
constexpr std::string_view kIncludeClose = "</include>";
constexpr std::string_view kGlobOpen = "      <glob>";
constexpr std::string_view kGlobClose = "</glob>";
constexpr std::string_view kSelectOpen = "  <selectfont>";
constexpr std::string_view kAcceptOpen = "    <acceptfont>";
constexpr std::string_view kAcceptClose = "    </acceptfont>";
// Every absolute path: fontconfig 2.15 (Debian 13) rejects nothing by a glob
// of "*" alone.
constexpr std::string_view kRejectAll = "    <rejectfont><glob>/*</glob></rejectfont>";
constexpr std::string_view kSelectClose = "  </selectfont>";

bool isHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isControl(char c) {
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

std::optional<std::string> fromXmlText(std::string_view xml) {
    std::string text;
    for (std::size_t at = 0; at < xml.size(); ++at) {
        if (xml[at] != '&') {
            text += xml[at];
            continue;
        }
        bool known = false;
        for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}})
            if (xml.substr(at).starts_with(entity)) {
                text += c;
                at += std::string_view(entity).size() - 1;
                known = true;
                break;
            }
        if (!known)
            return std::nullopt;
    }
    return text;
}

std::optional<std::string_view> between(std::string_view line, std::string_view open,
                                        std::string_view close) {
    if (line.size() < open.size() + close.size() || !line.starts_with(open) ||
        !line.ends_with(close))
        return std::nullopt;
    return line.substr(open.size(), line.size() - open.size() - close.size());
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::vector<std::string> foldersLeadingTo(const std::vector<std::string>& files) {
    std::set<std::string> folders;
    for (const std::string& file : files)
        for (std::string folder = parentOf(file); !folder.empty(); folder = parentOf(folder))
            folders.insert(folder);
    return {folders.begin(), folders.end()};
}

std::optional<std::string> formatRecord(const Record& record) {
    if (!isHex(record.fingerprint, kFingerprintDigits) || record.files.empty() ||
        !isGlobbablePath(record.systemConfiguration))
        return std::nullopt;
    for (const std::vector<std::string>* paths : {&record.files, &record.watched})
        if (!std::all_of(paths->begin(), paths->end(), isGlobbablePath))
            return std::nullopt;
    std::string text(kHead);
    text += "<!-- " + std::string(kFormat) + '\n';
    text += "fingerprint " + record.fingerprint + '\n';
    for (const std::string& folder : record.watched)
        text += "watch " + commentText(folder) + '\n';
    text += "-->\n<fontconfig>\n";
    text += std::string(kIncludeOpen) + xmlText(record.systemConfiguration) +
            std::string(kIncludeClose) + '\n';
    text += std::string(kSelectOpen) + '\n';
    // The folders first, then the files, each in an element of its own.
    for (const std::vector<std::string>& globs : {foldersLeadingTo(record.files), record.files}) {
        text += std::string(kAcceptOpen) + '\n';
        for (const std::string& glob : globs)
            text += std::string(kGlobOpen) + xmlText(glob) + std::string(kGlobClose) + '\n';
        text += std::string(kAcceptClose) + '\n';
    }
    text += std::string(kRejectAll) + '\n' + std::string(kSelectClose) + "\n</fontconfig>\n";
    return text;
}

std::optional<Record> parseRecord(std::string_view text) {
    if (!text.starts_with(kHead) || !text.ends_with('\n'))
        return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::size_t start = kHead.size(); start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t at = 0;
    auto next = [&]() -> std::string_view { return at < lines.size() ? lines[at++] : "\n"; };
    Record record;
    if (next() != "<!-- " + std::string(kFormat))
        return std::nullopt;
    const std::string_view fingerprint = next();
    if (!fingerprint.starts_with("fingerprint "))
        return std::nullopt;
    record.fingerprint = fingerprint.substr(std::string_view("fingerprint ").size());
    std::string_view line = next();
    for (; line.starts_with("watch "); line = next()) {
        const std::optional<std::string> folder = fromCommentText(line.substr(6));
        if (!folder)
            return std::nullopt;
        record.watched.push_back(*folder);
    }
    if (line != "-->" || next() != "<fontconfig>")
        return std::nullopt;
    const std::optional<std::string_view> include = between(next(), kIncludeOpen, kIncludeClose);
    const std::optional<std::string> system = include ? fromXmlText(*include) : std::nullopt;
    if (!system || next() != kSelectOpen || next() != kAcceptOpen)
        return std::nullopt;
    record.systemConfiguration = *system;
    // The folders, which follow from the files, then the files.
    for (line = next(); line != kAcceptClose; line = next())
        if (!between(line, kGlobOpen, kGlobClose))
            return std::nullopt;
    if (next() != kAcceptOpen)
        return std::nullopt;
    for (line = next(); line != kAcceptClose; line = next()) {
        const std::optional<std::string_view> glob = between(line, kGlobOpen, kGlobClose);
        const std::optional<std::string> file = glob ? fromXmlText(*glob) : std::nullopt;
        if (!file)
            return std::nullopt;
        record.files.push_back(*file);
    }
    // Whole, and exactly as written: the rest, the folders and every escape.
    if (formatRecord(record) != text)
        return std::nullopt;
    return record;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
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
        if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            std::time(nullptr) - status.st_mtime > kAbandonedAfterSeconds)
            unlink(file.c_str());
    }
}

bool replaceFile(const std::string& path, std::string_view text) {
    static std::atomic<unsigned> written{0};
    removeAbandonedReplacements(path);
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
    if (ok && unnamed)
        ok = linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD,
                    named.c_str(), AT_SYMLINK_FOLLOW) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(named.c_str(), path.c_str()) == 0)
        return true;
    unlink(named.c_str());
    return false;
}

} // namespace tarnwick::fontcache
