#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

// Base of everything drawn in the 3D world. Drawn while active and enabled, by the cameras
// whose culling mask holds the object's layer. Content field: "material" (resource path).
class Renderer : public Component {
public:
    // The material as loaded, shared with every renderer naming the same path: changing it
    // changes them all. Null when the renderer has none.
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: the first call replaces the shared material by a private
    // copy (named "<name> (Instance)"), later calls return that copy.
    Material& material();
    // True while the renderer draws with a copy made by material().
    bool HasOwnMaterial() const;

    // Overrides applied on top of the material ("_Color"); the block is copied.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }

    // The main colour drawn: the property block's "_Color", else the material's, else white.
    Color EffectiveColor() const;

    int Layer() const;
    // The drawn shape in the object's own space, and its box in world space.
    virtual Bounds LocalBounds() const = 0;
    Bounds WorldBounds() const;

private:
    std::weak_ptr<Material> own_;  // the copy material() made; compared, never used to reach it
    MaterialPropertyBlock block_;
};

}  // namespace engine
