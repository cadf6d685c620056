// Reads the running Tarnwick window from outside, as another Windows program
// (a screen reader, say) would, and prints what it finds as JSON:
//   probe window     the window's rectangles, DPI and the work area, and
//                    the design's client area and controls at that DPI
//   probe controls [LANGUAGE]   each control: id, name, class, text,
//                    rectangle, style, and its row of the geometry table at
//                    the window's DPI, with its caption in LANGUAGE ("fr")
//   probe comctl32   the file the program's comctl32 was mapped from
//   probe focus      the id of the control with the keyboard focus
//   probe flag       the Check-button flag of Command1
//   probe warning    the warning box's title, texts and buttons, or null
//   probe clipboard HEX...   puts the UTF-16 units given in hex on the clipboard
//   probe accessible   what Microsoft Active Accessibility gives a screen
//                    reader of each control and of the open warning box's:
//                    id, class, and its client object's name, role and value
//   probe events MS  says "ready", then, one line each as they come for MS
//                    milliseconds, the events a screen reader acts on (focus,
//                    and a live region that changed) with the name, role and
//                    value of their object, then "end"
//   probe uia        what UI Automation gives of each control (name, control
//                    type), or why it cannot be had
//   probe uia-events MS   as events, for UI Automation's focus changes
#include "form1.h"
#include "json_text.h"
#include "message_pump.h"
#include "ui_automation.h"

#include <oleacc.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarnwick::JsonWriter;

std::u16string_view unitsOf(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// A rectangle as [left, top, width, height].
void write(JsonWriter& json, const RECT& r) {
    json.beginArray().value(static_cast<int>(r.left)).value(static_cast<int>(r.top));
    json.value(static_cast<int>(r.right - r.left)).value(static_cast<int>(r.bottom - r.top));
    json.endArray();
}

void printLine(const JsonWriter& json) {
    std::printf("%s\n", json.text().c_str());
    std::fflush(stdout);
}

// Another process's text, which GetWindowText cannot read from an EDIT.
std::wstring textOf(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    return {buffer, static_cast<std::size_t>(copied)};
}

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// A child's rectangle in its parent's client coordinates.
RECT placeOf(HWND child) {
    RECT box;
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// The row of the geometry table a control was made from, at a DPI, in a
// window as much wider than the table's as the language made it.
void writeRow(JsonWriter& json, int id, int dpi, int extraWidth,
              const tarnwick::texts::Texts& language) {
    const int at = id - tarnwick::kFirstControlId;
    if (at < 0 || at >= static_cast<int>(tarnwick::form1::kControlRows.size())) {
        json.null();
        return;
    }
    const tarnwick::form1::Row& row = *tarnwick::form1::kControlRows[static_cast<std::size_t>(at)];
    const tarnwick::form1::PixelBounds place = tarnwick::form1::pixelBounds(row, dpi, extraWidth);
    json.beginObject().key("name").value(row.name).key("rect");
    write(json, RECT{place.left, place.top, place.left + place.width, place.top + place.height});
    json.key("sizesToText").value(row.sizesToText);
    json.key("caption").value(tarnwick::form1::captionText(row.caption, language)).endObject();
}

// The language of the program's texts with that code, English for none.
const tarnwick::texts::Texts& languageOfCode(const std::wstring& code) {
    for (const tarnwick::texts::Texts& language : tarnwick::texts::kLanguages)
        if (std::wstring(language.language.begin(), language.language.end()) == code)
            return language;
    return tarnwick::texts::kEnglish;
}

// Where another process's comctl32 comes from: the system's classic one or
// the side-by-side assembly of Common Controls 6.
std::wstring comctl32Of(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (modules == INVALID_HANDLE_VALUE)
        return L"";
    std::wstring found;
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module))
        if (CompareStringOrdinal(module.szModule, -1, L"comctl32.dll", -1, TRUE) == CSTR_EQUAL)
            found = module.szExePath;
    CloseHandle(modules);
    return found;
}

std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> found;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND warningBox(HWND form) {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)))
        if (GetWindow(box, GW_OWNER) == form && IsWindowVisible(box))
            return box;
    return nullptr;
}

// What MSAA gives of an object: what NVDA, JAWS and Narrator ask for.
struct Accessible {
    std::wstring name;
    long role = 0;
    std::wstring value;
};

std::wstring taken(BSTR text) {
    std::wstring kept = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return kept;
}

void write(JsonWriter& json, const Accessible& found) {
    json.beginObject().key("name").value(unitsOf(found.name));
    json.key("role").value(static_cast<int>(found.role));
    json.key("value").value(unitsOf(found.value)).endObject();
}

Accessible readAccessible(IAccessible* object, VARIANT child) {
    Accessible found;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(child, &text)))
        found.name = taken(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accValue(child, &text)))
        found.value = taken(text);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(child, &role)) && role.vt == VT_I4)
        found.role = role.lVal;
    VariantClear(&role);
    return found;
}

// A window's client object, as a screen reader asks the system for it.
void writeAccessible(JsonWriter& json, HWND window) {
    // By __uuidof: MinGW's oleacc library has a function of the interface
    // id's name, which a static link may take for the id itself.
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        json.null();
        return;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    write(json, readAccessible(object, self));
    object->Release();
}

void writeAccessibleChildren(JsonWriter& json, HWND parent) {
    json.beginArray();
    for (HWND child : childrenOf(parent)) {
        json.beginObject().key("id").value(GetDlgCtrlID(child));
        json.key("class").value(unitsOf(classOf(child))).key("accessible");
        writeAccessible(json, child);
        json.endObject();
    }
    json.endArray();
}

void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    IAccessible* found = nullptr;
    VARIANT which{};
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                         static_cast<DWORD>(child), &found, &which)))
        return;
    JsonWriter json;
    json.beginObject().key("event").value(event == EVENT_OBJECT_FOCUS ? "focus" : "live");
    json.key("id").value(GetDlgCtrlID(window)).key("class").value(unitsOf(classOf(window)));
    json.key("accessible");
    write(json, readAccessible(found, which));
    printLine(json.endObject());
    found->Release();
    VariantClear(&which);
}

int listenForEvents(HWND form, DWORD milliseconds) {
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    HWINEVENTHOOK focus = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &onEvent,
                                          process, 0, WINEVENT_OUTOFCONTEXT);
    HWINEVENTHOOK live =
        SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        &onEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!focus || !live)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    probe::pumpFor(milliseconds);
    UnhookWinEvent(focus);
    UnhookWinEvent(live);
    std::puts("end");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HWND form = FindWindowW(tarnwick::kForm1ClassName, nullptr);
    if (!form) {
        std::puts("null");
        return 2;
    }
    const std::wstring what = argc > 1 ? argv[1] : L"window";
    if (what == L"clipboard") {
        std::wstring units;
        for (int i = 2; i < argc; ++i)
            units.push_back(static_cast<wchar_t>(std::wcstoul(argv[i], nullptr, 16)));
        const std::size_t bytes = (units.size() + 1) * sizeof(wchar_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(data), units.c_str(), bytes);
        GlobalUnlock(data);
        if (!OpenClipboard(nullptr))
            return 1;
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
        std::puts("true");
        return 0;
    }
    // A screen reader's thread: a single-threaded apartment for MSAA, the
    // multithreaded one for UI Automation, whose events come on threads of its own.
    const bool uiAutomation = what == L"uia" || what == L"uia-events";
    if (FAILED(CoInitializeEx(nullptr,
                              uiAutomation ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED)))
        return 1;
    if (what == L"uia") {
        std::printf("%s\n", probe::uiAutomationOf(childrenOf(form)).c_str());
        return 0;
    }
    if (what == L"uia-events")
        return probe::listenForFocusChanges(form,
                                            argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 2000);
    if (what == L"events")
        return listenForEvents(form, argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 2000);
    if (what == L"accessible") {
        JsonWriter json;
        json.beginObject().key("controls");
        writeAccessibleChildren(json, form);
        json.key("warning");
        if (HWND box = warningBox(form))
            writeAccessibleChildren(json, box);
        else
            json.null();
        printLine(json.endObject());
        return 0;
    }
    if (what == L"window") {
        RECT client;
        RECT frame;
        GetClientRect(form, &client);
        GetWindowRect(form, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
        // And the design's: its client area at this DPI (in English), and
        // its controls in the order they are made.
        const tarnwick::form1::PixelBounds design =
            tarnwick::form1::clientBounds(static_cast<int>(GetDpiForWindow(form)));
        JsonWriter json;
        json.beginObject().key("title").value(unitsOf(textOf(form)));
        write(json.key("client"), client);
        write(json.key("frame"), frame);
        write(json.key("work"), monitor.rcWork);
        json.key("dpi").value(static_cast<int>(GetDpiForWindow(form)));
        json.key("style").value(static_cast<int>(GetWindowLongW(form, GWL_STYLE)));
        write(json.key("designClient"), RECT{0, 0, design.width, design.height});
        json.key("designRows").beginArray();
        for (const tarnwick::form1::Row* row : tarnwick::form1::kControlRows)
            json.value(row->name);
        printLine(json.endArray().endObject());
    } else if (what == L"controls") {
        // The rows' captions in the language the argument names.
        const tarnwick::texts::Texts language = languageOfCode(argc > 2 ? argv[2] : L"en");
        const int dpi = static_cast<int>(GetDpiForWindow(form));
        RECT client;
        GetClientRect(form, &client);
        const int extraWidth = client.right - tarnwick::form1::clientBounds(dpi).width;
        JsonWriter json;
        json.beginArray();
        for (HWND child : childrenOf(form)) {
            json.beginObject().key("id").value(GetDlgCtrlID(child)).key("row");
            writeRow(json, GetDlgCtrlID(child), dpi, extraWidth, language);
            json.key("class").value(unitsOf(classOf(child)));
            json.key("text").value(unitsOf(textOf(child)));
            write(json.key("rect"), placeOf(child));
            json.key("style").value(static_cast<int>(GetWindowLongW(child, GWL_STYLE)));
            json.endObject();
        }
        printLine(json.endArray());
    } else if (what == L"comctl32") {
        printLine(JsonWriter().value(unitsOf(comctl32Of(form))));
    } else if (what == L"focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
        std::printf("%d\n", info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0);
    } else if (what == L"flag") {
        HWND check = GetDlgItem(form, tarnwick::controlId(tarnwick::form1::Command1));
        std::printf("%lld\n", static_cast<long long>(reinterpret_cast<INT_PTR>(
                                  GetPropA(check, tarnwick::form1::kCheckButtonFlagName))));
    } else if (what == L"warning") {
        HWND box = warningBox(form);
        if (!box) {
            std::puts("null");
            return 0;
        }
        std::vector<std::wstring> texts;
        std::vector<std::wstring> buttons;
        bool icon = false;
        for (HWND child : childrenOf(box)) {
            const std::wstring kind = classOf(child);
            if (kind == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                icon = icon || (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0));
                continue;
            }
            if (kind == L"Button" || kind == L"Static")
                (kind == L"Button" ? buttons : texts).push_back(textOf(child));
        }
        JsonWriter json;
        json.beginObject().key("title").value(unitsOf(textOf(box)));
        for (const auto& [name, list] :
             {std::pair{"texts", &texts}, std::pair{"buttons", &buttons}}) {
            json.key(name).beginArray();
            for (const std::wstring& text : *list)
                json.value(unitsOf(text));
            json.endArray();
        }
        printLine(json.key("icon").value(icon).endObject());
    } else {
        std::puts("null");
        return 2;
    }
    return 0;
}
