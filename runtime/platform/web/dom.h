// What the page does for the browser port, in dom_startup.js, dom_creation.js, dom_events.js and
// dom_drawing.js: it keeps the elements of every window and control by handle, queues the user's
// input as messages, and paints the labels and pictures the port hands it. Texts cross as zero-terminated UTF-16, colours as 0xRRGGBB, pixels as RGBA rows.
#pragma once

#include <cstdint>

extern "C" {

void quenvo_dom_start();
// The number of the input message the page pushes as `name` (DomMessage below).
void quenvo_dom_name_message(const char* name, int kind);
// The sunken edge's colours, outer ring then inner, top-left then bottom-right: the page's edit
// boxes take them as CSS variables, its labels and pictures paint them.
void quenvo_dom_set_edge_colours(int outerTopLeft, int outerBottomRight, int innerTopLeft, int innerBottomRight);
int quenvo_dom_screen_width();
int quenvo_dom_screen_height();
// The screen's pixels per page pixel, as the zoom and the monitor make it, within 0.25 to 4.
double quenvo_dom_pixel_ratio();
// The view's size in page pixels, and whether the primary pointer is coarse (a touch screen).
int quenvo_dom_view_width();
int quenvo_dom_view_height();
int quenvo_dom_pointer_coarse();
// The program's screen drawn `scale` page pixels to a program pixel (1: as the page lays it out),
// its canvases at `ratio` screen pixels to a program pixel.
void quenvo_dom_set_scale(double scale, double ratio);

// A top-level window, from a record (dom_record.h): title, spokenName, dialog; left, top, width
// and height, its outer place and size; frame, caption and menuBar, the frame's parts (0 where
// there is none); toolCaption, a tool window's caption (no icon, no title); closeBox;
// clientWidth and clientHeight, the client area Windows' frame leaves; cornerRadius, which clips a
// rounded window (0 for a rectangle); background, its colour; name, the window's name, for the
// tests that read the page.
void quenvo_dom_create_window(int handle, const char* record);
// A menu item: on the bar (parent 0) or in the pop-up item `parent`; command -1 for a pop-up.
void quenvo_dom_add_menu_item(int window, int id, int parent, const char16_t* caption, int command, int enabled,
                              int checked);
// The client area's picture, at the screen's pixels; tiled or at its natural size.
void quenvo_dom_set_background(int window, const std::uint8_t* rgba, int width, int height, int tiled);

// A control at its place in the client area, from a record: kind (editBox, button, label,
// pictureBox), left, top, width, height, text, spokenName, fontFace, fontPx, fontWeight,
// textColour, background, align (left, center, right), sunken, visible, enabled, takesFocus; an
// edit box's input (normal, readOnly, password, numbersOnly), maxLength (0: no limit) and
// digitsKeyboard (an on-screen keyboard opens on its digits); name.
void quenvo_dom_create_control(int handle, int window, const char* record);
// A label's painting: each pixel row's colour (rows * ratio of them) or none, its alignment and
// drop shadow, and whether it wraps its words.
void quenvo_dom_set_label_look(int handle, const int* rowColours, int rows, int vertical, int dropShadow,
                               int wordWrap);
// One frame of a picture box's picture, at the screen's pixels; the animation plays them in turn.
void quenvo_dom_add_picture_frame(int handle, const std::uint8_t* rgba, int width, int height, int delayMs,
                                  int tiled);
// Drops a picture box's frames, to add them again at another scale; then plays them again if its
// window is on the page.
void quenvo_dom_clear_picture(int handle);
void quenvo_dom_play_picture(int handle);

void quenvo_dom_show_window(int handle, int shown);
void quenvo_dom_move_window(int handle, int left, int top);  // the outer upper-left corner
void quenvo_dom_destroy_window(int handle);
void quenvo_dom_set_enabled(int handle, int enabled);
// Front first; the active window's caption is drawn active.
void quenvo_dom_stack(const int* handles, int count, int active);
void quenvo_dom_focus(int handle);

int quenvo_dom_text_length(int handle);  // UTF-16 units
void quenvo_dom_copy_text(int handle, char16_t* into, int units);
void quenvo_dom_set_text(int handle, const char16_t* text);
int quenvo_dom_selection_start(int handle);
int quenvo_dom_selection_end(int handle);
void quenvo_dom_set_selection(int handle, int start, int end);

// The user's input, oldest first: its kind (0 for none) and up to six fields.
int quenvo_dom_peek();
int quenvo_dom_take(std::int32_t* fields);
// Sleeps, the page never blocked, until the user's input or the message box's answer arrives.
void quenvo_dom_wait();

void quenvo_dom_message_box(const char16_t* caption, const char16_t* text);
int quenvo_dom_message_box_open();
void quenvo_dom_end(int exitCode);
}

// The kinds of queued input, with their fields; the page knows them by name only.
enum class DomMessage : int {
    none = 0,
    clicked,         // control
    key,             // window, key (0 Tab, 1 Enter, 2 Esc), shift, ctrl, alt, repeat
    contentChanged,  // control
    focused,         // control the user gave the focus to
    activate,        // window the user pressed on
    close,           // window
    menu,            // window, command
    moved,           // window, left, top
    scaleChanged,    // the screen's pixels per page pixel changed (zoom, another monitor)
    viewChanged,     // the view changed size (a device turned, the browser window resized)
};
// The names the page pushes them by, told to it at the start (quenvo_dom_name_message).
struct DomMessageName {
    const char* name;
    DomMessage kind;
};
inline constexpr DomMessageName domMessageNames[] = {
    {"clicked", DomMessage::clicked}, {"key", DomMessage::key},           {"contentChanged", DomMessage::contentChanged},
    {"focused", DomMessage::focused}, {"activate", DomMessage::activate}, {"close", DomMessage::close},
    {"menu", DomMessage::menu},       {"moved", DomMessage::moved},       {"scaleChanged", DomMessage::scaleChanged},
    {"viewChanged", DomMessage::viewChanged},
};
