#pragma once

namespace engine {

// Something with an opacity a fade tween can drive (canvas groups, images, texts).
// When the implementer is also an engine Object, its destruction stops its tweens.
class IAlphaTarget {
public:
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;

protected:
    ~IAlphaTarget() = default;
};

// Something with a fill amount 0..1 a fill tween can drive (filled images).
class IFillTarget {
public:
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;

protected:
    ~IFillTarget() = default;
};

}  // namespace engine
