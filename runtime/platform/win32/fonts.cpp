#include "runtime/platform/win32/fonts.h"

#include <map>
#include <string>
#include <tuple>

#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/text_codec.h"

namespace {

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool faceInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.copy(wanted.lfFaceName, face.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

int CALLBACK takeFirstChinese(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM face) {
    if (font->lfFaceName[0] == L'@') return 1;  // vertical variants
    *reinterpret_cast<std::wstring*>(face) = font->lfFaceName;
    return 0;
}

std::wstring anyChineseFace() {
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    std::wstring face;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, takeFirstChinese, reinterpret_cast<LPARAM>(&face), 0);
    ReleaseDC(nullptr, screen);
    return face;
}

// The face to use for a wanted one: itself if installed, else a Chinese face of like kind, else
// any face with the GB2312 character set; empty when there is none at all.
std::wstring standInFace(const std::wstring& wanted) {
    if (faceInstalled(wanted)) return wanted;
    const bool serif = wanted.find(L'宋') != std::wstring::npos || wanted.find(L"Sun") != std::wstring::npos;
    static const wchar_t* const serifFaces[] = {L"NSimSun", L"SimSun", L"新宋体", L"宋体", L"AR PL UMing CN"};
    static const wchar_t* const sansFaces[] = {L"SimHei",           L"黑体",          L"Microsoft YaHei",
                                               L"WenQuanYi Micro Hei", L"WenQuanYi Zen Hei", L"Noto Sans CJK SC"};
    if (serif)
        for (const wchar_t* face : serifFaces)
            if (faceInstalled(face)) return face;
    for (const wchar_t* face : sansFaces)
        if (faceInstalled(face)) return face;
    return anyChineseFace();
}

}  // namespace

HFONT fontFor(const std::optional<Font>& font, int dpi) {
    static std::map<std::tuple<std::string, int, int, int>, HFONT> made;
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!font || !font->face) {
        // A scale-aware process gets the stock font sized for the system dpi already: only a
        // window on a monitor of another scale needs it scaled, and by the ratio of the two.
        const int system = systemDpi();
        if (dpi == system) return stock;
        const auto key = std::make_tuple(std::string(), 0, 0, dpi);
        if (auto found = made.find(key); found != made.end()) return found->second;
        LOGFONTW base{};
        GetObjectW(stock, sizeof(base), &base);
        base.lfHeight = MulDiv(base.lfHeight, dpi, system);
        base.lfWidth = 0;
        HFONT created = CreateFontIndirectW(&base);
        made.emplace(key, created ? created : stock);
        return created ? created : stock;
    }
    const auto key = std::make_tuple(std::string(font->face), font->height, font->weight, dpi);
    if (auto found = made.find(key); found != made.end()) return found->second;

    const std::wstring wanted = wideFromGbk(font->face);
    const std::wstring face = standInFace(wanted);
    HFONT created = nullptr;
    if (!face.empty()) {
        // A negative height asks for the character height, without the internal leading.
        created = CreateFontW(-MulDiv(font->height, dpi, 96), 0, 0, 0, font->weight, FALSE, FALSE, FALSE,
                              face == wanted ? DEFAULT_CHARSET : GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    }
    made.emplace(key, created ? created : stock);
    return created ? created : stock;
}
