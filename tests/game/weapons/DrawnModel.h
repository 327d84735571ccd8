/*
 * Flattens a model's look into a list of strings, one per enabled renderer under active objects,
 * so that two looks can be compared with == or used as a map key.
 */
#pragma once
// What a model draws, to compare looks: each active renderer's shape, material and place, in order.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace weapons_test {

inline std::vector<std::string> Drawn(const engine::SceneObject& model) {
    std::vector<std::string> out;
    for (const engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->Enabled() || !r->GameObject().ActiveInHierarchy()) continue;
        const auto* filter = r->GameObject().GetComponent<engine::MeshFilter>();
        const glm::vec3 at = r->GetTransform().LocalPosition();
        // A renderer without a mesh filter gives -1 and one without a material gives "none". Only
        // the local position is included: two looks differing just in rotation or scale come out
        // equal.
        out.push_back(std::to_string(filter ? static_cast<int>(filter->mesh) : -1) + " " +
                      (r->sharedMaterial ? r->sharedMaterial->sourcePath : "none") + " " + std::to_string(at.x) + "," +
                      std::to_string(at.y) + "," + std::to_string(at.z));
    }
    return out;
}

}  // namespace weapons_test
