#pragma once
// Transform: local placement (position, unit-quaternion rotation, scale) relative to the
// parent, and the world placement computed from the chain of parents. The world placement
// is cached: a local change marks this transform and its descendants dirty, and a read
// recomputes only what is dirty (parents first).
// y is up; a positive turn about y turns +z towards +x; Euler angles are degrees, applied
// as roll (z), then pitch (x), then yaw (y).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& degrees);
// QuatFromEuler in two steps, for callers that keep the turns of axes that did not change:
// QuatFromTurns(EulerAxisTurn(x, 0), EulerAxisTurn(y, 1), EulerAxisTurn(z, 2)) is
// QuatFromEuler({x, y, z}) bit for bit.
glm::quat EulerAxisTurn(float degrees, int axis);  // axis 0 x, 1 y, 2 z
glm::quat QuatFromTurns(const glm::quat& qx, const glm::quat& qy, const glm::quat& qz);
glm::vec3 EulerFromQuat(const glm::quat& q);  // degrees, each in [0, 360)

class Transform : public Component {
public:
    // Local placement.
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { Assign(localPosition_, p); }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { Assign(localRotation_, glm::normalize(q)); }
    // Keeps `q` as it is, for a caller that has normalized it already as SetLocalRotation
    // would (the animator normalizes a pose that many skeletons share once for all of them).
    void SetLocalRotationNormalized(const glm::quat& q) { Assign(localRotation_, q); }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& e) { Assign(localRotation_, QuatFromEuler(e)); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { Assign(localScale_, s); }

    // World placement.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(QuatFromEuler(e)); }
    glm::vec3 lossyScale() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    // Counts the times the world placement was worked out again. While it reads the same,
    // nothing here or above has moved, so whatever was derived from the placement holds.
    uint64_t worldStamp() const { return Clean().worldStamp_; }
    // Turns so that forward points at `target`, keeping `worldUp` as up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const;
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local
    // one. A null parent makes the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    // Depth-first search of the descendants by object name ("a/b" walks a path of children).
    Transform* Find(const std::string& name) const;
    // The transform at a "/"-separated path of child names below this one, taken step by
    // step (the first child of each name), never searched deeper; "" is this transform.
    // Null when a step is missing or empty ("a//b", a trailing "/").
    Transform* FindPath(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    void Fields(FieldVisitor& v) override {
        v("localPosition", localPosition_);
        v("localRotation", localRotation_);
        v("localScale", localScale_);
        // Loaders and inspectors write the fields by reference: the cache cannot tell.
        MarkDirty();
    }

private:
    friend class GameObject;

    // A dirty transform has only dirty descendants, so marking stops at the first one
    // already dirty.
    void Touch() {
        if (!dirty_) MarkDirty();
    }
    void MarkDirty();
    // Sets a local value and marks the placement stale only when its bits differ: a script
    // that sets the same place every frame (a camera following a character that stands
    // still) then leaves the stamp, and all that is derived from it, as it was.
    template <class T>
    void Assign(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Touch();
    }
    void Refresh() const;
    const Transform& Clean() const {
        if (dirty_) Refresh();
        return *this;
    }

    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};

    mutable glm::mat4 world_{1};
    mutable glm::mat4 worldInverse_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1, 1, 1};
    mutable uint64_t worldStamp_ = 0;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace engine
