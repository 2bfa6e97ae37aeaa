// Instantiate: a deep copy of a hierarchy. Objects and components are created first (so
// every copy exists and a map from original to copy is complete), then each component's
// fields are copied through its Fields description, remapping references that point into
// the copied hierarchy. Hooks run last, once the copy is whole.
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Original -> copy, for every object and component of the copied hierarchy. An open-addressed
// table keyed by address: one allocation kept between copies, filled as the shape is
// cloned and asked without sorting first (sorting it for every copy cost as much as the
// lookups themselves).
class Remap {
public:
    // Room for `n` entries at most half full, so probes stay short.
    void Reset(size_t n) {
        size_t capacity = 16;
        while (capacity < n * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    void Add(const Object* original, Object* copy) {
        size_t i = Home(original);
        while (slots_[i].original) i = (i + 1) & mask_;
        slots_[i] = Slot{original, copy};
    }
    // The copy of `original`, or `original` itself when it lies outside the hierarchy.
    Object* Map(Object* original) const {
        for (size_t i = Home(original);; i = (i + 1) & mask_) {
            if (slots_[i].original == original) return slots_[i].copy;
            if (!slots_[i].original) return original;
        }
    }

private:
    struct Slot {
        const Object* original = nullptr;
        Object* copy = nullptr;
    };
    size_t Home(const Object* p) const {
        // Objects come from pools in steps of at least 16 bytes: drop the bits that never vary.
        auto a = reinterpret_cast<uintptr_t>(p) >> 4;
        return (a * 0x9E3779B97F4A7C15ull >> 32) & mask_;
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

struct ListSize { size_t n; };
struct EnumValue { int v; };
struct RefValue { Object* target; };
using FieldValue = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::quat, Color, EnumValue,
                                RefValue, const AssetField*, ListSize, const EventList*>;

// Reads a component's fields into a flat list, in visiting order.
class Reader final : public FieldVisitor {
public:
    explicit Reader(std::vector<FieldValue>& into) : values(into) {}
    std::vector<FieldValue>& values;
    void Visit(const char*, bool& v) override { values.emplace_back(v); }
    void Visit(const char*, int& v) override { values.emplace_back(v); }
    void Visit(const char*, float& v) override { values.emplace_back(v); }
    void Visit(const char*, std::string& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::vec2& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::vec3& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::quat& v) override { values.emplace_back(v); }
    void Visit(const char*, Color& v) override { values.emplace_back(v); }
    void VisitEnum(const char*, int& v, const EnumNames*) override { values.emplace_back(EnumValue{v}); }
    // A destroyed target copies as none: its pointer must not be touched.
    void Visit(const char*, RefField& v) override { values.emplace_back(RefValue{v.IsAlive() ? v.Target() : nullptr}); }
    void Visit(const char*, AssetField& v) override { values.emplace_back(static_cast<const AssetField*>(&v)); }
    void Visit(const char* name, ListField& v) override {
        values.emplace_back(ListSize{v.Size()});
        for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, name, *this);
    }
    void Visit(const char*, RecordField& v) override { v.VisitFields(*this); }
    void Visit(const char*, EventList& v) override { values.emplace_back(static_cast<const EventList*>(&v)); }
};

// Writes the list back into a fresh component of the same type.
class Writer final : public FieldVisitor {
public:
    // Takes the values' strings: the list is read once and cleared after.
    Writer(std::vector<FieldValue>& values, const Remap& remap)
        : values_(values), remap_(remap) {}
    void Visit(const char*, bool& v) override { v = Next<bool>(); }
    void Visit(const char*, int& v) override { v = Next<int>(); }
    void Visit(const char*, float& v) override { v = Next<float>(); }
    void Visit(const char*, std::string& v) override { v = std::move(Next<std::string>()); }
    void Visit(const char*, glm::vec2& v) override { v = Next<glm::vec2>(); }
    void Visit(const char*, glm::vec3& v) override { v = Next<glm::vec3>(); }
    void Visit(const char*, glm::quat& v) override { v = Next<glm::quat>(); }
    void Visit(const char*, Color& v) override { v = Next<Color>(); }
    void VisitEnum(const char*, int& v, const EnumNames*) override { v = Next<EnumValue>().v; }
    void Visit(const char*, RefField& v) override { v.Set(Map(Next<RefValue>().target)); }
    void Visit(const char*, AssetField& v) override { v.CopyFrom(*Next<const AssetField*>()); }
    void Visit(const char* name, ListField& v) override {
        v.Resize(Next<ListSize>().n);
        for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, name, *this);
    }
    void Visit(const char*, RecordField& v) override { v.VisitFields(*this); }
    void Visit(const char*, EventList& v) override {
        v = *Next<const EventList*>();
        for (auto& l : v.listeners) {
            auto* mapped = Map(l.target.Raw());
            l.target = mapped ? Ref<GameObject>(static_cast<GameObject*>(mapped)) : Ref<GameObject>();
        }
    }

private:
    template <class T>
    T& Next() {
        FL_ASSERT(pos_ < values_.size(), "a component's Fields visited differently on two calls");
        return std::get<T>(values_[pos_++]);
    }
    Object* Map(Object* original) const {
        return original ? remap_.Map(original) : nullptr;
    }
    std::vector<FieldValue>& values_;
    const Remap& remap_;
    size_t pos_ = 0;
};

struct Pending {
    const Component* original;
    Component* copy;
};

// The registry's entries for the classes met in one copy. A copy holds few classes, many
// times each; the registry hashes the class's name for every question.
class TypeCache {
public:
    void Clear() { seen_.clear(); }
    const ComponentType* Find(const std::type_info& type) {
        for (auto& [info, entry] : seen_)
            if (*info == type) return entry;
        const ComponentType* entry = TypeRegistry::Global().Find(type);
        seen_.emplace_back(&type, entry);
        return entry;
    }

private:
    std::vector<std::pair<const std::type_info*, const ComponentType*>> seen_;
};

struct ShapeLists {
    Remap& remap;
    std::vector<Pending>& pending;
    TypeCache& types;
};

std::unique_ptr<GameObject> CloneShape(const GameObject& src, const ShapeLists& lists) {
    Remap& remap = lists.remap;
    std::vector<Pending>& pending = lists.pending;
    auto dst = std::make_unique<GameObject>(src.name(), src.components().size());
    dst->SetTag(src.tag());
    if (!src.activeSelf()) dst->SetActive(false);
    remap.Add(&src, dst.get());
    remap.Add(&src.transform(), &dst->transform());
    pending.push_back({&src.transform(), &dst->transform()});
    for (auto& c : src.components()) {
        if (c.get() == &src.transform()) continue;  // copied with its object
        const Component& component = *c;
        const ComponentType* type = lists.types.Find(typeid(component));
        if (!type || !type->create) {
            Log::Error("Instantiate: component " + c->TypeName() + " on " + src.Path() + " cannot be copied");
            continue;
        }
        auto copy = type->create();
        Component* raw = copy.get();
        remap.Add(c.get(), raw);
        pending.push_back({c.get(), raw});
        // Detached: no hooks yet. Attached before the enabled flag is copied, since
        // SetEnabled looks at the component's object.
        dst->AttachDetached(std::move(copy));
        if (c->IsBehaviour())
            static_cast<Behaviour&>(*raw).SetEnabled(static_cast<const Behaviour&>(*c).enabled());
    }
    dst->ReserveChildren(src.children().size());
    for (auto& child : src.children()) {
        auto c = CloneShape(*child, lists);
        dst->AdoptDetached(std::move(c));
    }
    return dst;
}

size_t CountComponents(const GameObject& o) {
    size_t n = o.components().size();
    for (auto& child : o.children()) n += CountComponents(*child);
    return n;
}

// Working lists kept between copies, so a level switch that instantiates many templates
// does not grow new ones for each. A copy made while another is under way (a field
// visitor that copies) takes fresh ones.
struct CopyBuffers {
    Remap remap;
    std::vector<Pending> pending;
    std::vector<FieldValue> values;
    TypeCache types;
};
thread_local std::unique_ptr<CopyBuffers> t_spareBuffers;

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    std::unique_ptr<CopyBuffers> buffers = std::move(t_spareBuffers);
    if (!buffers) buffers = std::make_unique<CopyBuffers>();
    const size_t components = CountComponents(original);
    Remap& remap = buffers->remap;
    remap.Reset(components * 2);  // objects and components; every object has a Transform
    std::vector<Pending>& pending = buffers->pending;
    pending.clear();
    pending.reserve(components);
    buffers->types.Clear();
    auto root = CloneShape(original, ShapeLists{remap, pending, buffers->types});
    Reader reader(buffers->values);
    for (auto& p : pending) {
        reader.values.clear();
        const_cast<Component*>(p.original)->Fields(reader);
        Writer writer(reader.values, remap);
        p.copy->Fields(writer);
    }
    reader.values.clear();
    pending.clear();
    t_spareBuffers = std::move(buffers);
    return root;
}


GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    auto copy = CloneDetached(original);
    GameObject& ref = *copy;
    if (parent) {
        GameObject& p = parent->gameObject();
        glm::vec3 wp = copy->transform().localPosition();
        glm::quat wr = copy->transform().localRotation();
        p.AdoptDetached(std::move(copy));
        if (worldPositionStays) {
            ref.transform().SetPosition(wp);
            ref.transform().SetRotation(wr);
        }
        GameObject::Reattach(ref, p.scene(), true);
    } else {
        World::Current().ActiveScene().AddRoot(std::move(copy));
    }
    return ref;
}

}  // namespace engine
