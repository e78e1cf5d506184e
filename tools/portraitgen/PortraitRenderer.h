// PortraitRenderer: draws a monster template's look (its tree of procedural shapes) from the
// front, a little from above and to the side, into a square RGBA picture with a transparent
// background: the team buttons show it while the monster fights. The shapes follow the mesh
// renderer's conventions (size = full extents; capsule, cylinder and cone stand on local Y; the
// ground disk and flat quads are left out). Every pixel is a ray traced against the shapes, lit by
// one light, with a dark rim around the silhouette so a portrait reads on any button colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace portraitgen {

enum class Shape { Box, Sphere, Capsule, Cylinder, Cone };

struct Part {
    Shape shape = Shape::Box;
    glm::vec3 size{1.f};
    glm::mat4 toWorld{1.f};
    glm::vec4 color{1.f};
};

// The drawable parts of a template's node tree (a node's "template" children are skipped: they
// are shared pieces such as health bars). Throws std::runtime_error naming the JSON path of a
// value it cannot read.
std::vector<Part> CollectParts(const nlohmann::json& root);

// `size` x `size` RGBA pixels, rows from the top. Empty parts give a transparent picture.
std::vector<uint8_t> Render(const std::vector<Part>& parts, int size);

}  // namespace portraitgen
