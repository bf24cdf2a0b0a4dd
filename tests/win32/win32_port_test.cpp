// The Win32 port under wine: the bridge between the runtime's GBK byte positions and an edit
// control's UTF-16 positions, a window whose creation fails half-way, the hidden owner, which no
// close request may take away, auto-repeated keys, the focus changes of controls, the rounded
// window's cut-off corners and what a screen reader is told of windows and controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/window_layer/life_cycle.h"
#include "runtime/platform/port.h"
#include "runtime/platform/picture_scaling.h"
#include "runtime/platform/win32/accessibility.h"
#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/pictures.h"
#include "runtime/platform/win32/text_codec.h"
#include "runtime/definitions/definitions.h"
#include "runtime/window_layer/runtime_state.h"
#include "runtime/window_layer/window_services.h"

extern const unsigned char rightGif[];  // the glittering rose, 48 pixels square
extern const std::size_t rightGifSize;

namespace {

constexpr WindowId testWindow = 7, roundWindow = 8;

TEST(GbkPositions, TranslateToUtf16AndBack) {
    // A character outside the basic plane has no GBK form: the platform writes it as "?" marks.
    const auto pair = static_cast<std::int32_t>(gbkFromWide(L"\U0001F600").size());
    ASSERT_GE(pair, 1);
    const struct {
        const char* name;
        std::wstring text;
        std::vector<std::int32_t> offsets;  // GBK byte offset of each UTF-16 unit, then the end
        std::vector<std::pair<std::int32_t, std::int32_t>> units;  // GBK position -> UTF-16 position
    } table[] = {
        // × is two GBK bytes: a position on its second byte rounds up to the unit after it.
        {"two-byte character", L"7\u00D72=", {0, 1, 3, 4, 5}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 4}, {9, 4}}},
        // A character GBK lacks becomes one "?" byte.
        {"character GBK lacks", L"a\u0E01b", {0, 1, 2, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        // Both units of a surrogate pair start at the same byte; a position inside its "?" marks
        // rounds up past the pair.
        {"surrogate pair", L"a\U0001F600b", {0, 1, 1, 1 + pair, 2 + pair}, {{1, 1}, {2, 3}, {1 + pair, 3}, {2 + pair, 4}}},
        {"empty", L"", {0}, {{0, 0}, {4, 0}}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const std::vector<std::int32_t> offsets = gbkOffsetsOfUnits(row.text);
        EXPECT_EQ(offsets, row.offsets);
        EXPECT_EQ(offsets.back(), static_cast<std::int32_t>(gbkFromWide(row.text).size())) << "agrees with the text read";
        for (const auto& [gbk, unit] : row.units) EXPECT_EQ(unitFromGbkOffset(offsets, gbk), unit) << "GBK position " << gbk;
    }
}

constexpr ElementRef box{testWindow, 2}, button{testWindow, 3};
constexpr ElementRef roundLabel{roundWindow, 2}, roundPicture{roundWindow, 3}, roundBox{roundWindow, 4};

std::vector<std::string> focusLog;
template <const char* entry>
void noteFocus() {
    focusLog.push_back(entry);
}
constexpr char boxGot[] = "编辑框1 gotFocus", boxLost[] = "编辑框1 lostFocus";
constexpr char buttonGot[] = "按钮1 gotFocus", buttonLost[] = "按钮1 lostFocus";

std::vector<WindowDefinition>& definitions() {
    static std::vector<WindowDefinition> windows = [] {
        WindowDefinition window{testWindow, 1, "TestWindow", WindowSettings{}, {}, {}, {}};
        window.settings.title = "测试窗口";
        window.settings.width = 200;
        window.settings.height = 120;
        window.settings.escCloses = true;
        ButtonSettings ok;
        ok.caption = "OK";
        window.controls.push_back({box.element, "编辑框1", 8, 8, 100, 24, EditBoxSettings{},
                                   {{Event::gotFocus, noteFocus<boxGot>}, {Event::lostFocus, noteFocus<boxLost>}}});
        window.controls.back().accessibleName = "题目和答案";
        window.controls.push_back({button.element, "按钮1", 8, 40, 100, 24, ok,
                                   {{Event::gotFocus, noteFocus<buttonGot>}, {Event::lostFocus, noteFocus<buttonLost>}}});
        // Frameless and rounded, as a verdict window is.
        WindowDefinition round{roundWindow, 1, "RoundWindow", WindowSettings{}, {}, {}, {}};
        round.settings.width = 176;
        round.settings.height = 174;
        round.settings.position = PositionRule::centred;
        round.settings.border = WindowBorder::none;
        round.settings.shape = WindowShape::roundedRectangle;
        // And, like it, titleless with a painted verdict, a rose and a box, away from the edges.
        LabelSettings verdict;
        verdict.caption = "解答正确";
        verdict.dropShadow = true;
        verdict.gradient = {{0, 0, 0}, {255, 0, 0}, {0, 0, 0}};
        PictureBoxSettings rose;
        rose.picture.bytes = {rightGif, rightGifSize};
        rose.animate = true;
        round.controls.push_back({roundLabel.element, "标签1", 40, 16, 96, 24, verdict, {}});
        round.controls.push_back({roundPicture.element, "图片框1", 64, 48, 48, 48, rose, {}});
        round.controls.back().accessibleName = "闪光的玫瑰";
        round.controls.push_back({roundBox.element, "编辑框1", 8, 104, 159, 24, EditBoxSettings{}, {}});
        round.controls.back().accessibleName = "笑脸";
        return std::vector<WindowDefinition>{window, round};
    }();
    return windows;
}

class Win32Port : public testing::Test {
protected:
    static void SetUpTestSuite() { startRuntime(); }
    void SetUp() override { ASSERT_TRUE(IsWindow(reinterpret_cast<HWND>(runtimeState().hiddenOwnerWindow))) << "no display?"; }
};

// Fails WM_CREATE of the program's top-level windows, after WM_NCCREATE has handed the window its
// state: subclassed by a CBT hook before any message reaches them.
WNDPROC originalProcedure = nullptr;
LRESULT CALLBACK failCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return CallWindowProcW(originalProcedure, hwnd, message, wParam, lParam);
}
LRESULT CALLBACK subclassOnCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        wchar_t name[32] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
        if (std::wstring_view(name) == L"QuenvoWindow")
            originalProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(failCreation)));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The window's state must be freed once; a second delete stops the program (checked allocator).
TEST_F(Win32Port, AWindowWhoseCreationFailsHalfWayIsNotLoaded) {
    HHOOK hook = SetWindowsHookExW(WH_CBT, subclassOnCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(loadWindow(testWindow));
    UnhookWindowsHookEx(hook);
    ASSERT_NE(originalProcedure, nullptr) << "the hook saw no window being made";
    EXPECT_EQ(runtimeState().find(testWindow), nullptr);
    ASSERT_TRUE(loadWindow(testWindow)) << "and the next load succeeds";
    destroyWindow({testWindow}, true);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Through the port, as the event loop takes them: key presses go to the runtime first.
void deliverMessages() {
    while (platformPort().peekMessage() == NextMessage::other) platformPort().takeAndDispatchMessage();
}

TEST_F(Win32Port, AnAutoRepeatedEscClosesNothing) {
    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    // Bit 30 of the key data: the key was down before this press.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | (1 << 30));
    deliverMessages();
    EXPECT_TRUE(runtimeState().find(testWindow)) << "a repeat closes nothing";
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    deliverMessages();
    EXPECT_FALSE(runtimeState().find(testWindow)) << "a new press closes the window";
}

TEST_F(Win32Port, ControlsReportTheirFocusChanges) {
    focusLog.clear();
    ASSERT_TRUE(loadWindow(testWindow));  // showing it gives the focus to its first tab stop
    pumpMessages();
    setFocus(button);
    pumpMessages();
    EXPECT_EQ(focusLog, (std::vector<std::string>{boxGot, boxLost, buttonGot}));
    destroyWindow({testWindow}, true);
}

// The runtime's byte positions on a real edit box holding a two-byte character: "×" is two bytes
// in GBK and one unit in UTF-16.
TEST_F(Win32Port, SelectionsOfABoxCountGbkBytes) {
    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    const HWND edit = GetDlgItem(window, box.element);
    const NativeHandle handle = reinterpret_cast<NativeHandle>(edit);
    Port& port = platformPort();
    port.setControlText(handle, "7×2=");
    ASSERT_EQ(GetWindowTextLengthW(edit), 4);
    auto units = [edit] {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>(start, end);
    };
    const struct {
        Selection set;
        std::pair<DWORD, DWORD> units;
        Selection read;
    } table[] = {
        {{5, 0}, {4, 4}, {5, 0}},  // the caret behind the text
        {{1, 2}, {1, 2}, {1, 2}},  // the two-byte character selected
        {{2, 0}, {2, 2}, {3, 0}},  // inside the character: behind it
        {{0, 9}, {0, 4}, {0, 5}},  // beyond the end: to the end
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.set.start) + "+" + std::to_string(row.set.length));
        port.setSelection(handle, row.set);
        EXPECT_EQ(units(), row.units);
        const Selection read = port.selection(handle);
        EXPECT_EQ(read.start, row.read.start);
        EXPECT_EQ(read.length, row.read.length);
    }
    destroyWindow({testWindow}, true);
}

// A click goes to the window under the pointer as the window's region shapes it: in a cut-off
// corner of the rounded window, past its edge, it reaches whatever lies behind.
TEST_F(Win32Port, TheRoundedWindowsCornersAreNotItsOwn) {
    ASSERT_TRUE(loadWindow(roundWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(roundWindow)->handle);
    RECT outer;
    GetWindowRect(window, &outer);
    const int inset = MulDiv(3, dpiOf(window), 96);  // well inside the corner's curve, at any scale
    const POINT corners[] = {{outer.left + inset, outer.top + inset},
                             {outer.right - 1 - inset, outer.top + inset},
                             {outer.left + inset, outer.bottom - 1 - inset},
                             {outer.right - 1 - inset, outer.bottom - 1 - inset}};
    for (const POINT corner : corners) EXPECT_NE(WindowFromPoint(corner), window) << corner.x << "," << corner.y;
    const POINT edges[] = {{(outer.left + outer.right) / 2, outer.top + inset}, {outer.left + inset, (outer.top + outer.bottom) / 2}};
    for (const POINT edge : edges) EXPECT_EQ(WindowFromPoint(edge), window) << edge.x << "," << edge.y;
    destroyWindow({roundWindow}, true);
}

// The runtime knows every size at 96 dpi whatever the display's scale; on screen the window and its
// controls are scaled by the window's dpi, rectangles by their edges. Run at 96 and at 144 dpi
// (QUENVO_TEST_DPI says which, so a run that silently stayed at 96 fails).
TEST_F(Win32Port, SizesAreScaledOnScreenOnly) {
    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    const int dpi = dpiOf(window);
    if (const char* expected = std::getenv("QUENVO_TEST_DPI")) {
        EXPECT_EQ(dpi, std::atoi(expected));
    }
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, MulDiv(200, dpi, 96));
    EXPECT_EQ(outer.bottom - outer.top, MulDiv(120, dpi, 96));
    for (const auto& [id, top] : {std::pair{box.element, 8}, std::pair{button.element, 40}}) {
        RECT place;
        GetWindowRect(GetDlgItem(window, id), &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, MulDiv(8, dpi, 96));
        EXPECT_EQ(place.top, MulDiv(top, dpi, 96));
        EXPECT_EQ(place.right, MulDiv(108, dpi, 96));
        EXPECT_EQ(place.bottom, MulDiv(top + 24, dpi, 96));
    }
    const ScreenSize screen = platformPort().screenSize();
    EXPECT_EQ(screen.width, MulDiv(GetSystemMetrics(SM_CXSCREEN), 96, dpi));
    EXPECT_EQ(screen.height, MulDiv(GetSystemMetrics(SM_CYSCREEN), 96, dpi));
    destroyWindow({testWindow}, true);
}

// Moved to a monitor of another scale: the window takes the rectangle Windows suggests, and its
// controls and fonts follow the new dpi.
TEST_F(Win32Port, AWindowMovedToAnotherScaleTakesTheSuggestedRectangle) {
    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    const int other = dpiOf(window) == 192 ? 120 : 192;
    RECT suggested{10, 20, 10 + MulDiv(200, other, 96), 20 + MulDiv(120, other, 96)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    const HWND okButton = GetDlgItem(window, button.element);
    RECT place;
    GetWindowRect(okButton, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, MulDiv(8, other, 96));
    EXPECT_EQ(place.bottom, MulDiv(64, other, 96));
    destroyWindow({testWindow}, true);
}

// A control's caption as a person sees it: the extent of its text in a font, by default the one
// the control draws with.
SIZE captionExtent(HWND control, HFONT font = nullptr) {
    wchar_t text[64] = {};
    const int length = GetWindowTextW(control, text, 64);
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font ? font : reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return extent;
}

// The default GUI font at the system's scale and on monitors of other scales: a caption is as much
// larger as the scale is, once, and stays inside its control. The yardstick is the caption in the
// stock font's face at its 8 points on a 96-dpi display, made here: Windows hands a scale-aware
// program the stock font already sized for the system's scale, so that font cannot serve.
TEST_F(Win32Port, TheDefaultFontIsScaledOnce) {
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    EXPECT_NEAR(-stock.lfHeight, MulDiv(8, systemDpi(), 72), 1) << "the stock font: 8 points at the system's scale";
    LOGFONTW at96Points = stock;
    at96Points.lfHeight = -MulDiv(8, 96, 72);
    at96Points.lfWidth = 0;
    HFONT yardstick = CreateFontIndirectW(&at96Points);
    ASSERT_NE(yardstick, nullptr);

    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    const HWND okButton = GetDlgItem(window, button.element);
    const SIZE at96 = captionExtent(okButton, yardstick);
    ASSERT_GT(at96.cx, 0);
    // The system's scale first: wine delivers no WM_DPICHANGED back to it.
    const int startDpi = dpiOf(window);
    std::vector<int> scales{startDpi};
    for (const int dpi : {96, 120, 144, 192})
        if (dpi != startDpi) scales.push_back(dpi);
    for (const int dpi : scales) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi, the system's " + std::to_string(systemDpi()));
        if (dpi != startDpi) {
            RECT suggested{0, 0, MulDiv(200, dpi, 96), MulDiv(120, dpi, 96)};
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        }
        const SIZE extent = captionExtent(okButton);
        const double ratio = static_cast<double>(dpi) / 96;
        EXPECT_NEAR(static_cast<double>(extent.cx) / at96.cx, ratio, 0.1 * ratio) << extent.cx << " against " << at96.cx;
        EXPECT_NEAR(static_cast<double>(extent.cy) / at96.cy, ratio, 0.1 * ratio) << extent.cy << " against " << at96.cy;
        RECT inside;
        GetClientRect(okButton, &inside);
        EXPECT_LE(extent.cx, inside.right);
        EXPECT_LE(extent.cy, inside.bottom);
    }
    destroyWindow({testWindow}, true);
    DeleteObject(yardstick);
}

// Each Windows has another of the functions that tell a window's dpi: 10 GetDpiForWindow, 8.1
// only shcore's GetDpiForMonitor, 7 neither. Stand-ins tell a scale no monitor here has.
UINT WINAPI windowAt168(HWND) { return 168; }
UINT WINAPI windowUnknown(HWND) { return 0; }
HRESULT WINAPI monitorAt120(HMONITOR, int, UINT* x, UINT* y) {
    *x = *y = 120;
    return S_OK;
}
HRESULT WINAPI monitorFails(HMONITOR, int, UINT*, UINT*) { return E_INVALIDARG; }

TEST_F(Win32Port, TheDpiOfAWindowOnEveryWindows) {
    ASSERT_TRUE(loadWindow(testWindow));
    const HWND window = reinterpret_cast<HWND>(runtimeState().find(testWindow)->handle);
    const auto shcoreMonitor = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor")));
    ASSERT_NE(shcoreMonitor, nullptr) << "wine's shcore";
    const int system = systemDpi();
    const struct {
        const char* name;
        GetDpiForWindowFunction forWindow;
        GetDpiForMonitorFunction forMonitor;
        int dpi;
    } table[] = {
        {"10: the window's own", windowAt168, monitorAt120, 168},
        {"10 with a window it cannot tell: the monitor's", windowUnknown, monitorAt120, 120},
        {"8.1: the monitor's", nullptr, monitorAt120, 120},
        {"8.1 through shcore: this display's", nullptr, shcoreMonitor, system},
        {"8.1 with a monitor it cannot tell: the system's", nullptr, monitorFails, system},
        {"7: the system's", nullptr, nullptr, system},
    };
    for (const auto& row : table) EXPECT_EQ(dpiOf(window, row.forWindow, row.forMonitor), row.dpi) << row.name;
    destroyWindow({testWindow}, true);
}

// What a picture draws: its first frame's pixels, read back from a bitmap it was drawn into.
std::vector<std::uint32_t> drawnPixels(const PictureStrip& picture) {
    const int width = picture.width(), height = picture.height();
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, canvas);
    picture.draw(dc, 0, 0, 0, width, height);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return pixels;
}

// The rose at 200 %: every pixel an exact two-by-two block, no colour that was not there. At 150 %:
// 72 pixels square, filtered bilinearly, not repeated unevenly.
TEST(PicturesAtScale, TheRoseIsScaledFromItsOwnPixels) {
    const std::span<const unsigned char> rose(rightGif, rightGifSize);
    const COLORREF background = RGB(128, 255, 0);
    const PictureStrip at96 = PictureStrip::decode(rose, background, false);
    ASSERT_EQ(at96.width(), 48);
    ASSERT_EQ(at96.height(), 48);
    const std::vector<std::uint32_t> source = drawnPixels(at96);

    const PictureStrip at192 = PictureStrip::decode(rose, background, false).scaledFor(192);
    ASSERT_EQ(at192.width(), 96);
    ASSERT_EQ(at192.height(), 96);
    const std::vector<std::uint32_t> doubled = drawnPixels(at192);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) ASSERT_EQ(doubled[y * 96 + x], source[(y / 2) * 48 + x / 2]) << x << "," << y;

    const PictureStrip at144 = PictureStrip::decode(rose, background, false).scaledFor(144);
    ASSERT_EQ(at144.width(), 72);
    ASSERT_EQ(at144.height(), 72);
    std::vector<std::uint32_t> filtered(72 * 72);
    scalePixels(source.data(), 48, 48, filtered.data(), 72, 72, ScalingFilter::bilinear);
    for (std::uint32_t& pixel : filtered) pixel &= 0xFFFFFF;
    EXPECT_EQ(drawnPixels(at144), filtered);
}

TEST_F(Win32Port, TheHiddenOwnerIgnoresCloseRequests) {
    const HWND owner = reinterpret_cast<HWND>(runtimeState().hiddenOwnerWindow);
    ASSERT_TRUE(IsWindow(owner));
    PostMessageW(owner, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_TRUE(IsWindow(owner));
}

HWND windowOf(WindowId window) { return reinterpret_cast<HWND>(runtimeState().find(window)->handle); }
HWND controlOf(ElementRef control) { return GetDlgItem(windowOf(control.window), control.element); }

// What a screen reader reads of a window or control's client area, asked as it asks: oleacc sends
// the window WM_GETOBJECT and hands back its answer, else the system's standard object.
struct Accessible {
    std::wstring name;
    long role = 0, state = 0;
};
Accessible readAccessible(IAccessible* object);
Accessible accessibleOf(HWND hwnd) {
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) return {L"(no object)"};
    const Accessible read = readAccessible(object);
    object->Release();
    return read;
}
Accessible readAccessible(IAccessible* object) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible read;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name) read.name = name;
    SysFreeString(name);
    VARIANT value{};
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4) read.role = value.lVal;
    VariantClear(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4) read.state = value.lVal;
    VariantClear(&value);
    return read;
}

// Names as a person reads them on screen; roles as they look. A window with a title is the
// system's own (its client area under its frame); one without is a dialog called by its message.
TEST_F(Win32Port, AScreenReaderReadsWhatAPersonSees) {
    ASSERT_TRUE(loadWindow(testWindow));
    ASSERT_TRUE(loadWindow(roundWindow));
    const struct {
        const char* what;
        HWND hwnd;
        std::wstring name;
        long role;
    } table[] = {
        {"titled window", windowOf(testWindow), L"测试窗口", ROLE_SYSTEM_CLIENT},
        {"its edit box", controlOf(box), L"题目和答案", ROLE_SYSTEM_TEXT},
        {"titleless window", windowOf(roundWindow), L"解答正确", ROLE_SYSTEM_DIALOG},
        {"painted label", controlOf(roundLabel), L"解答正确", ROLE_SYSTEM_STATICTEXT},
        {"picture box", controlOf(roundPicture), L"闪光的玫瑰", ROLE_SYSTEM_GRAPHIC},
        {"its edit box", controlOf(roundBox), L"笑脸", ROLE_SYSTEM_TEXT},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const Accessible read = accessibleOf(row.hwnd);
        EXPECT_EQ(read.name, row.name);
        EXPECT_EQ(read.role, row.role);
    }
    wchar_t labelText[32] = {};
    GetWindowTextW(controlOf(roundLabel), labelText, 32);
    EXPECT_STREQ(labelText, L"解答正确") << "the label's window text, which other tools read";
    // Never shown: screen readers pass invisible objects by.
    const Accessible owner = accessibleOf(reinterpret_cast<HWND>(runtimeState().hiddenOwnerWindow));
    EXPECT_TRUE(owner.state & STATE_SYSTEM_INVISIBLE) << std::hex << owner.state;
    destroyWindow({roundWindow}, true);
    destroyWindow({testWindow}, true);
}

// A screen reader reviewing a dialog walks its client object's children, by enumeration
// (IEnumVARIANT, which AccessibleChildren takes first) or by number (accChild): either way it
// reaches every control as itself.
TEST_F(Win32Port, AScreenReaderWalksADialogToEveryControl) {
    ASSERT_TRUE(loadWindow(roundWindow));
    IAccessible* dialog = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(windowOf(roundWindow), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&dialog)),
              S_OK);
    const std::vector<std::pair<std::wstring, long>> expected{
        {L"解答正确", ROLE_SYSTEM_STATICTEXT}, {L"闪光的玫瑰", ROLE_SYSTEM_GRAPHIC}, {L"笑脸", ROLE_SYSTEM_TEXT}};
    long count = 0;
    ASSERT_EQ(dialog->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, static_cast<long>(expected.size()));

    const auto readChild = [](IDispatch* dispatch) {
        IAccessible* object = nullptr;
        if (!dispatch || FAILED(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object))))
            return std::pair<std::wstring, long>{L"(a bare number)", 0};
        const Accessible read = readAccessible(object);
        object->Release();
        return std::pair{read.name, read.role};
    };
    IEnumVARIANT* enumeration = nullptr;
    ASSERT_EQ(dialog->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&enumeration)), S_OK);
    std::vector<VARIANT> children(expected.size() + 1);  // one more than there are: the enumeration stops at the end
    ULONG obtained = 0;
    ASSERT_EQ(enumeration->Reset(), S_OK);
    EXPECT_EQ(enumeration->Next(count + 1, children.data(), &obtained), S_FALSE);
    ASSERT_EQ(obtained, static_cast<ULONG>(count));
    std::vector<std::pair<std::wstring, long>> enumerated, numbered;
    for (ULONG i = 0; i < obtained; ++i) {
        enumerated.push_back(readChild(children[i].vt == VT_DISPATCH ? children[i].pdispVal : nullptr));
        VariantClear(&children[i]);
    }
    // AccessibleChildren's own steps: back to the start, past the first, the rest.
    enumeration->Reset();
    EXPECT_EQ(enumeration->Skip(1), S_OK);
    EXPECT_EQ(enumeration->Next(count + 1, children.data(), &obtained), S_FALSE);
    EXPECT_EQ(obtained, static_cast<ULONG>(count - 1));
    for (ULONG i = 0; i < obtained; ++i) VariantClear(&children[i]);
    EXPECT_EQ(enumeration->Skip(1), S_FALSE) << "nothing left to skip";
    enumeration->Release();
    for (long i = 1; i <= count; ++i) {
        VARIANT id{};
        id.vt = VT_I4;
        id.lVal = i;
        IDispatch* dispatch = nullptr;
        EXPECT_EQ(dialog->get_accChild(id, &dispatch), S_OK) << i;
        numbered.push_back(readChild(dispatch));
        if (dispatch) dispatch->Release();
    }
    EXPECT_EQ(enumerated, expected);
    EXPECT_EQ(numbered, expected);
    // The dialog itself keeps its role and name.
    const Accessible self = readAccessible(dialog);
    EXPECT_EQ(self.name, L"解答正确");
    EXPECT_EQ(self.role, ROLE_SYSTEM_DIALOG);
    dialog->Release();
    destroyWindow({roundWindow}, true);
}

// Windows' own DLLs come from the system folder, with the loader's search flag and, as on a
// loader that refuses it, by the folder's path; a DLL that is not there is not found either way.
TEST(SystemLibraries, LoadFromTheSystemFolderWithTheSearchFlagOrWithout) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring system = std::wstring(folder, length) + L'\\';
    for (const bool useSearchFlag : {true, false}) {
        SCOPED_TRACE(useSearchFlag ? "search flag" : "folder's path");
        for (const wchar_t* name : {L"oleacc.dll", L"ole32.dll", L"oleaut32.dll"}) {
            const HMODULE module = loadSystemLibrary(name, useSearchFlag);
            ASSERT_NE(module, nullptr) << "no " << std::string(name, name + wcslen(name));
            wchar_t path[MAX_PATH] = {};
            GetModuleFileNameW(module, path, MAX_PATH);
            EXPECT_EQ(CompareStringOrdinal(path, -1, (system + name).c_str(), -1, TRUE), CSTR_EQUAL)
                << std::string(path, path + wcslen(path));
        }
        EXPECT_EQ(loadSystemLibrary(L"quenvo_no_such_library.dll", useSearchFlag), nullptr);
    }
}

// A function missing from the system's DLLs leaves the question to the window's own answer, as
// if there were no wrapper: no object, nothing called through a missing function.
TEST_F(Win32Port, WithAnAccessibilityFunctionMissingTheWindowAnswersAsItsOwn) {
    ASSERT_TRUE(loadWindow(roundWindow));
    const HWND dialog = windowOf(roundWindow);
    const AccessibleIdentity identity{ROLE_SYSTEM_DIALOG, L"解答正确"};
    const AccessibilityFunctions& found = systemAccessibilityFunctions();
    ASSERT_TRUE(found.complete()) << "wine's oleacc, ole32 and oleaut32 have all five";

    AccessibilityFunctions withoutCreate = found, withoutLresult = found, withoutCom = found, withoutString = found,
                           withoutFromWindow = found;
    withoutFromWindow.accessibleObjectFromWindow = nullptr;
    withoutCreate.createStdAccessibleObject = nullptr;
    withoutLresult.lresultFromObject = nullptr;
    withoutCom.coInitializeEx = nullptr;
    withoutString.sysAllocStringLen = nullptr;
    const struct {
        const char* what;
        AccessibilityFunctions functions;
    } table[] = {
        {"no DLL found", AccessibilityFunctions{}},
        {"no CreateStdAccessibleObject", withoutCreate},
        {"no LresultFromObject", withoutLresult},
        {"no CoInitializeEx", withoutCom},
        {"no SysAllocStringLen", withoutString},
        {"no AccessibleObjectFromWindow", withoutFromWindow},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(accessibleObjectAnswer(dialog, 0, OBJID_CLIENT, identity, row.functions), 0);
    }

    // With all five the wrapper answers, and its answer is an object a client can take.
    const LRESULT answer = accessibleObjectAnswer(dialog, 0, OBJID_CLIENT, identity, found);
    ASSERT_GT(answer, 0);
    IAccessible* object = nullptr;
    ASSERT_EQ(ObjectFromLresult(answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
    destroyWindow({roundWindow}, true);
}

// A dialog is announced when it opens and when it goes, a window with a title is not: Narrator
// reads a dialog out at its start. Heard in context: wine hands an out-of-context hook no event of
// a window destroyed before the hook's thread takes its messages.
std::vector<std::pair<DWORD, HWND>> dialogEvents;
void CALLBACK noteDialogEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_WINDOW && child == CHILDID_SELF) dialogEvents.emplace_back(event, hwnd);
}

TEST_F(Win32Port, ADialogIsAnnouncedWhenItOpensAndGoes) {
    dialogEvents.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_DIALOGSTART, EVENT_SYSTEM_DIALOGEND, GetModuleHandleW(nullptr),
                                               noteDialogEvent, GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(loadWindow(testWindow));
    ASSERT_TRUE(loadWindow(roundWindow));
    const HWND dialog = windowOf(roundWindow);
    EXPECT_EQ(dialogEvents, (std::vector<std::pair<DWORD, HWND>>{{EVENT_SYSTEM_DIALOGSTART, dialog}}));
    destroyWindow({roundWindow}, true);
    destroyWindow({testWindow}, true);
    UnhookWinEvent(hook);
    EXPECT_EQ(dialogEvents, (std::vector<std::pair<DWORD, HWND>>{{EVENT_SYSTEM_DIALOGSTART, dialog},
                                                                 {EVENT_SYSTEM_DIALOGEND, dialog}}));
}

}  // namespace

std::span<const WindowDefinition> programWindowDefinitions() { return definitions(); }
