// The web port's start and end: the page told the names of its input messages, the edge colours
// and the first scale; the screen; the fatal error box and the end of the program.
#include <emscripten.h>

#include <cstdio>

#include "runtime/platform/web/dom.h"
#include "runtime/platform/web/web_port.h"
#include "runtime/platform/windows_metrics.h"

namespace web_port {

void WebPort::setEventSink(PortEvents* sink) {
    sink_ = sink;
    windows_.setSink(sink);
    windows_.onFocusMoving([](NativeHandle handle) { quenvo_dom_focus(static_cast<int>(handle)); });
}

void WebPort::enterProgramFolder() {}  // a page has no folder of its own

void WebPort::setLargestWindow(ScreenSize outerSize) {
    largest_ = outerSize;
    if (started_)
        rescale();
    else
        start();  // which chooses the scale
}

ScreenSize WebPort::screenSize() {
    start();
    return {quenvo_dom_screen_width(), quenvo_dom_screen_height()};
}

// The box is the page's own dialog; every window is inert while it is open, and nothing is
// dispatched to them.
void WebPort::showErrorBox(std::string_view caption, std::string_view text) {
    errorBox_.show(text, [&] {
        quenvo_dom_message_box(utf16(caption).c_str(), utf16(text).c_str());
        while (quenvo_dom_message_box_open()) quenvo_dom_wait();
    });
}

[[noreturn]] void WebPort::exitProcess(std::int32_t exitCode) {
    std::fflush(nullptr);
    quenvo_dom_end(exitCode);
    emscripten_force_exit(exitCode);
    __builtin_unreachable();
}

void WebPort::start() {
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

}  // namespace web_port

Port& platformPort() {
    static web_port::WebPort* port = new web_port::WebPort;  // never destroyed: the program ends through exitProcess()
    return *port;
}
