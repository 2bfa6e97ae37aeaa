#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {
struct Listener {
    Event<int>* source = nullptr;
    std::vector<int> got;
    void OnValue(int v) {
        got.push_back(v);
        source->Unsubscribe(this, &Listener::OnValue);
    }
    void Other(int v) { got.push_back(-v); }
};
}  // namespace

TEST(Event, HandlerThatUnsubscribesItselfDuringRaise) {
    Event<int> ev;
    Listener a, b;
    a.source = b.source = &ev;
    ev.Subscribe(&a, &Listener::OnValue);
    ev.Subscribe(&b, &Listener::OnValue);
    ev.Raise(1);  // both run: the raise uses the list as it stood when it began
    ev.Raise(2);  // both are gone now
    EXPECT_EQ(a.got, std::vector<int>{1});
    EXPECT_EQ(b.got, std::vector<int>{1});
    EXPECT_EQ(ev.Count(), 0u);
}

TEST(Event, UnsubscribeByIdentityRemovesOnlyThatMember) {
    Event<int> ev;
    Listener a;
    a.source = &ev;
    ev.Subscribe(&a, &Listener::Other);
    ev.Subscribe(&a, &Listener::OnValue);
    ev.Unsubscribe(&a, &Listener::Other);
    ev.Raise(3);
    EXPECT_EQ(a.got, std::vector<int>{3});
}

TEST(Event, TokenSubscriptionsAndAdditionsDuringRaise) {
    Event<> ev;
    int calls = 0;
    engine::EventToken late = 0;
    auto t = ev.Subscribe([&] {
        ++calls;
        if (!late) late = ev.Subscribe([&] { calls += 100; });
    });
    ev.Raise();  // the one added mid-raise waits for the next raise
    EXPECT_EQ(calls, 1);
    ev.Unsubscribe(t);
    ev.Raise();
    EXPECT_EQ(calls, 101);
}
