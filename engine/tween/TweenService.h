#pragma once
// TweenService: the engine service that owns every tween and steps them once per frame in
// the Tweens phase (after Update and frame tasks, before asynchronous continuations).
//
// Storage is a flat vector of small records stepped in one tight loop, in start order;
// anything bulky (callbacks, setters, sequence steps) sits in a parallel vector that the
// loop touches only on completion. Records that ended are compacted away after the loop.
// Handles find their record through a slot table whose entries carry a process-wide unique
// id, so a stale handle, or one from another Engine, never reaches a newer tween.
// Callbacks run inside the step; a callback may start, kill or restart tweens (a tween it
// starts takes its first step in the next frame) and a failure escaping it is logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/tasks/InlineFunction.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

// What a tween drives. Transform kinds write the transform of `TweenDef::transform`.
enum class TweenProperty : uint8_t {
    None,            // a timer: delayed calls, intervals, callback steps
    Position,        // world position
    LocalPosition,
    Rotation,        // world rotation, quaternion slerp
    LocalRotation,   // local rotation, quaternion slerp
    Euler,           // world Euler angles
    LocalEuler,
    LookAt,          // world yaw towards a point (resolved to Euler at the first step)
    LocalScale,
    Custom,          // a value through getter and setter
    Sequence,
};

// Everything a new tween needs; the defaults here are the defaults of every tween.
struct TweenDef {
    TweenProperty property = TweenProperty::None;
    Transform* transform = nullptr;    // for transform kinds
    glm::vec3 to{0};                   // end value; LookAt: the point to face
    glm::quat toRotation{1, 0, 0, 0};  // end value of Rotation and LocalRotation
    glm::vec3 up{0, 1, 0};             // LookAt only
    float duration = 0;                // [Units: seconds] [Limits: >= 0]
    Ease ease = kDefaultEase;
    bool ignoreTimeScale = false;
    bool fullTurns = false;            // Euler kinds: RotateMode::FullTurns
    const Object* owner = nullptr;     // Custom: ends quietly once destroyed
    InlineFunction<glm::vec3()> get;    // Custom only
    InlineFunction<void(const glm::vec3&)> set;
    // Custom over one number (x): in place of get and set, so a small lambda is kept as it is
    // rather than inside another that needs the heap.
    InlineFunction<float()> getFloat;
    InlineFunction<void(float)> setFloat;
};

class TweenService {
public:
    explicit TweenService(Engine& engine);
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // The service of the running engine.
    static TweenService& Get();

    Tween Start(TweenDef def);
    Sequence StartSequence(bool ignoreTimeScale = false);

    // Active tweens, sequences counted once with their steps.
    size_t ActiveCount() const;
    // Kills every tween (quietly); returns how many.
    int KillAll();
    // Kills the standalone tweens and sequences that drive `target` (a Transform, or the
    // owner of a custom tween); returns how many.
    int KillTweensOf(const Object& target);

    // One step of every playing tween: game-time tweens by `gameDelta`, real-time ones by
    // `realDelta`; tweens started in `frame` wait for the next. The frame loop calls this
    // in the Tweens phase; benchmarks call it directly.
    void Step(float gameDelta, float realDelta, long frame);

private:
    friend class Tween;
    friend class Sequence;

    enum Flags : uint16_t {
        kStarted = 1 << 0,         // start value read
        kPaused = 1 << 1,
        kEnded = 1 << 2,           // completed or killed: compacted away after the step
        kIgnoreTimeScale = 1 << 3,
        kInSequence = 1 << 4,      // stepped by its sequence, not by the loop
        kRelative = 1 << 5,
        kFullTurns = 1 << 6,
        kLinked = 1 << 7,          // ends with the SetLink owner (its flag is in the Extra)
        kIsSequence = 1 << 8,
        kDelaying = 1 << 9,        // the delay is still running down
        kBackwards = 1 << 10,      // this loop of a yoyo runs from the end to the start
        kFresh = 1 << 11,          // started or restarted in frame `bornFrame`: waits for the next
    };

    // The hot part of a tween: all the step loop reads in a frame where nothing ends. One
    // cache line: the step's cost is mostly how many bytes per tween it walks.
    struct Record {
        Transform* transform = nullptr;
        LifeToken* target = nullptr;  // alive flag of the transform or custom owner
        glm::vec3 from{0}, to{0};     // rotations by quaternion keep theirs in the Extra
        double elapsed = 0;           // [Units: seconds] into the current loop
        float duration = 0;
        float invDuration = 0;        // 1 / duration; 0 for an instant tween
        int32_t bornFrame = 0;        // only compared for equality, so 32 bits of the count do
        uint16_t flags = 0;
        TweenProperty property = TweenProperty::None;
        Ease ease = kDefaultEase;
    };
    static_assert(sizeof(Record) <= 64, "a tween record should fit one cache line");
    // The cold part, parallel to `records_`: read when a loop or delay ends, on completion,
    // and by handles.
    struct Extra {
        std::shared_ptr<LifeToken> targetToken, linkToken;  // keep the alive flags alive
        uint32_t slot = 0;  // this tween's entry in the slot table
        float delay = 0, delayLeft = 0;
        int32_t loops = 1;  // -1: endless
        int64_t loopsDone = 0;
        LoopType loopType = LoopType::Restart;
        glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
        glm::vec3 up{0, 1, 0}, lookPoint{0};
        InlineFunction<void()> onComplete;
        InlineFunction<glm::vec3()> get;
        InlineFunction<void(const glm::vec3&)> set;
        InlineFunction<float()> getFloat;
        InlineFunction<void(float)> setFloat;
        std::vector<Tween> steps;  // sequences: the steps in order
        size_t currentStep = 0;
    };
    struct Slot {
        uint64_t id = 0;  // 0: free
        uint32_t index = 0;
    };

    // The record behind a handle, or -1 when it is stale or ended.
    int32_t Find(const Tween& t) const;
    int32_t FindAny(const Tween& t) const;  // ended but not yet compacted included
    uint32_t NewRecord(Tween& handle);
    enum class Advance { Running, Completed, Dropped };
    // Moves record `i` on by `dt`; on completion `leftover` receives the unused time.
    Advance AdvanceRecord(uint32_t i, double dt, double& leftover);
    Advance AdvanceSequence(uint32_t i, double dt, double& leftover);
    void Begin(uint32_t i);
    // Writes the value at `elapsed` into the current loop (yoyo and ease applied).
    void ApplyAt(uint32_t i, double elapsed);
    void Apply(uint32_t i, float easedProgress);
    void CompleteNow(uint32_t i);         // end values at once (sequences: every step)
    bool TargetsAlive(uint32_t i) const;
    void Rewind(uint32_t i);
    void SetLoopsDone(uint32_t i, int64_t loopsDone);  // keeps kBackwards in step
    void EndRecord(uint32_t i);           // marks it and, for a sequence, its steps
    void RunCallback(InlineFunction<void()>& fn);
    void RunStepCallback(uint32_t step);  // a sequence step's own completion callback
    void Compact();

    Engine& engine_;
    Engine::HookId hook_ = 0;
    std::vector<Record> records_;
    // Boxed so that a callback running from its Extra survives the vector growing under it.
    std::vector<std::unique_ptr<Extra>> extras_;
    std::vector<std::unique_ptr<Extra>> spareExtras_;  // boxes of ended tweens, cleared
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    bool needsCompaction_ = false;
    // Object::FreedCount() when the last step began: while it has not moved, every target
    // that passed its check then is still alive.
    uint64_t freedAtLastStep_ = ~0ull;
};

}  // namespace engine
