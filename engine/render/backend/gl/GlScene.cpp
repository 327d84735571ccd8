// The GL executor's 3D half.
//
// Sections: the shaders; Init; the mesh cache and cut meshes; Draw (clear, opaque instanced,
// effects, transparent, labels); the label textures; EndFrame.
#include "engine/render/backend/gl/GlScene.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/backend/DrawList.h"
#include "engine/render/backend/SlabClip.h"
#include "engine/render/backend/Rasterizer.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine::gl {

namespace {

// Whether `now` holds the very bytes of `sent` (plain structs without padding).
template <class T>
bool SameBytes(const std::vector<T>& now, const std::vector<T>& sent) {
    // The sizes are compared first, so memcmp reads only bytes both vectors own. Because bytes and
    // not values are compared, 0.0 and -0.0 count as different, which costs a repeated upload and
    // nothing else.
    return now.size() == sent.size() && std::memcmp(now.data(), sent.data(), now.size() * sizeof(T)) == 0;
}

// ---------------------------------------------------------------------------------------
// The shaders. The bend is BendWorldPoint's; the light is the software executor's: flat per
// face, from the face's normal turned towards the eye (back faces are culled, so a drawn
// face always faces the eye).

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_world0;
layout(location = 2) in vec4 a_world1;
layout(location = 3) in vec4 a_world2;
layout(location = 4) in vec4 a_world3;
layout(location = 5) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec4 u_bend;  // horizontal, vertical, pivot z, start distance (>= 0)
out vec3 v_world;
out vec4 v_color;
void main() {
    vec3 p = (mat4(a_world0, a_world1, a_world2, a_world3) * vec4(a_position, 1.0)).xyz;
    float ahead = max(0.0, p.z - u_bend.z - u_bend.w);
    float d2 = ahead * ahead;
    p.x += u_bend.x * d2;
    p.y -= u_bend.y * d2;
    v_world = p;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(p, 1.0);
}
)";

// The two screen derivatives of the world position lie in the face, so their cross product is its
// normal and the mesh needs no normal attribute. The position is taken after the bend, so the
// light follows the bent surface. The normal is not unit length, hence the division by len; the
// 1e-30 floor keeps a degenerate face from dividing by zero.
constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_eye;
uniform vec3 u_forward;
uniform float u_orthographic;
uniform vec3 u_toLight;
uniform vec2 u_light;  // ambient, diffuse
out vec4 o_color;
void main() {
    vec3 n = cross(dFdx(v_world), dFdy(v_world));
    vec3 toEye = u_orthographic > 0.5 ? -u_forward : u_eye - v_world;
    if (dot(n, toEye) < 0.0) n = -n;
    float len = max(length(n), 1e-30);
    float light = u_light.x + u_light.y * max(0.0, dot(n, u_toLight) / len);
    o_color = vec4(v_color.rgb * light, v_color.a);
}
)";

// No bend is applied here: quad corners are drawn where the draw list puts them, so corners that
// should follow a bent world must arrive already bent.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Label images are uploaded as one-channel GL_R8 textures, so coverage is read from red and scales
// only the alpha; the colour comes from the vertex.
constexpr const char* kQuadFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_image;
uniform float u_textured;
out vec4 o_color;
void main() {
    o_color = u_textured > 0.5 ? vec4(v_color.rgb, v_color.a * texture(u_image, v_uv).r) : v_color;
}
)";

// One triangle over the whole target; the rows blend from top to bottom in 255 steps, row by
// row as the software clear does.
constexpr const char* kSkyVertex = R"(
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// gl_FragCoord.y counts upwards from the bottom and sits at pixel centres, so floor gives the row
// and the subtraction turns it over. With a height of 510 the top row has y 509.5, rowFromTop 0
// and t 0; the bottom row has rowFromTop 509, 509 * 255 / 510 = 254.5, so t is 254 / 255 and the
// pure bottom colour is not quite reached.
constexpr const char* kSkyFragment = R"(
uniform vec4 u_top;
uniform vec4 u_bottom;
uniform float u_height;
out vec4 o_color;
void main() {
    float rowFromTop = u_height - 1.0 - floor(gl_FragCoord.y);
    float t = floor(rowFromTop * 255.0 / u_height) / 255.0;
    o_color = mix(u_top, u_bottom, t);
}
)";

// Alpha is the top byte and blue the lowest: 0x80FF0000 becomes red 1, green 0, blue 0, alpha
// about 0.502.
glm::vec4 ArgbToVec(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Init

bool GlScene::Init(GlFlavor flavor, bool breakShaderForTest, std::string& error) {
    flavor_ = flavor;
    spareLabels_.reserve(kSpareLabels);
    // Each entry is made in the map and pulled out again at once, which leaves labels_ empty but
    // keeps its allocated node. LabelTextureFor later gives such a node a real key, so showing a
    // new label need not allocate one. The ~i keys are placeholders that are overwritten on reuse.
    for (uint64_t i = 0; i < kSpareLabels; ++i) spareLabels_.push_back(labels_.extract(labels_.try_emplace(~i).first));
    labels_.reserve(kSpareLabels * 2);
    // Only the mesh program takes the forced failure; one failed program is enough to make Init
    // return false with `error` passed to the builder.
    meshProgram_ = GlProgram(BuildProgram("mesh", kMeshVertex, kMeshFragment, flavor, breakShaderForTest, error));
    if (!meshProgram_) return false;
    quadProgram_ = GlProgram(BuildProgram("quad", kQuadVertex, kQuadFragment, flavor, false, error));
    if (!quadProgram_) return false;
    skyProgram_ = GlProgram(BuildProgram("sky", kSkyVertex, kSkyFragment, flavor, false, error));
    if (!skyProgram_) return false;
    const GLuint m = meshProgram_.Get();
    uMeshViewProjection_ = glGetUniformLocation(m, "u_viewProjection");
    uMeshBend_ = glGetUniformLocation(m, "u_bend");
    uMeshEye_ = glGetUniformLocation(m, "u_eye");
    uMeshForward_ = glGetUniformLocation(m, "u_forward");
    uMeshOrtho_ = glGetUniformLocation(m, "u_orthographic");
    uMeshToLight_ = glGetUniformLocation(m, "u_toLight");
    // glUniform calls write to the program in use, so it has to be bound before its constants are
    // set. The light strengths are set here once and Draw does not send them again.
    glUseProgram(m);
    glUniform2f(glGetUniformLocation(m, "u_light"), kSceneAmbient, kSceneDiffuse);
    const GLuint q = quadProgram_.Get();
    uQuadViewProjection_ = glGetUniformLocation(q, "u_viewProjection");
    uQuadTextured_ = glGetUniformLocation(q, "u_textured");
    uQuadImage_ = glGetUniformLocation(q, "u_image");
    glUseProgram(q);
    // Texture unit 0 is the one DrawQuads makes active before it binds a label texture; the two
    // must agree.
    glUniform1i(uQuadImage_, 0);
    const GLuint s = skyProgram_.Get();
    uSkyTop_ = glGetUniformLocation(s, "u_top");
    uSkyBottom_ = glGetUniformLocation(s, "u_bottom");
    uSkyHeight_ = glGetUniformLocation(s, "u_height");
    glUseProgram(0);

    // The sky triangle takes its corners from gl_VertexID and has no attributes, but a core
    // profile still refuses to draw without a vertex array bound.
    emptyVao_.Make();
    return true;
}

// Gives each view its own instance and quad buffers, so a later view does not overwrite data that
// the GPU may still be reading for an earlier one. The pool grows by one set whenever the index
// reaches its end. Each set also keeps the bytes last sent, which lets an unchanged view skip its
// upload.
GlScene::ViewBuffers& GlScene::NextViewBuffers() {
    // Many views in one frame share the buffers round the pool (they may wait then).
    if (viewInFrame_ >= kMaxViewBuffers) viewInFrame_ = 0;
    if (viewInFrame_ >= viewBuffers_.size()) {
        ViewBuffers& b = viewBuffers_.emplace_back();
        b.instances.Make();
        b.quads.Make();
        // The vertex array records which buffer each attribute pointer was set with, so DrawQuads
        // only has to bind quadVao. Growing the buffer later with glBufferData keeps its name, and
        // this layout stays valid.
        glBindVertexArray(b.quadVao.Make());
        glBindBuffer(GL_ARRAY_BUFFER, b.quads.Get());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, u)));
        glEnableVertexAttribArray(2);
        // The GL_TRUE asks for normalised bytes: a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, r)));
        glBindVertexArray(0);
    }
    return viewBuffers_[viewInFrame_++];
}

// ---------------------------------------------------------------------------------------
// The mesh cache and cut meshes

GlScene::GpuMesh& GlScene::Upload(GpuMesh& gpu, const Mesh& source, const std::vector<float>* positions,
                                  const std::vector<uint32_t>* indices, ExecutorStats& stats) {
    // With `positions` and `indices` given, the cut geometry is uploaded; with null, the mesh's
    // own arrays. Reading the source as floats relies on glm::vec3 being three packed floats.
    const size_t n = source.positions.size();
    const float* posData = positions ? positions->data() : reinterpret_cast<const float*>(source.positions.data());
    const size_t posFloats = positions ? positions->size() : n * 3;
    const std::vector<uint32_t>* idx = indices;
    if (!idx) {
        // Triangles naming a vertex the mesh does not have are left out, as the software does.
        const bool valid = std::all_of(source.indices.begin(), source.indices.end(), [n](uint32_t i) { return i < n; });
        if (valid && source.indices.size() % 3 == 0) {
            idx = &source.indices;
        } else {
            // cutIndices_ serves as scratch space here. That does not clash with a cut mesh, which
            // passes its indices in and never reaches this branch. With 4 vertices, the indices 0
            // 1 2 0 2 9 keep only 0 1 2, and one or two leftover indices at the end are dropped.
            cutIndices_.clear();
            for (size_t t = 0; t + 2 < source.indices.size(); t += 3) {
                const uint32_t a = source.indices[t], b = source.indices[t + 1], c = source.indices[t + 2];
                if (a < n && b < n && c < n) cutIndices_.insert(cutIndices_.end(), {a, b, c});
            }
            idx = &cutIndices_;
        }
    }
    glBindVertexArray(gpu.vao.Make());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.Make());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(posFloats * sizeof(float)), posData, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), reinterpret_cast<void*>(0));
    // The element buffer binding belongs to the bound vertex array, so this must happen between
    // binding and unbinding gpu.vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.Make());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx->size() * sizeof(uint32_t)), idx->data(),
                 GL_STATIC_DRAW);
    // Attributes 1 to 5 are the four matrix columns and the colour, advancing once per instance.
    // Their pointers are left to DrawInstances, because the buffer and offset differ from view to
    // view and call to call.
    for (GLuint a = 1; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    stats.bufferUploads += 2;
    gpu.indexCount = static_cast<GLsizei>(idx->size());
    // These three values describe the source mesh, not the uploaded one, and are what MeshFor
    // compares to see whether the mesh has changed. indexCount may differ from sourceIndexCount
    // after cutting or dropping triangles.
    gpu.positions = source.positions.data();
    gpu.vertexCount = source.positions.size();
    gpu.sourceIndexCount = source.indices.size();
    return gpu;
}

GlScene::GpuMesh* GlScene::MeshFor(const MeshDraw& draw, float slab, ExecutorStats& stats) {
    const Mesh& mesh = *draw.mesh;
    // An entry is current while the position array's address and both source counts match. An
    // entry just created by the map lookup has no vertex array yet, so it fails the first test and
    // is uploaded.
    auto fresh = [&](const GpuMesh& g) {
        return g.vao && g.positions == mesh.positions.data() && g.vertexCount == mesh.positions.size() &&
               g.sourceIndexCount == mesh.indices.size();
    };
    if (slab > 0.0f) {
        // Cut along the local axis that spans the most world z, at a fixed grid of that axis
        // (so the cut never follows the moving pivot), slabs a power of two long: the same
        // cut mesh serves every frame and every object of the same size.
        const glm::vec3 extent = mesh.bounds.Size();
        int axis = 2;
        float best = -1.0f;
        for (int a = 0; a < 3; ++a) {
            // world[a] is the matrix column for local axis a, and its z is how far one local unit
            // along that axis moves in world z.
            const float span = std::abs(draw.world[a][2]) * extent[a];
            if (span > best) {
                best = span;
                axis = a;
            }
        }
        const float worldPerLocal = std::abs(draw.world[axis][2]);
        // A mesh with no extent along z, or a matrix that flattens it, has nothing to cut and
        // would divide by zero below, so it falls through to the uncut mesh.
        if (worldPerLocal > 1e-12f && extent[axis] > 0.0f) {
            // Converts the slab to local units and rounds down to a power of two. A slab of 3 at
            // 0.5 world units per local unit is 6 local units; log2 is about 2.58, so the exponent
            // is 2 and the step 4, or 2 world units. Rounding down keeps pieces no longer than the
            // slab asked for, unless the limits below lengthen them.
            int exponent = static_cast<int>(std::floor(std::log2(slab / worldPerLocal)));
            exponent = std::clamp(exponent, -126, 126);
            // Doubles the step until the extent holds at most kMaxSlabs of them, so a long mesh
            // with a tiny slab cannot grow into an enormous cut mesh.
            while (exponent < 126 && extent[axis] / std::ldexp(1.0f, exponent) > static_cast<float>(kMaxSlabs))
                ++exponent;
            const CutKey key{&mesh, axis, exponent};
            GpuMesh& gpu = cuts_[key];
            if (!fresh(gpu)) {
                Cut(mesh, axis, std::ldexp(1.0f, exponent));
                Upload(gpu, mesh, &cutPositions_, &cutIndices_, stats);
            }
            gpu.lastUsed = frame_;
            return &gpu;
        }
    }
    // Draw keeps the returned pointers in resolved_ while it looks up further meshes, so entries
    // must not move when others are added, nor be erased before the view is drawn. Erasing happens
    // only in EndFrame, by lastUsed.
    GpuMesh& gpu = meshes_[&mesh];
    if (!fresh(gpu)) Upload(gpu, mesh, nullptr, nullptr, stats);
    gpu.lastUsed = frame_;
    return &gpu;
}

// Cuts every triangle longer than `step` along `axis` at the planes axis = k * step, so
// neighbouring triangles are cut at the same points (no cracks).
void GlScene::Cut(const Mesh& mesh, int axis, float step) {
    cutPositions_.clear();
    cutIndices_.clear();
    const size_t n = mesh.positions.size();
    auto emit = [&](const glm::vec3& p) {
        // The index is the number of vertices written so far, so it must be taken before the
        // position is appended: with 6 floats stored, the new vertex is number 2. Vertices are not
        // shared between the output triangles.
        cutIndices_.push_back(static_cast<uint32_t>(cutPositions_.size() / 3));
        cutPositions_.insert(cutPositions_.end(), {p.x, p.y, p.z});
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        const std::array<glm::vec3, 3> tri{mesh.positions[i0], mesh.positions[i1], mesh.positions[i2]};
        const float lo = std::min({tri[0][axis], tri[1][axis], tri[2][axis]});
        const float hi = std::max({tri[0][axis], tri[1][axis], tri[2][axis]});
        if (hi - lo <= step) {
            for (const glm::vec3& p : tri) emit(p);
            continue;
        }
        // floor, unlike a plain cast, also rounds negative values down. With step 1, a triangle
        // from -0.5 to 1.2 gives k from -1 to 1 and so three slabs; a cast would start at 0 and
        // lose the part below zero.
        const int firstK = static_cast<int>(std::floor(lo / step));
        const int lastK = static_cast<int>(std::floor(hi / step));
        for (int k = firstK; k <= lastK; ++k) {
            // Both limits are products of a whole number and the step, not running sums, so the
            // end of one slab is exactly the same float as the start of the next.
            const float z0 = static_cast<float>(k) * step, z1 = static_cast<float>(k + 1) * step;
            std::array<glm::vec3, 8> in{};
            const size_t count = ClipTriangleToSlab(tri, axis, z0, z1, in);
            // Splits the convex piece into a fan around its first corner: 5 corners, the most a
            // triangle cut by two planes can have, give 0 1 2, 0 2 3 and 0 3 4. Fewer than 3
            // corners give nothing.
            for (size_t i = 2; i < count; ++i) {
                emit(in[0]);
                emit(in[i - 1]);
                emit(in[i]);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Draw

void GlScene::ClearView(const DrawList& list, int width, int height, bool firstOnScreen) {
    const ViewSetup& v = list.view;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // glClear obeys the scissor and both write masks, so they are opened first; a depth mask left
    // off would silently keep the old depth.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    switch (v.clear) {
        case CameraClearFlags::Skybox: {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glUseProgram(skyProgram_.Get());
            const glm::vec4 top = ArgbToVec(kSkyTopArgb), bottom = ArgbToVec(kSkyHorizonArgb);
            glUniform4f(uSkyTop_, top.r, top.g, top.b, 1.0f);
            glUniform4f(uSkyBottom_, bottom.r, bottom.g, bottom.b, 1.0f);
            // The shader divides by the height, so zero is raised to 1.
            glUniform1f(uSkyHeight_, static_cast<float>(std::max(height, 1)));
            glBindVertexArray(emptyVao_.Get());
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // With the depth test disabled the sky triangle writes no depth, so depth has to be
            // cleared separately.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::SolidColor:
            glClearColor(v.background.r, v.background.g, v.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
        case CameraClearFlags::Nothing: {
            // Depth keeps the colour already there and Nothing keeps both, so a later camera can
            // draw over an earlier one. The first view on screen has nothing to build on and
            // clears its colour to black as well.
            GLbitfield bits = v.clear == CameraClearFlags::Depth ? GL_DEPTH_BUFFER_BIT : 0;
            if (firstOnScreen) {
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // nothing of the last frame is kept
                bits |= GL_COLOR_BUFFER_BIT;
            }
            if (bits) glClear(bits);
            break;
        }
    }
    (void)width;
}

// glm stores matrices column by column in 16 consecutive floats, the order in which DrawInstances
// feeds a_world0 to a_world3 and the vertex shader rebuilds the matrix.
void GlScene::Put(Instance& out, const MeshDraw& d) {
    const float* m = &d.world[0][0];
    std::copy(m, m + 16, out.world);
    out.color[0] = d.color.r;
    out.color[1] = d.color.g;
    out.color[2] = d.color.b;
    out.color[3] = d.color.a;
}

void GlScene::UploadInstances(ExecutorStats& stats) {
    if (instances_.empty()) return;
    if (SameBytes(instances_, slot_->sentInstances)) return;
    const size_t bytes = instances_.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, slot_->instances.Get());
    if (bytes > slot_->instanceCapacity) {
        // Grown rarely: to the next power of two of what is needed.
        size_t capacity = std::max<size_t>(slot_->instanceCapacity, 64 * sizeof(Instance));
        while (capacity < bytes) capacity *= 2;
        // The null data only reserves room and drops the old contents, so the glBufferSubData
        // below must follow. From the smallest size of 64 instances, 100 instances lead to room
        // for 128.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        slot_->instanceCapacity = capacity;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    // The copy must change together with the buffer, or the next comparison would skip an upload
    // that is needed.
    slot_->sentInstances.assign(instances_.begin(), instances_.end());
    ++stats.streamUploads;
    stats.streamBytes += static_cast<int64_t>(bytes);
}

void GlScene::DrawInstances(GpuMesh& mesh, bool mirrored, size_t firstInstance, int count, ExecutorStats& stats) {
    glBindVertexArray(mesh.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, slot_->instances.Get());
    // OpenGL ES 3.0 has no draw call with a base instance, so the attribute pointers are moved to
    // the first instance instead. Column 2 of instance 3 starts at 3 * sizeof(Instance) + 32
    // bytes. No offset is added for the matrix, so it must be the first member of Instance. The
    // pointers take the buffer bound just above.
    const size_t base = firstInstance * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    // The engine's front faces wind clockwise on screen; a mirroring matrix turns them.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    stats.vertices += static_cast<int64_t>(mesh.indexCount) * count;
    stats.triangles += static_cast<int64_t>(mesh.indexCount / 3) * count;
}

void GlScene::Draw(const DrawList& list, int width, int height, bool firstOnScreen, ExecutorStats& stats) {
    const ViewSetup& v = list.view;
    glViewport(0, 0, width, height);
    ClearView(list, width, height, firstOnScreen);
    // The slot has to be chosen before the uploads and draws below, which all work on slot_.
    slot_ = &NextViewBuffers();

    // Resolve every mesh draw to its GPU mesh: opaque ones sorted so draws of one mesh are
    // neighbours (one instanced call each), transparent ones after them in their order.
    // Groups go in the order of their first draw, so where two faces tie in depth the one the
    // list names first wins, as in the software executor.
    const float slab = v.bend ? v.slab : 0.0f;
    // A new number for each view makes the firstDraw marks left on GPU meshes by earlier views out
    // of date without a pass to reset them.
    ++views_;
    resolved_.clear();
    for (uint32_t i = 0; i < list.opaque.size(); ++i) {
        const MeshDraw& d = list.opaque[i];
        if (!d.mesh) continue;
        GpuMesh* gpu = MeshFor(d, d.maySlice ? slab : 0.0f, stats);
        if (gpu->indexCount == 0) continue;
        // For draws of meshes A, B, A, mesh A is marked 0 and B 1, giving the keys 0, 1, 0.
        // Sorting yields A, A, B: two calls instead of three, with A still first. A cut and an
        // uncut form of one mesh are separate GPU meshes and so separate groups.
        if (gpu->view != views_) {
            gpu->view = views_;
            gpu->firstDraw = i;
        }
        resolved_.push_back({gpu, gpu->firstDraw, d.mirrored, i});
    }
    const size_t opaqueCount = resolved_.size();
    // Mirrored draws are kept apart inside a group because one call has one winding. The draw
    // index comes last so that no two entries compare equal and the result is the same every time.
    std::sort(resolved_.begin(), resolved_.end(), [](const Resolved& a, const Resolved& b) {
        if (a.firstDraw != b.firstDraw) return a.firstDraw < b.firstDraw;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.draw < b.draw;
    });
    // Appended after the sort, so their given order survives; blending depends on it. They are
    // drawn one by one and their firstDraw of 0 is not used.
    for (uint32_t i = 0; i < list.transparent.size(); ++i) {
        const MeshDraw& d = list.transparent[i];
        if (!d.mesh) continue;
        GpuMesh* gpu = MeshFor(d, d.maySlice ? slab : 0.0f, stats);
        if (gpu->indexCount > 0) resolved_.push_back({gpu, 0, d.mirrored, i});
    }
    // instances_ runs parallel to resolved_, so an index into one is also the first instance of
    // its call. All of them are uploaded before the first draw.
    instances_.resize(resolved_.size());
    for (size_t i = 0; i < resolved_.size(); ++i)
        Put(instances_[i], i < opaqueCount ? list.opaque[resolved_[i].draw] : list.transparent[resolved_[i].draw]);
    UploadInstances(stats);

    // The quads of the effects and the labels, one upload for both.
    quadVertices_.clear();
    // Effects go first, which is why the labels start at vertex effects.size() * 6 when they are
    // drawn below.
    for (const QuadDraw& q : list.effects) AppendQuad(q);
    for (const QuadDraw& q : list.labels) AppendQuad(q);
    if (!quadVertices_.empty() && !SameBytes(quadVertices_, slot_->sentQuads)) {
        const size_t bytes = quadVertices_.size() * sizeof(QuadVertex);
        glBindBuffer(GL_ARRAY_BUFFER, slot_->quads.Get());
        if (bytes > slot_->quadCapacity) {
            size_t capacity = std::max<size_t>(slot_->quadCapacity, 256 * sizeof(QuadVertex));
            while (capacity < bytes) capacity *= 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
            slot_->quadCapacity = capacity;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quadVertices_.data());
        slot_->sentQuads.assign(quadVertices_.begin(), quadVertices_.end());
        ++stats.streamUploads;
        stats.streamBytes += static_cast<int64_t>(bytes);
    }

    std::copy(&v.viewProjection[0][0], &v.viewProjection[0][0] + 16, viewProjection_);
    const glm::vec3 toLight = SceneToLight();
    glUseProgram(meshProgram_.Get());
    glUniformMatrix4fv(uMeshViewProjection_, 1, GL_FALSE, &v.viewProjection[0][0]);
    // Without a bend the factors are zero, so the shader's offsets vanish and one program serves
    // both cases.
    if (v.bend)
        glUniform4f(uMeshBend_, v.settings.horizontal, v.settings.vertical, v.pivot.z,
                    std::max(0.0f, v.settings.startDistance));
    else glUniform4f(uMeshBend_, 0.0f, 0.0f, 0.0f, 0.0f);
    glUniform3f(uMeshEye_, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
    glUniform3f(uMeshForward_, v.forward.x, v.forward.y, v.forward.z);
    glUniform1f(uMeshOrtho_, v.orthographic ? 1.0f : 0.0f);
    glUniform3f(uMeshToLight_, toLight.x, toLight.y, toLight.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (size_t i = 0; i < opaqueCount;) {
        size_t j = i + 1;
        while (j < opaqueCount && resolved_[j].mesh == resolved_[i].mesh &&
               resolved_[j].mirrored == resolved_[i].mirrored)
            ++j;
        const int count = static_cast<int>(j - i);
        DrawInstances(*resolved_[i].mesh, resolved_[i].mirrored, i, count, stats);
        // Counts only objects that shared a call; a group of one adds nothing here.
        if (count > 1) stats.instances += count;
        i = j;
    }

    DrawQuads(list.effects, 0, false, stats);

    if (resolved_.size() > opaqueCount) {
        // DrawQuads may have switched to the quad program and turned culling off. The mesh
        // uniforms set above are kept by the program and need no resending.
        glUseProgram(meshProgram_.Get());
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour is blended by source alpha, while the factors GL_ZERO and GL_ONE leave the
        // target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // See-through meshes are still tested against the depth of the opaque ones but write none,
        // so they do not hide what is drawn after them.
        glDepthMask(GL_FALSE);
        for (size_t i = opaqueCount; i < resolved_.size(); ++i)
            DrawInstances(*resolved_[i].mesh, resolved_[i].mirrored, i, 1, stats);
    }

    DrawQuads(list.labels, list.effects.size() * 6, true, stats);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlScene::AppendQuad(const QuadDraw& q) {
    const uint8_t r = ChannelToByte(q.color.r), g = ChannelToByte(q.color.g), b = ChannelToByte(q.color.b),
                  a = ChannelToByte(q.color.a);
    // Two triangles sharing the diagonal from corner 0 to corner 2. Every quad takes exactly 6
    // vertices, which the offsets in Draw and DrawQuads count on.
    static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (int c : kCorners) {
        const glm::vec3& p = q.corners[static_cast<size_t>(c)];
        const glm::vec2& uv = q.uvs[static_cast<size_t>(c)];
        quadVertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, r, g, b, a});
    }
}

// Effects: runs of solid quads (depth written) and see-through ones (blended, depth kept),
// in their order. Labels: runs sharing a text run's texture, blended.
void GlScene::DrawQuads(const std::vector<QuadDraw>& quads, size_t firstVertex, bool labels, ExecutorStats& stats) {
    if (quads.empty()) return;
    glUseProgram(quadProgram_.Get());
    glUniformMatrix4fv(uQuadViewProjection_, 1, GL_FALSE, viewProjection_);
    glBindVertexArray(slot_->quadVao.Get());
    glDisable(GL_CULL_FACE);
    // Strictly nearer, as in the software executor: of two quads at one depth (sparks of two
    // effects on one object) the first drawn stays.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    for (size_t i = 0; i < quads.size();) {
        const QuadDraw& first = quads[i];
        const bool textured = labels && first.image;
        // Opacity is judged on the byte that goes into the vertex, not on the float, so the choice
        // matches the alpha the GPU sees. Labels blend even at full alpha because their texture
        // carries the coverage.
        const bool blended = labels || ChannelToByte(first.color.a) != 255;
        size_t j = i + 1;
        while (j < quads.size()) {
            const QuadDraw& q = quads[j];
            if (labels ? (q.image != first.image || q.imageKey != first.imageKey)
                       : (ChannelToByte(q.color.a) != 255) != blended)
                break;
            ++j;
        }
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, LabelTextureFor(first, stats));
            glUseProgram(quadProgram_.Get());
        }
        glUniform1f(uQuadTextured_, textured ? 1.0f : 0.0f);
        if (blended) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        glDepthMask(blended ? GL_FALSE : GL_TRUE);
        // With two effects ahead of the labels firstVertex is 12; a run of labels 1 and 2 has i 1
        // and j 3, so it starts at vertex 18 and draws 12.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(firstVertex + i * 6), static_cast<GLsizei>((j - i) * 6));
        ++stats.drawCalls;
        stats.vertices += static_cast<int64_t>((j - i) * 6);
        stats.triangles += static_cast<int64_t>((j - i) * 2);
        i = j;
    }
}

// ---------------------------------------------------------------------------------------
// The label textures: one per text run, made when the run is first drawn.

GLuint GlScene::LabelTextureFor(const QuadDraw& q, ExecutorStats& stats) {
    auto it = labels_.find(q.imageKey);
    if (it == labels_.end()) {
        if (spareLabels_.empty()) {
            it = labels_.try_emplace(q.imageKey).first;
        } else {
            // A map key can be changed only while its node is outside the map. The node may still
            // own a texture with another run's pixels, so `uploaded` is cleared to force a new
            // image into it.
            auto node = std::move(spareLabels_.back());
            spareLabels_.pop_back();
            node.key() = q.imageKey;
            node.mapped().uploaded = false;
            it = labels_.insert(std::move(node)).position;
        }
    }
    LabelTexture& t = it->second;
    // A key of 0 names no stable run: its image is uploaded again each time.
    if (!t.texture || !t.uploaded || q.imageKey == 0) {
        const AlphaImage& image = *q.image;
        glBindTexture(GL_TEXTURE_2D, t.texture ? t.texture.Get() : t.texture.Make());
        // Rows are single bytes without padding. Under the default alignment of 4, an image 5
        // pixels wide would be read as if each row took 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // An empty image, or one with fewer bytes than its size claims, becomes a single zero
        // texel, which draws as fully transparent and keeps glTexImage2D from reading past the
        // data.
        const bool ok = image.width > 0 && image.height > 0 &&
                        image.alpha.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        const uint8_t none = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ok ? image.width : 1, ok ? image.height : 1, 0, GL_RED, GL_UNSIGNED_BYTE,
                     ok ? image.alpha.data() : &none);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ++stats.textureUploads;
        t.uploaded = true;
    }
    t.lastUsed = frame_;
    return t.texture.Get();
}

// ---------------------------------------------------------------------------------------
// EndFrame

void GlScene::EndFrame() {
    ++frame_;
    if (frame_ % 64 != 0) return;
    // An entry exactly kKeepFrames old is still kept. As the sweep runs on every 64th frame only,
    // one that turns stale just after it can stay up to 63 frames longer.
    auto stale = [this](uint64_t lastUsed) { return lastUsed + kKeepFrames < frame_; };
    std::erase_if(meshes_, [&](const auto& e) { return stale(e.second.lastUsed); });
    std::erase_if(cuts_, [&](const auto& e) { return stale(e.second.lastUsed); });
    for (auto it = labels_.begin(); it != labels_.end();) {
        // The next iterator is taken first, because extracting or erasing the entry makes `it`
        // unusable for stepping on.
        const auto next = std::next(it);
        if (stale(it->second.lastUsed)) {
            // A stale label goes back to the spare pool, node and texture together, for
            // LabelTextureFor to reuse. Once kSpareLabels are waiting, further ones are erased so
            // the pool stays bounded.
            if (spareLabels_.size() < kSpareLabels) spareLabels_.push_back(labels_.extract(it));
            else labels_.erase(it);
        }
        it = next;
    }
}

}  // namespace engine::gl
