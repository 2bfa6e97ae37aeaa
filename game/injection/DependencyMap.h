#pragma once
// DependencyMap: the bindings of the injector, one instance per exact C++ type.
//
// A key is a std::type_index compared by identity: a binding under a base class does not
// answer a request for a derived class, nor the other way round. That is also what makes
// the stored void* sound: it is always read back as a pointer to the very type it was
// stored under, never through a base or derived type.
// A bound value may be null; a null binding still exists and is not a "missing" one.
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/TypeName.h"

namespace tessik {

struct Binding {
    void* instance = nullptr;
    std::string typeName;  // engine::TypeName<T>() of the key, for log lines
};

class DependencyMap {
public:
    // Binds `instance` under exactly T, replacing an earlier binding of T.
    template <class T>
    void Set(T* instance) {
        static_assert(!std::is_const_v<T>, "bind a mutable instance: injected parameters are T*");
        Set(typeid(T), static_cast<void*>(instance), engine::TypeName<T>());
    }
    void Set(std::type_index type, void* instance, std::string typeName) {
        auto& b = bindings_[type];
        b.instance = instance;
        b.typeName = std::move(typeName);
    }
    // The binding under exactly `type`, or null when there is none. Lookup only: the map's
    // iteration order never decides anything.
    const Binding* Find(std::type_index type) const {
        auto it = bindings_.find(type);
        return it == bindings_.end() ? nullptr : &it->second;
    }
    size_t size() const { return bindings_.size(); }
    bool empty() const { return bindings_.empty(); }

private:
    std::unordered_map<std::type_index, Binding> bindings_;
};

}  // namespace tessik
