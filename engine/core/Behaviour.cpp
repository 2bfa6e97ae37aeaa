#include "engine/core/Behaviour.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (auto* w = World::CurrentOrNull()) w->SyncComponent(*this);
}

// The empty base hook ran: this behaviour does not override it, so the phase lists can
// leave it out from the next rebuild on.
void Behaviour::DropHook(uint8_t bit) {
    hooks_ &= static_cast<uint8_t>(~bit);
    if (auto* w = World::CurrentOrNull()) w->HooksChanged();
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

CoroutineId Behaviour::StartCoroutine(FrameTask task) {
    auto* scene = gameObject().scene();
    // The null scene test must come first; the message is built only on failure, and the caller
    // then gets id 0.
    if (!FL_CHECK(scene && scene->isLoaded() && gameObject().activeInHierarchy(),
                  "StartCoroutine on " + gameObject().Path() + ": its object is inactive or outside a scene"))
        return 0;
    auto& sched = World::Current().Coroutines();
    return sched.Start(std::move(task), Token(), this, sched.gameTime, sched.realTime);
}

void Behaviour::StopCoroutine(CoroutineId id) {
    if (auto* w = World::CurrentOrNull()) w->Coroutines().Stop(id);
}

Transform& Component::transform() const { return gameObject_->transform(); }

size_t detail::NextCastSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

detail::CastTable& Component::Casts() const {
    if (detail::CastTable* known = casts_.load(std::memory_order_acquire)) return *known;
    // Once per concrete class for the whole process (the tables are never freed), then once
    // per component; worker threads may ask too, hence the lock.
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::unique_ptr<detail::CastTable>> tables;
    detail::CastTable* table;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto& slot = tables[std::type_index(typeid(*this))];
        if (!slot) slot = std::make_unique<detail::CastTable>();
        table = slot.get();
    }
    casts_.store(table, std::memory_order_release);
    return *table;
}

const std::string& Component::TypeName() const {
    // typeid of the object gives its derived type; an unregistered one is named "Component".
    if (auto* t = TypeRegistry::Global().Find(typeid(*this))) return t->name;
    static const std::string unknown = "Component";
    return unknown;
}

}  // namespace engine
