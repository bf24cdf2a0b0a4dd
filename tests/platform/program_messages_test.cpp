// The queue of the program's own messages that the headless, Qt and browser ports share: posted messages in
// order, then the quit request once, and messages to windows that have gone dropped.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/platform/program_messages.h"
#include "tests/runtime/sequence.h"
#include "tests/support/ignoring_port_events.h"

namespace {

class Recorder final : public IgnoringPortEvents {
public:
    Steps log;
    void posted(NativeHandle window, std::uintptr_t payload) override {
        log.push_back("posted " + std::to_string(window) + ":" + std::to_string(payload));
    }
};

// Takes what peek says comes next until the window system would be next.
Steps drain(ProgramMessages& messages, Recorder& events, const std::set<NativeHandle>& standing) {
    const auto exists = [&](NativeHandle window) { return standing.count(window) > 0; };
    for (NextMessage next; (next = messages.peek()) != NextMessage::none;) {
        if (next == NextMessage::quit) {
            const auto exitCode = messages.takeQuit();
            events.log.push_back(exitCode ? "quit " + std::to_string(*exitCode) : "quit without a code");
        } else if (!messages.deliverPosted(&events, exists)) {
            events.log.push_back("peek promised a posted message");
            break;
        }
    }
    return events.log;
}

TEST(ProgramMessagesTest, PostedMessagesInOrderThenTheQuitRequestOnce) {
    ProgramMessages messages;
    Recorder events;
    messages.post(1, 10);
    messages.postQuit(3);
    messages.post(2, 20);
    messages.post(1, 30);
    EXPECT_EQ(drain(messages, events, {1, 2}), (Steps{"posted 1:10", "posted 2:20", "posted 1:30", "quit 3"}));
    EXPECT_EQ(messages.peek(), NextMessage::none);
    EXPECT_EQ(messages.takeQuit(), std::nullopt);
}

TEST(ProgramMessagesTest, TheLastQuitRequestCounts) {
    ProgramMessages messages;
    Recorder events;
    messages.postQuit(0);
    messages.postQuit(-1);
    EXPECT_EQ(messages.peek(), NextMessage::quit);
    EXPECT_EQ(drain(messages, events, {}), (Steps{"quit -1"}));
}

// A message to a window destroyed since it was posted is taken, but nobody hears of it.
TEST(ProgramMessagesTest, AMessageToAGoneWindowIsTakenAndDropped) {
    ProgramMessages messages;
    Recorder events;
    messages.post(1, 10);
    messages.post(2, 20);
    EXPECT_EQ(drain(messages, events, {2}), (Steps{"posted 2:20"}));

    messages.post(2, 30);
    EXPECT_TRUE(messages.deliverPosted(nullptr, [](NativeHandle) { return true; }));  // no sink yet
    EXPECT_FALSE(messages.deliverPosted(&events, [](NativeHandle) { return true; }));
}

}  // namespace
