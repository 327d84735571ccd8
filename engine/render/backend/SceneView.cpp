#include "engine/render/backend/SceneView.h"
#include "engine/core/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// How far a sliced road may stray from the true bend, in world units.
constexpr float kBendTolerance = 0.01f;
constexpr float kMinSlab = 0.5f;
// Label text smaller than this many pixels per em is not drawn (it could not be read).
constexpr float kMinLabelPixels = 3.0f;

// Sizes text is rasterised at: a label between two steps uses the nearer, and is stretched.
int PixelBucket(float pixels) {
    static constexpr int kSteps[] = {6,  8,  10, 12, 14, 16, 18,  20,  24,  28,  32,  36, 40,
                                     48, 56, 64, 72, 80, 96, 112, 128, 160, 192, 224, 256};
    for (int s : kSteps)
        if (pixels <= static_cast<float>(s) * 1.08f) return s;
    return 256;
}

// A stable colour for an effect, from its object's name, so each effect looks the same every time.
Color EffectColor(const std::string& name) {
    static constexpr Color kPalette[] = {
        {1.0f, 0.85f, 0.2f, 1.0f},  {1.0f, 0.35f, 0.25f, 1.0f}, {0.3f, 0.9f, 0.45f, 1.0f}, {0.35f, 0.7f, 1.0f, 1.0f},
        {0.85f, 0.45f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.15f, 1.0f},  {0.3f, 1.0f, 0.95f, 1.0f}, {1.0f, 0.5f, 0.8f, 1.0f},
    };
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return kPalette[h % std::size(kPalette)];
}

// Drops w without dividing by it, so it suits affine matrices such as local-to-world, not
// projections.
glm::vec3 MulPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// A ribbon fades out as it comes close to the camera (a long one at speed would otherwise
// run on past the bottom of the view, over the ground beside the camera): whole from
// kTrailFadeFar on, gone at kTrailFadeNear (view depths; a camera following 9 behind and
// 7.5 above a runner has it at 11.5 and the bottom of its view at 7.7).
constexpr float kTrailFadeNear = 6.0f;
constexpr float kTrailFadeFar = 9.0f;
float TrailNearFade(float depth) {
    return std::clamp((depth - kTrailFadeNear) / (kTrailFadeFar - kTrailFadeNear), 0.0f, 1.0f);
}

}  // namespace

glm::vec3 SceneToLight() { return glm::normalize(glm::vec3(0.321f, 0.766f, -0.557f)); }

void SceneView::Collect(World& world) {
    cameras_.clear();
    meshes_.clear();
    labels_.clear();
    effects_.clear();
    trails_.clear();
    curve_ = nullptr;
    curveSeen_ = false;
    for (Scene* scene : world.LoadedScenes())
        for (SceneObject* root : scene->Roots()) Visit(*root);
    // Few cameras: an insertion sort keeps scene order among equal depths and needs no buffer.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
}

// Depth-first walk with an explicit stack, so deep hierarchies do not use up the call stack.
void SceneView::Visit(SceneObject& rootObject) {
    stack_.clear();
    stack_.push_back(&rootObject);
    while (!stack_.empty()) {
        SceneObject* o = stack_.back();
        stack_.pop_back();
        // Skipping here also skips the whole subtree, because the children are pushed only further
        // down.
        if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
        // The first active object tagged for the bend holds the controller, as Find() has it.
        if (!curveSeen_ && o->Tag() == CurvedWorldController::kTag) {
            // Set even when the tagged object has no controller, so a later object with the same
            // tag is not tried instead.
            curveSeen_ = true;
            curve_ = o->GetComponent<CurvedWorldController>();
        }
        for (const auto& c : o->Components()) {
            Component* comp = c.get();
            if (comp->IsDestroying() || !comp->Enabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                // A renderer without a mesh filter on the same object has nothing to draw and is
                // left out.
                if (const MeshFilter* mf = o->GetComponent<MeshFilter>()) meshes_.push_back({mr, mf});
            } else if (auto* tm = dynamic_cast<TextMesh*>(comp)) {
                if (!tm->text.empty()) labels_.push_back(tm);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                if (ps->IsPlaying()) effects_.push_back(ps);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(comp)) {
                // Two points make the first segment. DrawTrail relies on this, since it reads the
                // last point without checking for an empty list.
                if (tr->PositionCount() >= 2) trails_.push_back(tr);
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                cameras_.push_back(cam);
            }
        }
        const auto& children = o->GetTransform().Children();
        // Pushed in reverse so that the first child is popped first, which keeps the hierarchy's
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(&(*it)->GameObject());
    }
}

void SceneView::Build(const Camera& camera, int width, int height, TextRenderer* text, DrawList& out) {
    stats_ = {};
    out.Clear();
    ViewSetup& v = out.view;
    v = {};
    v.width = width;
    v.height = height;
    v.orthographic = camera.orthographic;
    v.clear = camera.clearFlags;
    v.background = camera.backgroundColor;
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    v.viewProjection = v.projection * v.view;
    const Transform& t = camera.GetTransform();
    v.cameraPosition = t.Position();
    v.forward = t.Forward();
    v.right = t.Right();
    v.up = t.Up();
    const float h = static_cast<float>(std::max(height, 1));
    float pixelsPerUnit = 1.0f;  // at view depth 1 (perspective) or anywhere (orthographic)
    if (v.orthographic) {
        pixelsPerUnit = h / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    } else {
        const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f);
        pixelsPerUnit = h / (2.0f * std::tan(glm::radians(fov) * 0.5f));
    }
    if (curve_ && curve_->IsActiveAndEnabled()) {
        v.bend = true;
        v.pivot = curve_->PivotPosition();
        v.settings = curve_->Settings();
        v.bendStartZ = v.pivot.z + std::max(0.0f, v.settings.startDistance);
        const float k = std::max(std::abs(v.settings.vertical), std::abs(v.settings.horizontal));
        v.slab = k > 0.0f ? std::max(kMinSlab, std::sqrt(4.0f * kBendTolerance / k)) : 1e9f;
        if (k == 0.0f) v.bend = false;
    }

    transparent_.clear();
    for (size_t i = 0; i < meshes_.size(); ++i) {
        const MeshItem& item = meshes_[i];
        if (!camera.DrawsLayer(item.renderer->Layer())) continue;
        const Mesh& mesh = item.filter->SharedMesh();
        if (mesh.positions.empty() || mesh.indices.size() < 3) continue;
        if (Culled(item, v)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.meshes;
        const Color color = item.renderer->EffectiveColor();
        if (color.a < 0.995f) {
            const glm::vec3 c = item.renderer->GetTransform().Position();
            transparent_.emplace_back(glm::dot(c - v.cameraPosition, v.forward), i);
            continue;
        }
        out.opaque.push_back(MakeDraw(item, color, v));
    }
    for (const ParticleSystem* ps : effects_)
        if (camera.DrawsLayer(ps->GameObject().Layer())) AddEffect(*ps, out);
    for (const TrailRenderer* tr : trails_)
        if (camera.DrawsLayer(tr->GameObject().Layer())) AddTrail(*tr, out);
    // See-through things last, far to near, over everything solid.
    std::sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : transparent_) {
        const MeshItem& item = meshes_[index];
        out.transparent.push_back(MakeDraw(item, item.renderer->EffectiveColor(), v));
    }
    if (text && text->HasFont())
        for (const TextMesh* tm : labels_)
            if (camera.DrawsLayer(tm->Layer())) AddLabel(*tm, out, pixelsPerUnit, *text);
}

MeshDraw SceneView::MakeDraw(const MeshItem& item, const Color& color, const ViewSetup& v) {
    MeshDraw d;
    d.mesh = &item.filter->SharedMesh();
    d.world = item.renderer->GetTransform().LocalToWorldMatrix();
    d.color = color;
    d.mirrored = glm::determinant(glm::mat3(d.world)) < 0.0f;
    const Bounds b = item.renderer->WorldBounds();
    d.maySlice = v.bend && b.Max().z > v.bendStartZ && b.Max().z - b.Min().z > v.slab;
    return d;
}

bool SceneView::Culled(const MeshItem& item, const ViewSetup& v) const {
    const Bounds b = item.renderer->WorldBounds();
    const glm::vec3 lo = b.Min(), hi = b.Max();
    // Long things (the road) bend more in the middle than at their corners: never culled.
    if (v.bend && hi.z > v.bendStartZ && hi.z - lo.z > v.slab) return false;
    unsigned all = 0x3Fu;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        const glm::vec4 c = v.viewProjection * glm::vec4(v.Bend(p), 1.0f);
        unsigned code = 0;
        if (c.x < -c.w) code |= 1;
        if (c.x > c.w) code |= 2;
        if (c.y < -c.w) code |= 4;
        if (c.y > c.w) code |= 8;
        if (c.z < -c.w) code |= 16;
        if (c.z > c.w) code |= 32;
        all &= code;
    }
    return all != 0;
}

namespace {

// A camera-facing square of sparks, corners bent already.
QuadDraw Billboard(const glm::vec3& center, float halfSize, const Color& color, const ViewSetup& v) {
    const glm::vec3 r = v.right * halfSize, u = v.up * halfSize;
    QuadDraw q;
    q.corners = {center - r - u, center + r - u, center + r + u, center - r + u};
    q.color = color;
    return q;
}

}  // namespace

void SceneView::AddEffect(const ParticleSystem& system, DrawList& out) {
    ++stats_.effects;
    const ViewSetup& v = out.view;
    const Transform& t = system.GetTransform();
    const glm::vec3 center = t.Position();
    const glm::vec3 scale = t.LossyScale();
    const float s = std::max(0.2f, (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f);
    const Color color = EffectColor(system.GameObject().Name());
    const float time = system.Time();
    if (system.main.loop) {
        // A looping effect is an aura: a ring of sparks turning around the object.
        constexpr int kSparks = 18;
        const float turn = time * 2.0f;
        for (int i = 0; i < kSparks; ++i) {
            const float angle = turn + static_cast<float>(i) * 6.2831853f / kSparks;
            const float bob = 0.15f * std::sin(time * 4.0f + static_cast<float>(i));
            const glm::vec3 p = center + glm::vec3(std::cos(angle) * 0.9f, bob - 0.3f, std::sin(angle) * 0.9f) * s;
            out.effects.push_back(Billboard(v.Bend(p), 0.09f * s, color, v));
        }
        return;
    }
    // A one-shot effect is a burst flying out from the object and shrinking.
    constexpr int kSparks = 16;
    const float length = std::max(system.PlaybackLength(), 0.1f);
    const float progress = std::clamp(time / length, 0.0f, 1.0f);
    const float radius = (0.25f + 1.5f * progress) * s;
    const float half = (0.16f * (1.0f - progress) + 0.04f) * s;
    for (int i = 0; i < kSparks; ++i) {
        // Directions spread over a sphere by the golden angle.
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kSparks;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float phi = static_cast<float>(i) * 2.3999632f;
        const glm::vec3 dir{std::cos(phi) * ring, y, std::sin(phi) * ring};
        out.effects.push_back(Billboard(v.Bend(center + dir * radius), half, color, v));
    }
}

void SceneView::AddTrail(const TrailRenderer& trail, DrawList& out) {
    ++stats_.trails;
    const ViewSetup& v = out.view;
    const auto& pts = trail.Points();
    const double newest = pts.back().time;
    const double life = std::max(static_cast<double>(trail.time), 1e-3);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const glm::vec3 p0 = v.Bend(pts[i].position), p1 = v.Bend(pts[i + 1].position);
        const glm::vec3 dir = p1 - p0;
        if (glm::dot(dir, dir) < 1e-10f) continue;
        // 0 at the object (newest point), 1 at the tail.
        auto age = [&](size_t k) { return static_cast<float>(std::clamp((newest - pts[k].time) / life, 0.0, 1.0)); };
        const float a0 = age(i), a1 = age(i + 1);
        auto width = [&](float a) { return trail.startWidth + (trail.endWidth - trail.startWidth) * a; };
        // Flat, across the way the object went: a mark left on the ground. A ribbon turned to
        // face the camera stands up whenever the object swerves, and near the camera it
        // would sweep over the ground beside it.
        glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), dir);
        const float len = glm::length(side);
        if (len < 1e-8f) continue;  // straight up or down: no width on the ground
        side /= len;
        const glm::vec3 s0 = side * (width(a0) * 0.5f), s1 = side * (width(a1) * 0.5f);
        const float am = (a0 + a1) * 0.5f;
        const float nearFade =
            v.orthographic ? 1.0f : TrailNearFade(glm::dot((p0 + p1) * 0.5f - v.cameraPosition, v.forward));
        QuadDraw q;
        q.corners = {p0 - s0, p0 + s0, p1 + s1, p1 - s1};
        q.color = {trail.startColor.r + (trail.endColor.r - trail.startColor.r) * am,
                   trail.startColor.g + (trail.endColor.g - trail.startColor.g) * am,
                   trail.startColor.b + (trail.endColor.b - trail.startColor.b) * am,
                   (trail.startColor.a + (trail.endColor.a - trail.startColor.a) * am) * nearFade};
        out.effects.push_back(q);
    }
}

void SceneView::AddLabel(const TextMesh& label, DrawList& out, float pixelsPerUnit, TextRenderer& text) {
    const ViewSetup& v = out.view;
    const Transform& t = label.GetTransform();
    const glm::vec3 pos = t.Position();
    const float depth = v.orthographic ? 1.0f : glm::dot(v.Bend(pos) - v.cameraPosition, v.forward);
    if (!v.orthographic && depth <= 1e-3f) return;
    const float fontSize = static_cast<float>(label.fontSize > 0 ? label.fontSize : kDefaultFontSize);
    const float em = label.characterSize * fontSize / static_cast<float>(kDefaultFontSize);
    const float scale = std::abs(t.LossyScale().y);
    const float pixels = em * scale * pixelsPerUnit / depth;
    if (!(pixels >= kMinLabelPixels)) return;
    const TextHAlign align = label.alignment == TextAlignment::Left     ? TextHAlign::Left
                             : label.alignment == TextAlignment::Center ? TextHAlign::Center
                                                                        : TextHAlign::Right;
    const int size = PixelBucket(pixels);
    const TextRenderer::Run* run = text.Get(label.text, size, align, label.lineSpacing);
    if (!run) return;
    ++stats_.labels;
    const float unit = em / static_cast<float>(run->pixelSize);  // local units per run pixel
    const float w = static_cast<float>(run->image.width) * unit;
    const float h = static_cast<float>(run->image.height) * unit;
    const int anchor = static_cast<int>(label.anchor);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float left = column == 0 ? 0.0f : column == 1 ? -w * 0.5f : -w;
    const float top = row == 0 ? 0.0f : row == 1 ? h * 0.5f : h;
    const glm::mat4& m = t.LocalToWorldMatrix();
    auto corner = [&](float x, float y) { return v.Bend(MulPoint(m, {x, y, 0.0f})); };
    QuadDraw q;
    q.corners = {corner(left, top), corner(left + w, top), corner(left + w, top - h), corner(left, top - h)};
    q.uvs = {glm::vec2{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    q.color = label.color;
    q.image = &run->image;
    q.imageKey = run->id;
    out.labels.push_back(q);
}

}  // namespace engine
