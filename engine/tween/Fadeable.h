#pragma once
// What a fade animates: an alpha in [0, 1]. UI components that can fade (a CanvasGroup)
// implement it, so tweens fade them without knowing the UI.
namespace engine {

class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
