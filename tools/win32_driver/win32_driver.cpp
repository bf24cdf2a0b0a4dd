// A test driver that reads, through Win32, what a person sees of the program: its top-level
// windows, their frames, regions, enabled and active state, the focus, every control with its text
// and selection. It runs as a separate process under the same wine server as the program and prints
// one line per window or control, easy to read from a shell:
//
//   window z=0 hwnd=0x… pid=… class=… rect=L,T,R,B size=WxH client=X,Y,WxH region=none|L,T,R,B
//          rounded=0|1 cut=N visible=1 enabled=1 active=1 foreground=1 focus=0x… owner=0x… menu=0|1
//          style=0x… exstyle=0x… title="…"
//   control hwnd=0x… parent=0x… class=EDIT id=… rect=X,Y,WxH visible=1 enabled=1 focused=1
//          sel=S,E caret=X,Y caretheight=H multiline=0|1 client=X,Y,WxH [ink=X,Y,WxH|none with --ink]
//   with --a11y, before the title or text: role=N name="…", what a screen reader reads of the
//   window's or control's client area (the ROLE_SYSTEM_ number; role=none when no object comes)
//
// Texts are UTF-8 with \\, \" \r \n escaped; rect of a control is relative to its window's client
// area; client of a control is its client area's place inside rect (a sunken edge makes it smaller)
// and its size, where ink is measured. Commands:
//   dump [--all] [--ink] [--a11y] [--walk]  the program's windows (all visible windows with --all);
//                                        --ink adds what each control shows drawn: the box, in its
//                                        client area, of the pixels unlike its most common colour;
//                                        --walk each window's children as a screen reader walks them
//   events [ms]                          what a screen reader hears: dialogs opening and going, the
//                                        focus moving, until a dialog has gone
//   wait TEXT [ms]  /  wait-not TEXT [ms]  until the dump holds (or no longer holds) TEXT
//   shot FILE.png [hwnd]                 a PNG of the screen, or of one window's outer rectangle
//   close hwnd | close owner             posts WM_CLOSE to that window, or to the hidden owner
//                                        window (class QuenvoOwner), as another program can
//   dpichange hwnd DPI                   tells the window it moved to a monitor of that scale, as
//                                        Windows does: WM_DPICHANGED with the suggested rectangle
//                                        (the same top left, the outer size scaled)
// The program's windows are those of processes that own a window of the classes QuenvoWindow or
// QuenvoOwner; --class NAME (repeatable) names others, for comparison programs.
#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string quoted(std::wstring_view wide) {
    std::string out = "\"";
    for (char c : utf8(wide)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

std::string hex(const void* handle) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    return buffer;
}

std::string numbers(std::initializer_list<long> values, char separator = ',') {
    std::string out;
    for (long value : values) {
        if (!out.empty()) out += separator;
        out += std::to_string(value);
    }
    return out;
}

std::wstring className(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// Another process's control text: WM_GETTEXT is marshalled across processes, GetWindowText is not.
std::wstring windowText(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    text.resize(copied);
    return text;
}

struct Options {
    bool all = false;
    bool ink = false;
    bool a11y = false;
    bool walk = false;
    std::set<std::wstring> classes{L"QuenvoWindow", L"QuenvoOwner"};
};

BOOL CALLBACK collectWindow(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// Top-level windows from the front to the back.
std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::set<DWORD> programProcesses(const Options& options) {
    std::set<DWORD> processes;
    for (HWND hwnd : topLevelWindows()) {
        if (!options.classes.count(className(hwnd))) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        processes.insert(process);
    }
    return processes;
}

std::vector<HWND> childrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::string regionOf(HWND hwnd, const RECT& outer) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::string out = "region=none rounded=0";
    if (GetWindowRgn(hwnd, region) != ERROR) {
        RECT box;
        GetRgnBox(region, &box);
        const long width = outer.right - outer.left, height = outer.bottom - outer.top;
        // Rounded: the corner pixels are cut off while the middles of the edges are inside.
        const bool rounded = !PtInRegion(region, 0, 0) && !PtInRegion(region, width - 1, height - 1) &&
                             PtInRegion(region, width / 2, 0) && PtInRegion(region, 0, height / 2) &&
                             PtInRegion(region, width - 1, height / 2) && PtInRegion(region, width / 2, height - 1);
        // How far the top-left corner's cut reaches along the top row: half the ellipse, about.
        long cut = 0;
        while (cut < width && !PtInRegion(region, cut, 0)) ++cut;
        out = "region=" + numbers({box.left, box.top, box.right, box.bottom}) + " rounded=" + (rounded ? "1" : "0") +
              " cut=" + std::to_string(cut);
    }
    DeleteObject(region);
    return out;
}

// The screen's pixels in a rectangle, 0x00RRGGBB row by row from the top.
std::vector<std::uint32_t> screenPixels(int left, int top, int width, int height) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (bits)
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<const std::uint32_t*>(bits)[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The box around what a control shows drawn on its background (a caption, digits, a picture), read
// from the screen: the pixels of its client area unlike its most common colour, leaving out a
// margin of 3 pixels at 96 dpi where a button's edges are drawn (an edit box's or a label's client
// area has none: their edges lie outside it). "none" when nothing is drawn.
std::string inkOf(HWND control, int dpi) {
    RECT client;
    GetClientRect(control, &client);
    POINT origin{0, 0};
    ClientToScreen(control, &origin);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return "none";
    const std::vector<std::uint32_t> pixels = screenPixels(origin.x, origin.y, width, height);
    // The most common colour of some rows of pixels.
    const auto commonColour = [&](int fromRow, int rows) {
        std::map<std::uint32_t, int> counts;
        for (int i = fromRow * width; i < (fromRow + rows) * width; ++i) ++counts[pixels[i]];
        std::uint32_t colour = 0;
        int most = 0;
        for (const auto& [each, count] : counts)
            if (count > most) most = count, colour = each;
        return colour;
    };
    // A label's background may be a gradient of rows: each row is measured against its own.
    const std::wstring kind = className(control);
    const bool byRow = kind == L"QuenvoLabel";
    const std::uint32_t whole = commonColour(0, height);
    const int margin = byRow || _wcsicmp(kind.c_str(), L"Edit") == 0 ? 0 : MulDiv(3, dpi, 96);
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = margin; y < height - margin; ++y) {
        const std::uint32_t background = byRow ? commonColour(y, 1) : whole;
        for (int x = margin; x < width - margin; ++x)
            if (pixels[y * width + x] != background) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    if (right < 0) return "none";
    return numbers({left, top}) + "," + numbers({right - left + 1, bottom - top + 1}, 'x');
}

// " role=N name="…"" of a window's client area, asked of the program through oleacc as a screen
// reader asks.
std::string accessibleOf(HWND hwnd) {
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) return " role=none name=\"\"";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    std::string out = " role=";
    out += SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4 ? std::to_string(role.lVal) : "none";
    VariantClear(&role);
    BSTR name = nullptr;
    out += " name=" + quoted(object->get_accName(self, &name) == S_OK && name ? name : L"");
    SysFreeString(name);
    object->Release();
    return out;
}

// " role=N name="…" value="…" state=0x…" of one object, or of a child it numbers, as a screen
// reader reads it; a question refused shows as its error (role=0x80070057 for E_INVALIDARG).
std::string readAccessible(IAccessible* object, LONG child) {
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = child;
    const auto failed = [](HRESULT result) { return hex(reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<unsigned long>(result)))); };
    std::string out = " role=";
    VARIANT role{};
    HRESULT result = object->get_accRole(id, &role);
    out += SUCCEEDED(result) && role.vt == VT_I4 ? std::to_string(role.lVal) : failed(result);
    VariantClear(&role);
    for (const bool name : {true, false}) {
        BSTR text = nullptr;
        result = name ? object->get_accName(id, &text) : object->get_accValue(id, &text);
        out += name ? " name=" : " value=";
        out += result == S_OK ? quoted(text ? text : L"") : SUCCEEDED(result) ? "none" : failed(result);
        SysFreeString(text);
    }
    VARIANT state{};
    result = object->get_accState(id, &state);
    out += " state=";
    out += SUCCEEDED(result) && state.vt == VT_I4 ? hex(reinterpret_cast<void*>(static_cast<std::uintptr_t>(state.lVal))) : failed(result);
    VariantClear(&state);
    return out;
}

// One line per child of a window's client object, walked both ways screen readers walk it:
// "via=enum", through the object's IEnumVARIANT (what AccessibleChildren takes first; "via=enum
// none" where the object has none), and "via=index", by accChildCount and accChild (what it falls
// back to). A child handed out as an object is read as itself, one handed out as a number is read
// through its parent.
//   child window=0x… via=enum|index n=N kind=object|number role=… name="…" value="…" state=0x…
void walkWindow(std::string& out, HWND hwnd) {
    IAccessible* parent = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&parent))) ||
        !parent) {
        out += "child window=" + hex(hwnd) + " via=none\n";
        return;
    }
    const auto line = [&](const char* via, long n, IDispatch* dispatch, LONG number) {
        out += "child window=" + hex(hwnd) + " via=" + via + " n=" + std::to_string(n);
        IAccessible* object = nullptr;
        if (dispatch && SUCCEEDED(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object))) && object) {
            out += " kind=object" + readAccessible(object, CHILDID_SELF);
            object->Release();
        } else {
            out += " kind=number" + readAccessible(parent, number);
        }
        out += '\n';
    };
    long count = 0;
    parent->get_accChildCount(&count);
    IEnumVARIANT* enumeration = nullptr;
    if (FAILED(parent->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&enumeration))) || !enumeration) {
        out += "child window=" + hex(hwnd) + " via=enum none\n";
    } else {
        enumeration->Reset();
        VARIANT child{};
        ULONG fetched = 0;
        for (long n = 1; enumeration->Next(1, &child, &fetched) == S_OK && fetched == 1; ++n) {
            line("enum", n, child.vt == VT_DISPATCH ? child.pdispVal : nullptr, child.vt == VT_I4 ? child.lVal : 0);
            VariantClear(&child);
        }
        enumeration->Release();
    }
    if (count > 0) {
        for (long i = 1; i <= count; ++i) {
            VARIANT id{};
            id.vt = VT_I4;
            id.lVal = i;
            IDispatch* dispatch = nullptr;
            if (parent->get_accChild(id, &dispatch) != S_OK) dispatch = nullptr;
            line("index", i, dispatch, i);
            if (dispatch) dispatch->Release();
        }
    }
    parent->Release();
}

// Appends " key=value"; built piece by piece rather than by long chains of +.
void field(std::string& out, const char* key, const std::string& value) {
    out += ' ';
    out += key;
    out += '=';
    out += value;
}
void flag(std::string& out, const char* key, bool value) { field(out, key, value ? "1" : "0"); }

// With inkDpi (the screen's dpi) non-zero, each control's ink too.
void describeWindow(std::string& out, HWND hwnd, int z, HWND foreground, int inkDpi, bool a11y, bool walk) {
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(hwnd, &process);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    GetGUIThreadInfo(thread, &gui);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    HWND focus = gui.hwndFocus && (gui.hwndFocus == hwnd || IsChild(hwnd, gui.hwndFocus)) ? gui.hwndFocus : nullptr;

    out += "window";
    field(out, "z", std::to_string(z));
    field(out, "hwnd", hex(hwnd));
    field(out, "pid", std::to_string(process));
    field(out, "class", utf8(className(hwnd)));
    field(out, "rect", numbers({outer.left, outer.top, outer.right, outer.bottom}));
    field(out, "size", numbers({outer.right - outer.left, outer.bottom - outer.top}, 'x'));
    field(out, "client", numbers({origin.x, origin.y}) + "," + numbers({client.right, client.bottom}, 'x'));
    out += ' ';
    out += regionOf(hwnd, outer);
    flag(out, "visible", IsWindowVisible(hwnd));
    flag(out, "enabled", IsWindowEnabled(hwnd));
    flag(out, "active", gui.hwndActive == hwnd);
    flag(out, "foreground", foreground == hwnd);
    field(out, "focus", hex(focus));
    field(out, "owner", hex(GetWindow(hwnd, GW_OWNER)));
    flag(out, "menu", GetMenu(hwnd) != nullptr);
    field(out, "style", hex(reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWL_STYLE) & 0xFFFFFFFF)));
    field(out, "exstyle", hex(reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & 0xFFFFFFFF)));
    if (a11y) out += accessibleOf(hwnd);
    field(out, "title", quoted(windowText(hwnd)));
    out += '\n';

    for (HWND child : childrenOf(hwnd)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&rect), 2);
        const std::wstring kind = className(child);
        out += "control";
        field(out, "hwnd", hex(child));
        field(out, "parent", hex(hwnd));
        field(out, "class", utf8(kind));
        field(out, "id", std::to_string(GetDlgCtrlID(child)));
        field(out, "rect", numbers({rect.left, rect.top}) + "," + numbers({rect.right - rect.left, rect.bottom - rect.top}, 'x'));
        flag(out, "visible", IsWindowVisible(child));
        flag(out, "enabled", IsWindowEnabled(child));
        flag(out, "focused", child == gui.hwndFocus);
        if (_wcsicmp(kind.c_str(), L"Edit") == 0) {
            DWORD_PTR selection = 0;
            SendMessageTimeoutW(child, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
            field(out, "sel", numbers({static_cast<long>(LOWORD(selection)), static_cast<long>(HIWORD(selection))}));
            if (gui.hwndCaret == child) {
                field(out, "caret", numbers({gui.rcCaret.left, gui.rcCaret.top}));
                // The caret is as tall as the box's font: how the display scale shows on a font.
                field(out, "caretheight", std::to_string(gui.rcCaret.bottom - gui.rcCaret.top));
            }
            flag(out, "multiline", (GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE) != 0);
        }
        RECT inner;
        GetClientRect(child, &inner);
        POINT innerOrigin{0, 0};
        ClientToScreen(child, &innerOrigin);
        ScreenToClient(hwnd, &innerOrigin);
        field(out, "client", numbers({innerOrigin.x - rect.left, innerOrigin.y - rect.top}) + "," +
                                 numbers({inner.right, inner.bottom}, 'x'));
        if (inkDpi) field(out, "ink", inkOf(child, inkDpi));
        if (a11y) out += accessibleOf(child);
        field(out, "text", quoted(windowText(child)));
        out += '\n';
    }
    if (walk) walkWindow(out, hwnd);
}

std::string dump(const Options& options) {
    const std::set<DWORD> processes = programProcesses(options);
    const HWND foreground = GetForegroundWindow();
    const int inkDpi = options.ink ? screenDpi() : 0;
    std::string out;
    int z = 0;
    for (HWND hwnd : topLevelWindows()) {
        if (!IsWindowVisible(hwnd)) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        if (!options.all && !processes.count(process)) continue;
        describeWindow(out, hwnd, z++, foreground, inkDpi, options.a11y, options.walk);
    }
    return out;
}

void writeOut(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// A PNG with stored (uncompressed) deflate blocks: no compression library needed for test pictures.
class PngWriter {
public:
    static bool write(const std::wstring& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
        std::vector<std::uint8_t> raw;
        raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
        for (int y = 0; y < height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3,
                       rgb.begin() + static_cast<std::ptrdiff_t>(y + 1) * width * 3);
        }
        std::vector<std::uint8_t> zlib{0x78, 0x01};
        std::size_t at = 0;
        do {
            const std::size_t block = std::min<std::size_t>(65535, raw.size() - at);
            zlib.push_back(at + block == raw.size() ? 1 : 0);
            zlib.push_back(static_cast<std::uint8_t>(block));
            zlib.push_back(static_cast<std::uint8_t>(block >> 8));
            zlib.push_back(static_cast<std::uint8_t>(~block));
            zlib.push_back(static_cast<std::uint8_t>(~block >> 8));
            zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                        raw.begin() + static_cast<std::ptrdiff_t>(at + block));
            at += block;
        } while (at < raw.size());
        std::uint32_t a = 1, b = 0;
        for (std::uint8_t byte : raw) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        big32(zlib, (b << 16) | a);

        std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        big32(header, static_cast<std::uint32_t>(width));
        big32(header, static_cast<std::uint32_t>(height));
        header.insert(header.end(), {8, 2, 0, 0, 0});
        chunk(file, "IHDR", header);
        chunk(file, "IDAT", zlib);
        chunk(file, "IEND", {});
        HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
        CloseHandle(out);
        return ok && written == file.size();
    }

private:
    static void big32(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    static std::uint32_t crc(const std::uint8_t* data, std::size_t size, std::uint32_t value) {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= data[i];
            for (int k = 0; k < 8; ++k) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
        }
        return value;
    }
    static void chunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data) {
        big32(file, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        big32(file, ~crc(file.data() + start, file.size() - start, 0xFFFFFFFFu));
    }
};

int shot(const std::wstring& path, HWND window) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (window) GetWindowRect(window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return 1;
    const std::vector<std::uint32_t> pixels = screenPixels(area.left, area.top, width, height);
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    return PngWriter::write(path, width, height, rgb) ? 0 : 1;
}

// WM_DPICHANGED carries a pointer to the suggested rectangle. The rectangle is written at one
// address in both processes, so the message reads it wherever the window system takes it from:
// the program's memory when it passes the pointer on as it is, the driver's when it copies the
// rectangle across.
int dpiChange(HWND window, int dpi) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE program = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (!IsWindow(window) || dpi <= 0 || !program) {
        if (program) CloseHandle(program);
        writeOut("dpichange: no such window\n");
        return 1;
    }
    RECT outer;
    GetWindowRect(window, &outer);
    int status = 1;
    void* remote = VirtualAllocEx(program, nullptr, sizeof(RECT), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    void* local = remote ? VirtualAlloc(remote, sizeof(RECT), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (local == remote && local) {
        const int shown = GetDpiForWindow(window);
        const RECT suggested{outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, dpi, shown),
                             outer.top + MulDiv(outer.bottom - outer.top, dpi, shown)};
        *static_cast<RECT*>(local) = suggested;
        SIZE_T written = 0;
        WriteProcessMemory(program, remote, &suggested, sizeof(suggested), &written);
        DWORD_PTR result = 0;
        if (written == sizeof(suggested) &&
            SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                SMTO_ABORTIFHUNG, 5000, &result))
            status = 0;
    } else {
        writeOut("dpichange: no address free in both processes\n");
    }
    if (local) VirtualFree(local, 0, MEM_RELEASE);
    if (remote) VirtualFreeEx(program, remote, 0, MEM_RELEASE);
    CloseHandle(program);
    return status;
}

// The events a screen reader hears from the program, hooked out of context as Narrator and NVDA
// hook them: a dialog opening and going, the focus moving. Printed as they come, after a first
// "ready" line, until a dialog has gone (and a little longer, for what follows it) or the time
// given has passed:
//   event dialogstart|dialogend|focus hwnd=0x… class=… id=N
bool dialogEnded = false;
DWORD dialogEndedAt = 0;

void CALLBACK heardEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    const char* name = event == EVENT_SYSTEM_DIALOGSTART ? "dialogstart" : event == EVENT_SYSTEM_DIALOGEND ? "dialogend" : "focus";
    // Class and id only: both come without a message to the program, which may be busy sending
    // this very event.
    writeOut(std::string("event ") + name + " hwnd=" + hex(hwnd) + " class=" + utf8(className(hwnd)) +
             " id=" + std::to_string(GetDlgCtrlID(hwnd)) + "\n");
    if (event == EVENT_SYSTEM_DIALOGEND && !dialogEnded) dialogEnded = true, dialogEndedAt = GetTickCount();
}

int listen(const Options& options, DWORD timeout) {
    const std::set<DWORD> processes = programProcesses(options);
    if (processes.empty()) {
        writeOut("events: no program running\n");
        return 1;
    }
    std::vector<HWINEVENTHOOK> hooks;
    for (const DWORD process : processes)
        for (const auto& [first, last] : {std::pair{EVENT_SYSTEM_DIALOGSTART, EVENT_SYSTEM_DIALOGEND},
                                          std::pair{EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS}})
            hooks.push_back(SetWinEventHook(first, last, nullptr, heardEvent, process, 0, WINEVENT_OUTOFCONTEXT));
    writeOut("ready\n");
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD now = GetTickCount();
        if (now - start > timeout || (dialogEnded && now - dialogEndedAt > 500)) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    for (const HWINEVENTHOOK hook : hooks)
        if (hook) UnhookWinEvent(hook);
    return 0;
}

// A window handle given on the command line, in decimal or 0x hexadecimal.
HWND handleArgument(const std::wstring& text) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(text.c_str(), nullptr, 0)));
}

int usage() {
    writeOut("usage: win32_driver [--class NAME]... dump [--all] [--ink] [--a11y] | wait TEXT [ms] | wait-not TEXT [ms] | "
             "shot FILE.png [hwnd] | close hwnd|owner | dpichange hwnd DPI | events [ms]\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);

    Options options;
    bool customClasses = false;
    while (args.size() >= 2 && args[0] == L"--class") {
        if (!customClasses) options.classes.clear();
        customClasses = true;
        options.classes.insert(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    const std::wstring command = args[0];

    if (command == L"dump") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == L"--all") options.all = true;
            if (args[i] == L"--ink") options.ink = true;
            if (args[i] == L"--a11y") options.a11y = true;
            if (args[i] == L"--walk") options.walk = true;
        }
        // The program's objects come through COM.
        if (options.a11y || options.walk) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        writeOut(dump(options));
        return 0;
    }
    if ((command == L"wait" || command == L"wait-not") && args.size() >= 2) {
        const std::string wanted = utf8(args[1]);
        const DWORD timeout = args.size() > 2 ? static_cast<DWORD>(std::wcstoul(args[2].c_str(), nullptr, 10)) : 10000;
        const bool present = command == L"wait";
        const DWORD start = GetTickCount();
        for (;;) {
            const std::string state = dump(options);
            if ((state.find(wanted) != std::string::npos) == present) {
                writeOut(state);
                return 0;
            }
            if (GetTickCount() - start > timeout) {
                writeOut("timeout waiting " + std::string(present ? "for" : "for the end of") + " \"" + wanted +
                         "\"; last state:\n" + state);
                return 1;
            }
            Sleep(50);
        }
    }
    if (command == L"events")
        return listen(options, args.size() > 1 ? static_cast<DWORD>(std::wcstoul(args[1].c_str(), nullptr, 10)) : 10000);
    if (command == L"shot" && args.size() >= 2) {
        return shot(args[1], args.size() > 2 ? handleArgument(args[2]) : nullptr);
    }
    if (command == L"dpichange" && args.size() >= 3) {
        const HWND target = handleArgument(args[1]);
        const int dpi = static_cast<int>(std::wcstol(args[2].c_str(), nullptr, 10));
        return dpiChange(target, dpi);
    }
    if (command == L"close" && args.size() >= 2) {
        const HWND target = args[1] == L"owner" ? FindWindowW(L"QuenvoOwner", nullptr) : handleArgument(args[1]);
        if (!IsWindow(target) || !PostMessageW(target, WM_CLOSE, 0, 0)) {
            writeOut("close: no such window\n");
            return 1;
        }
        return 0;
    }
    return usage();
}
