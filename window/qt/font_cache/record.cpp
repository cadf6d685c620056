/*
 * Turns a font selection into text and back, and moves bytes in and out of files. formatRecord and
 * parseRecord share their checks on digits and paths, so what the first writes the second reads
 * back as an equal record. The two file functions know nothing of the format.
 */
#include "record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace tarnwick::fontcache {
namespace {

constexpr std::string_view kFormat = "Tarnwick font selection 2";
constexpr std::size_t kFingerprintDigits = 64;
constexpr std::size_t kFarmNameDigits = 32;

bool isHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// An absolute path that fits on one line of the record.
bool isRecordablePath(std::string_view path) {
    // A newline would split the path over two lines of the record, and a NUL would cut it short as
    // a C string.
    return !path.empty() && path.front() == '/' && path.find('\n') == std::string_view::npos &&
           path.find('\0') == std::string_view::npos;
}

// The name must be followed by a blank: for "file", the line "file /a.ttf" gives "/a.ttf", while
// "files /a.ttf" and a bare "file" give none.
std::optional<std::string_view> field(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ' ')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

} // namespace

std::optional<Record> parseRecord(std::string_view text) {
    // The loop below needs the closing newline: without it, find would give npos, end + 1 would
    // wrap to 0 and the loop would start over.
    if (text.empty() || text.back() != '\n')
        return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The least a record holds is four lines: format, fingerprint, farm and one file.
    if (lines.size() < 4 || lines[0] != kFormat || !isHex(lines[1], kFingerprintDigits))
        return std::nullopt;
    Record record;
    record.fingerprint = lines[1];
    // A second farm line matches no branch, so it fails the whole record, as an unknown name does.
    for (std::size_t at = 2; at < lines.size(); ++at) {
        if (const auto farm = field(lines[at], "farm");
            farm && record.farm.empty() && isHex(*farm, kFarmNameDigits))
            record.farm = *farm;
        else if (const auto file = field(lines[at], "file"); file && isRecordablePath(*file))
            record.files.emplace_back(*file);
        else if (const auto folder = field(lines[at], "watch"); folder && isRecordablePath(*folder))
            record.watched.emplace_back(*folder);
        else
            return std::nullopt;
    }
    if (record.farm.empty() || record.files.empty())
        return std::nullopt;
    return record;
}

std::optional<std::string> formatRecord(const Record& record) {
    if (!isHex(record.fingerprint, kFingerprintDigits) || !isHex(record.farm, kFarmNameDigits) ||
        record.files.empty())
        return std::nullopt;
    std::string text = std::string(kFormat) + '\n' + record.fingerprint + '\n';
    text += "farm " + record.farm + '\n';
    for (const auto& [name, paths] :
         {std::pair{"file ", &record.files}, std::pair{"watch ", &record.watched}})
        for (const std::string& path : *paths) {
            if (!isRecordablePath(path))
                return std::nullopt;
            text += name + path + '\n';
        }
    return text;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status;
    // Tested on the open descriptor rather than the path, so that the file measured is the one
    // read. A negative size is refused before the cast could make it huge.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<std::size_t>(status.st_size) <= limit) {
        std::string read(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < read.size()) {
            const ssize_t got = ::read(fd, read.data() + done, read.size() - done);
            // Zero here means the file shrank after fstat; done then stays short and the result is
            // none.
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

bool replaceFile(const std::string& path, std::string_view text) {
    // The process id keeps running programs apart, and the counter keeps calls within one apart,
    // threads included.
    static std::atomic<unsigned> written{0};
    const std::string temporary =
        path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(written++);
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    // Closed after a short write too, and the result counts, as some file systems report a failed
    // write at close.
    const bool closed = close(fd) == 0;
    const bool whole = done == text.size() && closed;
    if (!whole || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tarnwick::fontcache
