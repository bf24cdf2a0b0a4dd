/*
 * Peeking leaves the queue alone; delivering removes one message, even an undeliverable one.
 */
#include "runtime/platform/program_messages.h"

NextMessage ProgramMessages::peek() const {
    if (!posted_.empty()) return NextMessage::other;
    return quit_ ? NextMessage::quit : NextMessage::none;
}

bool ProgramMessages::deliverPosted(PortEvents* sink, const std::function<bool(NativeHandle)>& windowExists) {
    if (posted_.empty()) return false;
    const Posted message = posted_.front();
    // Removed before the sink is called, so a reentrant call cannot deliver it twice.
    posted_.pop_front();
    if (sink && windowExists(message.window)) sink->posted(message.window, message.payload);
    return true;
}
