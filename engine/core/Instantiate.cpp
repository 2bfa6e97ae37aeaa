// Instantiate: a deep copy of a hierarchy, made from a CopyPlan (CopyPlan.h). Objects and
// components are created first, so every part a reference may point at exists; then each
// component's planned values are written through its Fields. Hooks run last, once the copy
// is whole.
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/CopyPlan.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

// Part numbers by address while a hierarchy is planned: an open-addressed table, one
// allocation kept between plans.
class PartNumbers {
public:
    // Room for `n` entries at most half full, so probes stay short.
    void Reset(size_t n) {
        size_t capacity = 16;
        while (capacity < n * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    void Add(const Object* o, int32_t part) {
        size_t i = Home(o);
        while (slots_[i].object) i = (i + 1) & mask_;
        slots_[i] = Slot{o, part};
    }
    // The part number of `o`, or -1 when it is not part of the hierarchy.
    int32_t Find(const Object* o) const {
        for (size_t i = Home(o);; i = (i + 1) & mask_) {
            if (slots_[i].object == o) return slots_[i].part;
            if (!slots_[i].object) return -1;
        }
    }

private:
    struct Slot {
        const Object* object = nullptr;
        int32_t part = -1;
    };
    size_t Home(const Object* p) const {
        // Objects are at least 16-byte aligned: drop the bits that never vary.
        auto a = reinterpret_cast<uintptr_t>(p) >> 4;
        return size_t(a * 0x9E3779B97F4A7C15ull >> 32) & mask_;
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

// Reads a component's fields into the plan's list, in visiting order.
class PlanReader final : public FieldVisitor {
public:
    PlanReader(CopyPlan& plan, const PartNumbers& parts) : plan_(plan), parts_(parts) {}
    void Visit(const char*, bool& v) override { Add(v); }
    void Visit(const char*, int& v) override { Add(v); }
    void Visit(const char*, float& v) override { Add(v); }
    void Visit(const char*, std::string& v) override { Add(v); }
    void Visit(const char*, glm::vec2& v) override { Add(v); }
    void Visit(const char*, glm::vec3& v) override { Add(v); }
    void Visit(const char*, glm::quat& v) override { Add(v); }
    void Visit(const char*, Color& v) override { Add(v); }
    void VisitEnum(const char*, int& v, const EnumNames*) override { Add(CopyPlan::EnumValue{v}); }
    // A destroyed target copies as none: its pointer must not be touched.
    void Visit(const char*, RefField& v) override {
        CopyPlan::Target t;
        if (v.IsAlive()) {
            Object* target = v.Target();
            t.part = PartOf(target);
            if (t.part < 0) {
                t.outside = target;
                t.token = target->Token();
            }
        }
        Add(std::move(t));
    }
    void Visit(const char*, AssetField& v) override { Add(static_cast<const AssetField*>(&v)); }
    void Visit(const char* name, ListField& v) override {
        Add(CopyPlan::ListSize{v.Size()});
        for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, name, *this);
    }
    void Visit(const char*, RecordField& v) override { v.VisitFields(*this); }
    void Visit(const char*, EventList& v) override {
        Add(CopyPlan::EventValue{&v, plan_.listenerParts_.size()});
        for (auto& l : v.listeners) plan_.listenerParts_.push_back(l.target.Get() ? PartOf(l.target.Get()) : -1);
    }

private:
    template <class T>
    void Add(T&& value) { plan_.values_.emplace_back(std::forward<T>(value)); }
    int32_t PartOf(const Object* o) const { return parts_.Find(o); }
    CopyPlan& plan_;
    const PartNumbers& parts_;
};

// Writes a component's planned values into its fresh copy.
class PlanWriter final : public FieldVisitor {
public:
    PlanWriter(const CopyPlan& plan, size_t firstValue, const std::vector<Object*>& made)
        : plan_(plan), pos_(firstValue), made_(made) {}
    void Visit(const char*, bool& v) override { v = Next<bool>(); }
    void Visit(const char*, int& v) override { v = Next<int>(); }
    void Visit(const char*, float& v) override { v = Next<float>(); }
    void Visit(const char*, std::string& v) override { v = Next<std::string>(); }
    void Visit(const char*, glm::vec2& v) override { v = Next<glm::vec2>(); }
    void Visit(const char*, glm::vec3& v) override { v = Next<glm::vec3>(); }
    void Visit(const char*, glm::quat& v) override { v = Next<glm::quat>(); }
    void Visit(const char*, Color& v) override { v = Next<Color>(); }
    void VisitEnum(const char*, int& v, const EnumNames*) override { v = Next<CopyPlan::EnumValue>().v; }
    void Visit(const char*, RefField& v) override {
        const CopyPlan::Target& t = Next<CopyPlan::Target>();
        if (t.part >= 0) v.Set(made_[size_t(t.part)]);
        else if (t.outside && t.token->alive.load(std::memory_order_relaxed)) v.Set(t.outside);
        else v.Set(nullptr);
    }
    void Visit(const char*, AssetField& v) override { v.CopyFrom(*Next<const AssetField*>()); }
    void Visit(const char* name, ListField& v) override {
        v.Resize(Next<CopyPlan::ListSize>().n);
        for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, name, *this);
    }
    void Visit(const char*, RecordField& v) override { v.VisitFields(*this); }
    void Visit(const char*, EventList& v) override {
        const CopyPlan::EventValue& e = Next<CopyPlan::EventValue>();
        v = *e.list;
        // Listeners on the hierarchy's own objects follow the copy; others stay as they are.
        for (size_t i = 0; i < v.listeners.size(); ++i) {
            int32_t part = plan_.listenerParts_[e.firstTarget + i];
            if (part >= 0) v.listeners[i].target = Ref<GameObject>(static_cast<GameObject*>(made_[size_t(part)]));
        }
    }

private:
    template <class T>
    const T& Next() {
        FL_ASSERT(pos_ < plan_.values_.size(), "a component's Fields visited differently on two calls");
        return std::get<T>(plan_.values_[pos_++]);
    }
    const CopyPlan& plan_;
    size_t pos_;
    const std::vector<Object*>& made_;
};

namespace {

// Lists kept between copies, so a steady run of them (items made all through play) asks the
// heap for nothing. A copy made while another is under way (a Fields that copies) finds
// none kept and makes its own.
template <class T>
class Spare {
public:
    Spare() : held_(std::move(kept_)) {
        if (!held_) held_ = std::make_unique<T>();
    }
    ~Spare() { kept_ = std::move(held_); }
    Spare(const Spare&) = delete;
    Spare& operator=(const Spare&) = delete;
    T& operator*() { return *held_; }
    T* operator->() { return held_.get(); }

private:
    static thread_local std::unique_ptr<T> kept_;
    std::unique_ptr<T> held_;
};
template <class T>
thread_local std::unique_ptr<T> Spare<T>::kept_;

}  // namespace

CopyPlan::CopyPlan(const GameObject& original) { Read(original); }

void CopyPlan::Read(const GameObject& original) {
    Forget();
    root_ = &original;
    Plan(original);
    // Every object is a part, its Transform among its planned components.
    size_t objects = 0;
    for (auto& c : components_)
        if (!c.type) ++objects;
    parts_ = objects + components_.size();
    Spare<PartNumbers> numbers;
    numbers->Reset(parts_);
    int32_t part = 0;
    for (auto& c : components_) {
        if (!c.type) numbers->Add(&c.original->gameObject(), part++);
        numbers->Add(c.original, part++);
    }
    PlanReader reader(*this, *numbers);
    for (auto& c : components_) {
        c.firstValue = values_.size();
        const_cast<Component*>(c.original)->Fields(reader);
    }
}

void CopyPlan::Forget() {
    root_ = nullptr;
    components_.clear();
    values_.clear();
    listenerParts_.clear();
    parts_ = 0;
}

void CopyPlan::Plan(const GameObject& o) {
    components_.push_back({&o.transform(), nullptr, 0});
    for (auto& c : o.components()) {
        if (c.get() == &o.transform()) continue;  // copied with its object
        const Component& component = *c;
        const ComponentType* type = TypeRegistry::Global().Find(typeid(component));
        if (!type || !type->create) {
            Log::Error("Instantiate: component " + c->TypeName() + " on " + o.Path() + " cannot be copied");
            continue;
        }
        components_.push_back({c.get(), type, 0});
    }
    for (auto& child : o.children()) Plan(*child);
}

std::unique_ptr<GameObject> CopyPlan::MakeShape(const GameObject& src, size_t& component,
                                                std::vector<Object*>& made) const {
    // This object's planned components: its Transform, then those that follow while they
    // are still its own.
    size_t end = component + 1;
    while (end < components_.size() && &components_[end].original->gameObject() == &src) ++end;
    auto dst = std::make_unique<GameObject>(src.name(), end - component);
    dst->SetTag(src.tag());
    if (!src.activeSelf()) dst->SetActive(false);
    made.push_back(dst.get());
    made.push_back(&dst->transform());
    for (++component; component < end; ++component) {
        const PlannedComponent& planned = components_[component];
        auto copy = planned.type->create();
        Component* raw = copy.get();
        made.push_back(raw);
        // Detached: no hooks yet. Attached before the enabled flag is copied, since
        // SetEnabled looks at the component's object.
        dst->AttachDetached(std::move(copy));
        if (planned.original->IsBehaviour())
            static_cast<Behaviour&>(*raw).SetEnabled(static_cast<const Behaviour&>(*planned.original).enabled());
    }
    dst->ReserveChildren(src.children().size());
    for (auto& child : src.children()) dst->AdoptDetached(MakeShape(*child, component, made));
    return dst;
}

std::unique_ptr<GameObject> CopyPlan::Make() const {
    Spare<std::vector<Object*>> kept;
    std::vector<Object*>& made = *kept;
    made.clear();
    made.reserve(parts_);
    size_t component = 0;
    auto root = MakeShape(*root_, component, made);
    // made holds the parts in planned order; components_ are those parts minus the objects.
    size_t part = 0;
    for (const PlannedComponent& planned : components_) {
        // The Transform's part follows its object's.
        if (!planned.type) ++part;
        Component* copy = static_cast<Component*>(made[part++]);
        PlanWriter writer(*this, planned.firstValue, made);
        copy->Fields(writer);
    }
    made.clear();
    return root;
}

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    Spare<CopyPlan> plan;
    plan->Read(original);
    auto copy = plan->Make();
    plan->Forget();  // no strings or tokens of the original kept past the copy
    return copy;
}

namespace {

GameObject& Place(std::unique_ptr<GameObject> copy, Transform* parent, bool worldPositionStays) {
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

}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Place(CloneDetached(original), parent, worldPositionStays);
}

GameObject& Instantiate(const CopyPlan& plan, Transform* parent, bool worldPositionStays) {
    return Place(plan.Make(), parent, worldPositionStays);
}

}  // namespace engine
