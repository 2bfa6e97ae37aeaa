#pragma once
// Component: a piece of behaviour or data attached to a GameObject. Behaviour adds the
// enabled flag and the lifecycle hooks; plain components (Transform) have neither.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/tasks/BlockPool.h"

namespace engine {

class GameObject;
class Transform;

namespace detail {
// Component searches ask "is this component a T, and where is its T?" many times a frame.
// A dynamic_cast answers by walking the class's bases and comparing type names; but the
// answer is fixed for a class (its layout is), so each concrete class keeps a table of
// answers, one slot per T asked about, each filled by one dynamic_cast the first time.
class CastTable {
public:
    static constexpr size_t kSlots = 256;  // T's past this many are cast every time
    static constexpr int32_t kUnknown = INT32_MIN;
    static constexpr int32_t kNotOne = INT32_MIN + 1;

    CastTable() {
        for (auto& s : slots_) s.store(kUnknown, std::memory_order_relaxed);
    }
    // The offset of the T within the object from the component's address, kNotOne, or
    // kUnknown. Slots are written by whichever thread asks first, always with the same value.
    int32_t Get(size_t slot) const { return slots_[slot].load(std::memory_order_relaxed); }
    void Set(size_t slot, int32_t value) { slots_[slot].store(value, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> slots_[kSlots];
};

// A small number per type searched for, given on first use, process-wide.
size_t NextCastSlot();
template <class T>
size_t CastSlot() {
    static const size_t slot = NextCastSlot();
    return slot;
}
}  // namespace detail

class Component : public Object {
public:
    ~Component() override = default;
    // Made and freed all through play (items, effects): from the block pool, not the heap.
    static void* operator new(std::size_t size) { return blockpool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { blockpool::Give(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // The editor-set fields; see Fields.h.
    virtual void Fields(FieldVisitor&) {}
    // Run-time state a component adds to the state dump (counts and the like).
    virtual void DumpState(nlohmann::ordered_json&) const {}

    // Registered type name (from the type registry), or the C++ name when unregistered.
    const std::string& TypeName() const;

    virtual bool IsBehaviour() const { return false; }

    template <class T> T* GetComponent() const;

    // This component as a T (its exact class or a base, interfaces included), or null: what
    // dynamic_cast<T*> gives, from the class's table once it has been asked.
    template <class T>
    T* As() const;

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    friend class Transform;
    // The table of the component's concrete class, found on first use. Not while it is
    // being built or torn down: its class is not yet, or no longer, the concrete one.
    detail::CastTable& Casts() const;
    GameObject* gameObject_ = nullptr;
    mutable std::atomic<detail::CastTable*> casts_{nullptr};
};

template <class T>
T* Component::As() const {
    Component* self = const_cast<Component*>(this);
    const size_t slot = detail::CastSlot<T>();
    if (slot >= detail::CastTable::kSlots) return dynamic_cast<T*>(self);
    detail::CastTable& table = Casts();
    int32_t offset = table.Get(slot);
    if (offset == detail::CastTable::kUnknown) {
        T* cast = dynamic_cast<T*>(self);
        offset = cast ? static_cast<int32_t>(reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(self))
                      : detail::CastTable::kNotOne;
        table.Set(slot, offset);
    }
    if (offset == detail::CastTable::kNotOne) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(self) + offset);
}

}  // namespace engine
