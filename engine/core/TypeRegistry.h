#pragma once
// TypeRegistry: the one ordered list of component types. For each: the name used in scene
// files, its code module, its registered base classes, a factory, its Inject operations
// (typed member pointers whose parameter types are resolved later by exact type) and the
// argument-less operations scene data may call by name. The game fills it in
// game/registry.cpp; engine components register themselves in engine/EngineTypes.cpp.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"

namespace engine {

// One Inject operation: parameter types in order, and a call taking one pointer per
// parameter (null for a missing binding).
struct InjectOp {
    std::vector<std::type_index> paramTypes;
    std::vector<std::string> paramTypeNames;
    bool isStatic = false;
    std::function<void(Component&, const std::vector<void*>&)> invoke;
};

template <class C, class... P>
InjectOp MakeInjectOp(void (C::*fn)(P*...)) {
    InjectOp op;
    op.paramTypes = {std::type_index(typeid(P))...};
    op.paramTypeNames = {TypeName<P>()...};
    op.invoke = [fn](Component& c, const std::vector<void*>& args) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (static_cast<C&>(c).*fn)(static_cast<P*>(args[I])...);
        }(std::index_sequence_for<P...>{});
    };
    return op;
}
template <class... P>
InjectOp MakeStaticInjectOp(void (*fn)(P*...)) {
    InjectOp op;
    op.paramTypes = {std::type_index(typeid(P))...};
    op.paramTypeNames = {TypeName<P>()...};
    op.isStatic = true;
    op.invoke = [fn](Component&, const std::vector<void*>& args) {
        [&]<size_t... I>(std::index_sequence<I...>) { fn(static_cast<P*>(args[I])...); }(std::index_sequence_for<P...>{});
    };
    return op;
}

struct ComponentType {
    std::string name;      // as written in scene files
    std::string fullName;  // namespaced C++ name, for log lines
    std::string module;
    std::type_index type = typeid(void);
    bool isPublic = true;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component&)> isInstance;    // exact class or derived
    std::vector<std::type_index> bases;                  // registered bases, nearest first
    std::vector<InjectOp> injects;                       // own and inherited, in order
    std::vector<std::pair<std::string, std::function<void(Component&)>>> operations;
    bool registered = true;  // false for types only seen through AddComponent<T>

    const std::function<void(Component&)>* FindOperation(const std::string& op) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    class Builder {
    public:
        explicit Builder(ComponentType& t) : t_(t) {}
        template <class B>
        Builder& Base() {
            t_.bases.push_back(typeid(B));
            // Inherited Inject operations and named operations come along.
            if (auto* base = TypeRegistry::Global().Find(typeid(B))) {
                for (auto& op : base->injects) t_.injects.push_back(op);
                for (auto& op : base->operations) t_.operations.push_back(op);
            }
            return *this;
        }
        template <class F>
        Builder& Inject(F fn) {
            if constexpr (std::is_member_function_pointer_v<F>) t_.injects.push_back(MakeInjectOp(fn));
            else t_.injects.push_back(MakeStaticInjectOp(fn));
            return *this;
        }
        Builder& Operation(const std::string& name, void (T::*fn)()) {
            t_.operations.emplace_back(name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
            return *this;
        }
        // An operation that is no argument-less member: a member called with fixed
        // arguments, or a static service reached through this component.
        template <class F>
            requires std::is_invocable_v<F&, T&>
        Builder& Operation(const std::string& name, F fn) {
            t_.operations.emplace_back(name, [fn = std::move(fn)](Component& c) mutable { fn(static_cast<T&>(c)); });
            return *this;
        }
        Builder& NotPublic() { t_.isPublic = false; return *this; }
        Builder& Abstract() { t_.create = nullptr; return *this; }

    private:
        ComponentType& t_;
    };

    // Registers T under `name` (scene files) in `module`. Registering again replaces nothing:
    // the first registration wins and a warning is logged.
    template <class T>
    Builder<T> Register(const std::string& name, const std::string& module) {
        auto& t = Add(typeid(T), name, module, TypeName<T>());
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.create = [] { return std::make_unique<T>(); };
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return Builder<T>(t);
    }

    // A factory for a type that is only ever added in code, so Instantiate can copy it.
    template <class T>
    void EnsureFactory() {
        if (Find(typeid(T))) return;
        auto& t = Add(typeid(T), TypeName<T>(), "", TypeName<T>());
        t.registered = false;
        ListRegistered();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.create = [] { return std::make_unique<T>(); };
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }

    const ComponentType* Find(std::type_index type) const;
    const ComponentType* FindByName(const std::string& name) const;
    // Registered types in registration order (code-only types excluded). Kept as types
    // register, so asking (an animator's event calls by name) costs no allocation.
    const std::vector<const ComponentType*>& Types() const { return registered_; }

private:
    ComponentType& Add(std::type_index type, const std::string& name, const std::string& module,
                       const std::string& fullName);
    void ListRegistered();
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::vector<const ComponentType*> registered_;
    std::unordered_map<std::type_index, ComponentType*> byType_;  // lookup only, never order
};

}  // namespace engine
