#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Rasterizer;
struct DrawList;
struct ExecutorStats;
struct MeshDraw;
struct QuadDraw;
struct ViewSetup;

// The software executor's 3D half: draws a camera's DrawList with the rasteriser. Every
// vertex is bent on the CPU; a long triangle reaching into the bend is cut into slabs first.
class SoftwareScene {
public:
    // Clears `raster`'s target as the view asks (`firstOnScreen` with a depth-only clear:
    // black first), then draws the list in its order.
    void Draw(const DrawList& list, Rasterizer& raster, bool firstOnScreen, ExecutorStats& stats);

private:
    struct Pass;
    void DrawMesh(const MeshDraw& draw, Pass& p);
    void EmitTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Pass& p);
    void SliceTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Pass& p);
    void DrawQuad(const QuadDraw& quad, Pass& p);

    std::vector<glm::vec3> world_;
    std::vector<glm::vec3> bent_;
    std::vector<glm::vec4> clip_;
};

}  // namespace engine
