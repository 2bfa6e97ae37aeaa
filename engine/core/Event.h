#pragma once
// Event<Args...>: callbacks called synchronously in subscription order. A raise calls the
// subscribers as they stood when the raise began (a subscriber removed during the raise is
// still called in that raise; one added is not). Copying an event copies no subscribers,
// so a copied component starts with a clean event.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventToken Subscribe(std::function<void(Args...)> fn) {
        auto token = nextToken_++;
        subs_.push_back(std::make_shared<Sub>(Sub{token, nullptr, {}, nullptr, std::move(fn)}));
        return token;
    }

    // Subscribe a member of an object; identity is (object, member), as for unsubscribing.
    template <class C, class M>
    EventToken Subscribe(C* obj, M C::*member) {
        auto token = nextToken_++;
        std::shared_ptr<LifeToken> life;
        if constexpr (std::is_base_of_v<Object, C>) life = obj->Token();
        subs_.push_back(std::make_shared<Sub>(Sub{token, obj, MemberKey(member), std::move(life),
                                                  [obj, member](Args... a) { (obj->*member)(a...); }}));
        return token;
    }

    void Unsubscribe(EventToken token) {
        std::erase_if(subs_, [&](const std::shared_ptr<Sub>& s) { return s->token == token; });
    }
    // Removes the first subscription of this (object, member), like removing a delegate.
    template <class C, class M>
    void Unsubscribe(C* obj, M C::*member) {
        auto key = MemberKey(member);
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if ((*it)->object == obj && (*it)->member == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { subs_.clear(); }
    size_t Count() const { return subs_.size(); }

    void Raise(Args... args) const {
        if (subs_.empty()) return;
        // The snapshot shares the subscriptions (so one removed, or the event itself gone,
        // during the raise changes nothing for it) and lives in a buffer per nesting depth
        // kept for the thread, so a raise allocates nothing once the buffers have grown.
        static thread_local std::vector<std::vector<std::shared_ptr<Sub>>> snapshots;
        static thread_local size_t depth = 0;
        const size_t d = depth;
        if (d == snapshots.size()) snapshots.emplace_back();
        snapshots[d].assign(subs_.begin(), subs_.end());
        struct Leave {
            size_t d;
            ~Leave() {
                snapshots[d].clear();
                depth = d;
            }
        } leave{d};
        depth = d + 1;
        for (size_t i = 0; i < snapshots[d].size(); ++i) {
            const Sub& s = *snapshots[d][i];
            // A subscriber object that no longer exists is skipped, never called.
            if (s.life && !s.life->alive.load()) continue;
            s.fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    template <class M>
    static std::string MemberKey(M member) {
        std::string key(sizeof(member), '\0');
        std::memcpy(key.data(), &member, sizeof(member));
        return key;
    }
    struct Sub {
        EventToken token;
        const void* object;
        std::string member;
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> fn;
    };
    std::vector<std::shared_ptr<Sub>> subs_;
    EventToken nextToken_ = 1;
};

}  // namespace engine
