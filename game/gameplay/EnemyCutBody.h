#pragma once

namespace engine {
class SceneObject;
}

// What an enemy's body does when an outfit is put on: the enemy hands over the outfit's body
// object (item 0 of the outfit) whenever the shown outfit changes.
class IEnemyCutBody {
public:
    virtual ~IEnemyCutBody() = default;
    // `obj` may be null when the outfit has no body.
    virtual void SetBody(engine::SceneObject* obj) = 0;

protected:
    IEnemyCutBody() = default;
    IEnemyCutBody(const IEnemyCutBody&) = default;
    IEnemyCutBody& operator=(const IEnemyCutBody&) = default;
};
