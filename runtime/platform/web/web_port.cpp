// The port on the browser's page: each top-level window an element on a page that stands for the
// screen, its controls real <input> and <button> elements, labels and pictures painted on
// canvases. Win32's window management is imitated by WindowManagement; the user's input is queued
// by the page and taken here one message at a time, and waiting for it sleeps through ASYNCIFY,
// so a modal loop nested in a routine never blocks the page. Texts are converted from and to GBK
// at this boundary.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/definitions/layout.h"
#include "runtime/platform/gbk_codec.h"
#include "runtime/platform/error_box_guard.h"
#include "runtime/platform/picture_decoding.h"
#include "runtime/platform/picture_scaling.h"
#include "runtime/platform/port.h"
#include "runtime/platform/program_messages.h"
#include "runtime/platform/web/dom.h"
#include "runtime/platform/web/dom_record.h"
#include "runtime/platform/windows_metrics.h"
#include "runtime/platform/window_management.h"

namespace {

std::u16string utf16(std::string_view gbk) { return utf16FromGbk(gbk); }
std::u16string utf16(const char* gbk) { return gbk ? utf16FromGbk(gbk) : std::u16string(); }

int rgb(Colour colour) { return colour.red << 16 | colour.green << 8 | colour.blue; }
// Absent: Windows' dialog face.
int rgb(const DefaultableColour& colour) { return colour ? rgb(*colour) : 0xF0F0F0; }

// A picture at the screen's pixels: every 96-dpi pixel becomes ratio x ratio of them, by the
// filter the Win32 port uses at that scale. RGBA bytes, as a canvas takes them.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
ScreenPicture atScreenScale(const std::uint32_t* pixels, int width, int height, double ratio) {
    ScreenPicture picture;
    picture.width = std::max(1, static_cast<int>(std::lround(width * ratio)));
    picture.height = std::max(1, static_cast<int>(std::lround(height * ratio)));
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(picture.width) * picture.height);
    const int dpi = static_cast<int>(std::lround(96 * ratio));
    scalePixels(pixels, width, height, scaled.data(), picture.width, picture.height, scalingFilterFor(dpi));
    picture.rgba.resize(scaled.size() * 4);
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const std::uint32_t pixel = scaled[i];
        picture.rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixel >> 16);
        picture.rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
        picture.rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixel);
        picture.rgba[i * 4 + 3] = 255;
    }
    return picture;
}

class WebPort final : public Port {
public:
    void setEventSink(PortEvents* sink) override {
        sink_ = sink;
        windows_.setSink(sink);
        windows_.onFocusMoving([](NativeHandle handle) { quenvo_dom_focus(static_cast<int>(handle)); });
    }

    void enterProgramFolder() override {}  // a page has no folder of its own

    NativeHandle createHiddenOwner() override {
        start();
        const NativeHandle handle = nextHandle_++;
        windows_.addWindow(handle, 0);
        elements_[handle] = {handle, false};
        return handle;
    }

    void setLargestWindow(ScreenSize outerSize) override {
        largest_ = outerSize;
        if (started_)
            rescale();
        else
            start();  // which chooses the scale
    }

    ScreenSize screenSize() override {
        start();
        return {quenvo_dom_screen_width(), quenvo_dom_screen_height()};
    }

    NativeHandle createWindow(const WindowCreation& creation) override {
        start();
        const NativeHandle handle = nextHandle_++;
        const WindowsFrame parts = windowsFrameOf(creation.border, !creation.menu.empty());
        const int background = rgb(creation.background);
        const WindowsClientSize client = windowsClientSizeOf(parts, creation.width, creation.height);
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
        int nextItem = 1;
        addMenuItems(handle, creation.menu, 0, nextItem);
        if (!creation.backgroundPicture.picture.bytes.empty()) {
            backgrounds_[handle] = {creation.backgroundPicture.picture.bytes, background, false,
                                    creation.backgroundPicture.mode == PictureMode::tiled};
            paintBackground(handle, backgrounds_[handle]);
        }
        windows_.addWindow(handle, creation.owner);
        elements_[handle] = {handle, true, creation.width, creation.height};
        const WindowGeometry where{creation.left, creation.top, client.width, client.height};
        geometry_[handle] = where;
        if (sink_) sink_->placed(handle, where);
        return handle;
    }

    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override {
        auto found = elements_.find(window);
        if (found == elements_.end() || !found->second.shown) return 0;
        const NativeHandle handle = nextHandle_++;
        const int h = static_cast<int>(handle);
        static constexpr const char* kinds[] = {"editBox", "button", "label", "pictureBox"};
        static constexpr const char* alignments[] = {"left", "center", "right"};
        static constexpr const char* inputs[] = {"normal", "readOnly", "password", "numbersOnly"};
        const std::optional<Font>& font = record.font;
        const int background = rgb(record.background);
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
        elements_[handle] = {window, true};
        if (record.kind == ControlKind::editBox) setSelection(handle, {record.selectionStart, record.selectionLength});
        return handle;
    }

    void showWindow(NativeHandle handle, ShowCommand command) override {
        if (!windowExists(handle)) return;
        windows_.setVisible(handle, true);
        quenvo_dom_show_window(static_cast<int>(handle), 1);
        // The page has no taskbar to minimize to: a minimized window shows as any other.
        (void)command;
        activateWindow(handle);
    }

    void destroyWindow(NativeHandle handle) override {
        if (!windowExists(handle)) return;
        const bool destroyed = windows_.destroy(
            handle, [this](NativeHandle owned) { destroyWindow(owned); },
            [handle] { quenvo_dom_show_window(static_cast<int>(handle), 0); },
            [this](NativeHandle next) { activateWindow(next); });
        if (!destroyed) return;
        std::erase_if(elements_, [handle](const auto& entry) { return entry.second.window == handle; });
        const auto gone = [this](const auto& entry) { return !elements_.count(entry.first); };
        std::erase_if(backgrounds_, gone);
        std::erase_if(pictures_, gone);
        std::erase_if(labels_, gone);
        geometry_.erase(handle);
        quenvo_dom_destroy_window(static_cast<int>(handle));
        stack();
    }

    bool windowExists(NativeHandle handle) override {
        auto found = elements_.find(handle);
        return found != elements_.end() && found->second.window == handle;
    }
    bool isMinimized(NativeHandle) override { return false; }
    bool isVisible(NativeHandle handle) override { return windows_.isVisible(handle); }
    bool isEnabled(NativeHandle handle) override { return windows_.isEnabled(handle) && !errorBox_.open(); }
    void enableWindow(NativeHandle handle, bool enabled) override {
        windows_.setEnabled(handle, enabled);
        // A disabled window is inert: no click, key or focus reaches it or its controls.
        quenvo_dom_set_enabled(static_cast<int>(handle), enabled);
    }

    void activateWindow(NativeHandle handle) override {
        if (!windowExists(handle) || !windows_.isVisible(handle) || !isEnabled(handle)) return;
        windows_.activate(handle);
        stack();
    }
    NativeHandle active() override { return windows_.active(); }
    void repaint(NativeHandle) override {}  // the page paints every change as it is made

    void setFocus(NativeHandle handle) override {
        if (!windows_.knows(handle)) return;
        windows_.moveFocus(handle);
    }
    NativeHandle focus() override { return windows_.focus(); }

    std::string controlText(NativeHandle handle) override {
        if (!windows_.knows(handle)) return {};
        return gbkFromUtf16(pageText(handle));
    }
    void setControlText(NativeHandle handle, std::string_view text) override {
        if (!windows_.knows(handle)) return;
        quenvo_dom_set_text(static_cast<int>(handle), utf16(text).c_str());
    }

    Selection selection(NativeHandle handle) override {
        if (!windows_.knows(handle)) return {};
        return gbkSelectionOfUnits(textOffsets(handle), quenvo_dom_selection_start(static_cast<int>(handle)),
                                   quenvo_dom_selection_end(static_cast<int>(handle)));
    }
    void setSelection(NativeHandle handle, Selection selection) override {
        if (!windows_.knows(handle)) return;
        const UnitRange units = unitsOfGbkSelection(textOffsets(handle), selection);
        quenvo_dom_set_selection(static_cast<int>(handle), units.start, units.end);
    }

    void post(NativeHandle window, std::uintptr_t payload) override { messages_.post(window, payload); }
    void postQuit(std::int32_t exitCode) override { messages_.postQuit(exitCode); }
    NextMessage peekMessage() override { return messages_.peekBefore(quenvo_dom_peek() != 0); }
    void waitForMessage() override {
        while (peekMessage() == NextMessage::none) quenvo_dom_wait();
    }

    std::optional<std::int32_t> takeAndDispatchMessage() override {
        if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return windowExists(window); }))
            return std::nullopt;
        if (const auto exitCode = messages_.takeQuit()) return exitCode;
        std::int32_t fields[6] = {};
        const auto kind = static_cast<DomMessage>(quenvo_dom_take(fields));
        dispatch(kind, fields);
        stack();
        return std::nullopt;
    }

    // The box is the page's own dialog; every window is inert while it is open, and nothing is
    // dispatched to them.
    void showErrorBox(std::string_view caption, std::string_view text) override {
        errorBox_.show(text, [&] {
            quenvo_dom_message_box(utf16(caption).c_str(), utf16(text).c_str());
            while (quenvo_dom_message_box_open()) quenvo_dom_wait();
        });
    }

    [[noreturn]] void exitProcess(std::int32_t exitCode) override {
        std::fflush(nullptr);
        quenvo_dom_end(exitCode);
        emscripten_force_exit(exitCode);
        __builtin_unreachable();
    }

private:
    struct Element {
        NativeHandle window = 0;  // the top-level window; itself for a window
        bool shown = false;       // has an element on the page (the hidden owner has none)
        int width = 0, height = 0;  // a window's outer size
    };
    // What is painted at the screen's pixels, kept to paint it again at another scale: the
    // pictures' bytes stay in the program's definitions.
    struct PictureSource {
        std::span<const unsigned char> bytes;
        int background = 0;
        bool animate = false, tiled = false;
    };
    struct LabelLook {
        std::vector<Colour> gradient;
        VerticalAlignment vertical{};
        int height = 0;
        bool sunken = false, dropShadow = false, wordWrap = false;
    };

    void start() {
        if (started_) return;
        started_ = true;
        quenvo_dom_start();
        for (const DomMessageName& message : domMessageNames)
            quenvo_dom_name_message(message.name, static_cast<int>(message.kind));
        using windows_metrics::sunkenEdge;
        quenvo_dom_set_edge_colours(rgb(sunkenEdge.outerTopLeft), rgb(sunkenEdge.outerBottomRight),
                                    rgb(sunkenEdge.innerTopLeft), rgb(sunkenEdge.innerBottomRight));
        rescale();
    }

    // The view changed size: as Windows does when the display shrinks, every window partly off it
    // is moved back on, and the runtime hears that it moved.
    void keepWindowsInView() {
        const int viewWidth = quenvo_dom_screen_width(), viewHeight = quenvo_dom_screen_height();
        std::vector<NativeHandle> windows;  // the runtime, hearing of a move, may destroy windows
        for (const auto& entry : geometry_) windows.push_back(entry.first);
        for (const NativeHandle handle : windows) {
            const auto found = geometry_.find(handle);
            if (found == geometry_.end()) continue;
            WindowGeometry& where = found->second;
            const Element& window = elements_[handle];
            const ScreenPoint kept =
                keptOnScreen({where.left, where.top}, window.width, window.height, viewWidth, viewHeight);
            if (kept == ScreenPoint{where.left, where.top}) continue;
            where.left = kept.x;
            where.top = kept.y;
            quenvo_dom_move_window(static_cast<int>(handle), kept.x, kept.y);
            if (sink_) sink_->moved(handle, where);
        }
    }

    // The display scale and the screen's pixels per program pixel, chosen again when the page is
    // zoomed, moved to a monitor of another scale, or its view changes size: a touch screen is a
    // screen of its own scale, at which the largest window just fits, as Windows chooses one for a
    // device; a mouse's screen keeps the page's. What the port paints at the screen's pixels is
    // painted again, sharp at the new ratio.
    void rescale() {
        const double scale = quenvo_dom_pointer_coarse() ? touchScale(quenvo_dom_view_width(), quenvo_dom_view_height(),
                                                                      largest_.width, largest_.height)
                                                         : 1.0;
        const double ratio = std::min(quenvo_dom_pixel_ratio() * scale, 8.0);
        quenvo_dom_set_scale(scale, ratio);
        if (ratio == ratio_) return;
        ratio_ = ratio;
        for (const auto& [handle, source] : backgrounds_) paintBackground(handle, source);
        for (const auto& [handle, look] : labels_) paintLabel(handle, look);
        for (const auto& [handle, source] : pictures_) {
            quenvo_dom_clear_picture(static_cast<int>(handle));
            paintPictureBox(handle, source);
            quenvo_dom_play_picture(static_cast<int>(handle));
        }
    }

    void paintBackground(NativeHandle window, const PictureSource& source) {
        const PictureFrames picture = decodePicture(source.bytes, static_cast<std::uint32_t>(source.background), false);
        if (picture.pixels.empty()) return;
        const ScreenPicture scaled = atScreenScale(picture.pixels.data(), picture.width, picture.height, ratio_);
        quenvo_dom_set_background(static_cast<int>(window), scaled.rgba.data(), scaled.width, scaled.height,
                                  source.tiled);
    }

    void paintPictureBox(NativeHandle box, const PictureSource& source) {
        const PictureFrames picture = decodePicture(source.bytes, static_cast<std::uint32_t>(source.background), source.animate);
        const std::size_t area = static_cast<std::size_t>(picture.width) * picture.height;
        for (std::size_t frame = 0; frame < picture.delaysMs.size(); ++frame) {
            const ScreenPicture scaled =
                atScreenScale(picture.pixels.data() + frame * area, picture.width, picture.height, ratio_);
            quenvo_dom_add_picture_frame(static_cast<int>(box), scaled.rgba.data(), scaled.width, scaled.height,
                                         picture.delaysMs[frame], source.tiled);
        }
    }

    void addMenuItems(NativeHandle window, const std::vector<MenuNode>& items, int parent, int& nextId) {
        for (const MenuNode& item : items) {
            const int id = nextId++;
            quenvo_dom_add_menu_item(static_cast<int>(window), id, parent, utf16(item.caption).c_str(), item.command,
                                     item.enabled, item.checked);
            if (item.command < 0) addMenuItems(window, item.items, id, nextId);
        }
    }

    // The gradient's rows at the screen's pixels: each device row takes the colour of the
    // 96-dpi row it lies in, so the bands stay sharp at any scale.
    void paintLabel(NativeHandle handle, const LabelLook& look) {
        const int height = look.height;
        const int edge = look.sunken ? windows_metrics::sunkenEdgeWidth : 0;
        const int clientHeight = std::max(height - 2 * edge, 0);
        std::vector<int> rows;
        if (!look.gradient.empty()) {
            const int deviceRows = static_cast<int>(std::lround(clientHeight * ratio_));
            rows.reserve(static_cast<std::size_t>(deviceRows));
            for (int row = 0; row < deviceRows; ++row) {
                const int at = std::min(static_cast<int>(row / ratio_), clientHeight - 1);
                rows.push_back(rgb(gradientRowColour(look.gradient, clientHeight, at)));
            }
        }
        quenvo_dom_set_label_look(static_cast<int>(handle), rows.data(), static_cast<int>(rows.size()),
                                  static_cast<int>(look.vertical), look.dropShadow, look.wordWrap);
    }

    // The text the page shows for a window or control, as the page holds it.
    static std::u16string pageText(NativeHandle handle) {
        std::u16string text(static_cast<std::size_t>(quenvo_dom_text_length(static_cast<int>(handle))), u'\0');
        quenvo_dom_copy_text(static_cast<int>(handle), text.data(), static_cast<int>(text.size()));
        return text;
    }
    static std::vector<std::int32_t> textOffsets(NativeHandle handle) { return gbkOffsetsOfUnits(pageText(handle)); }

    void dispatch(DomMessage kind, const std::int32_t* fields) {
        if (!sink_) return;
        if (kind == DomMessage::scaleChanged) return rescale();
        if (kind == DomMessage::viewChanged) {
            rescale();
            return keepWindowsInView();
        }
        const auto handle = static_cast<NativeHandle>(fields[0]);
        // The page queued it before the runtime disabled or destroyed its target.
        if (kind != DomMessage::none && kind != DomMessage::close && !windows_.takesInput(handle)) return;
        switch (kind) {
            case DomMessage::none:
            case DomMessage::scaleChanged:
            case DomMessage::viewChanged: return;
            case DomMessage::clicked: sink_->clicked(handle); return;
            case DomMessage::contentChanged: sink_->contentChanged(handle); return;
            case DomMessage::focused:
                // A click gives a control the focus in the window it activated first.
                if (windows_.topLevelOf(handle) == windows_.active()) windows_.moveFocus(handle);
                return;
            case DomMessage::activate: activateWindow(handle); return;
            case DomMessage::close: sink_->closeRequested(handle); return;
            case DomMessage::menu: sink_->menuCommand(handle, fields[1]); return;
            case DomMessage::moved: {
                auto where = geometry_.find(handle);
                if (where == geometry_.end()) return;
                where->second.left = fields[1];
                where->second.top = fields[2];
                sink_->moved(handle, where->second);
                return;
            }
            case DomMessage::key: {
                KeyStroke stroke;
                stroke.key = fields[1] == 0 ? Key::tab : fields[1] == 1 ? Key::enter : Key::escape;
                stroke.shift = fields[2] != 0;
                stroke.ctrl = fields[3] != 0;
                stroke.alt = fields[4] != 0;
                stroke.repeat = fields[5] != 0;
                const NativeHandle target = windows_.keyTarget(handle);
                // The page keeps these keys from the browser: what the runtime does not take,
                // Windows' single-line controls ignore as well.
                sink_->keyPressed(target, stroke);
                return;
            }
        }
    }

    // The page's stacking follows the window management's z-order.
    void stack() {
        std::vector<int> order;
        for (NativeHandle handle : windows_.zOrder())
            if (windowExists(handle) && elements_[handle].shown) order.push_back(static_cast<int>(handle));
        quenvo_dom_stack(order.data(), static_cast<int>(order.size()), static_cast<int>(windows_.active()));
    }

    PortEvents* sink_ = nullptr;
    WindowManagement windows_;
    std::map<NativeHandle, Element> elements_;
    std::map<NativeHandle, WindowGeometry> geometry_;
    std::map<NativeHandle, PictureSource> backgrounds_, pictures_;
    std::map<NativeHandle, LabelLook> labels_;
    NativeHandle nextHandle_ = 1;
    ProgramMessages messages_;
    bool started_ = false;
    ErrorBoxGuard errorBox_;
    double ratio_ = 0;      // none yet: the first rescale() sets it
    ScreenSize largest_;    // the largest window's outer size
};

}  // namespace

Port& platformPort() {
    static WebPort* port = new WebPort;  // never destroyed: the program ends through exitProcess()
    return *port;
}
