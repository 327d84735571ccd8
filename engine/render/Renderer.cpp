/*
 * Holds what drawn components share: the switch to a private material, the main colour after
 * overrides, and world bounds derived from each subclass's LocalBounds.
 */
#include "engine/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include "engine/object/SceneObject.h"
#include "engine/render/RenderFields.h"

namespace engine {

namespace {
const bool kRegisteredRenderer = RegisterComponent<Renderer>(
    "Renderer", [](FieldList<Renderer>& f) { f.Field("material", &Renderer::sharedMaterial); });
}  // namespace

Material& Renderer::material() {
    if (!HasOwnMaterial()) {
        auto copy = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                   : std::make_shared<Material>("Default-Material");
        copy->name += " (Instance)";
        // own_ marks which material is the private copy; sharedMaterial is what keeps it alive.
        own_ = copy;
        sharedMaterial = std::move(copy);
    }
    return *sharedMaterial;
}

// Assigning another material makes this false, and the next material() call copies that one. The
// null test matters: an expired own_ locks to null, which would equal an empty sharedMaterial.
bool Renderer::HasOwnMaterial() const { return sharedMaterial && own_.lock() == sharedMaterial; }

Color Renderer::EffectiveColor() const {
    Color c = sharedMaterial ? sharedMaterial->color : Color::White();
    // Leaves `c` as it is when the block does not set the colour.
    block_.TryGetColor(kMainColorProperty, c);
    return c;
}

int Renderer::Layer() const { return GameObject().Layer(); }

Bounds Renderer::WorldBounds() const {
    const Bounds local = LocalBounds();
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    const glm::vec3 lo = local.Min(), hi = local.Max();
    glm::vec3 outLo(m * glm::vec4(lo, 1.0f));
    glm::vec3 outHi = outLo;
    // All eight corners are needed because a rotation can make any of them the outermost. The bits
    // choose the sides: corner 5 (binary 101) takes hi.x, lo.y, hi.z. Corner 0 has already seeded
    // the result.
    for (int corner = 1; corner < 8; ++corner) {
        const glm::vec3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        const glm::vec3 w(m * glm::vec4(p, 1.0f));
        outLo = glm::min(outLo, w);
        outHi = glm::max(outHi, w);
    }
    return Bounds::FromMinMax(outLo, outHi);
}

}  // namespace engine
