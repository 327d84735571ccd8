/*
 * Keeps each object's local pose, derives the world pose from the chain of parents, and edits the
 * hierarchy. Setters store local values and call MarkDirty, which spreads down the children;
 * LocalToWorldMatrix rebuilds the cached matrix on the next read, parents first. World setters
 * convert into the parent's space and then use the local setters. Rotation and LossyScale walk the
 * parents instead of taking the matrix apart, so they neither use nor refresh the cache.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/object/SceneObject.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Applied z first, then x, then y: q = qy * qx * qz.
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Returns degrees from 0 up to just under 360, which need not be the angles the quaternion was
// built from. The third column of Ry * Rx * Rz is (cos x sin y, -sin x, cos x cos y), which yields
// x and y; z comes from the second row.
glm::vec3 EulerFromQuat(const glm::quat& qIn) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m = Ry * Rx * Rz; m[col][row].
    float x, y, z;
    const float sx = -m[2][1];
    // Within about 0.8 degrees of x = 90 or -90, y and z turn about the same axis and cannot be
    // told apart. All of the turn goes into y: (90, 30, 10) comes back as (90, 20, 0).
    if (sx >= 0.9999f || sx <= -0.9999f) {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (d[i] < 0) d[i] += 360.0f;
        // A tiny negative angle such as -0.0001 has just become 359.9999; it is returned as 0 so
        // that rounding noise does not look like a full turn.
        if (d[i] >= 359.9995f) d[i] = 0.0f;
    }
    return d;
}

glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Kept at unit length, since the matrix and the inverse rotations are built from it directly.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

// Although const, this writes the cached matrix and flag here and in dirty ancestors, so threads
// must not share a dirty chain. The recursion leaves the whole chain above clean, which MarkDirty
// relies on.
const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

glm::quat Transform::Rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return glm::normalize(q);
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }

// Multiplies the scales axis by axis and ignores the rotations between them. Under a parent scaled
// (2, 1, 1), a child turned 90 degrees about y is really stretched along its own z, yet this
// reports (2, 1, 1).
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's part is removed from the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::Translate(const glm::vec3& delta, Space space) {
    // The delta is turned but not scaled: facing +x, a delta of (0, 0, 1) moves one world unit
    // along x whatever the object's scale.
    if (space == Space::Self) SetPosition(Position() + TransformDirection(delta));
    else SetPosition(Position() + delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * r);
    else SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - Position();
    if (glm::length(dir) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector almost parallel to the view direction gives a cross product near zero, with no
    // usable right axis. With the default up this happens when looking straight up or down, and z
    // stands in.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    SetRotation(glm::quat_cast(m));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before the links change, because afterwards the same calls
    // would go through the new parent.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // Avoids dividing by zero; on such an axis the old world scale becomes the local one.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] == 0.0f) parentScale[i] = 1.0f;
        localScale_ = scale / parentScale;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rot) : rot;
        // The transform was cleaned by reading its position above and may now hang under a dirty
        // parent. Marking it restores the rule that a clean node has clean ancestors, in this
        // branch and the other.
        MarkDirty();
        SetPosition(pos);
    } else {
        MarkDirty();
    }
    owner_.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return owner_.RootIndex();
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Only the
// order changes, so no pose is marked dirty and the world is not told.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_.SetRootIndex(index);
        return;
    }
    auto& s = parent_->children_;
    auto it = std::find(s.begin(), s.end(), this);
    s.erase(it);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Relies on SetSiblingIndex clamping the huge index to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// An empty path returns this transform, and empty segments are skipped, so "/Model//Effect" equals
// "Model/Effect". The first child with a matching name is taken without backtracking: a path that
// continues only under a later namesake gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->owner_.Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

std::string Transform::Path() const {
    std::string p = "/" + owner_.Name();
    for (const Transform* t = parent_; t; t = t->parent_) p = "/" + t->owner_.Name() + p;
    return p;
}

void Transform::Watch(TransformWatcher& watcher) {
    watcher_ = &watcher;
    ++watchCount_;
}

// Two Watch calls need two Unwatch calls before the watcher is dropped; a call from one that is
// not current does nothing.
void Transform::Unwatch(TransformWatcher& watcher) {
    if (watcher_ != &watcher || watchCount_ <= 0) return;
    if (--watchCount_ == 0) watcher_ = nullptr;
}

// Between two reads of the world matrix, only the first change raises the version and tells the
// watcher; further ones stop at the flag.
void Transform::MarkDirty() {
    // A clean child always has a clean parent, so a dirty node has no clean descendants.
    if (dirty_) return;
    dirty_ = true;
    ++worldVersion_;
    if (watcher_) watcher_->TransformMoved(*this);
    for (Transform* c : children_) c->MarkDirty();
}

}  // namespace engine
