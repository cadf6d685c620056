#include "live_region.h"

#include <oleacc.h>

namespace tarnwick {
namespace {

// LiveSetting_Property_GUID of UI Automation, and its value Polite.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);

template <typename Function> Function entryPoint(HMODULE module, const char* name) {
    // GetProcAddress hands back every entry point as one type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

bool makeLiveRegion(HWND control) {
    // COM is loaded here, at the first sentence, and not with the program:
    // the window opens sooner without it. Only from the system folder.
    static const HMODULE com = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!com)
        return false;
    const auto coInitializeEx = entryPoint<CoInitializeExFunction>(com, "CoInitializeEx");
    const auto coCreateInstance = entryPoint<CoCreateInstanceFunction>(com, "CoCreateInstance");
    if (!coInitializeEx || !coCreateInstance)
        return false;
    // A static control's new text is spoken only while it has the focus, and
    // it never does; a live region is spoken whenever it changes. The window's
    // thread is a single-threaded apartment for as long as the program runs.
    static const HRESULT apartment = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(apartment))
        return false;
    IAccPropServices* services = nullptr;
    if (FAILED(coCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return false;
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    const HRESULT set = services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT),
                                              CHILDID_SELF, kLiveSettingProperty, polite);
    services->Release();
    return SUCCEEDED(set);
}

void announceLiveRegion(HWND control) {
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tarnwick
