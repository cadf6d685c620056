// A stand-in for the window that the Check command writes to: it holds an
// entry text, or answers reads from a script, and records every call in order.
#pragma once

#include "sin_check.h"

#include <deque>
#include <string>
#include <vector>

namespace tarnwick::testing {

class RecordingWindow : public CheckWindow {
public:
    explicit RecordingWindow(EntryText entryText = {})
        : entry(std::move(entryText)) {}

    EntryText ReadEntryText() override {
        calls.push_back(u"read");
        if (scriptedReads.empty()) {
            lastRead = entry;
        } else {
            lastRead = scriptedReads.front();
            scriptedReads.pop_front();
        }
        return lastRead;
    }
    void SetEntryText(std::u16string_view text) override {
        calls.push_back(u"set entry:" + std::u16string(text));
        entry = text;
    }
    void ShowWarning(std::u16string_view text) override {
        calls.push_back(u"warn:" + std::u16string(text));
    }
    void SetCheckButtonFlag() override { calls.push_back(u"flag"); }
    void SetResultLine(std::u16string_view text) override {
        calls.push_back(u"result:" + std::u16string(text));
        resultLine = text;
    }

    EntryText entry;
    std::deque<EntryText> scriptedReads;
    std::vector<std::u16string> calls;
    EntryText lastRead;
    std::u16string resultLine;
};

} // namespace tarnwick::testing
