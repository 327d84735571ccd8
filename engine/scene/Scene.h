#pragma once
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: its build index, name and ordered root objects. The world
// owns the objects; a scene only lists its roots.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& Name() const { return name_; }
    // -1 for the scene of objects kept across loads.
    int BuildIndex() const { return buildIndex_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    bool IsKeptScene() const { return buildIndex_ < 0; }

private:
    friend class World;
    friend class SceneObject;
    std::string name_;
    int buildIndex_;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
