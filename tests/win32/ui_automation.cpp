#include "ui_automation.h"

#include "json_text.h"
#include "message_pump.h"

#include <uiautomationclient.h>

#include <cstdio>

// Older MinGW headers declare UI Automation's ids but not its client
// interfaces: such a build says so rather than guess at their layout.
#if defined(__IUIAutomation_INTERFACE_DEFINED__) &&                                                \
    defined(__IUIAutomationElement_INTERFACE_DEFINED__)

#ifndef __IUIAutomationFocusChangedEventHandler_INTERFACE_DEFINED__
struct IUIAutomationFocusChangedEventHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) = 0;
};
#endif

namespace probe {
namespace {

using tarnwick::JsonWriter;

// A text the element gave, which is then freed.
JsonWriter& writeTaken(JsonWriter& json, BSTR text) {
    json.value(std::u16string_view(text ? reinterpret_cast<const char16_t*>(text) : u"",
                                   text ? SysStringLen(text) : 0));
    SysFreeString(text);
    return json;
}

// Spelled out: MinGW's libraries do not all hold these ids.
constexpr CLSID kCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID kIFocusChangedEventHandler = {
    0xc270f6b5, 0x5c69, 0x4290, {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};

IUIAutomation* automation() {
    void* made = nullptr;
    if (FAILED(
            CoCreateInstance(kCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, kIUIAutomation, &made)))
        return nullptr;
    return static_cast<IUIAutomation*>(made);
}

// Prints each focus change in one process, as the focus event lines of the
// MSAA listener do, with the element's name. COM objects are released, not
// deleted, so their interfaces have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FocusChanges final : public IUIAutomationFocusChangedEventHandler {
public:
    explicit FocusChanges(int process)
        : process_(process) {}
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; } // lives on the listener's stack
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** out) override {
        if (IsEqualIID(asked, __uuidof(IUnknown)) ||
            IsEqualIID(asked, kIFocusChangedEventHandler)) {
            *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        // Another process's focus is left out; an element that does not say
        // its process is kept.
        int process = 0;
        if (!sender ||
            (SUCCEEDED(sender->get_CurrentProcessId(&process)) && process && process != process_))
            return S_OK;
        UIA_HWND window = nullptr;
        sender->get_CurrentNativeWindowHandle(&window);
        BSTR name = nullptr;
        sender->get_CurrentName(&name);
        JsonWriter json;
        json.beginObject().key("event").value("focus");
        json.key("id").value(window ? GetDlgCtrlID(static_cast<HWND>(window)) : 0);
        json.key("class").value("").key("accessible").beginObject().key("name");
        writeTaken(json, name).key("role").value(0).key("value").value("").endObject();
        std::printf("%s\n", json.endObject().text().c_str());
        std::fflush(stdout);
        return S_OK;
    }

private:
    int process_;
};
#pragma GCC diagnostic pop

} // namespace

std::string uiAutomationOf(const std::vector<HWND>& controls) {
    IUIAutomation* found = automation();
    JsonWriter json;
    if (!found) {
        json.beginObject().key("available").value(false);
        return json.key("why").value("the system has no UI Automation client").endObject().text();
    }
    json.beginObject().key("available").value(true).key("controls").beginArray();
    for (HWND control : controls) {
        IUIAutomationElement* element = nullptr;
        if (FAILED(found->ElementFromHandle(control, &element)) || !element)
            continue;
        BSTR name = nullptr;
        element->get_CurrentName(&name);
        CONTROLTYPEID type = 0;
        element->get_CurrentControlType(&type);
        element->Release();
        json.beginObject().key("id").value(GetDlgCtrlID(control)).key("name");
        writeTaken(json, name).key("controlType").value(static_cast<int>(type)).endObject();
    }
    found->Release();
    return json.endArray().endObject().text();
}

int listenForFocusChanges(HWND form, DWORD milliseconds) {
    IUIAutomation* found = automation();
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    FocusChanges changes(static_cast<int>(process));
    if (!found || FAILED(found->AddFocusChangedEventHandler(nullptr, &changes))) {
        std::puts("unavailable");
        return 0;
    }
    std::puts("ready");
    std::fflush(stdout);
    // The handler is called on UI Automation's own threads; this one pumps
    // its messages meanwhile, for a system that brings events through them.
    pumpFor(milliseconds);
    found->RemoveFocusChangedEventHandler(&changes);
    found->Release();
    std::puts("end");
    std::fflush(stdout);
    return 0;
}

} // namespace probe

#else

namespace probe {

std::string uiAutomationOf(const std::vector<HWND>&) {
    tarnwick::JsonWriter json;
    json.beginObject().key("available").value(false);
    json.key("why").value("this build's MinGW headers have no UI Automation client");
    return json.endObject().text();
}

int listenForFocusChanges(HWND, DWORD) {
    std::puts("unavailable");
    return 0;
}

} // namespace probe

#endif
