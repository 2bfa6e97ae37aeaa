#pragma once
// Field reflection. Every component describes its editor-set fields once:
//
//   void Fields(FieldVisitor& v) override {
//       v("maxCapacity", maxCapacity);
//       v("itemPositioner", itemPositioner);   // a Ref<...>
//       v("prices", prices);                   // std::vector<PriceRow>, rows have Fields()
//   }
//
// That one description serves the scene loader, Instantiate (copy and reference remap),
// the state dump and any inspector: each is a FieldVisitor.
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"

namespace engine {

class GameObject;
class Component;
class EventList;
class FieldVisitor;

// A Ref field, type-erased. Set() accepts only objects of the field's type.
class RefField {
public:
    virtual ~RefField() = default;
    virtual bool IsObjectRef() const = 0;  // Ref<GameObject> rather than to a component
    virtual std::type_index Type() const = 0;
    virtual const std::string& TypeName() const = 0;
    // The referenced object (GameObject or Component) as stored, or null.
    virtual Object* Target() const = 0;
    // The target still exists (Target() of a destroyed one is a dangling pointer: never use it).
    virtual bool IsAlive() const = 0;
    // Accepts a GameObject for object refs, a Component for component refs; false on a
    // type mismatch (the field is left untouched).
    virtual bool Set(Object* target) = 0;
    virtual void Clear() = 0;
};

// An asset reference field (AssetRef<T>): a path under assets/ and the loaded asset.
class AssetField {
public:
    virtual ~AssetField() = default;
    virtual const std::string& Path() const = 0;
    // Loads the asset at `path`; on failure leaves the field empty and fills `error`.
    virtual bool Load(const std::string& path, std::string& error) = 0;
    virtual std::type_index Type() const = 0;
    virtual void CopyFrom(const AssetField& other) = 0;
};

// A list field (std::vector of any visitable kind).
class ListField {
public:
    virtual ~ListField() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    // Visits element i as a field named `name`.
    virtual void VisitElement(size_t i, const char* name, FieldVisitor& v) = 0;
};

// A plain record (a struct with a Fields(FieldVisitor&) member), such as a price row.
class RecordField {
public:
    virtual ~RecordField() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

// An int-backed enum with its names, so files may say "INTER" instead of 2.
struct EnumNames {
    std::vector<std::pair<int, const char*>> values;
};
template <class E>
const EnumNames* EnumNamesOf() { return nullptr; }  // specialise to give names

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, glm::vec2& v) = 0;
    virtual void Visit(const char* name, glm::vec3& v) = 0;
    virtual void Visit(const char* name, glm::quat& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void VisitEnum(const char* name, int& v, const EnumNames* names) = 0;
    virtual void Visit(const char* name, RefField& v) = 0;
    virtual void Visit(const char* name, AssetField& v) = 0;
    virtual void Visit(const char* name, ListField& v) = 0;
    virtual void Visit(const char* name, RecordField& v) = 0;
    virtual void Visit(const char* name, EventList& v) = 0;

    template <class T>
    void operator()(const char* name, T& value);
};

// ---- adapters from concrete field types to the type-erased interfaces ----

template <class T>
class RefFieldOf final : public RefField {
public:
    explicit RefFieldOf(Ref<T>& ref) : ref_(ref) {}
    bool IsObjectRef() const override { return std::is_same_v<T, GameObject>; }
    std::type_index Type() const override { return typeid(T); }
    const std::string& TypeName() const override;
    Object* Target() const override;
    bool IsAlive() const override { return ref_.Get() != nullptr; }
    bool Set(Object* target) override;
    void Clear() override { ref_.Reset(); }

private:
    Ref<T>& ref_;
};

template <class T>
struct AssetRef;  // engine/assets/AssetRef.h: the assets module, above core

template <class T>
class ListFieldOf final : public ListField {
public:
    explicit ListFieldOf(std::vector<T>& list) : list_(list) {}
    size_t Size() const override { return list_.size(); }
    void Resize(size_t n) override { list_.resize(n); }
    void VisitElement(size_t i, const char* name, FieldVisitor& v) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = list_[i];
            v(name, b);
            list_[i] = b;
        } else {
            v(name, list_[i]);
        }
    }

private:
    std::vector<T>& list_;
};

template <class T>
class RecordFieldOf final : public RecordField {
public:
    explicit RecordFieldOf(T& record) : record_(record) {}
    void VisitFields(FieldVisitor& v) override { record_.Fields(v); }

private:
    T& record_;
};

template <class T>
concept HasFields = requires(T t, FieldVisitor& v) { t.Fields(v); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, glm::vec2> ||
                  std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::quat> ||
                  std::is_same_v<T, Color> || std::is_same_v<T, EventList>) {
        Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        VisitEnum(name, i, EnumNamesOf<T>());
        value = static_cast<T>(i);
    } else if constexpr (IsRef<T>::value) {
        RefFieldOf<typename std::remove_cvref_t<decltype(*value.Raw())>> f(value);
        Visit(name, f);
    } else if constexpr (IsVector<T>::value) {
        ListFieldOf<typename T::value_type> f(value);
        Visit(name, f);
    } else if constexpr (std::is_base_of_v<AssetField, T>) {
        Visit(name, static_cast<AssetField&>(value));
    } else if constexpr (HasFields<T>) {
        RecordFieldOf<T> f(value);
        Visit(name, f);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be an editor-set field");
    }
}

}  // namespace engine
