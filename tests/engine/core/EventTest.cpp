// Multicast events: order, ids, and changes to the listener list while it is being raised.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::ListenerId;
using ::testing::ElementsAre;

namespace {

// Both ways of subscribing return an id of their own, and a second Unsubscribe with the same id
// reports false. Calling the event like a function raises it as Invoke does.
TEST(EventTest, ListenersRunInOrderUntilUnsubscribed) {
    Event<int> ev;
    std::vector<std::string> calls;
    ListenerId a = ev.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    ListenerId b = ev += [&](int v) { calls.push_back("b" + std::to_string(v)); };
    EXPECT_NE(a, b);
    EXPECT_EQ(ev.ListenerCount(), 2u);
    ev.Invoke(1);
    EXPECT_TRUE(ev.Unsubscribe(a));
    EXPECT_FALSE(ev.Unsubscribe(a));
    ev(2);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "b2"));
    ev.Clear();
    EXPECT_FALSE(ev.HasListeners());
    // An empty listener is not added, and its id is 0.
    EXPECT_EQ(ev.Subscribe(nullptr), 0u);
    EXPECT_FALSE(ev.HasListeners());
}

TEST(EventTest, ChangesDuringInvokeTakeEffectSafely) {
    Event<> ev;
    std::vector<std::string> calls;
    ListenerId second = 0;
    bool nested = false;
    // The listener reads first and second through references when it runs, by which time both ids
    // have been assigned.
    ListenerId first = ev.Subscribe([&] {
        calls.push_back("first");
        ev.Unsubscribe(first);   // itself
        ev.Unsubscribe(second);  // one not reached yet: skipped in this very Invoke
        ev.Subscribe([&] { calls.push_back("added"); });
    });
    second = ev.Subscribe([&] { calls.push_back("second"); });
    ev.Subscribe([&] {
        calls.push_back("third");
        if (nested) return;
        // Set before the nested raise; otherwise third would raise the event without end. The
        // outer Invoke does not reach "added", which was subscribed while it ran, so that entry
        // appears once.
        nested = true;
        ev.Invoke();  // a nested raise sees the list as it is now, including "added"
    });
    ev.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "third", "third", "added"));
    EXPECT_EQ(ev.ListenerCount(), 2u);  // third + added
}

TEST(EventTest, ClearFromAListenerStopsTheRest) {
    Event<> ev;
    int later = 0;
    ev.Subscribe([&] { ev.Clear(); });
    ev.Subscribe([&] { ++later; });
    ev.Invoke();
    // A second raise shows that the list stays empty and was not merely cut short once.
    ev.Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(EventTest, AThrowingListenerLeavesTheEventUsable) {
    Event<> ev;
    int calls = 0;
    ListenerId thrower = ev.Subscribe([&] {
        ++calls;
        throw 1;
    });
    // The exception reaches the caller of Invoke. The event must still accept changes afterwards,
    // and the count at the end shows that the thrower's entry is really gone.
    EXPECT_THROW(ev.Invoke(), int);
    ev.Unsubscribe(thrower);
    ev.Subscribe([&] { ++calls; });
    ev.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ev.ListenerCount(), 1u);
}

}  // namespace
