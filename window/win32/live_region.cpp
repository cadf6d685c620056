#include "live_region.h"

#include <oleacc.h>

namespace tarnwick {
namespace {

// LiveSetting_Property_GUID of UI Automation, and its value Polite.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
constexpr DWORD kLiveRegionChanged = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED

} // namespace

bool makeLiveRegion(HWND control) {
    // A static control's new text is spoken only while it has the focus, and
    // it never does; a live region is spoken whenever it changes. The window's
    // thread is a single-threaded apartment for as long as the program runs.
    static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(apartment))
        return false;
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return false;
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    const HRESULT set = services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT),
                                              CHILDID_SELF, kLiveSettingProperty, polite);
    services->Release();
    return SUCCEEDED(set);
}

void announceLiveRegion(HWND control) {
    NotifyWinEvent(kLiveRegionChanged, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tarnwick
