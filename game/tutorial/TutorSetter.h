#pragma once
// TutorSetter: lets scene events retarget the tutorial's pointer. Editor-bound event lists
// pass no arguments, so scene data uses SetHere on a setter placed on the new target, and
// ResetTutor to hide the pointer; SetTo is for code.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class TutorSetter : public engine::Behaviour {
public:
    // Points at this setter's own object.
    void SetHere();
    void SetTo(engine::Ref<engine::GameObject> go);
    // Hides the pointer.
    void ResetTutor();
};
