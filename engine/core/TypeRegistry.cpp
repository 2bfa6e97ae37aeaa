/*
 * Stores component types in registration order, with a hash index for lookup by C++ type. Entries
 * are owned by one list; the index and the list of registered types only point into it, so each
 * change of the registered set rebuilds that last list.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/log/Log.h"

namespace engine {

const std::function<void(Component&)>* ComponentType::FindOperation(const std::string& op) const {
    for (auto& [opName, fn] : operations)
        if (opName == op) return &fn;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

ComponentType& TypeRegistry::Add(std::type_index type, const std::string& name, const std::string& module,
                                 const std::string& fullName) {
    for (auto it = types_.begin(); it != types_.end(); ++it) {
        auto& t = *it;
        if (t->type != type) continue;
        if (t->registered) {
            Log::Warning("Type registered twice: " + name);
            return *t;
        }
        // A code-only entry gets its real registration now, at the end of the order.
        auto moved = std::move(t);
        // Only the owning pointer changes place: the entry keeps its address, so the pointer in
        // byType_ stays valid without an update.
        types_.erase(it);
        moved->name = name;
        moved->module = module;
        moved->registered = true;
        types_.push_back(std::move(moved));
        ListRegistered();
        return *types_.back();
    }
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->fullName = fullName;
    t->module = module;
    t->type = type;
    byType_[type] = t.get();
    types_.push_back(std::move(t));
    ListRegistered();
    return *types_.back();
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::FindByName(const std::string& name) const {
    // Code-only entries are passed over here, although Find by type does return them.
    for (auto& t : types_)
        if (t->registered && t->name == name) return t.get();
    return nullptr;
}

void TypeRegistry::ListRegistered() {
    // Rebuilt whole rather than appended to, because EnsureFactory clears the flag of an entry
    // that Add has just listed.
    registered_.clear();
    for (auto& t : types_)
        if (t->registered) registered_.push_back(t.get());
}

}  // namespace engine
