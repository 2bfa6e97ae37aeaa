#pragma once
// SafeAreaFitter: fits its panel into the display's safe area (the part free of notches and
// rounded corners) by anchoring it there, once, at creation. Later changes of orientation
// or safe area are not followed.
#include "engine/core/Behaviour.h"
#include "engine/render/Rect.h"
#include "engine/ui/RectTransform.h"

class SafeAreaFitter : public engine::Behaviour {
public:
    void Awake() override;

private:
    engine::Ref<engine::RectTransform> root;  // the panel: its own object's layout
    engine::Rect safeArea;                    // [Units: screen pixels] as it was at creation
};
