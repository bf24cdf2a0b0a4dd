// The Win32 port's drawing: window backgrounds, the labels and picture boxes the port paints
// itself, their animations, the rounded shape, and everything sized again at a new display scale.
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/definitions/layout.h"
#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/fonts.h"
#include "runtime/platform/win32/win32_port.h"

namespace win32_port {

namespace {

constexpr UINT_PTR animationTimer = 1;

// The label's own font, or, where this setup's font is taller than the label was made for (the
// font a system puts in for the default GUI font, rounded up at 125 %, say), the largest smaller
// size at which all of its text shows: a last line cut off is never the answer. A font made for it
// comes back in made, for the caller to delete.
HFONT fittingFont(HDC dc, HFONT font, const std::wstring& text, UINT alignment, int width, int height, HFONT& made) {
    made = nullptr;
    const auto fits = [&](HFONT candidate) {
        SelectObject(dc, candidate);
        RECT needed{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, alignment | DT_CALCRECT);
        return needed.bottom <= height;
    };
    if (text.empty() || fits(font)) return font;
    LOGFONTW face{};
    TEXTMETRICW metrics{};
    if (!GetObjectW(font, sizeof face, &face) || !GetTextMetricsW(dc, &metrics)) return font;
    const int size = metrics.tmHeight - metrics.tmInternalLeading;  // the character height
    for (int smaller = size - 1; smaller >= size * 3 / 4 && smaller > 0; --smaller) {
        face.lfHeight = -smaller;
        HFONT candidate = CreateFontIndirectW(&face);
        if (!candidate) break;
        if (fits(candidate)) return made = candidate;
        SelectObject(dc, font);
        DeleteObject(candidate);
    }
    return font;  // nothing a little smaller fits: as large as made
}

void paintLabel(HWND hwnd, const ControlState& state) {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    // Drawn off screen first, so the gradient and the two texts appear at once.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP canvas = CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1));
    HGDIOBJ oldBitmap = SelectObject(dc, canvas);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    if (state.gradient.empty()) {
        SetDCBrushColor(dc, state.background);
        FillRect(dc, &client, brush);
    } else {
        for (int row = 0; row < height; ++row) {
            SetDCBrushColor(dc, colorRef(gradientRowColour(state.gradient, height, row)));
            RECT line{0, row, width, row + 1};
            FillRect(dc, &line, brush);
        }
    }
    const std::wstring text = windowText(hwnd);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, state.font);
    HFONT made = nullptr;
    SelectObject(dc, fittingFont(dc, state.font, text, state.alignment, width, height, made));
    if (state.dropShadow) {
        const int offset = scaled(2, state.dpi);
        RECT shadow{offset, offset, width + offset, height + offset};
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, state.alignment);
    }
    SetTextColor(dc, state.textColour);
    RECT place = client;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, state.alignment);
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    if (made) DeleteObject(made);
    SelectObject(dc, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(dc);
    EndPaint(hwnd, &paint);
}

void paintPicture(HWND hwnd, ControlState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    const PictureStrip& picture = state.picture.at(state.dpi);
    const bool covered = !picture.empty() && (state.mode == PictureMode::tiled ||
                                              (picture.width() >= client.right && picture.height() >= client.bottom));
    if (!covered || state.mode == PictureMode::none) {
        SetDCBrushColor(dc, state.background);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    if (state.mode == PictureMode::tiled)
        picture.drawTiled(dc, client.right, client.bottom);
    else if (state.mode == PictureMode::naturalSize)
        picture.draw(dc, std::min(state.frame, picture.frameCount() - 1), 0, 0, client.right, client.bottom);
    EndPaint(hwnd, &paint);
}

}  // namespace

void startAnimation(ControlState& state) {
    const PictureStrip& picture = state.picture.at(state.dpi);
    if (picture.frameCount() < 2) return;
    state.frame = 0;
    state.playing = true;
    SetTimer(state.hwnd, animationTimer, picture.delayMs(0), nullptr);
    InvalidateRect(state.hwnd, nullptr, FALSE);
}

void stopAnimation(ControlState& state) {
    if (!state.playing) return;
    KillTimer(state.hwnd, animationTimer);
    state.playing = false;
}

// The rounded shape, at the window's scale. The region's right and bottom edges are exclusive: +1
// makes it exactly the window's size.
void applyShape(HWND hwnd, const WindowState& state) {
    if (state.cornerEllipse <= 0) return;
    const int ellipse = scaled(state.cornerEllipse, state.dpi);
    HRGN region = CreateRoundRectRgn(0, 0, scaled(state.width, state.dpi) + 1, scaled(state.height, state.dpi) + 1,
                                     ellipse, ellipse);
    if (region && !SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

// Everything sized by the display, again at a new dpi: the window (at the place Windows suggests
// when it moved to another monitor), its shape, its controls' places and fonts, and its pictures,
// which are decoded again at the new scale when next drawn.
void rescale(HWND hwnd, WindowState& state, int dpi, const RECT* suggested) {
    state.dpi = dpi;
    if (suggested) {
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, 0, 0, scaled(state.width, dpi), scaled(state.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    applyShape(hwnd, state);
    for (auto& control : state.controls) {
        control->dpi = dpi;
        const auto& defined = control->defined;
        const RECT place = scaledRect(defined.left, defined.top, defined.width, defined.height, dpi);
        SetWindowPos(control->hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        control->font = fontFor(control->definedFont, dpi);
        SendMessageW(control->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control->font), TRUE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The window's background, for WM_ERASEBKGND: its colour, its picture over it.
void paintBackground(HWND hwnd, HDC dc, WindowState& state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const PictureStrip& picture = state.picture.at(state.dpi);
    const bool tiled = state.mode == PictureMode::tiled && !picture.empty();
    if (!tiled) {
        SetDCBrushColor(dc, state.background);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    if (tiled)
        picture.drawTiled(dc, client.right, client.bottom);
    else if (state.mode == PictureMode::naturalSize)
        picture.draw(dc, 0, 0, 0, client.right, client.bottom);
}

// Labels and picture boxes draw themselves; their state comes with the creation parameters.
LRESULT CALLBACK drawnControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return keepCreationState(hwnd, wParam, lParam, creationParameter(lParam));
    ControlState* state = controlState(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
        case WM_PAINT:
            if (state->kind == ControlKind::label)
                paintLabel(hwnd, *state);
            else
                paintPicture(hwnd, *state);
            return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
        case WM_GETOBJECT:
            if (const LRESULT answer = accessibleObjectAnswer(hwnd, wParam, lParam, state->accessible)) return answer;
            break;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_TIMER:
            if (wParam == animationTimer && state->playing) {
                const PictureStrip& picture = state->picture.at(state->dpi);
                state->frame = (state->frame + 1) % std::max<std::size_t>(picture.frameCount(), 1);
                SetTimer(hwnd, animationTimer, picture.frameCount() ? picture.delayMs(state->frame) : 100, nullptr);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_DESTROY:
            stopAnimation(*state);
            return 0;
        case WM_NCDESTROY:
            // The state itself belongs to the window's list and goes with the window.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            state->hwnd = nullptr;
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Port::repaint(NativeHandle window) {
    RedrawWindow(hwndOf(window), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace win32_port
