#pragma once
// EventThrower: fires its editor-bound event list once, when first enabled (before the
// object's first frame), so scene data can run an operation at start without code.
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"

class EventThrower : public engine::Behaviour {
public:
    // Editor-set.
    engine::EventList onStart;

    void Fields(engine::FieldVisitor& v) override { v("onStart", onStart); }

    void Start() override { onStart.Invoke(); }
};
