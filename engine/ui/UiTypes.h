#pragma once
namespace engine {
// Registers the widget types (RectTransform, Canvas, Image, RawImage, Text, CanvasGroup,
// Button) with the type registry; safe to call more than once.
void RegisterUiTypes();
}  // namespace engine
