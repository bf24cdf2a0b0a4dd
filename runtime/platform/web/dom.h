// What the page does for the browser port, in dom.js: it keeps the elements of every window and
// control by handle, queues the user's input as messages, and paints the labels and pictures the
// port hands it. Texts cross as zero-terminated UTF-16, colours as 0xRRGGBB, pixels as RGBA rows.
#pragma once

#include <cstdint>

extern "C" {

void quenvo_dom_start();
int quenvo_dom_screen_width();
int quenvo_dom_screen_height();
// The screen's pixels per page pixel, as the zoom and the monitor make it, within 0.25 to 4; the
// page's canvases are sized by the ratio this last returned.
double quenvo_dom_pixel_ratio();

// A top-level window: outer place and size, the frame's parts (0 where there is none), whether its
// caption is a tool window's (no icon, no title), the client area Windows' frame leaves and its colour; cornerRadius clips a rounded window, 0 for a rectangle. The definition's
// name, on windows and controls, is for the tests that read the page.
void quenvo_dom_create_window(int handle, const char16_t* title, const char16_t* spokenName, int dialog, int left,
                              int top, int width, int height, int frame, int caption, int menu, int toolCaption,
                              int closeBox, int clientWidth, int clientHeight,
                              int cornerRadius, int background, const char16_t* name);
// A menu item: on the bar (parent 0) or in the pop-up item `parent`; command -1 for a pop-up.
void quenvo_dom_add_menu_item(int window, int id, int parent, const char16_t* caption, int command, int enabled,
                              int checked);
// The client area's picture, at the screen's pixels; tiled or at its natural size.
void quenvo_dom_set_background(int window, const std::uint8_t* rgba, int width, int height, int tiled);

// Controls, at their place in the client area. kind: 0 edit box, 1 button, 2 label, 3 picture box.
void quenvo_dom_create_control(int handle, int window, int kind, int left, int top, int width, int height,
                               const char16_t* text, const char16_t* spokenName, const char16_t* fontFace,
                               int fontPx, int fontWeight, int textColour, int background, int align,
                               int sunken, int visible, int enabled, int takesFocus, const char16_t* name);
// The edit box's input rules: 0 normal, 1 read-only, 2 password, 3 digits only; 0: no limit.
void quenvo_dom_set_input_mode(int handle, int mode, int maxLength);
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

// The kinds of queued input.
enum class DomMessage : int {
    none = 0,
    clicked = 1,         // control
    key = 2,             // window, key (0 Tab, 1 Enter, 2 Esc), shift, ctrl, alt, repeat
    contentChanged = 3,  // control
    focused = 4,         // control the user gave the focus to
    activate = 5,        // window the user pressed on
    close = 6,           // window
    menu = 7,            // window, command
    moved = 8,           // window, left, top
    scaleChanged = 9,    // the screen's pixels per page pixel changed (zoom, another monitor)
};
