#pragma once
// Behaviour: a component with an enabled flag and lifecycle hooks.
//
// Hook order: Awake (at creation, or at first activation for objects created inactive),
// OnEnable, Start (once, before the first FixedUpdate/Update after it was enabled),
// FixedUpdate (each physics step), Update (each frame), LateUpdate (after all per-frame
// work), OnTriggerEnter/Exit, OnApplicationPause, OnDisable, OnDestroy (only if Awake ran).
// Among objects: depth-first, parent before children, components in their order.
// An exception escaping a hook is logged as an error and the frame goes on.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/tasks/FrameTask.h"

namespace engine {

class Collider;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool IsBehaviour() const override { return true; }

    // Lifecycle hooks. Do not call the base versions: the empty base FixedUpdate, Update
    // and LateUpdate take the behaviour off that phase's list the first time they run.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { DropHook(kFixedUpdate); }
    virtual void Update() { DropHook(kUpdate); }
    virtual void LateUpdate() { DropHook(kLateUpdate); }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Frame tasks run once per frame after Update, owned by this behaviour: they stop when
    // its object is deactivated or it is destroyed (not when it is merely disabled).
    CoroutineId StartCoroutine(FrameTask task);
    void StopCoroutine(CoroutineId id);

    enum HookBits : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    uint8_t hooks_ = kFixedUpdate | kUpdate | kLateUpdate;

private:
    friend class World;
    void DropHook(uint8_t bit);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine
