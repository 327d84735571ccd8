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

// Towards the light: a sun high, in front and to the right of a camera looking down +z.
const glm::vec3 kToLight = glm::normalize(glm::vec3(0.321f, 0.766f, -0.557f));
constexpr float kAmbient = 0.5f;
constexpr float kDiffuse = 0.5f;
// How far a sliced road may stray from the true bend, in world units.
constexpr float kBendTolerance = 0.01f;
constexpr float kMinSlab = 0.5f;
constexpr int kMaxSlabs = 256;
constexpr uint32_t kSkyTop = 0xFF7FB4E8u;
constexpr uint32_t kSkyHorizon = 0xFFD8E8F4u;
// Label text smaller than this many pixels per em is not drawn (it could not be read).
constexpr float kMinLabelPixels = 3.0f;

uint32_t ToArgb(const Color& c, float shade = 1.0f) {
    return PackArgb(ChannelToByte(c.r * shade), ChannelToByte(c.g * shade), ChannelToByte(c.b * shade),
                    ChannelToByte(c.a));
}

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

struct SceneView::Frame {
    Rasterizer* raster = nullptr;
    glm::mat4 vp{1.0f};
    glm::vec3 camPos{0.0f}, camForward{0, 0, 1}, camRight{1, 0, 0}, camUp{0, 1, 0};
    bool ortho = false;
    float pixelsPerUnit = 1.0f;  // at view depth 1 (perspective) or anywhere (orthographic)
    bool bend = false;
    glm::vec3 pivot{0.0f};
    BendSettings settings;
    float bendStartZ = 0.0f;
    float slab = 1e9f;
    // The mesh being drawn.
    float detSign = 1.0f;
    Color color;
    bool blend = false;

    glm::vec3 Bend(const glm::vec3& p) const { return bend ? BendWorldPoint(p, pivot, settings) : p; }
    glm::vec4 Clip(const glm::vec3& p) const { return vp * glm::vec4(p, 1.0f); }
};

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

void SceneView::Visit(SceneObject& rootObject) {
    stack_.clear();
    stack_.push_back(&rootObject);
    while (!stack_.empty()) {
        SceneObject* o = stack_.back();
        stack_.pop_back();
        if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
        // The first active object tagged for the bend holds the controller, as Find() has it.
        if (!curveSeen_ && o->Tag() == CurvedWorldController::kTag) {
            curveSeen_ = true;
            curve_ = o->GetComponent<CurvedWorldController>();
        }
        for (const auto& c : o->Components()) {
            Component* comp = c.get();
            if (comp->IsDestroying() || !comp->Enabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                if (const MeshFilter* mf = o->GetComponent<MeshFilter>()) meshes_.push_back({mr, mf});
            } else if (auto* tm = dynamic_cast<TextMesh*>(comp)) {
                if (!tm->text.empty()) labels_.push_back(tm);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                if (ps->IsPlaying()) effects_.push_back(ps);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(comp)) {
                if (tr->PositionCount() >= 2) trails_.push_back(tr);
            } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
                cameras_.push_back(cam);
            }
        }
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(&(*it)->GameObject());
    }
}

void SceneView::Draw(const Camera& camera, Rasterizer& raster, TextRenderer* text) {
    stats_ = {};
    Frame f;
    f.raster = &raster;
    f.ortho = camera.orthographic;
    raster.SetOrthographic(f.ortho);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            raster.ClearGradient(kSkyTop, kSkyHorizon);
            raster.ClearDepth();
            break;
        case CameraClearFlags::SolidColor:
            raster.Clear(ToArgb(camera.backgroundColor.WithAlpha(1.0f)));
            raster.ClearDepth();
            break;
        case CameraClearFlags::Depth: raster.ClearDepth(); break;
        case CameraClearFlags::Nothing: break;
    }
    f.vp = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Transform& t = camera.GetTransform();
    f.camPos = t.Position();
    f.camForward = t.Forward();
    f.camRight = t.Right();
    f.camUp = t.Up();
    const float height = static_cast<float>(std::max(raster.Target().height, 1));
    if (f.ortho) {
        f.pixelsPerUnit = height / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    } else {
        const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f);
        f.pixelsPerUnit = height / (2.0f * std::tan(glm::radians(fov) * 0.5f));
    }
    if (curve_ && curve_->IsActiveAndEnabled()) {
        f.bend = true;
        f.pivot = curve_->PivotPosition();
        f.settings = curve_->Settings();
        f.bendStartZ = f.pivot.z + std::max(0.0f, f.settings.startDistance);
        const float k = std::max(std::abs(f.settings.vertical), std::abs(f.settings.horizontal));
        f.slab = k > 0.0f ? std::max(kMinSlab, std::sqrt(4.0f * kBendTolerance / k)) : 1e9f;
        if (k == 0.0f) f.bend = false;
    }

    transparent_.clear();
    for (size_t i = 0; i < meshes_.size(); ++i) {
        const MeshItem& item = meshes_[i];
        if (!camera.DrawsLayer(item.renderer->Layer())) continue;
        if (item.renderer->EffectiveColor().a < 0.995f) {
            const glm::vec3 c = item.renderer->GetTransform().Position();
            transparent_.emplace_back(glm::dot(c - f.camPos, f.camForward), i);
            continue;
        }
        DrawMesh(item, f, false);
    }
    for (const ParticleSystem* ps : effects_)
        if (camera.DrawsLayer(ps->GameObject().Layer())) DrawEffect(*ps, f);
    for (const TrailRenderer* tr : trails_)
        if (camera.DrawsLayer(tr->GameObject().Layer())) DrawTrail(*tr, f);
    // See-through things last, far to near, over everything solid.
    std::sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : transparent_) DrawMesh(meshes_[index], f, true);
    if (text && text->HasFont())
        for (const TextMesh* tm : labels_)
            if (camera.DrawsLayer(tm->Layer())) DrawLabel(*tm, f, *text);
}

bool SceneView::Culled(const MeshItem& item, const Frame& f) const {
    const Bounds b = item.renderer->WorldBounds();
    const glm::vec3 lo = b.Min(), hi = b.Max();
    // Long things (the road) bend more in the middle than at their corners: never culled.
    if (f.bend && hi.z > f.bendStartZ && hi.z - lo.z > f.slab) return false;
    unsigned all = 0x3Fu;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        const glm::vec4 c = f.Clip(f.Bend(p));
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

void SceneView::DrawMesh(const MeshItem& item, Frame& f, bool transparentPass) {
    const Mesh& mesh = item.filter->SharedMesh();
    if (mesh.positions.empty() || mesh.indices.size() < 3) return;
    if (Culled(item, f)) {
        ++stats_.culled;
        return;
    }
    ++stats_.meshes;
    const glm::mat4& m = item.renderer->GetTransform().LocalToWorldMatrix();
    f.detSign = glm::determinant(glm::mat3(m)) < 0.0f ? -1.0f : 1.0f;
    f.color = item.renderer->EffectiveColor();
    f.blend = transparentPass;

    const size_t n = mesh.positions.size();
    world_.resize(n);
    bent_.resize(n);
    clip_.resize(n);
    float minZ = 1e30f, maxZ = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        world_[i] = MulPoint(m, mesh.positions[i]);
        minZ = std::min(minZ, world_[i].z);
        maxZ = std::max(maxZ, world_[i].z);
        bent_[i] = f.Bend(world_[i]);
        clip_[i] = f.Clip(bent_[i]);
    }
    const bool maySlice = f.bend && maxZ > f.bendStartZ && maxZ - minZ > f.slab;
    const auto& idx = mesh.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        if (maySlice) {
            const float lo = std::min({world_[i0].z, world_[i1].z, world_[i2].z});
            const float hi = std::max({world_[i0].z, world_[i1].z, world_[i2].z});
            if (hi > f.bendStartZ && hi - lo > f.slab) {
                SliceTriangle(world_[i0], world_[i1], world_[i2], f);
                continue;
            }
        }
        const glm::vec3& a = bent_[i0];
        const glm::vec3& b = bent_[i1];
        const glm::vec3& c = bent_[i2];
        const glm::vec3 normal = glm::cross(b - a, c - a) * f.detSign;
        const float toEye = f.ortho ? -glm::dot(normal, f.camForward) : glm::dot(normal, f.camPos - a);
        if (!(toEye > 0.0f)) continue;  // back face (or degenerate)
        const float len = glm::length(normal);
        const float light = kAmbient + kDiffuse * std::max(0.0f, glm::dot(normal, kToLight) / len);
        ++stats_.triangles;
        f.raster->FillTriangle(clip_[i0], clip_[i1], clip_[i2], ToArgb(f.color, light), f.blend);
    }
}

void SceneView::EmitTriangle(const glm::vec3& wa, const glm::vec3& wb, const glm::vec3& wc, Frame& f) {
    const glm::vec3 a = f.Bend(wa), b = f.Bend(wb), c = f.Bend(wc);
    const glm::vec3 normal = glm::cross(b - a, c - a) * f.detSign;
    const float toEye = f.ortho ? -glm::dot(normal, f.camForward) : glm::dot(normal, f.camPos - a);
    if (!(toEye > 0.0f)) return;
    const float len = glm::length(normal);
    const float light = kAmbient + kDiffuse * std::max(0.0f, glm::dot(normal, kToLight) / len);
    ++stats_.triangles;
    f.raster->FillTriangle(f.Clip(a), f.Clip(b), f.Clip(c), ToArgb(f.color, light), f.blend);
}

// Cuts the triangle at planes z = bendStart + k * slab, so neighbouring triangles are cut at
// the same points (no cracks) and each piece is short enough to bend as a straight piece.
void SceneView::SliceTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Frame& f) {
    const float lo = std::min({a.z, b.z, c.z});
    const float hi = std::max({a.z, b.z, c.z});
    float slab = f.slab;
    if ((hi - std::max(lo, f.bendStartZ)) / slab > static_cast<float>(kMaxSlabs))
        slab = (hi - std::max(lo, f.bendStartZ)) / static_cast<float>(kMaxSlabs);
    const int firstK = lo < f.bendStartZ ? -1 : static_cast<int>(std::floor((lo - f.bendStartZ) / slab));
    const int lastK = static_cast<int>(std::floor((hi - f.bendStartZ) / slab));
    const std::array<glm::vec3, 3> tri{a, b, c};
    for (int k = firstK; k <= lastK; ++k) {
        const float z0 = k < 0 ? -1e30f : f.bendStartZ + static_cast<float>(k) * slab;
        const float z1 = f.bendStartZ + static_cast<float>(k + 1) * slab;
        // Clip the triangle to z0 <= z <= z1 (at most 5 corners).
        std::array<glm::vec3, 8> in{}, out{};
        size_t count = 3;
        std::copy(tri.begin(), tri.end(), in.begin());
        for (int side = 0; side < 2 && count >= 3; ++side) {
            size_t outCount = 0;
            for (size_t i = 0; i < count; ++i) {
                const glm::vec3& p = in[i];
                const glm::vec3& q = in[(i + 1) % count];
                const float dp = side == 0 ? p.z - z0 : z1 - p.z;
                const float dq = side == 0 ? q.z - z0 : z1 - q.z;
                if (dp >= 0.0f) out[outCount++] = p;
                if ((dp >= 0.0f) != (dq >= 0.0f) && outCount < out.size())
                    out[outCount++] = p + (q - p) * (dp / (dp - dq));
            }
            in = out;
            count = outCount;
        }
        for (size_t i = 2; i < count; ++i) EmitTriangle(in[0], in[i - 1], in[i], f);
    }
}

void SceneView::Billboard(const glm::vec3& center, float halfSize, uint32_t argb, Frame& f) {
    const glm::vec3 r = f.camRight * halfSize, u = f.camUp * halfSize;
    const glm::vec4 p0 = f.Clip(center - r - u), p1 = f.Clip(center + r - u);
    const glm::vec4 p2 = f.Clip(center + r + u), p3 = f.Clip(center - r + u);
    const bool blend = (argb >> 24) != 255;
    f.raster->FillTriangle(p0, p1, p2, argb, blend);
    f.raster->FillTriangle(p0, p2, p3, argb, blend);
}

void SceneView::DrawEffect(const ParticleSystem& system, Frame& f) {
    ++stats_.effects;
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
            Billboard(f.Bend(p), 0.09f * s, ToArgb(color), f);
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
        Billboard(f.Bend(center + dir * radius), half, ToArgb(color), f);
    }
}

void SceneView::DrawTrail(const TrailRenderer& trail, Frame& f) {
    ++stats_.trails;
    const auto& pts = trail.Points();
    const double newest = pts.back().time;
    const double life = std::max(static_cast<double>(trail.time), 1e-3);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const glm::vec3 p0 = f.Bend(pts[i].position), p1 = f.Bend(pts[i + 1].position);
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
        const float nearFade = f.ortho ? 1.0f : TrailNearFade(glm::dot((p0 + p1) * 0.5f - f.camPos, f.camForward));
        const Color c{trail.startColor.r + (trail.endColor.r - trail.startColor.r) * am,
                      trail.startColor.g + (trail.endColor.g - trail.startColor.g) * am,
                      trail.startColor.b + (trail.endColor.b - trail.startColor.b) * am,
                      (trail.startColor.a + (trail.endColor.a - trail.startColor.a) * am) * nearFade};
        const uint32_t argb = ToArgb(c);
        const bool blend = (argb >> 24) != 255;
        const glm::vec4 q0 = f.Clip(p0 - s0), q1 = f.Clip(p0 + s0), q2 = f.Clip(p1 + s1), q3 = f.Clip(p1 - s1);
        f.raster->FillTriangle(q0, q1, q2, argb, blend);
        f.raster->FillTriangle(q0, q2, q3, argb, blend);
    }
}

void SceneView::DrawLabel(const TextMesh& label, Frame& f, TextRenderer& text) {
    const Transform& t = label.GetTransform();
    const glm::vec3 pos = t.Position();
    const float depth = f.ortho ? 1.0f : glm::dot(f.Bend(pos) - f.camPos, f.camForward);
    if (!f.ortho && depth <= 1e-3f) return;
    const float fontSize = static_cast<float>(label.fontSize > 0 ? label.fontSize : kDefaultFontSize);
    const float em = label.characterSize * fontSize / static_cast<float>(kDefaultFontSize);
    const float scale = std::abs(t.LossyScale().y);
    const float pixels = em * scale * f.pixelsPerUnit / depth;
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
    auto corner = [&](float x, float y) { return f.Clip(f.Bend(MulPoint(m, {x, y, 0.0f}))); };
    const Rasterizer::TexVertex tl{corner(left, top), {0.0f, 0.0f}};
    const Rasterizer::TexVertex tr{corner(left + w, top), {1.0f, 0.0f}};
    const Rasterizer::TexVertex br{corner(left + w, top - h), {1.0f, 1.0f}};
    const Rasterizer::TexVertex bl{corner(left, top - h), {0.0f, 1.0f}};
    const uint32_t argb = ToArgb(label.color);
    f.raster->TextureTriangle(tl, tr, br, run->image, argb);
    f.raster->TextureTriangle(tl, br, bl, run->image, argb);
}

}  // namespace engine
