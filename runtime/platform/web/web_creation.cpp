// The web port's windows and controls, made on the page from the runtime's records, and what they
// hold: shown or not, enabled or not, texts and selections.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/web/dom.h"
#include "runtime/platform/web/dom_record.h"
#include "runtime/platform/web/web_port.h"
#include "runtime/platform/windows_metrics.h"

namespace web_port {

// Registers an owner that exists only on this side: no page element is made for it. Its
// `elements_` entry names itself as its window, so windowExists() accepts it, while the false flag
// makes createControl() refuse to put controls in it.
NativeHandle WebPort::createHiddenOwner() {
    // Runs with each window made, so it must bear being called again. createControl() does without
    // it, since it needs a window that is already registered.
    start();
    const NativeHandle handle = nextHandle_++;
    windows_.addWindow(handle, 0);
    elements_[handle] = {handle, false};
    return handle;
}

// Makes the page's window first, because the menu items and the background picture that follow
// address it by handle. The registration in `windows_`, `elements_` and `geometry_` comes after
// that, and the sink hears the placement last.
NativeHandle WebPort::createWindow(const WindowCreation& creation) {
    start();
    const NativeHandle handle = nextHandle_++;
    const WindowsFrame parts = windowsFrameOf(creation.border, !creation.menu.empty());
    const int background = rgb(creation.background);
    const WindowsClientSize client = windowsClientSizeOf(parts, creation.width, creation.height);
    // The page gets both the outer size and the client size worked out from it. The corner goes
    // over as a radius, half the ellipse in whole pixels: 20 gives 10, and 15 gives 7.
    DomRecord window;
    window.text("title", utf16(creation.title))
        .text("spokenName", utf16(creation.accessible.name))
        .flag("dialog", creation.accessible.role == WindowRole::dialog)
        .number("left", creation.left)
        .number("top", creation.top)
        .number("width", creation.width)
        .number("height", creation.height)
        .number("frame", parts.border)
        .number("caption", parts.caption)
        .number("menuBar", parts.menuBar)
        .flag("toolCaption", creation.border == WindowBorder::narrowFixed)
        .flag("closeBox", creation.closeBox)
        .number("clientWidth", client.width)
        .number("clientHeight", client.height)
        .number("cornerRadius", creation.cornerEllipse / 2)
        .number("background", background)
        .text("name", utf16(creation.name));
    quenvo_dom_create_window(static_cast<int>(handle), window.json());
    // Numbering starts at 1 because parent 0 stands for the bar itself.
    int nextItem = 1;
    addMenuItems(handle, creation.menu, 0, nextItem);
    if (!creation.backgroundPicture.picture.bytes.empty()) {
        backgrounds_[handle] = {creation.backgroundPicture.picture.bytes, background, false,
                                creation.backgroundPicture.mode == PictureMode::tiled};
        paintBackground(handle, backgrounds_[handle]);
    }
    windows_.addWindow(handle, creation.owner);
    elements_[handle] = {handle, true, creation.width, creation.height};
    // Mixed on purpose: the position is the outer upper-left corner, but the size is that of the
    // client area.
    const WindowGeometry where{creation.left, creation.top, client.width, client.height};
    geometry_[handle] = where;
    if (sink_) sink_->placed(handle, where);
    return handle;
}

NativeHandle WebPort::createControl(NativeHandle window, const ControlRecord& record) {
    auto found = elements_.find(window);
    // Fails with 0 for an unknown handle and for the hidden owner, before a handle number is used
    // up.
    if (found == elements_.end() || !found->second.shown) return 0;
    const NativeHandle handle = nextHandle_++;
    const int h = static_cast<int>(handle);
    // These three tables are indexed by the enumerators' values, so their order must match the
    // enums; a new enumerator needs its word at the same position here.
    static constexpr const char* kinds[] = {"editBox", "button", "label", "pictureBox"};
    static constexpr const char* alignments[] = {"left", "center", "right"};
    static constexpr const char* inputs[] = {"normal", "readOnly", "password", "numbersOnly"};
    const std::optional<Font>& font = record.font;
    const int background = rgb(record.background);
    // Font numbers are clamped before they cross: a height of 0 becomes 1 and one of 900 becomes
    // 400. Without a font the record says 12 pixels at weight 400, with an empty face name.
    DomRecord control;
    control.word("kind", kinds[static_cast<int>(record.kind)])
        .number("left", record.left)
        .number("top", record.top)
        .number("width", record.width)
        .number("height", record.height)
        .text("text", utf16(record.text))
        .text("spokenName", utf16(record.accessibleName))
        .text("fontFace", font && font->face ? utf16(font->face) : std::u16string())
        .number("fontPx", font ? std::clamp(font->height, 1, 400) : 12)
        .number("fontWeight", font ? std::clamp(font->weight, 1, 1000) : 400)
        .number("textColour", rgb(record.textColour))
        .number("background", background)
        .word("align", alignments[static_cast<int>(record.horizontal)])
        .flag("sunken", record.sunkenEdge)
        .flag("visible", record.visible)
        .flag("enabled", record.enabled)
        .flag("takesFocus", record.takesFocus)
        .word("input", inputs[static_cast<int>(record.input)])
        .number("maxLength", record.maxLength)
        .flag("digitsKeyboard", record.digitsKeyboard)
        .text("name", utf16(record.name));
    quenvo_dom_create_control(h, static_cast<int>(window), control.json());
    // Labels and picture boxes are painted only now that their element exists on the page. What
    // they are painted from stays in a map under the handle until destroyWindow() drops it.
    switch (record.kind) {
        case ControlKind::label:
            labels_[handle] = {record.gradient, record.vertical, record.height, record.sunkenEdge, record.dropShadow,
                               record.wordWrap};
            paintLabel(handle, labels_[handle]);
            break;
        case ControlKind::pictureBox:
            pictures_[handle] = {record.picture.picture.bytes, background, record.picture.animate,
                                 record.picture.mode == PictureMode::tiled};
            paintPictureBox(handle, pictures_[handle]);
            break;
        default: break;
    }
    windows_.addControl(handle, window, record.enabled);
    // The entry names the owning window, not the control itself. That is how windowExists() tells
    // the two apart and how destroyWindow() finds a window's controls.
    elements_[handle] = {window, true};
    // Must follow addControl(), since setSelection() ignores handles that `windows_` does not
    // know, and must follow the page's creation of the box, whose text it reads to convert the
    // offsets.
    if (record.kind == ControlKind::editBox) setSelection(handle, {record.selectionStart, record.selectionLength});
    return handle;
}

void WebPort::showWindow(NativeHandle handle, ShowCommand command) {
    if (!windowExists(handle)) return;
    windows_.setVisible(handle, true);
    quenvo_dom_show_window(static_cast<int>(handle), 1);
    // The page has no taskbar to minimize to: a minimized window shows as any other.
    (void)command;
    activateWindow(handle);
}

void WebPort::destroyWindow(NativeHandle handle) {
    if (!windowExists(handle)) return;
    // The first callback comes back into this function for owned windows, so `elements_` may
    // shrink during the call; no iterator into it is held here.
    const bool destroyed = windows_.destroy(
        handle, [this](NativeHandle owned) { destroyWindow(owned); },
        [handle] { quenvo_dom_show_window(static_cast<int>(handle), 0); },
        [this](NativeHandle next) { activateWindow(next); });
    // A refused destruction leaves the maps and the page's element as they are.
    if (!destroyed) return;
    // Takes out the window and its controls in one pass: for window 3 with controls 4 and 5, all
    // three entries name window 3. This has to come before the erasures below, which drop whatever
    // no longer has an entry here.
    std::erase_if(elements_, [handle](const auto& entry) { return entry.second.window == handle; });
    const auto gone = [this](const auto& entry) { return !elements_.count(entry.first); };
    std::erase_if(backgrounds_, gone);
    std::erase_if(pictures_, gone);
    std::erase_if(labels_, gone);
    geometry_.erase(handle);
    quenvo_dom_destroy_window(static_cast<int>(handle));
    stack();
}

// True for windows and the hidden owner, whose entries name themselves; a control's handle gives
// false, so showWindow() and destroyWindow() ignore it.
bool WebPort::windowExists(NativeHandle handle) {
    auto found = elements_.find(handle);
    return found != elements_.end() && found->second.window == handle;
}
bool WebPort::isMinimized(NativeHandle) { return false; }
bool WebPort::isVisible(NativeHandle handle) { return windows_.isVisible(handle); }
// While the error box is open every handle reads as disabled. The flags in `windows_` are
// untouched, so the earlier answers return once it closes.
bool WebPort::isEnabled(NativeHandle handle) { return windows_.isEnabled(handle) && !errorBox_.open(); }
void WebPort::enableWindow(NativeHandle handle, bool enabled) {
    // Kept on both sides: isEnabled() answers from `windows_` without asking the page, while the
    // page does the blocking of input.
    windows_.setEnabled(handle, enabled);
    // A disabled window is inert: no click, key or focus reaches it or its controls.
    quenvo_dom_set_enabled(static_cast<int>(handle), enabled);
}

std::string WebPort::controlText(NativeHandle handle) {
    if (!windows_.knows(handle)) return {};
    // Read from the page at each call, because the user may have typed since the text was last
    // set.
    return gbkFromUtf16(pageText(handle));
}
void WebPort::setControlText(NativeHandle handle, std::string_view text) {
    if (!windows_.knows(handle)) return;
    quenvo_dom_set_text(static_cast<int>(handle), utf16(text).c_str());
}

// The page counts in UTF-16 units and the program in GBK bytes. In "A中B" the caret after the
// second character is at unit 2 but at byte 3, since that character takes two bytes in GBK.
Selection WebPort::selection(NativeHandle handle) {
    if (!windows_.knows(handle)) return {};
    return gbkSelectionOfUnits(textOffsets(handle), quenvo_dom_selection_start(static_cast<int>(handle)),
                               quenvo_dom_selection_end(static_cast<int>(handle)));
}
void WebPort::setSelection(NativeHandle handle, Selection selection) {
    if (!windows_.knows(handle)) return;
    // The offsets come from the text the page holds now, so a new text has to be set before a
    // selection meant for it.
    const UnitRange units = unitsOfGbkSelection(textOffsets(handle), selection);
    quenvo_dom_set_selection(static_cast<int>(handle), units.start, units.end);
}

// Walks the menu depth first, sending each item before its children so that their parent is
// already known. `nextId` is shared by reference to keep ids unique across levels: a pop-up with
// two items followed by a second bar item gives 1, then 2 and 3 with parent 1, then 4 with parent
// 0.
void WebPort::addMenuItems(NativeHandle window, const std::vector<MenuNode>& items, int parent, int& nextId) {
    for (const MenuNode& item : items) {
        const int id = nextId++;
        quenvo_dom_add_menu_item(static_cast<int>(window), id, parent, utf16(item.caption).c_str(), item.command,
                                 item.enabled, item.checked);
        // A negative command marks a pop-up; nested items under any other command are not sent.
        if (item.command < 0) addMenuItems(window, item.items, id, nextId);
    }
}

// The text the page shows for a window or control, as the page holds it.
std::u16string WebPort::pageText(NativeHandle handle) {
    // Sized from the page's own count first, then filled in place; the count leaves out the
    // terminator, which the string keeps itself.
    std::u16string text(static_cast<std::size_t>(quenvo_dom_text_length(static_cast<int>(handle))), u'\0');
    quenvo_dom_copy_text(static_cast<int>(handle), text.data(), static_cast<int>(text.size()));
    return text;
}
// Copies the whole text out of the page at each call, so the offsets cannot lag behind the user's
// typing.
std::vector<std::int32_t> WebPort::textOffsets(NativeHandle handle) { return gbkOffsetsOfUnits(pageText(handle)); }

}  // namespace web_port
