#pragma once
// Ref<T>: a weak reference to a scene object or component (or to an interface a component
// implements). It reads as absent once its object is destroyed; every reference between
// objects is a Ref. Reading through an absent Ref is a programming error.
#include <memory>
#include <type_traits>

#include "engine/log/Assert.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From anything that is an Object (the token comes from the object itself).
    template <class U>
        requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
    Ref(U* p) : ptr_(p), token_(p ? p->Token() : nullptr) {}
    template <class U>
        requires std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>
    Ref(U& p) : Ref(&p) {}
    // From an interface pointer whose owner object is given explicitly.
    Ref(T* p, std::shared_ptr<LifeToken> token) : ptr_(p), token_(p ? std::move(token) : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), token_(other.TokenPtr()) {}

    T* Get() const { return Alive() ? ptr_ : nullptr; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const {
        FL_ASSERT(Alive(), "dereferenced an absent Ref: test it before use");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }

    void Reset() { ptr_ = nullptr; token_.reset(); }

    // The pointer as stored, alive or not: for identity comparisons and remapping only.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& TokenPtr() const { return token_; }

    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return !Alive(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    bool Alive() const { return ptr_ && token_ && token_->alive.load(std::memory_order_relaxed); }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
