// The program's own messages, for the ports whose window system has no queue for them: messages
// posted to a window come first, in order, then the quit request, both ahead of the window system's
// input. A message whose window has gone by the time it is taken is dropped, as Windows drops it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "runtime/platform/port.h"

class ProgramMessages {
public:
    void post(NativeHandle window, std::uintptr_t payload) { posted_.push_back({window, payload}); }
    void postQuit(std::int32_t exitCode) { quit_ = exitCode; }

    // other for a posted message, quit for the quit request, none when the window system is next.
    NextMessage peek() const;
    // What the port takes next, its window system having input waiting or not.
    NextMessage peekBefore(bool inputWaiting) const {
        const NextMessage next = peek();
        return next == NextMessage::none && inputWaiting ? NextMessage::other : next;
    }
    // Takes the first posted message and tells the sink of it when its window still stands; false
    // when none is queued.
    bool deliverPosted(PortEvents* sink, const std::function<bool(NativeHandle)>& windowExists);
    // The quit request's exit code, once.
    std::optional<std::int32_t> takeQuit() { return std::exchange(quit_, std::nullopt); }

private:
    struct Posted {
        NativeHandle window;
        std::uintptr_t payload;
    };
    std::deque<Posted> posted_;
    std::optional<std::int32_t> quit_;
};
