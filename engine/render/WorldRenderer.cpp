#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/LaserBeam.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Environment.h"
#include "engine/graphics/Highlight.h"
#include "engine/graphics/PartMotion.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/AnimationPose.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldShaders.h"

namespace engine {
namespace {

// Flat program vertex: position (3), texture coordinate (2), colour (4).
constexpr int FLAT_STRIDE = 9;
const std::vector<gl::Attribute> MESH_LAYOUT = {{0, 3}, {1, 3}, {2, 2}};
const std::vector<gl::Attribute> BATCH_LAYOUT = {{0, 3}, {1, 3}, {3, 3}, {4, 1}};
const std::vector<gl::Attribute> FLAT_LAYOUT = {{0, 3}, {1, 2}, {2, 4}};

enum FlatMode {
    TEXTURED = 0,
    GROUND_DISK = 1,
    BLOB_SHADOW = 2,
    PARTICLE = 3,
    BEAM = 4,
    GROUND_RING = 5,
    GROUND_DIAMOND = 6
};

int PlainSpriteMode(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Ring:
            return GROUND_RING;
        case SpriteShape::Diamond:
            return GROUND_DIAMOND;
        case SpriteShape::Disk:
            break;
    }
    return GROUND_DISK;
}

constexpr int SKY_BANDS = 8;
constexpr float SHADOW_ALPHA = 0.35f;
constexpr float SHADOW_LIFT = 0.02f;    // above the feet, clear of the ground's depth
constexpr float SHADOW_MARGIN = 1.05f;  // a blob a little wider than the body reads better
constexpr float PARTICLE_GLOW = 0.5f;   // halfway between blended and additive
constexpr float BEAM_SPREAD = 1.5f;     // glow half-width, in beam widths
constexpr glm::vec2 FOG_RANGE{45.f, 140.f};
// A lone figure is lit as in a scene with no place of its own (the camera's default clear colour
// as the horizon), so it looks the same wherever its picture is shown.
constexpr glm::vec3 FIGURE_HORIZON{0.19f, 0.30f, 0.47f};
// A mesh whose bounding radius is at most this share of the fog's depth (its end less its start)
// is fogged at its corners: across a face of it the fog then strays from the true curve by under
// 1% (3 share^2, the smoothstep's bend over the face), which no eye tells.
constexpr float WIDE_FOG_SHARE = 0.05f;

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.localPosition) * glm::mat4_cast(t.localRotation) *
           glm::scale(glm::mat4(1.f), t.localScale);
}

void PushFlat(std::vector<float>& out, const glm::vec3& p, float u, float v, const glm::vec4& c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// Two triangles over the corners a b c d (counter-clockwise), texture corners to match.
void PushQuad(std::vector<float>& out, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4],
              const glm::vec4& c) {
    for (int i : {0, 1, 2, 0, 2, 3}) PushFlat(out, p[i], uv[i].x, uv[i].y, c);
}

}  // namespace

size_t WorldRenderer::ShapeKeyHash::operator()(const ShapeKey& k) const {
    size_t h = static_cast<size_t>(k.shape) * 64u + static_cast<size_t>(k.segments);
    for (float f : {k.size.x, k.size.y, k.size.z})
        h = h * 1000003u ^ std::hash<uint32_t>{}(std::bit_cast<uint32_t>(f));
    return h;
}

WorldRenderer::MeshProgram::MeshProgram(const char* name,
                                        std::initializer_list<const char*> defines)
    : program(name, world_shaders::WithDefines(world_shaders::MESH_VERTEX, defines),
              world_shaders::WithDefines(world_shaders::MESH_FRAGMENT, defines)),
      model(program.Location("uModel")),
      normal(program.Location("uNormal")),
      viewProj(program.Location("uViewProj")),
      color(program.Location("uColor")),
      lit(program.Location("uLit")),
      twoSided(program.Location("uTwoSided")),
      lightDir(program.Location("uLightDir")),
      lightColor(program.Location("uLightColor")),
      skyAmbient(program.Location("uSkyAmbient")),
      groundAmbient(program.Location("uGroundAmbient")),
      eye(program.Location("uEye")),
      fogColor(program.Location("uFogColor")),
      fogRange(program.Location("uFogRange")) {}

WorldRenderer::WorldRenderer(const AssetDatabase&, TextureCache& textures)
    : _textures(textures),
      _skyProgram("world sky", world_shaders::SKY_VERTEX, world_shaders::SKY_FRAGMENT),
      _plain("world mesh", {"PLAIN"}),
      _textured("world textured mesh", {"TEXTURED"}),
      _batched("world mesh batch", {"BATCHED", "VERTEX_FOG"}),
      _batchedWide("world wide mesh batch", {"BATCHED"}),
      _flat("world flat", world_shaders::FLAT_VERTEX, world_shaders::FLAT_FRAGMENT) {
    // Bands from the bottom of the screen to the top; enough that the curve between their edges
    // looks smooth.
    std::vector<float> bands;
    for (int i = 0; i < SKY_BANDS; ++i) {
        const float lo = -1.f + 2.f * static_cast<float>(i) / SKY_BANDS;
        const float hi = -1.f + 2.f * static_cast<float>(i + 1) / SKY_BANDS;
        bands.insert(bands.end(), {-1.f, lo, 1.f, lo, 1.f, hi, -1.f, lo, 1.f, hi, -1.f, hi});
    }
    _sky = gl::Mesh(bands, {}, {{0, 2}});
    // The image's first row is its top, at texture row 0.
    std::vector<float> quad;
    const glm::vec3 corners[4] = {
        {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    PushQuad(quad, corners, uv, glm::vec4(1.f));
    _unitQuad = gl::Mesh(quad, {}, FLAT_LAYOUT);
    _dynamic = gl::Mesh::Dynamic(FLAT_LAYOUT);
    _batchMesh = gl::Mesh::Dynamic(BATCH_LAYOUT);
    _wideBatchMesh = gl::Mesh::Dynamic(BATCH_LAYOUT);

    _textured.program.Use();
    _textured.program.Set("uTexture", 0);
    // The batch holds opaque meshes only, each vertex with its own colour.
    for (MeshProgram* p : {&_batched, &_batchedWide}) {
        p->program.Use();
        p->program.Set("uColor", glm::vec4(1.f));
    }
    _flat.Use();
    _flat.Set("uTexture", 0);
    glUseProgram(0);
}

WorldRenderer::~WorldRenderer() = default;

WorldRenderer::Shape* WorldRenderer::ShapeFor(MeshShape shape, const glm::vec3& size,
                                              int segments) {
    const ShapeKey key{shape, size, segments};
    auto it = _shapes.find(key);
    if (it != _shapes.end()) return it->second.get();
    // A size that cannot be drawn is remembered as nothing, so it is not rebuilt every frame.
    std::unique_ptr<Shape> built;
    ++_stats.built;
    MeshData data = BuildShape(shape, size, segments);
    if (!data.indices.empty()) built = std::make_unique<Shape>(Shape{std::move(data), nullptr});
    return _shapes.emplace(key, std::move(built)).first->second.get();
}

const gl::Mesh& WorldRenderer::Gpu(Shape& shape) {
    if (!shape.gpu)
        shape.gpu =
            std::make_unique<gl::Mesh>(shape.data.vertices, shape.data.indices, MESH_LAYOUT);
    return *shape.gpu;
}

void WorldRenderer::Render(Scene& scene, const Camera& camera, glm::ivec2 viewport) {
    if (viewport.x <= 0 || viewport.y <= 0 || _drawing) return;
    WorldView view;
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix();
    view.eye = camera.transform()->position();
    view.forward = camera.transform()->forward();
    const Environment* env = Environment::Current(scene);
    const Color& sky = env ? env->horizonColor : camera.clearColor;
    const glm::vec3 horizon(sky.r, sky.g, sky.b);
    _drawing = true;
    _figure = false;
    _time = scene.time().time;
    BeginPass(view, viewport, horizon, env);
    const glm::mat4 identity(1.f);
    for (GameObject* root : scene.roots()) Visit(*root, identity, identity, -1);
    DrawBatch();

    // After the opaque world, on the far plane: only the pixels nothing covers are shaded.
    DrawSky(horizon);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    DrawShadows();
    DrawBlended();
    DrawParticles();
    DrawBeams();
    EndPass();
    _drawing = false;
}

bool WorldRenderer::RenderFigure(GameObject& root, const WorldView& view, glm::ivec2 viewport) {
    if (_drawing) return false;
    if (viewport.x <= 0 || viewport.y <= 0) return true;
    _drawing = true;
    _figure = true;
    BeginPass(view, viewport, FIGURE_HORIZON, nullptr);
    // Far enough that no figure is ever fogged.
    _lights.fogRange = glm::vec2(1e6f, 2e6f);
    for (const MeshProgram* p : {&_plain, &_textured, &_batched, &_batchedWide}) {
        p->program.Use();
        glUniform2fv(p->fogRange, 1, glm::value_ptr(_lights.fogRange));
    }
    _flat.Use();
    _flat.Set("uFogRange", _lights.fogRange);
    Visit(root, glm::mat4(1.f), glm::mat4(1.f), -1);
    DrawBatch();
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    DrawBlended();
    EndPass();
    _figure = false;
    _drawing = false;
    return true;
}

void WorldRenderer::BeginPass(const WorldView& v, glm::ivec2 viewport, const glm::vec3& horizon,
                              const Environment* env) {
    const glm::mat4& view = v.view;
    _viewProj = v.projection * view;
    // The clip volume's sides, -w <= x, y, z <= w, as planes in the world.
    const glm::mat4& m = _viewProj;
    const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                              {m[0][1], m[1][1], m[2][1], m[3][1]},
                              {m[0][2], m[1][2], m[2][2], m[3][2]},
                              {m[0][3], m[1][3], m[2][3], m[3][3]}};
    for (int i = 0; i < 3; ++i) {
        _frustum[2 * i] = row[3] + row[i];
        _frustum[2 * i + 1] = row[3] - row[i];
    }
    for (glm::vec4& p : _frustum) {
        const float length = glm::length(glm::vec3(p));
        p = length > 0.f ? p / length : glm::vec4(0.f, 0.f, 0.f, 1.f);  // no plane: keeps all
    }
    _pixelsPerUnit = std::abs(v.projection[1][1]) * 0.5f * static_cast<float>(viewport.y);
    _cameraRight = {view[0][0], view[1][0], view[2][0]};
    _cameraUp = {view[0][1], view[1][1], view[2][1]};
    // Our world is left-handed (+Z forward, +X right) and GL's eye space is not: the view
    // mirrors, turning triangles that are counter-clockwise from outside clockwise on screen.
    _viewMirrors = glm::determinant(glm::mat3(view)) < 0.f;

    // The light comes from above and a little behind the eye, so the faces we see are lit; it
    // follows the camera's heading but not its pitch.
    _bodyState = {};
    _bodyTime = 0.f;
    _zenith = env && env->zenithColor.a > 0.f
                  ? glm::vec3(env->zenithColor.r, env->zenithColor.g, env->zenithColor.b)
                  : horizon * 0.5f + glm::vec3(0.02f, 0.05f, 0.16f);
    Lights& l = _lights;
    l.eye = v.eye;
    l.forward = v.forward;
    glm::vec3 heading(l.forward.x, 0.f, l.forward.z);
    heading = glm::dot(heading, heading) > 1e-6f ? glm::normalize(heading) : glm::vec3(0, 0, 1);
    const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), heading);
    l.lightDir = glm::normalize(glm::vec3(0, 1, 0) - heading * 0.45f + side * 0.3f);
    l.lightColor = env ? glm::vec3(env->lightColor.r, env->lightColor.g, env->lightColor.b) *
                             env->lightIntensity
                       : glm::vec3(1.f, 0.93f, 0.82f) * 0.8f;
    l.skyAmbient = glm::mix(horizon, glm::vec3(1.f), 0.45f) * 0.55f;
    l.groundAmbient =
        env ? glm::vec3(env->groundAmbient.r, env->groundAmbient.g, env->groundAmbient.b)
            : glm::vec3(0.24f, 0.21f, 0.17f);
    l.fogColor = horizon;
    l.fogRange = env ? glm::vec2(env->fogStart, env->fogEnd) : FOG_RANGE;

    _stats = {};
    _batch.Clear(_viewProj, _viewMirrors);
    _wideBatch.Clear(_viewProj, _viewMirrors);
    _blended.clear();
    _shadows.clear();
    _particleSystems.clear();
    _beams.clear();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // later materials of a surface land exactly on the earlier ones
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    SetFrontFace(false);
    for (const MeshProgram* p : {&_plain, &_textured, &_batched, &_batchedWide}) {
        p->program.Use();
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
        glUniform3fv(p->lightDir, 1, glm::value_ptr(l.lightDir));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(l.lightColor));
        glUniform3fv(p->skyAmbient, 1, glm::value_ptr(l.skyAmbient));
        glUniform3fv(p->groundAmbient, 1, glm::value_ptr(l.groundAmbient));
        glUniform3fv(p->eye, 1, glm::value_ptr(l.eye));
        glUniform3fv(p->fogColor, 1, glm::value_ptr(l.fogColor));
        glUniform2fv(p->fogRange, 1, glm::value_ptr(l.fogRange));
    }
    _flat.Use();
    _flat.Set("uViewProj", _viewProj);
    _flat.Set("uEye", l.eye);
    _flat.Set("uFogColor", l.fogColor);
    _flat.Set("uFogRange", l.fogRange);
}

void WorldRenderer::EndPass() {
    // Leave the state the interface drawing expects.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    glUseProgram(0);
}

void WorldRenderer::Visit(GameObject& object, const glm::mat4& parentWorld,
                          const glm::mat4& parentPose, int shadow) {
    if (!object.activeInHierarchy()) return;
    const Transform& t = *object.transform();
    const auto& components = object.components();
    glm::mat4 local = LocalMatrix(t);
    // A lone figure stands in its rest pose, and unmarked: only a live scene's animators and parts
    // move, and only there are outlines drawn.
    const Highlight* outerHighlight = _highlight;
    if (!_figure)
        for (const auto& c : components) {
            if (const auto* part = dynamic_cast<const PartMotion*>(c.get());
                part && part->enabled())
                local = local * part->Matrix(_bodyState, _bodyTime, _time);
            else if (const auto* h = dynamic_cast<const Highlight*>(c.get()); h && h->enabled())
                _highlight = h;
        }
    const glm::mat4 world = parentWorld * local;
    glm::mat4 pose = parentPose;
    // The parts below an animated body move with its state.
    const std::string_view outerState = _bodyState;
    const float outerTime = _bodyTime;

    for (const auto& c : components) {
        if (_figure) break;
        const auto* animator = dynamic_cast<const Animator*>(c.get());
        if (!animator || !animator->isActiveAndEnabled()) continue;
        const AnimatorController* controller = animator->runtimeController();
        if (!controller) break;
        const std::string_view state = animator->currentStateName();
        const int index = controller->FindState(state);
        const float n = animator->normalizedTime();
        _bodyState = state;
        _bodyTime = n;
        const float seconds =
            index >= 0 ? n * controller->states[static_cast<size_t>(index)].duration : 0.f;
        AnimationPose p = AnimationPose::For(state, n, seconds);
        const glm::vec3 origin(world[3]);
        if (!p.IsIdentity()) {
            // About the object's feet, along its own axes; offsets grow with its scale.
            p.offset *= t.lossyScale();
            const glm::mat4 pivot =
                glm::translate(glm::mat4(1.f), origin) * glm::mat4_cast(t.rotation());
            pose = parentPose * pivot * p.Matrix() * glm::inverse(pivot);
        }
        shadow = static_cast<int>(_shadows.size());
        const float spread = std::clamp((p.scale.x + p.scale.z) * 0.5f, 0.f, 1.f);
        _shadows.push_back({glm::vec3(parentPose * glm::vec4(origin, 1.f)), origin, 0.f, spread});
        break;
    }

    const glm::mat4 model = pose * world;
    for (const auto& c : components) {
        Component* component = c.get();
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(component)) {
            if (mesh->enabled()) DrawMesh(*mesh, model, world, shadow);
        } else if (_figure) {
            // Ground markers and effects belong to where a figure stands, not to its picture.
            continue;
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component)) {
            if (sprite->enabled()) AddSprite(*sprite, model);
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(component)) {
            if (particles->isActiveAndEnabled()) {
                particles->SetVisible(true);
                _particleSystems.push_back(particles);
            }
        } else if (const auto* beam = dynamic_cast<const LaserBeam*>(component)) {
            if (beam->isShining()) _beams.push_back(beam);
        }
    }
    for (const Transform* child : t.children()) Visit(*child->gameObject(), world, pose, shadow);
    _highlight = outerHighlight;
    _bodyState = outerState;
    _bodyTime = outerTime;
}

void WorldRenderer::DrawMesh(const MeshRenderer& r, const glm::mat4& model, const glm::mat4& world,
                             int shadow) {
    if (r.materials.empty() || !IsDrawableSize(r.mesh, r.size)) return;
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return;  // scaled down to nothing
    const bool flat = IsFlatShape(r.mesh);
    const bool mirrored = det < 0.f;

    if (shadow >= 0 && !flat) {
        // Measured at rest: a lunge or a lean should not make the blob swell.
        Shadow& s = _shadows[static_cast<size_t>(shadow)];
        const bool round = r.mesh != MeshShape::Box && r.mesh != MeshShape::Sphere;
        const float depth = round ? r.size.x : r.size.z;
        const float extent = 0.5f * std::max(r.size.x * glm::length(glm::vec3(world[0])),
                                             depth * glm::length(glm::vec3(world[2])));
        const glm::vec2 off(world[3].x - s.rest.x, world[3].z - s.rest.z);
        s.radius = std::max(s.radius, glm::length(off) + extent);
    }

    // No axis of the matrix stretches the shape further than its longest one.
    const float stretch =
        std::sqrt(std::max({glm::dot(linear[0], linear[0]), glm::dot(linear[1], linear[1]),
                            glm::dot(linear[2], linear[2])}));
    const glm::vec3 centre(model[3]);
    const float reach = BoundingRadius(r.mesh, r.size) * stretch;
    if (!InView(centre, reach)) {
        ++_stats.culled;
        return;
    }
    const int segments =
        IsRoundShape(r.mesh) ? DetailFor(centre, RoundRadius(r.mesh, r.size) * stretch) : 0;
    Shape* shape = ShapeFor(r.mesh, r.size, segments);
    if (!shape) return;
    const glm::mat3 normal(glm::transpose(glm::inverse(linear)));

    bool stateSet = false;
    for (const Material& m : r.materials) {
        const glm::vec4 color = m.color.vec();
        const gl::Texture* texture = m.texture.empty() ? nullptr : _textures.Get(m.texture);
        if (m.transparent || color.a < 1.f) {
            if (color.a <= 0.f) continue;
            const float depth = glm::dot(glm::vec3(model[3]) - _lights.eye, _lights.forward);
            _blended.push_back({model, glm::mat4(normal), color, &Gpu(*shape), texture, depth,
                                m.lit, flat, mirrored, TEXTURED});
            continue;
        }
        ++_stats.meshes;
        if (!texture) {
            MeshBatch& batch = reach > WIDE_FOG_SHARE * (_lights.fogRange.y - _lights.fogRange.x)
                                   ? _wideBatch
                                   : _batch;
            batch.Add(shape->data, model, normal, glm::vec3(color), m.lit, mirrored, flat);
            ++_stats.batched;
            if (_highlight && !flat && &m == &r.materials.front())
                // The shell seen from inside: wound the other way, so only its far side is kept.
                batch.Add(shape->data, Shell(model, r.size, _highlight->width), normal,
                          glm::vec3(_highlight->color.vec()), false, !mirrored, false);
            continue;
        }
        if (!stateSet) {
            if (flat) glDisable(GL_CULL_FACE);
            if (mirrored) SetFrontFace(true);
            stateSet = true;
        }
        SetMeshMaterial(model, glm::mat4(normal), color, m.lit, flat, texture);
        Submit(Gpu(*shape));
    }
    if (stateSet && flat) glEnable(GL_CULL_FACE);
    if (stateSet && mirrored) SetFrontFace(false);
}

glm::mat4 WorldRenderer::Shell(const glm::mat4& model, const glm::vec3& size, float width) {
    glm::mat4 shell = model;
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = std::abs(size[axis]) * glm::length(glm::vec3(model[axis]));
        if (extent > 1e-4f) shell[axis] *= (extent + 2.f * width) / extent;
    }
    return shell;
}

void WorldRenderer::DrawBatch() {
    // The wide ones first: a small mesh lying exactly on a wide one (a pad on the ground) is
    // drawn after it and shows, whichever of the two the walk met first. Within each batch the
    // walk's order holds.
    DrawBatch(_wideBatch, _wideBatchMesh, _batchedWide);
    DrawBatch(_batch, _batchMesh, _batched);
}

void WorldRenderer::DrawBatch(const MeshBatch& batch, gl::Mesh& gpu, const MeshProgram& program) {
    _stats.facingAway += static_cast<int>(batch.culledCount());
    if (batch.empty()) return;
    gpu.Upload(batch.vertices().data(), batch.vertices().size(), batch.indices().data(),
               batch.indices().size());
    program.program.Use();
    // Mirrored meshes and the backs of sheets were turned round as they were added.
    glEnable(GL_CULL_FACE);
    SetFrontFace(false);
    Submit(gpu);
}

bool WorldRenderer::InView(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : _frustum)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

int WorldRenderer::DetailFor(const glm::vec3& centre, float radius) const {
    // Clip w is the distance in front of the eye under a perspective lens, and 1 under a flat one.
    const glm::vec3 depthAxis(_viewProj[0][3], _viewProj[1][3], _viewProj[2][3]);
    const float w = glm::dot(depthAxis, centre) + _viewProj[3][3];
    const bool perspective = depthAxis != glm::vec3(0.f);
    // Round the eye or behind it: as large as it can be.
    if (perspective && w <= radius) return std::end(DETAIL_LEVELS)[-1];
    return SegmentsForScreenRadius(radius * _pixelsPerUnit / w);
}

void WorldRenderer::AddSprite(const SpriteRenderer& sprite, const glm::mat4& model) {
    const glm::vec4 color = sprite.color.vec();
    if (color.a <= 0.f || !(sprite.size.x > 0.f) || !(sprite.size.y > 0.f)) return;
    const glm::mat4 m = model * glm::scale(glm::mat4(1.f), glm::vec3(sprite.size, 1.f));
    const gl::Texture* texture = sprite.sprite.empty() ? nullptr : _textures.Get(sprite.sprite);
    const float depth = glm::dot(glm::vec3(m[3]) - _lights.eye, _lights.forward);
    _blended.push_back({m, glm::mat4(1.f), color, nullptr, texture, depth, false, true, false,
                        texture ? TEXTURED : PlainSpriteMode(sprite.shape)});
}

void WorldRenderer::SetMeshMaterial(const glm::mat4& model, const glm::mat4& normal,
                                    const glm::vec4& color, bool lit, bool twoSided,
                                    const gl::Texture* texture) {
    const MeshProgram& p = texture ? _textured : _plain;
    p.program.Use();
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(p.normal, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(p.color, 1, glm::value_ptr(color));
    glUniform1i(p.lit, lit ? 1 : 0);
    glUniform1i(p.twoSided, twoSided ? 1 : 0);
    if (texture) texture->Bind(0);
}

void WorldRenderer::SetFrontFace(bool mirrored) {
    glFrontFace(mirrored != _viewMirrors ? GL_CW : GL_CCW);
}

void WorldRenderer::DrawSky(const glm::vec3& horizon) {
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _skyProgram.Use();
    _skyProgram.Set("uHorizon", horizon);
    _skyProgram.Set("uZenith", _zenith);
    Submit(_sky);
}

void WorldRenderer::UseFlat(int mode, float glow, const glm::mat4& model, const glm::vec4& tint) {
    _flat.Set("uMode", mode);
    _flat.Set("uGlow", glow);
    _flat.Set("uModel", model);
    _flat.Set("uTint", tint);
}

void WorldRenderer::Submit(const gl::Mesh& mesh) {
    if (mesh.empty()) return;
    mesh.Draw();
    ++_stats.draws;
    _stats.triangles += mesh.count() / 3;
}

void WorldRenderer::DrawShadows() {
    if (_shadows.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -1.f);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _flat.Use();
    const glm::mat4 flatDown = glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(1, 0, 0));
    for (const Shadow& s : _shadows) {
        const float diameter = (s.radius > 0.f ? 2.f * s.radius * SHADOW_MARGIN : 1.f) * s.spread;
        if (diameter <= 0.f) continue;
        const glm::mat4 model =
            glm::translate(glm::mat4(1.f), s.position + glm::vec3(0, SHADOW_LIFT, 0)) * flatDown *
            glm::scale(glm::mat4(1.f), glm::vec3(diameter, diameter, 1.f));
        UseFlat(BLOB_SHADOW, 0.f, model, {0.f, 0.f, 0.f, SHADOW_ALPHA});
        Submit(_unitQuad);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void WorldRenderer::DrawBlended() {
    if (_blended.empty()) return;
    std::stable_sort(_blended.begin(), _blended.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    // Meshes and sprites blend differently: the function changes when the kind does.
    enum class Kind { None, Mesh, Sprite } current = Kind::None;
    for (const Blended& b : _blended) {
        if (b.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        SetFrontFace(b.mirrored);
        if (b.mesh) {
            if (current != Kind::Mesh) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                current = Kind::Mesh;
            }
            SetMeshMaterial(b.model, b.normal, b.color, b.lit, b.twoSided, b.texture);
            Submit(*b.mesh);
            ++_stats.meshes;
        } else {
            if (current != Kind::Sprite) {
                _flat.Use();
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                current = Kind::Sprite;
            }
            if (b.texture) b.texture->Bind(0);
            UseFlat(b.flatMode, 0.f, b.model, b.color);
            Submit(_unitQuad);
        }
    }
}

void WorldRenderer::DrawParticles() {
    _scratch.clear();
    const glm::vec3 right = _cameraRight, up = _cameraUp;
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const ParticleSystem* system : _particleSystems) {
        for (const Particle& p : system->particles()) {
            // Fading and shrinking with age reads as a spark dying out.
            const float life = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
            glm::vec4 color = p.color.vec();
            color.a *= 1.f - life * life;
            const float half = 0.5f * p.size * (1.f - 0.3f * life);
            if (color.a <= 0.f || !(half > 0.f)) continue;
            const glm::vec3 r = right * half, u = up * half;
            const glm::vec3 corners[4] = {p.position - r - u, p.position + r - u,
                                          p.position + r + u, p.position - r + u};
            PushQuad(_scratch, corners, uv, color);
        }
    }
    if (_scratch.empty()) return;
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _flat.Use();
    UseFlat(PARTICLE, PARTICLE_GLOW, glm::mat4(1.f), glm::vec4(1.f));
    _dynamic.Upload(_scratch.data(), _scratch.size());
    Submit(_dynamic);
}

void WorldRenderer::DrawBeams() {
    _scratch.clear();
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const LaserBeam* beam : _beams) {
        const glm::vec3 start = beam->startPoint(), end = beam->endPoint();
        const glm::vec3 along = end - start;
        if (glm::dot(along, along) < 1e-8f || !(beam->width > 0.f)) continue;
        // Turned about its own axis to face the eye at each end.
        const auto sideAt = [&](const glm::vec3& p) {
            const glm::vec3 s = glm::cross(along, _lights.eye - p);
            return glm::dot(s, s) > 1e-10f ? glm::normalize(s) : _cameraRight;
        };
        const float half = beam->width * BEAM_SPREAD;
        const glm::vec3 s0 = sideAt(start) * half, s1 = sideAt(end) * half;
        const glm::vec3 corners[4] = {start - s0, end - s1, end + s1, start + s0};
        PushQuad(_scratch, corners, uv, beam->beamColor.vec());
    }
    if (_scratch.empty()) return;
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _flat.Use();
    UseFlat(BEAM, 1.f, glm::mat4(1.f), glm::vec4(1.f));
    _dynamic.Upload(_scratch.data(), _scratch.size());
    Submit(_dynamic);
}

}  // namespace engine
