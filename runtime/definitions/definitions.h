// The settings vocabulary of window definitions: what a window, its controls, its menu and its event
// bindings are made of. ui/ fills it with the program's four windows; the runtime builds every
// window afresh from it on each load and never changes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "runtime/definitions/references.h"

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
// Absent: the system's button-face colour, the usual dialog background.
using DefaultableColour = std::optional<Colour>;

// Absent: the system's default GUI font.
struct Font {
    const char* face;     // GBK
    std::int32_t height;  // character height in pixels, without internal leading
    std::int32_t weight;  // 400 is normal
};

struct Picture {
    std::span<const unsigned char> bytes;  // a JPEG or GIF file as it is; empty for none
};

enum class PositionRule : std::int32_t { asDefined = 0, centred = 1, minimized = 2, maximized = 3 };
enum class WindowBorder { none, fixed, narrowFixed };
enum class WindowShape { rectangle, roundedRectangle };
enum class PictureMode { none, tiled, naturalSize };
enum class ControlEdge { none, sunken };
enum class HorizontalAlignment { left, centred, right };
enum class VerticalAlignment { top, centred, bottom };
enum class InputMode { normal, readOnly, password, numbersOnly };

// Event numbers a window's own element raises; clicked and content-changed are 0 on controls.
namespace Event {
inline constexpr std::int32_t clicked = 0;
inline constexpr std::int32_t creation = 0;
inline constexpr std::int32_t canClose = 1;
inline constexpr std::int32_t willBeDestroyed = 2;
inline constexpr std::int32_t moved = 3;
inline constexpr std::int32_t resized = 4;
inline constexpr std::int32_t activation = 5;
inline constexpr std::int32_t deactivation = 6;
inline constexpr std::int32_t firstActivation = 8;
inline constexpr std::int32_t gotFocus = -7;
inline constexpr std::int32_t lostFocus = -8;
}  // namespace Event

// Searched from the first pair; the first with the event's number decides.
struct EventBinding {
    std::int32_t event;
    Routine routine;  // null: no binding
};
using EventTable = std::vector<EventBinding>;

struct WindowSettings {
    const char* title = "";  // GBK
    std::int32_t left = 0, top = 0;
    std::int32_t width = 0, height = 0;  // outer size: frame, title bar and menu bar included
    PositionRule position = PositionRule::asDefined;
    WindowBorder border = WindowBorder::fixed;
    bool controlBox = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool movable = true;
    WindowShape shape = WindowShape::rectangle;
    DefaultableColour background;
    Picture backgroundPicture;
    PictureMode backgroundMode = PictureMode::none;
    bool escCloses = false;
    bool enterMovesFocus = false;
    bool f1OpensHelp = false;
    bool showInTaskbar = true;
    bool alwaysOnTop = false;
    bool dragAnywhere = false;
    bool keepTitleActive = false;
    bool visible = true;
};

struct EditBoxSettings {
    ControlEdge border = ControlEdge::sunken;
    Colour textColour{0, 0, 0};
    Colour background{255, 255, 255};
    std::optional<Font> font;
    const char* content = "";  // GBK, the initial text
    bool multiLine = false;
    bool scrollBars = false;
    HorizontalAlignment alignment = HorizontalAlignment::left;
    InputMode input = InputMode::normal;
    std::int32_t maxLength = 0;  // 0: no limit
    bool hideSelection = true;   // while the box has no focus
    std::int32_t selectionStart = 0, selectionLength = 0;
    // Digits are what the box is typed with: an on-screen keyboard opens on them (Windows' number
    // input scope). Any text is still accepted.
    bool digitsKeyboard = false;
};

struct ButtonSettings {
    const char* caption = "";  // GBK
    bool defaultButton = false;
    HorizontalAlignment horizontal = HorizontalAlignment::centred;
    VerticalAlignment vertical = VerticalAlignment::centred;
    std::optional<Font> font;
};

struct LabelSettings {
    const char* caption = "";  // GBK; line breaks are CR LF
    std::optional<Font> font;
    Colour textColour{0, 0, 0};
    DefaultableColour background;
    bool dropShadow = false;  // the text first in black, 2 pixels right and down
    ControlEdge border = ControlEdge::none;
    std::vector<Colour> gradient;  // top to bottom; empty for none
    HorizontalAlignment horizontal = HorizontalAlignment::left;
    VerticalAlignment vertical = VerticalAlignment::top;
    bool wordWrap = false;
};

struct PictureBoxSettings {
    ControlEdge border = ControlEdge::none;
    DefaultableColour background;
    Picture picture;
    PictureMode mode = PictureMode::naturalSize;
    bool animate = false;
};

enum class ControlKind { editBox, button, label, pictureBox };

struct ControlDefinition {
    ElementId id;
    const char* name;  // GBK, unique within the window, e.g. 编辑框1
    std::int32_t left, top, width, height;
    std::variant<EditBoxSettings, ButtonSettings, LabelSettings, PictureBoxSettings> settings;
    EventTable events;
    bool visible = true;
    bool enabled = true;
    bool tabStop = true;
    std::int32_t tabOrder = 0;
    // GBK; what a screen reader calls the control where no caption says it (edit boxes, pictures).
    // Never shown.
    const char* accessibleName = nullptr;

    ControlKind kind() const { return static_cast<ControlKind>(settings.index()); }
};

// Menu items in menu order, each before the items under it; level 0 is the menu bar.
struct MenuItemDefinition {
    ElementId id;
    const char* caption;  // GBK
    std::int32_t level;
    Routine routine = nullptr;  // run when the item is chosen
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};

struct WindowDefinition {
    WindowId id;
    ElementId ownElement;  // the window's own entry among its elements
    const char* name;      // e.g. MainWindow
    WindowSettings settings;
    std::vector<ControlDefinition> controls;  // in creation order
    std::vector<MenuItemDefinition> menu;
    EventTable events;  // of the window's own element
};

// The window definitions kept in the program. Declared here, defined by ui/.
std::span<const WindowDefinition> programWindowDefinitions();
