/*
 * Enters the widget classes into the global type registry, each under its class name and the
 * string "Engine"; LayoutGroup also gets its Arrange method as a named operation.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
    // Set before the first Register call and kept for the whole process, so a later call registers
    // nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::Global();
    registry.Register<RectTransform>("RectTransform", "Engine");
    registry.Register<Canvas>("Canvas", "Engine");
    registry.Register<CanvasGroup>("CanvasGroup", "Engine");
    registry.Register<Image>("Image", "Engine");
    registry.Register<RawImage>("RawImage", "Engine");
    registry.Register<Text>("Text", "Engine");
    registry.Register<Button>("Button", "Engine");
    registry.Register<LayoutGroup>("LayoutGroup", "Engine").Operation("Arrange", &LayoutGroup::Arrange);
}

}  // namespace engine
