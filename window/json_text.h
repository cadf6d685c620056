// A text as a JSON string, wherever the program writes JSON (the page
// maker's design module, the Windows tests' probe). Every UTF-16 unit outside
// printable ASCII is escaped, so that a JSON reader gives back the same units,
// lone surrogates included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

inline std::string jsonString(std::u16string_view units) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string json = "\"";
    for (const char16_t unit : units) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\') {
            json.push_back(static_cast<char>(unit));
        } else {
            json += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                json.push_back(kHex[(unit >> shift) & 0xf]);
        }
    }
    return json + "\"";
}

// Writes JSON: objects and arrays of members and values, the commas between
// them its own business.
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    // The next value is this member's.
    JsonWriter& key(std::string_view name) {
        separate();
        out_ += jsonString(std::u16string(name.begin(), name.end())) + ':';
        keyed_ = true;
        return *this;
    }
    JsonWriter& value(int number) { return put(std::to_string(number)); }
    JsonWriter& value(bool truth) { return put(truth ? "true" : "false"); }
    JsonWriter& value(std::u16string_view units) { return put(jsonString(units)); }
    // An ASCII text, such as a setting of the build.
    JsonWriter& value(std::string_view ascii) {
        return value(std::u16string(ascii.begin(), ascii.end()));
    }
    JsonWriter& value(const char* ascii) { return value(std::string_view(ascii)); }
    JsonWriter& null() { return put("null"); }
    const std::string& text() const { return out_; }

private:
    void separate() {
        if (keyed_) {
            keyed_ = false;
        } else if (!empty_.empty()) {
            if (!empty_.back())
                out_ += ',';
            empty_.back() = false;
        }
    }
    JsonWriter& put(const std::string& json) {
        separate();
        out_ += json;
        return *this;
    }
    JsonWriter& open(char bracket) {
        separate();
        out_ += bracket;
        empty_.push_back(true);
        return *this;
    }
    JsonWriter& close(char bracket) {
        out_ += bracket;
        empty_.pop_back();
        return *this;
    }

    std::string out_;
    std::vector<bool> empty_; // of each object or array open, whether it has nothing yet
    bool keyed_ = false;
};

} // namespace tarnwick
