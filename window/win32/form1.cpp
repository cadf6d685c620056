#include "form1.h"

#include "build_settings.h"
#include "contrast.h"
#include "form1_design.h"
#include "live_region.h"
#include "sin_check.h"
#include "whole_characters.h"

#include <string>

namespace tarnwick {
namespace {

using form1::ControlRow;
using form1::Kind;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = 0;
// The window's own icon, drawn for this size; the small one is the system's size.
constexpr int kBigIconSize = 128;

std::wstring wide(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

std::wstring wideFromUtf8(const char* text) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(units > 0 ? units - 1 : 0), L'\0');
    if (units > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, converted.data(), units);
    return converted;
}

constexpr COLORREF toColorRef(form1::Rgb rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

form1::Rgb toRgb(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

bool highContrast() {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, settings.cbSize, &settings, 0) &&
           (settings.dwFlags & HCF_HIGHCONTRASTON);
}

// The system's text colour where it reads on the window's fixed background,
// else Windows' own default, black.
COLORREF readableText(form1::Rgb background) {
    const COLORREF system = GetSysColor(COLOR_WINDOWTEXT);
    return form1::readsOn(toRgb(system), background) ? system : RGB(0, 0, 0);
}

// Where a row puts its control at the window's DPI.
form1::PixelBounds bounds(const auto& row, UINT dpi) {
    return form1::pixelBounds(row, static_cast<int>(dpi));
}

// The window the controls go into, its DPI and the table's fonts at that DPI.
struct Placing {
    HWND form;
    HINSTANCE instance;
    UINT dpi;
    const Fonts& fonts;
};

HFONT fontFor(const Fonts& fonts, form1::Font kind) {
    return fonts[static_cast<std::size_t>(kind)];
}

// Makes a control where its row puts it at the window's DPI, in its font. The
// row's kind makes sure a label is made from a label's row, and so on.
template <Kind kind>
HWND makeControl(const Placing& at, const ControlRow<kind>& row, const wchar_t* windowClass,
                 const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
    const form1::PixelBounds place = bounds(row, at.dpi);
    HWND control =
        CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.width, place.height, at.form,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), at.instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(at.fonts, row.font)), FALSE);
    return control;
}

HWND makeLabel(const Placing& at, const ControlRow<Kind::Label>& row, const wchar_t* caption,
               int id, DWORD alignment = SS_LEFT) {
    // Captions never take & as a mnemonic, whatever an entry may hold.
    return makeControl(at, row, L"STATIC", caption, alignment | SS_NOPREFIX, id);
}

HWND makeButton(const Placing& at, const ControlRow<Kind::Button>& row, std::u16string_view caption,
                int id) {
    // Never the default button: Enter runs nothing.
    return makeControl(at, row, L"BUTTON", wide(caption).c_str(), WS_TABSTOP | BS_PUSHBUTTON, id);
}

template <Kind kind> void place(HWND control, const ControlRow<kind>& row, UINT dpi) {
    const form1::PixelBounds place = bounds(row, dpi);
    SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's frame for a client area of the table's size at that DPI.
SIZE frameSize(UINT dpi) {
    const form1::PixelBounds client = form1::clientBounds(static_cast<int>(dpi));
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Sizes the window until its client area is the table's at that DPI. The
// frame Windows draws may not be the one computed for the DPI: Wine 10 draws
// it at a system DPI that it reads anew only when it restarts.
void fitClientArea(HWND window, UINT dpi) {
    const form1::PixelBounds wanted = form1::clientBounds(static_cast<int>(dpi));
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

HICON loadIcon(HINSTANCE instance, int size) {
    // LoadIcon would give the 32 x 32 image only.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

HFONT makeFont(form1::Font kind, UINT dpi) {
    // MS Sans Serif is a bitmap face without these sizes; its scalable
    // successor has them. Where neither is installed, GDI maps the name to
    // the nearest sans-serif face. Smoothed as the user has set it (ClearType
    // or not), like the system's own text.
    return CreateFontW(-MulDiv(form1::pointSize(kind), static_cast<int>(dpi), 72), 0, 0, 0,
                       form1::isBold(kind) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"Microsoft Sans Serif");
}

HFONT makeToolkitDefaultFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

void deleteFont(HFONT& font) {
    if (font && font != GetStockObject(DEFAULT_GUI_FONT))
        DeleteObject(font);
    font = nullptr;
}

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(control, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

} // namespace

class Form1::BoundCheckWindow : public CheckWindow {
public:
    explicit BoundCheckWindow(Form1& form)
        : form_(form) {}

    EntryText ReadEntryText() override {
        const std::wstring text = textOf(form_.Text1);
        return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
    }
    void SetEntryText(std::u16string_view text) override {
        SetWindowTextW(form_.Text1, wide(text).c_str());
    }
    void ShowWarning(std::u16string_view text) override {
        MessageBoxW(form_.Form1_, wide(text).c_str(), wideFromUtf8(kProductName).c_str(), MB_OK);
    }
    void SetCheckButtonFlag() override {
        SetPropW(form_.Command1, kCheckButtonFlagProperty,
                 reinterpret_cast<HANDLE>(static_cast<INT_PTR>(form1::kCheckButtonFlagSet)));
    }
    void SetResultLine(std::u16string_view text) override {
        form_.setResultLine(wide(text).c_str());
    }

private:
    Form1& form_;
};

Form1::Form1() = default;

Form1::~Form1() {
    if (Form1_)
        DestroyWindow(Form1_);
    for (HFONT& font : fonts_)
        deleteFont(font);
    for (HBRUSH brush : {formBrush_, entryBrush_})
        if (brush)
            DeleteObject(brush);
}

bool Form1::create(HINSTANCE instance) {
    formBrush_ = CreateSolidBrush(toColorRef(form1::kFormBackground));
    entryBrush_ = CreateSolidBrush(toColorRef(form1::kEntryBackground));
    const UINT systemDpi = GetDpiForSystem();

    // The class carries the icons, so that the window has them from the start
    // and Wine converts them for X once.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Form1::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, kBigIconSize);
    windowClass.hIconSm = loadIcon(instance, GetSystemMetricsForDpi(SM_CXSMICON, systemDpi));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kForm1ClassName;
    if (!RegisterClassExW(&windowClass))
        return false;

    const SIZE frame = frameSize(systemDpi);
    const std::wstring caption = wide(form1::kFormCaption);
    Form1_ =
        CreateWindowExW(kFormExStyle, kForm1ClassName, caption.c_str(), kFormStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, frame.cx, frame.cy, nullptr, nullptr, instance, this);
    if (!Form1_)
        return false;

    // Each control is made where it stands, in its font, so that nothing is
    // moved or measured twice before the window first shows.
    dpi_ = GetDpiForWindow(Form1_);
    makeFonts(dpi_);
    const Placing at{Form1_, instance, dpi_, fonts_};
    // The prompt comes just before the box it names, for screen readers; the
    // boxes and buttons that take the focus follow in tab order.
    Label2 = makeLabel(at, form1::Label2, wide(form1::kPromptText).c_str(), kLabel2Id);
    Text1 = makeControl(at, form1::Text1, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kText1Id,
                        WS_EX_CLIENTEDGE);
    // Subclassed by its window procedure, which needs nothing of comctl32.
    SetWindowLongPtrW(Text1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    text1Default_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Text1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form1::text1Proc)));
    Label1 = makeLabel(at, form1::Label1, L"", kLabel1Id);
    Command1 = makeButton(at, form1::Command1, form1::kCheckCaption, kCommand1Id);
    Command2 = makeButton(at, form1::Command2, form1::kClearCaption, kCommand2Id);
    Label3 =
        makeLabel(at, form1::Label3, wideFromUtf8(kMakerWebAddress).c_str(), kLabel3Id, SS_CENTER);
    Label4 = makeLabel(at, form1::Label4, wide(form1::kVersionText).c_str(), kLabel4Id);
    sizeLabelsToText();
    if (dpi_ != systemDpi) { // opened on a monitor of another DPI
        const SIZE resized = frameSize(dpi_);
        SetWindowPos(Form1_, nullptr, 0, 0, resized.cx, resized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    fitClientArea(Form1_, dpi_);

    formLoad();

    // Centred on the work area of the monitor it opens on.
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
    return true;
}

void Form1::show(int showCommand) {
    ShowWindow(Form1_, showCommand);
    UpdateWindow(Form1_);
    SetFocus(Text1);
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
        if (next == Text1)
            SendMessageW(Text1, EM_SETSEL, 0, -1);
    }
    return true;
}

void Form1::formLoad() {
    SendMessageW(Text1, EM_SETLIMITTEXT, kEntryLength, 0);
}

void Form1::makeFonts(UINT dpi) {
    for (HFONT& font : fonts_)
        deleteFont(font);
    for (const form1::Font kind :
         {form1::Font::Regular15, form1::Font::Regular18, form1::Font::Bold15})
        fonts_[static_cast<std::size_t>(kind)] = makeFont(kind, dpi);
    fonts_[static_cast<std::size_t>(form1::Font::ToolkitDefault)] = makeToolkitDefaultFont(dpi);
}

// Moves the window to another DPI: every control where its row says at that
// DPI, in fonts of that DPI, and the client area of the table's size at the
// place Windows suggests.
void Form1::layOut(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    makeFonts(dpi);
    auto apply = [&](HWND control, const auto& row) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(fonts_, row.font)),
                     FALSE);
        place(control, row, dpi);
    };
    apply(Label2, form1::Label2);
    apply(Text1, form1::Text1);
    apply(Label1, form1::Label1);
    apply(Command1, form1::Command1);
    apply(Command2, form1::Command2);
    apply(Label3, form1::Label3);
    apply(Label4, form1::Label4); // keeps its fixed size
    sizeLabelsToText();
    const SIZE frame = frameSize(dpi);
    SetWindowPos(Form1_, nullptr, suggested.left, suggested.top, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea(Form1_, dpi);
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Form1_, GWLP_HINSTANCE));
    SendMessageW(
        Form1_, WM_SETICON, ICON_SMALL,
        reinterpret_cast<LPARAM>(loadIcon(instance, GetSystemMetricsForDpi(SM_CXSMICON, dpi))));
    InvalidateRect(Form1_, nullptr, TRUE);
}

void Form1::sizeLabelsToText() {
    sizeToText(Label1, form1::Label1);
    sizeToText(Label2, form1::Label2);
    sizeToText(Label3, form1::Label3);
}

// A label that sizes itself to its one-line caption, left and top fixed. An
// empty one keeps its row's size.
void Form1::sizeToText(HWND label, const ControlRow<Kind::Label>& row) {
    const std::wstring text = textOf(label);
    if (text.empty())
        return;
    HDC dc = GetDC(label);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    const form1::PixelBounds corner = bounds(row, dpi_);
    SetWindowPos(label, nullptr, corner.left, corner.top, extent.right, extent.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::command1Click() {
    BoundCheckWindow window(*this);
    RunCheck(window);
}

void Form1::command2Click() {
    SetWindowTextW(Text1, L"");
    setResultLine(L"");
}

void Form1::setResultLine(const wchar_t* sentence) {
    SetWindowTextW(Label1, sentence);
    sizeToText(Label1, form1::Label1);
    InvalidateRect(Form1_, nullptr, TRUE);
    if (sentence[0] == L'\0')
        return;
    // Made a live region at its first sentence rather than at start-up: it
    // brings in COM, which the window does not need until then.
    if (!liveRegionMade_) {
        liveRegionMade_ = true;
        makeLiveRegion(Label1);
    }
    announceLiveRegion(Label1);
}

// Fixed backgrounds, each with a text colour that reads on it. In high
// contrast the system's own colours hold for both.
HBRUSH Form1::colourControl(HDC dc, HWND control) {
    if (highContrast()) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    const form1::Rgb background =
        control == Text1 ? form1::kEntryBackground : form1::kFormBackground;
    SetTextColor(dc, readableText(background));
    SetBkColor(dc, toColorRef(background));
    return control == Text1 ? entryBrush_ : formBrush_;
}

// However the text came in (typing, Shift+Insert, the context menu, WM_PASTE),
// the box never holds half a character.
void Form1::keepWholeCharacters() {
    std::wstring text = textOf(Text1);
    DWORD caretUnit = 0;
    SendMessageW(Text1, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caretUnit));
    std::size_t caret = caretUnit;
    if (!form1::dropUnpairedSurrogates(text, caret))
        return;
    SetWindowTextW(Text1, text.c_str());
    SendMessageW(Text1, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

LRESULT Form1::text1Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR: {
        // Every typed character, composed ones included, as its 16-bit code.
        auto keyCode = static_cast<std::int16_t>(static_cast<std::uint16_t>(wParam));
        FilterKey(keyCode);
        if (keyCode == 0)
            return 0;
        return CallWindowProcW(text1Default_, Text1, message, static_cast<WPARAM>(keyCode), lParam);
    }
    case WM_KEYDOWN:
        // Ctrl with a letter types a control character, which the filter
        // swallows; the box must not act on the key itself either.
        if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && wParam >= 'A' &&
            wParam <= 'Z') {
            auto keyCode = static_cast<std::int16_t>(wParam - 'A' + 1);
            FilterKey(keyCode);
            if (keyCode == 0)
                return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcW(text1Default_, Text1, message, wParam, lParam);
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == kText1Id)
            keepWholeCharacters();
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kCommand1Id)
            command1Click();
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kCommand2Id)
            command2Click();
        return 0; // IDOK and IDCANCEL among others: nothing
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(
            colourControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Form1_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 highContrast() ? GetSysColorBrush(COLOR_WINDOW) : formBrush_);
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
            SetFocus(lastFocus_ ? lastFocus_ : Text1);
        }
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        InvalidateRect(Form1_, nullptr, TRUE);
        break;
    case WM_DESTROY:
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
    if (!form || !form->Text1)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->Form1_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT CALLBACK Form1::text1Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    return form->text1Message(message, wParam, lParam);
}

} // namespace tarnwick
