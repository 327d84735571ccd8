#pragma once
#include <string_view>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

// Path resolution for binding classes: a slash-separated path below the view root; a path
// that does not exist (or a node without the asked component) gives an empty field.
namespace UIBinder {

inline engine::Transform* Node(engine::Transform& root, std::string_view path) {
    return path.empty() ? &root : root.Find(path);
}

inline engine::Ref<engine::SceneObject> Object(engine::Transform& root, std::string_view path) {
    engine::Transform* t = Node(root, path);
    return t ? &t->GameObject() : nullptr;
}

template <class T>
engine::Ref<T> Component(engine::Transform& root, std::string_view path) {
    engine::Transform* t = Node(root, path);
    return t ? t->GameObject().GetComponent<T>() : nullptr;
}

}  // namespace UIBinder
