#pragma once
// The GL executor's 3D half: draws a camera's DrawList into the bound framebuffer. Meshes
// are uploaded once and bent in the vertex shader; faces are lit flat from the screen-space
// derivatives of the bent position; opaque draws of one mesh share an instanced draw call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/backend/gl/GlCommon.h"

namespace engine {
struct DrawList;
struct ExecutorStats;
struct Mesh;
struct MeshDraw;
struct QuadDraw;
struct AlphaImage;
}  // namespace engine

namespace engine::gl {

class GlScene {
public:
    // Cache entries (meshes, cut meshes, label textures) not drawn for this many frames go.
    static constexpr uint64_t kKeepFrames = 300;
    // A cut mesh has at most this many slabs along its axis (longer slabs beyond).
    static constexpr int kMaxSlabs = 4096;
    // Views of one frame with buffers of their own (cameras on the screen and targets).
    static constexpr size_t kMaxViewBuffers = 8;

    // Builds the shaders; false with `error` naming the one that failed.
    bool Init(GlFlavor flavor, bool breakShaderForTest, std::string& error);
    // Clears as the view asks and draws the list into the bound framebuffer (width x height).
    void Draw(const DrawList& list, int width, int height, bool firstOnScreen, ExecutorStats& stats);
    // A new frame: its views take the per-view buffers from the first again.
    void BeginFrame() { viewInFrame_ = 0; }
    // Once per frame: ages the caches.
    void EndFrame();

    size_t CachedMeshes() const { return meshes_.size() + cuts_.size(); }
    size_t CachedLabels() const { return labels_.size(); }

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices;
        GlBuffer indices;
        GLsizei indexCount = 0;
        // What the mesh was when uploaded: a different mesh at a freed one's address is seen.
        const void* positions = nullptr;
        size_t vertexCount = 0;
        size_t sourceIndexCount = 0;
        uint64_t lastUsed = 0;
        // The first opaque draw of the mesh in the view being drawn (valid while `view`
        // matches the scene's view count): groups are drawn in the order the list names them.
        uint64_t view = 0;
        uint32_t firstDraw = 0;
    };
    // A mesh cut at planes along one local axis, slabs 2^exponent local units long.
    struct CutKey {
        const Mesh* mesh;
        int axis;
        int exponent;
        bool operator==(const CutKey&) const = default;
    };
    struct CutKeyHash {
        size_t operator()(const CutKey& k) const {
            return std::hash<const void*>()(k.mesh) ^ (static_cast<size_t>(k.axis) << 20) ^
                   (static_cast<size_t>(k.exponent + 512) << 24);
        }
    };
    struct Instance {
        float world[16];
        float color[4];
    };
    struct QuadVertex {
        float x, y, z, u, v;
        uint8_t r, g, b, a;
    };
    // One opaque draw, resolved to what it draws with.
    struct Resolved {
        GpuMesh* mesh;
        uint32_t firstDraw;  // the mesh's first draw in the list: groups keep the list's order
        bool mirrored;
        uint32_t draw;  // index into the list's opaque (or transparent) draws
    };
    struct LabelTexture {
        GlTexture texture;
        bool uploaded = false;  // the texture holds this entry's run (a spare's held another)
        uint64_t lastUsed = 0;
    };

    // `slab` > 0: the cut copy whose pieces are at most `slab` long in world z.
    GpuMesh* MeshFor(const MeshDraw& draw, float slab, ExecutorStats& stats);
    GpuMesh& Upload(GpuMesh& gpu, const Mesh& source, const std::vector<float>* positions,
                    const std::vector<uint32_t>* indices, ExecutorStats& stats);
    void Cut(const Mesh& mesh, int axis, float step);
    void ClearView(const DrawList& list, int width, int height, bool firstOnScreen);
    void UploadInstances(ExecutorStats& stats);
    void DrawInstances(GpuMesh& mesh, bool mirrored, size_t firstInstance, int count, ExecutorStats& stats);
    void AppendQuad(const QuadDraw& q);
    void DrawQuads(const std::vector<QuadDraw>& quads, size_t firstVertex, bool labels, ExecutorStats& stats);
    GLuint LabelTextureFor(const QuadDraw& q, ExecutorStats& stats);
    static void Put(Instance& out, const MeshDraw& d);

    GlFlavor flavor_ = GlFlavor::Es3;
    GlProgram meshProgram_, quadProgram_, skyProgram_;
    GLint uMeshViewProjection_ = -1, uMeshBend_ = -1, uMeshEye_ = -1, uMeshForward_ = -1, uMeshOrtho_ = -1,
          uMeshToLight_ = -1;
    GLint uQuadViewProjection_ = -1, uQuadTextured_ = -1, uQuadImage_ = -1;
    GLint uSkyTop_ = -1, uSkyBottom_ = -1, uSkyHeight_ = -1;
    GlVertexArray emptyVao_;
    // The per-view data of each view of a frame has buffers of its own: a second view writing
    // into the buffers the first one's queued draws still read would wait for them to finish.
    struct ViewBuffers {
        GlVertexArray quadVao;
        GlBuffer quads;
        size_t quadCapacity = 0;
        GlBuffer instances;
        size_t instanceCapacity = 0;
        // What the buffers hold: a view whose data did not change writes nothing.
        std::vector<Instance> sentInstances;
        std::vector<QuadVertex> sentQuads;
    };
    ViewBuffers& NextViewBuffers();
    std::vector<ViewBuffers> viewBuffers_;
    size_t viewInFrame_ = 0;
    ViewBuffers* slot_ = nullptr;  // the view being drawn

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<CutKey, GpuMesh, CutKeyHash> cuts_;
    std::unordered_map<uint64_t, LabelTexture> labels_;
    // Entries (with their textures) of runs no longer drawn, for new runs to take: a label
    // whose text or size changes makes its texture without a heap allocation.
    std::vector<std::unordered_map<uint64_t, LabelTexture>::node_type> spareLabels_;
    static constexpr size_t kSpareLabels = 128;

    // Per-frame scratch, kept for its memory.
    std::vector<Resolved> resolved_;
    std::vector<Instance> instances_;
    std::vector<QuadVertex> quadVertices_;
    std::vector<float> cutPositions_;
    std::vector<uint32_t> cutIndices_;
    float viewProjection_[16] = {};
    uint64_t frame_ = 1;
    uint64_t views_ = 0;  // views drawn so far
};

}  // namespace engine::gl
