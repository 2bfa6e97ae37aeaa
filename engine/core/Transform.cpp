/*
 * Works out world placements from local ones and edits the hierarchy they depend on. Setters store
 * a local value and mark the transform and its descendants dirty; the next world read refreshes
 * dirty ancestors first, then combines the parent's cached result with the local one. World
 * setters convert through the parent back into local values. Hierarchy edits move the owning
 * pointer between child lists or a scene's root list, then tell the World.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

glm::quat EulerAxisTurn(float degrees, int axis) {
    glm::vec3 along(0);
    along[axis] = 1;
    return glm::angleAxis(glm::radians(degrees), along);
}

glm::quat QuatFromTurns(const glm::quat& qx, const glm::quat& qy, const glm::quat& qz) {
    // EulerFromQuat takes exactly this product apart, so the order here and the matrix elements
    // read there must change together.
    return glm::normalize(qy * qx * qz);
}

glm::quat QuatFromEuler(const glm::vec3& deg) {
    return QuatFromTurns(EulerAxisTurn(deg.x, 0), EulerAxisTurn(deg.y, 1), EulerAxisTurn(deg.z, 2));
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // Inverse of qy * qx * qz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees either way (from about 89.2) yaw and roll turn about the same
    // axis and the usual atan2 arguments shrink towards zero. Roll is then fixed at 0 and yaw
    // carries the whole turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Wraps each angle into [0, 360): -90 becomes 270. A tiny negative such as -0.00001 would
    // round up to 360 itself, so values that close to a full turn become 0.
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] < 0) d[i] += 360.0f;
        if (d[i] >= 359.9999f) d[i] = 0;
    }
    return d;
}

void Transform::MarkDirty() {
    dirty_ = true;
    if (!gameObject_) return;
    for (auto& c : gameObject_->children_) {
        Transform& t = c->transform();
        if (!t.dirty_) t.MarkDirty();
    }
}

// The same arithmetic, in the same order, as walking the parents on every read: cached
// and uncached placements agree to the bit.
void Transform::Refresh() const {
    // Scale applies first, then rotation, then translation. With scale 2, a 90 degree turn about y
    // and position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 0, -2) and finally (5, 0,
    // -2).
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    if (const Transform* p = parent()) {
        // The parent's cached fields are read directly below, so they must be current first; this
        // recurses up to the nearest clean ancestor.
        p->Clean();
        world_ = p->world_ * local;
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        // Multiplied per axis without regard to rotation, so under a turned, unevenly scaled
        // parent this only approximates the scale held in the matrix.
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    ++worldStamp_;
    dirty_ = false;
    // The inverse waits until someone asks for it, so transforms that are only read forwards never
    // pay for it.
    inverseDirty_ = true;
}

glm::mat4 Transform::localToWorldMatrix() const { return Clean().world_; }
glm::mat4 Transform::worldToLocalMatrix() const {
    Clean();
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    // Only the parent has to be clean for this, so reading a position does not refresh this
    // transform's own cache.
    if (auto* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}
void Transform::SetPosition(const glm::vec3& pos) {
    if (auto* p = parent()) Assign(localPosition_, p->InverseTransformPoint(pos));
    else Assign(localPosition_, pos);
}
glm::quat Transform::rotation() const { return Clean().worldRotation_; }
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted rotation.
    if (auto* p = parent()) Assign(localRotation_, glm::normalize(glm::inverse(p->rotation()) * q));
    else Assign(localRotation_, glm::normalize(q));
}
glm::vec3 Transform::lossyScale() const { return Clean().worldScale_; }
glm::vec3 Transform::TransformPoint(const glm::vec3& pt) const {
    return glm::vec3(Clean().world_ * glm::vec4(pt, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& pt) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(pt, 1));
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // A direction almost parallel to up leaves no sideways axis to build from; with the default
    // up, looking straight up or down uses +z instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH gives a rotation whose +z looks along dir: our forward is +z.
    SetRotation(glm::quatLookAtLH(dir, up));
}

Transform* Transform::parent() const {
    auto* p = gameObject().parent_;
    return p ? &p->transform() : nullptr;
}
size_t Transform::childCount() const { return gameObject().children_.size(); }
Transform* Transform::GetChild(size_t i) const {
    auto& ch = gameObject().children_;
    return i < ch.size() ? &ch[i]->transform() : nullptr;
}
Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

namespace {
ObjectList& Siblings(GameObject& o) {
    if (o.parent()) return const_cast<ObjectList&>(o.parent()->children());
    FL_ASSERT(o.scene(), "a root object outside a scene has no siblings");
    return const_cast<ObjectList&>(o.scene()->roots());
}
}  // namespace

size_t Transform::GetSiblingIndex() const {
    auto& go = gameObject();
    if (!go.parent() && !go.scene()) return 0;
    auto& list = Siblings(go);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &go) return i;
    return 0;
}
void Transform::SetSiblingIndex(size_t index) {
    auto& go = gameObject();
    if (!go.parent() && !go.scene()) return;
    auto& list = Siblings(go);
    size_t cur = GetSiblingIndex();
    auto owned = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // The index counts places after the object was taken out. For A, B, C, moving A to 1 gives B,
    // A, C; moving it to 9 is cut to 2 and gives B, C, A.
    index = std::min(index, list.size());
    list.insert(list.begin() + index, std::move(owned));
    Touch();
    if (go.scene_ && go.scene_->isLoaded()) go.scene_->world_->Moved(go);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

Transform* Transform::Find(const std::string& name) const {
    auto slash = name.find('/');
    if (slash != std::string::npos) {
        Transform* first = nullptr;
        for (auto& c : gameObject().children_)
            if (c->name() == name.substr(0, slash)) { first = &c->transform(); break; }
        // Commits to the first child with the leading name and never tries a later namesake. In
        // "a/b", a must be a direct child, but b may lie at any depth below it.
        return first ? first->Find(name.substr(slash + 1)) : nullptr;
    }
    // All direct children are compared before any subtree is entered, so a direct child wins over
    // a deeper match.
    for (auto& c : gameObject().children_) {
        if (c->name() == name) return &c->transform();
    }
    for (auto& c : gameObject().children_) {
        if (auto* t = c->transform().Find(name)) return t;
    }
    return nullptr;
}

Transform* Transform::FindPath(std::string_view path) const {
    const Transform* at = this;
    if (path.empty()) return const_cast<Transform*>(at);
    for (size_t start = 0; at;) {
        // Without another slash, find gives npos and the minimum turns it into the path's end,
        // marking the last step. For "a/b" the steps are [0, 1) and [2, 3); for "a/" the second is
        // empty and gives null.
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        if (name.empty()) return nullptr;
        const Transform* next = nullptr;
        for (auto& c : at->gameObject().children_)
            if (c->name() == name) {
                next = &c->transform();
                break;
            }
        at = next;
        if (slash == path.size()) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == go.parent_ && (target || go.scene_)) return;
    FL_ASSERT(!newParent || !newParent->IsChildOf(this), "cannot parent an object under its own descendant");

    // Read while the old parent is still linked, since these values come from its chain.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    World* from = go.scene_ && go.scene_->isLoaded() ? go.scene_->world_ : nullptr;

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    // Ownership rests in the local pointer while the object is in neither list; erasing keeps the
    // order of the remaining siblings.
    auto take = [&](ObjectList& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == &go) { owned = std::move(*it); list.erase(it); return; }
    };
    if (go.parent_) take(go.parent_->children_);
    else if (go.scene_) take(go.scene_->roots_);
    FL_ASSERT(owned, "SetParent on an object nobody owns: give it a scene or a parent first");

    Scene* newScene = target ? target->scene_ : (go.scene_ ? go.scene_ : nullptr);
    if (!target && !newScene) {
        if (auto* w = World::CurrentOrNull()) newScene = &w->ActiveScene();
    }
    go.parent_ = target;
    // The reads above may have left the cache clean, but it was derived from the old parent, so it
    // has to be marked stale.
    Touch();
    if (target) target->children_.push_back(std::move(owned));
    else {
        FL_ASSERT(newScene, "no scene to hold a root object");
        newScene->roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = target ? target->transform().lossyScale() : glm::vec3(1);
        // Divides out the new parent's scale per axis: world 2 under a parent of 4 gives local
        // 0.5. A zero parent axis cannot be divided out, so the world value is kept. This write
        // bypasses Assign, hence the Touch after it.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
        Touch();
    }
    // As Reattach, but the lists learn of a move: the behaviours change place, no rebuild.
    GameObject::SetSceneRecursive(go, newScene);
    GameObject::RefreshActive(go);
    World* to = newScene && newScene->isLoaded() ? newScene->world_ : nullptr;
    // The world the object was in hears of a move, a different one of an addition. Hooks are
    // synced last, once scene and active state are settled.
    if (from) from->Moved(go);
    if (to && to != from) to->Added(go);
    if (to) to->SyncHooks(go);
}

}  // namespace engine
