#include "form1.h"

#include "build_settings.h"
#include "dpi.h"
#include "entry_box.h"
#include "live_region.h"
#include "sin_check.h"
#include "text.h"
#include "windows_language.h"

#include <string>

namespace tarnwick {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = 0;
// The window's own icon, drawn for this size; the small one is the system's size.
constexpr int kBigIconSize = 128;

// The window's frame for a client area of the table's size at that DPI,
// widened for the language.
SIZE frameSize(UINT dpi, int extraWidth) {
    const form1::PixelBounds client = form1::clientBounds(static_cast<int>(dpi), extraWidth);
    RECT frame{0, 0, client.width, client.height};
    dpi::adjustWindowRect(frame, kFormStyle, kFormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Sizes the window until its client area is the table's at that DPI. The
// frame Windows draws may not be the one computed for the DPI: Wine 10 draws
// it at a system DPI that it reads anew only when it restarts.
void fitClientArea(HWND window, UINT dpi, int extraWidth) {
    const form1::PixelBounds wanted = form1::clientBounds(static_cast<int>(dpi), extraWidth);
    RECT client;
    RECT frame;
    if (!GetClientRect(window, &client) || !GetWindowRect(window, &frame))
        return;
    if (client.right == wanted.width && client.bottom == wanted.height)
        return;
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + wanted.width - client.right,
                 frame.bottom - frame.top + wanted.height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON loadIcon(HINSTANCE instance, int size, UINT shared = LR_SHARED) {
    // LoadIcon would give the 32 x 32 image only.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | shared));
}

// The system's words for an error, if it has any.
std::wstring describe(DWORD error) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring described(words ? words : L"", length);
    LocalFree(words);
    return described;
}

} // namespace

class Form1::BoundCheckWindow : public CheckWindow {
public:
    explicit BoundCheckWindow(Form1& form)
        : form_(form) {}

    EntryText ReadEntryText() override {
        const std::wstring text = textOf(form_.control(form1::Text1));
        return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
    }
    void SetEntryText(std::u16string_view text) override {
        SetWindowTextW(form_.control(form1::Text1), wide(text).c_str());
    }
    void ShowWarning(std::u16string_view text) override {
        MessageBoxW(form_.Form1_, wide(text).c_str(), wideFromUtf8(kProductName).c_str(), MB_OK);
    }
    void SetCheckButtonFlag() override {
        SetPropA(form_.control(form1::Command1), form1::kCheckButtonFlagName,
                 reinterpret_cast<HANDLE>(static_cast<INT_PTR>(form1::kCheckButtonFlagSet)));
    }
    void SetResultLine(std::u16string_view text) override {
        form_.setResultLine(wide(text).c_str());
    }

private:
    Form1& form_;
};

Form1::Form1(const texts::Texts& language)
    : language_(language) {}

Form1::~Form1() {
    if (Form1_)
        DestroyWindow(Form1_);
    if (smallIcon_)
        DestroyIcon(smallIcon_);
    if (instance_)
        UnregisterClassW(kForm1ClassName, instance_);
}

bool Form1::create(HINSTANCE instance) {
    if (!colours_.make())
        return false;
    const UINT systemDpi = dpi::system();

    // The class carries the icons, so that the window has them from the start
    // and Wine converts them for X once.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Form1::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, kBigIconSize);
    windowClass.hIconSm = loadIcon(instance, dpi::systemMetric(SM_CXSMICON, systemDpi));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kForm1ClassName;
    if (!RegisterClassExW(&windowClass))
        return false;
    instance_ = instance;

    const bool fontsMade = fonts_.make(systemDpi);
    extraWidth_ = fontsMade ? extraWidth(systemDpi) : 0;
    const SIZE frame = frameSize(systemDpi, extraWidth_);
    const std::wstring caption = wide(language_.caption);
    CreateWindowExW(kFormExStyle, kForm1ClassName, caption.c_str(), kFormStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, frame.cx, frame.cy, nullptr, nullptr, instance, this);
    dpi_ = Form1_ ? dpi::ofWindow(Form1_) : systemDpi;
    if (!Form1_ || !fontsMade || (dpi_ != systemDpi && !fonts_.make(dpi_)) ||
        !makeControls(instance)) {
        const DWORD error = GetLastError();
        if (Form1_)
            DestroyWindow(Form1_);
        UnregisterClassW(kForm1ClassName, instance);
        instance_ = nullptr;
        SetLastError(error);
        return false;
    }
    if (dpi_ != systemDpi) { // opened on a monitor of another DPI
        const SIZE resized = frameSize(dpi_, extraWidth_);
        SetWindowPos(Form1_, nullptr, 0, 0, resized.cx, resized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    fitClientArea(Form1_, dpi_, extraWidth_);
    made_ = true;
    formLoad();
    centre();
    return true;
}

// How much wider than the table the window is at a DPI, for the language's
// texts in the fonts made for that DPI.
int Form1::extraWidth(UINT dpi) const {
    return form1::extraWidth(language_, static_cast<int>(dpi),
                             [this](const form1::Row& row, std::u16string_view text) {
                                 return textWidth(fonts_[row.font], text);
                             });
}

bool Form1::makeControls(HINSTANCE instance) {
    extraWidth_ = extraWidth(dpi_);
    const Placing at{Form1_, instance, dpi_, extraWidth_, fonts_, language_};
    // Made in the order of the list of controls: the prompt just before the
    // box it names, then the rest in tab order.
    for (const form1::Row* row : form1::kControlRows) {
        HWND made = makeControl(at, *row, controlId(*row));
        if (!made)
            return false;
        controls_[form1::indexOf(*row)] = made;
    }
    return filterEntryBox(control(form1::Text1));
}

// Centred on the work area of the monitor it opens on.
void Form1::centre() {
    RECT window;
    GetWindowRect(Form1_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(Form1_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(Form1_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::show(int showCommand) {
    ShowWindow(Form1_, showCommand);
    UpdateWindow(Form1_);
    SetFocus(control(form1::Text1));
}

int Form1::run() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        if (tabKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Tab and Shift+Tab move the focus among the box and the buttons. The dialog
// manager (IsDialogMessage) would do it too, but it also turns Enter into a
// click on the focused button and Escape into IDCANCEL: here both run nothing.
bool Form1::tabKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB)
        return false;
    if (message.hwnd != Form1_ && !IsChild(Form1_, message.hwnd))
        return false;
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    HWND next = GetNextDlgTabItem(Form1_, GetFocus(), backwards);
    if (next) {
        SetFocus(next);
        if (next == control(form1::Text1))
            SendMessageW(control(form1::Text1), EM_SETSEL, 0, -1);
    }
    return true;
}

void Form1::formLoad() {
    SendMessageW(control(form1::Text1), EM_SETLIMITTEXT, kEntryLength, 0);
}

// Moves the window to another DPI: every control where its row says at that
// DPI, in fonts of that DPI, and the client area of the table's size at the
// place Windows suggests.
void Form1::layOut(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    fonts_.make(dpi); // else the old ones, in the new places
    extraWidth_ = extraWidth(dpi);
    for (const form1::Row* row : form1::kControlRows)
        placeControl(control(*row), *row, dpi, extraWidth_, fonts_);
    const SIZE frame = frameSize(dpi, extraWidth_);
    SetWindowPos(Form1_, nullptr, suggested.left, suggested.top, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea(Form1_, dpi, extraWidth_);
    // An icon of its own, drawn at the size: a shared one may keep the size
    // it was first loaded at, where the file has no image of this one.
    HICON smallIcon = loadIcon(instance_, dpi::systemMetric(SM_CXSMICON, dpi), 0);
    SendMessageW(Form1_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    if (smallIcon_)
        DestroyIcon(smallIcon_);
    smallIcon_ = smallIcon;
    InvalidateRect(Form1_, nullptr, TRUE);
}

void Form1::command1Click() {
    BoundCheckWindow window(*this);
    RunCheck(window, language_);
}

void Form1::command2Click() {
    SetWindowTextW(control(form1::Text1), L"");
    setResultLine(L"");
}

void Form1::setResultLine(const wchar_t* sentence) {
    SetWindowTextW(control(form1::Label1), sentence);
    sizeToText(control(form1::Label1), form1::Label1, dpi_, extraWidth_);
    InvalidateRect(Form1_, nullptr, TRUE);
    if (sentence[0] == L'\0')
        return;
    // Made a live region at its first sentence rather than at start-up: it
    // brings in COM, which the window does not need until then.
    if (!liveRegionMade_) {
        liveRegionMade_ = true;
        makeLiveRegion(control(form1::Label1));
    }
    announceLiveRegion(control(form1::Label1));
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == controlId(form1::Text1))
            keepWholeCharacters(control(form1::Text1));
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == controlId(form1::Command1))
            command1Click();
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == controlId(form1::Command2))
            command2Click();
        return 0; // IDOK and IDCANCEL among others: nothing
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(
            colours_.colourControl(reinterpret_cast<HDC>(wParam),
                                   reinterpret_cast<HWND>(lParam) == control(form1::Text1)));
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Form1_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, colours_.formBrush());
        return 1;
    }
    case WM_DPICHANGED:
        layOut(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(Form1_, focus))
                lastFocus_ = focus;
        } else {
            SetFocus(lastFocus_ ? lastFocus_ : control(form1::Text1));
        }
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        colours_.readSettings();
        InvalidateRect(Form1_, nullptr, TRUE);
        break;
    case WM_DESTROY:
        // The controls are still there; the flag goes before its button does.
        RemovePropA(control(form1::Command1), form1::kCheckButtonFlagName);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Form1_, message, wParam, lParam);
}

LRESULT CALLBACK Form1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Form1_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY && form) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->Form1_ = nullptr;
        form->made_ = false;
    }
    if (!form || !form->made_)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->handle(message, wParam, lParam);
}

int runForm1(HINSTANCE instance, int showCommand) {
    const texts::Texts& language = useWindowsLanguage();
    Form1 form(language);
    if (!form.create(instance)) {
        const std::wstring reason = describe(GetLastError());
        const std::wstring cannotOpen = wide(language.cannotOpen);
        const std::wstring text = reason.empty() ? cannotOpen : cannotOpen + L"\n\n" + reason;
        MessageBoxW(nullptr, text.c_str(), wideFromUtf8(kProductName).c_str(),
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    form.show(showCommand);
    return form.run();
}

} // namespace tarnwick
