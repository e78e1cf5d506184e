// WorldRenderer: draws the 3D scene as the main camera sees it: the sky, the meshes and sprites,
// blob shadows, particles and the laser, with one directional light and ambient light.
//
// It owns the GL programs, one vertex array per shape, size and detail met so far (shapes are
// built on first use, see ProceduralMeshes), and the per-frame lists it refills without
// reallocating.
//
// What the eye cannot see is not sent: a mesh whose bounding sphere lies wholly outside the view
// is skipped (after it has counted towards its body's ground shadow, so the blob keeps its size
// while a part is off screen), and a round shape gets the detail level its size on screen needs.
// Animator states show as whole-body poses (AnimationPose) applied to the animated subtree while
// drawing; no transform is ever written. Materials are read every frame, so tints and fades need
// no notification.
//
// Besides the scene it draws lone figures (an object tree outside any live scene, such as a
// monster template) for pictures of them: the same shapes, materials and light, without the sky,
// sprites, effects or ground shadows, over whatever the framebuffer holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshBatch.h"
#include "engine/render/ProceduralMeshes.h"

namespace engine {

class AssetDatabase;
class Camera;
class Environment;
class GameObject;
class Highlight;
class LaserBeam;
class ParticleSystem;
class Scene;
class SpriteRenderer;
class TextureCache;

// An eye other than a scene camera's: matrices as Camera makes them (view into OpenGL's eye
// space, OpenGL projection), and the eye's place and its +Z forward in the world.
struct WorldView {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 eye{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};  // unit length
};

// What one pass (Render or RenderFigure) handed to the GPU: for tuning, and for tests of what a
// frame costs.
struct WorldStats {
    int draws = 0;       // draw calls of every kind (sky, meshes, shadows, sprites, effects)
    int triangles = 0;   // triangles in those calls
    int meshes = 0;      // MeshRenderer materials drawn, opaque or blended
    int batched = 0;     // of those, the opaque ones gathered into the batches (a draw each)
    int facingAway = 0;  // the batch's triangles left out as seen from behind, not in `triangles`
    int culled = 0;      // MeshRenderers left out because they lie outside the view
    int built = 0;       // shape meshes built (first use of a shape, size and detail)
};

class WorldRenderer {
public:
    // Compiles the shaders; throws std::runtime_error with the driver's log when one fails.
    WorldRenderer(const AssetDatabase& assets, TextureCache& textures);
    ~WorldRenderer();
    // Draws into the current framebuffer of `viewport` pixels, depth buffer included.
    void Render(Scene& scene, const Camera& camera, glm::ivec2 viewport);
    // Draws `root` and what is active below it, in the rest pose, into the current framebuffer of
    // `viewport` pixels (which needs a depth buffer), lit by the light of an open sky. False,
    // drawing nothing, while Render is drawing: the lists the walk fills are in use.
    [[nodiscard]] bool RenderFigure(GameObject& root, const WorldView& view, glm::ivec2 viewport);
    // The last pass's counts; a pass starts them from zero.
    const WorldStats& stats() const { return _stats; }

private:
    struct ShapeKey {
        MeshShape shape;
        glm::vec3 size;
        int segments;  // round shapes' detail; 0 for the others
        friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& k) const;
    };
    // A blended draw, kept until the opaque world is done and sorted back to front.
    struct Blended {
        glm::mat4 model;
        glm::mat4 normal;
        glm::vec4 color;
        const gl::Mesh* mesh;  // null: a sprite on the unit quad
        const gl::Texture* texture;
        float depth;
        bool lit;
        bool twoSided;
        bool mirrored;
        int flatMode;  // how a sprite without a texture is cut out of its quad
    };
    // The ground blob under an animated object, sized by the meshes found below it.
    struct Shadow {
        glm::vec3 position;  // under the enclosing poses
        glm::vec3 rest;      // the object's own origin, before any pose
        float radius;
        float spread;  // the pose's own squash or shrink
    };
    struct Lights {
        glm::vec3 eye, forward, lightDir, lightColor, skyAmbient, groundAmbient, fogColor;
        glm::vec2 fogRange;
    };
    // A shape's vertices, kept for the batch, and its GL mesh, made the first time the shape is
    // drawn on its own (blended, or with an image).
    struct Shape {
        MeshData data;
        std::unique_ptr<gl::Mesh> gpu;
    };
    // A variant of the mesh program and its uniform locations, looked up once: it is set for
    // every draw.
    struct MeshProgram {
        MeshProgram(const char* name, std::initializer_list<const char*> defines);
        gl::Program program;
        GLint model, normal, viewProj, color, lit, twoSided, lightDir, lightColor, skyAmbient,
            groundAmbient, eye, fogColor, fogRange;
    };

    // Null for a size that cannot be drawn.
    Shape* ShapeFor(MeshShape shape, const glm::vec3& size, int segments);
    const gl::Mesh& Gpu(Shape& shape);
    // Sets this pass's view, light and GL state; EndPass leaves the state the interface expects.
    void BeginPass(const WorldView& view, glm::ivec2 viewport, const glm::vec3& horizon,
                   const Environment* env);
    // Whether a sphere of `radius` about `centre` (world) reaches into the view.
    bool InView(const glm::vec3& centre, float radius) const;
    // The facets for a round shape whose round part has `radius` (world) about `centre`.
    int DetailFor(const glm::vec3& centre, float radius) const;
    void EndPass();
    void Visit(GameObject& object, const glm::mat4& parentWorld, const glm::mat4& pose, int shadow);
    // `model` is where it is drawn, `world` where it stands without the poses.
    void DrawMesh(const MeshRenderer& renderer, const glm::mat4& model, const glm::mat4& world,
                  int shadow);
    void AddSprite(const SpriteRenderer& sprite, const glm::mat4& model);
    // `model` grown by `width` (world units) on every side of a shape of `size`: an outline's
    // shell.
    static glm::mat4 Shell(const glm::mat4& model, const glm::vec3& size, float width);
    // Picks the variant for `texture` (or none), makes it current and sets one draw's values.
    void SetMeshMaterial(const glm::mat4& model, const glm::mat4& normal, const glm::vec4& color,
                         bool lit, bool twoSided, const gl::Texture* texture);
    // Which winding faces the eye, for an object whose own matrix does or does not mirror.
    void SetFrontFace(bool mirrored);
    // The opaque meshes without an image that the walk gathered: a draw for the wide ones, one for
    // the rest.
    void DrawBatch();
    void DrawBatch(const MeshBatch& batch, gl::Mesh& gpu, const MeshProgram& program);
    void DrawSky(const glm::vec3& horizon);
    void DrawShadows();
    void DrawBlended();
    void DrawParticles();
    void DrawBeams();
    void UseFlat(int mode, float glow, const glm::mat4& model, const glm::vec4& tint);
    // Every draw goes through here, so the counts cannot miss one.
    void Submit(const gl::Mesh& mesh);

    TextureCache& _textures;
    gl::Program _skyProgram;
    MeshProgram _plain, _textured;  // meshes without and with an image
    // Opaque meshes without an image, gathered: those small beside the fog's depth fogged at
    // their corners, the wide ones at every pixel.
    MeshProgram _batched, _batchedWide;
    gl::Program _flat;
    gl::Mesh _sky, _unitQuad, _dynamic, _batchMesh, _wideBatchMesh;
    std::unordered_map<ShapeKey, std::unique_ptr<Shape>, ShapeKeyHash> _shapes;

    // This frame's view and what the scene walk collected.
    glm::mat4 _viewProj{1.f};
    glm::vec4 _frustum[6]{};     // inward planes (normal, offset), normals of unit length
    float _pixelsPerUnit = 1.f;  // on screen, for one world unit at clip w = 1
    glm::vec3 _cameraRight{1, 0, 0}, _cameraUp{0, 1, 0};
    bool _viewMirrors = false;
    bool _drawing = false;                  // inside Render
    bool _figure = false;                   // this pass draws a lone figure: meshes only, no poses
    const Highlight* _highlight = nullptr;  // the outline of the subtree being walked, if any
    Lights _lights{};
    WorldStats _stats{};
    glm::vec3 _zenith{0.f};  // the sky's top colour this frame
    double _time = 0.0;      // game seconds, for the parts' motions
    // The state of the animated body being walked, and its clip time.
    std::string_view _bodyState;
    float _bodyTime = 0.f;
    std::vector<Blended> _blended;
    MeshBatch _batch, _wideBatch;
    std::vector<Shadow> _shadows;
    std::vector<const ParticleSystem*> _particleSystems;
    std::vector<const LaserBeam*> _beams;
    std::vector<float> _scratch;  // dynamic vertices (particles, beams)
};

}  // namespace engine
