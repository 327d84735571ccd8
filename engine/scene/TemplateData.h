#pragma once
// The parsed form of a template; only the scene code includes this header.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

struct ComponentType;

namespace detail {

struct TemplateComponent {
    const ComponentType* type = nullptr;
    nlohmann::json fields;  // the field values by name, "type" and "enabled" removed
    bool enabled = true;
};

struct TemplateObject {
    int id = 0;
    int parentIndex = -1;  // index into objects, or -1 for a root
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    std::string layerName;  // resolved when built, when given by name
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<TemplateComponent> components;
};

struct TemplateData {
    std::string file;
    std::vector<TemplateObject> objects;  // parents before children
};

// "Root/Child/Object" of objects[index], built when an error text needs it: keeping it per
// object would cost memory by the square of the tree's depth.
std::string PathOf(const std::vector<TemplateObject>& objects, size_t index);

}  // namespace detail
}  // namespace engine
