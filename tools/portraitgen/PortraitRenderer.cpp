/*
 * Turns a JSON tree of nodes into a flat list of coloured shapes with world matrices, then ray
 * traces that list into RGBA bytes. CollectParts drops the root's placement and lets Collect walk
 * the tree, multiplying matrices on the way down. Render fits a parallel view around the parts,
 * moves each pixel's ray into every part's own space for HitUnitShape, and shades the nearest hit.
 * A second pass over the coverage of the first draws the rim. Nothing is kept between calls.
 */
#include "tools/portraitgen/PortraitRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace portraitgen {
namespace {

// Infinity stands for no hit because every finite distance compares as nearer; it also seeds the
// minimum and maximum searches below.
constexpr float NONE = std::numeric_limits<float>::infinity();

// Callers pass a null value for a missing key, so null means the fallback and not an error;
// `where` is the JSON path put in the message.
glm::vec3 Vec3(const nlohmann::json& j, const std::string& where, glm::vec3 fallback) {
    if (j.is_null()) return fallback;
    if (!j.is_array() || j.size() != 3) throw std::runtime_error(where + ": expected [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Null gives opaque white. As an example, #ff9f1cff has 9 characters and its pairs start at 1, 3,
// 5 and 7, giving about (1, 0.62, 0.11, 1).
glm::vec4 ParseColor(const nlohmann::json& j, const std::string& where) {
    if (j.is_null()) return glm::vec4(1.f);
    const std::string s = j.get<std::string>();
    if (s.size() != 9 || s[0] != '#') throw std::runtime_error(where + ": expected #rrggbbaa");
    auto byte = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
    return {byte(1), byte(3), byte(5), byte(7)};
}

// Euler degrees applied Z, then X, then Y, as the engine's transforms do.
glm::quat FromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first, so the factors must stay in this order. With 90 degrees on
    // both Y and Z, +X is turned to +Y by Z and then left there by Y; the reverse order would end
    // at -Z.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Walks depth first, so a node's own parts come before those of its children. A node with a
// template key is left out together with everything below it.
void Collect(const nlohmann::json& node, const glm::mat4& parent, const std::string& where, std::vector<Part>& out) {
    if (node.contains("template")) return;
    const glm::vec3 p = Vec3(node.value("position", nlohmann::json()), where + "/position", glm::vec3(0.f));
    const glm::vec3 r = Vec3(node.value("rotation", nlohmann::json()), where + "/rotation", glm::vec3(0.f));
    const glm::vec3 s = Vec3(node.value("scale", nlohmann::json()), where + "/scale", glm::vec3(1.f));
    // Scale acts first and translation last, so a node's own scale does not move its position,
    // while its parent's does: under a parent scaled by 2, a child at x = 1 lands at x = 2.
    const glm::mat4 local = glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(FromEuler(r)) * glm::scale(glm::mat4(1.f), s);
    const glm::mat4 world = parent * local;
    // Returning here hides the children as well. The placement has already been read, so a
    // malformed position is reported even on an inactive node.
    if (node.value("active", true) == false) return;
    const auto components = node.value("components", nlohmann::json::array());
    for (size_t i = 0; i < components.size(); ++i) {
        const auto& c = components[i];
        if (c.value("type", "") != "MeshRenderer") continue;
        const std::string at = where + "/components/" + std::to_string(i);
        const std::string mesh = c.value("mesh", "Box");
        Part part;
        if (mesh == "Box") part.shape = Shape::Box;
        else if (mesh == "Sphere") part.shape = Shape::Sphere;
        else if (mesh == "Capsule") part.shape = Shape::Capsule;
        else if (mesh == "Cylinder") part.shape = Shape::Cylinder;
        else if (mesh == "Cone") part.shape = Shape::Cone;
        else continue;  // ground disks and flat quads are not part of the figure
        part.size = Vec3(c.value("size", nlohmann::json()), at + "/size", glm::vec3(1.f));
        const auto materials = c.value("materials", nlohmann::json::array());
        // Only the first material gives the colour, and a renderer without materials adds no part.
        if (materials.empty()) continue;
        part.color = ParseColor(materials[0].value("color", nlohmann::json()), at + "/materials/0/color");
        part.toWorld = world;
        out.push_back(part);
    }
    const auto children = node.value("children", nlohmann::json::array());
    for (size_t i = 0; i < children.size(); ++i) Collect(children[i], world, where + "/children/" + std::to_string(i), out);
}

// Ray against a part in the part's own units; answers the distance along the ray and the
// normal there (in the part's units), NONE when it misses.
float HitUnitShape(Shape shape, const glm::vec3& size, const glm::vec3& o, const glm::vec3& d, glm::vec3& n) {
    float best = NONE;
    // Keeps the nearest hit in front of the ray's start. On a miss n is left as it was, and a
    // stored normal need not have length 1, so the caller normalizes it.
    auto consider = [&](float t, const glm::vec3& normal) {
        if (t > 1e-4f && t < best) {
            best = t;
            n = normal;
        }
    };
    const glm::vec3 h = size * 0.5f;
    switch (shape) {
        case Shape::Box: {
            // The ray is inside the box where its intervals between the three pairs of faces
            // overlap: tmin is the latest entry, tmax the earliest exit. With h.z = 1, o.z = 5 and
            // d.z = -1, the distances are 6 and 4; the swap makes 4 the entry and the normal +Z.
            float tmin = -NONE, tmax = NONE;
            int axis = 0;
            float sign = 1.f;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to these faces would divide by zero. It misses if it starts
                // outside them; otherwise this axis sets no limit.
                if (std::abs(d[i]) < 1e-9f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return NONE;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
                float s = -1.f;
                if (t1 > t2) {
                    std::swap(t1, t2);
                    s = 1.f;
                }
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = s;
                }
                tmax = std::min(tmax, t2);
            }
            if (tmin > tmax || tmax < 0) return NONE;
            glm::vec3 normal(0.f);
            normal[axis] = sign;
            consider(tmin, normal);
            break;
        }
        case Shape::Sphere: {
            // Dividing by the half extents turns the ellipsoid into a unit sphere. Origin and
            // direction are divided alike, so t keeps its meaning.
            const glm::vec3 os = o / h, ds = d / h;
            // b is half the usual linear coefficient, which is why the root below has no factors
            // of 2 or 4.
            const float a = glm::dot(ds, ds), b = glm::dot(os, ds), c = glm::dot(os, os) - 1.f;
            const float disc = b * b - a * c;
            if (disc < 0) return NONE;
            const float t = (-b - std::sqrt(disc)) / a;
            // The surface normal is the gradient of the ellipsoid, the point divided by h twice:
            // once already in os and ds, once here.
            consider(t, (os + ds * t) / h);
            break;
        }
        case Shape::Capsule: {
            // The radius comes from the x size alone. Size (1, 2, 1) gives r = 0.5 and half = 0.5,
            // so the caps end at y = 1 and y = -1.
            const float r = h.x;
            const float half = std::max(0.f, h.y - r);
            // Side: an infinite cylinder clipped to the straight part, then the two caps.
            const float a = d.x * d.x + d.z * d.z, b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
            // A ray along Y has a = 0 and can only meet the caps.
            if (a > 1e-9f) {
                const float disc = b * b - a * c;
                if (disc >= 0) {
                    const float t = (-b - std::sqrt(disc)) / a;
                    const glm::vec3 p = o + d * t;
                    if (std::abs(p.y) <= half) consider(t, glm::vec3(p.x, 0, p.z));
                }
            }
            for (float cy : {half, -half}) {
                const glm::vec3 oc = o - glm::vec3(0, cy, 0);
                const float bb = glm::dot(oc, d), cc = glm::dot(oc, oc) - r * r, aa = glm::dot(d, d);
                const float disc = bb * bb - aa * cc;
                if (disc < 0) continue;
                const float t = (-bb - std::sqrt(disc)) / aa;
                const glm::vec3 p = oc + d * t;
                // Only the outer half of each cap sphere counts, as the inner half lies within the
                // straight part.
                if ((cy > 0 && p.y >= 0) || (cy < 0 && p.y <= 0)) consider(t, p);
            }
            break;
        }
        case Shape::Cylinder:
        case Shape::Cone: {
            // In units where the base radius is 1 and the height runs from -1 to 1.
            const glm::vec3 os(o.x / h.x, o.y / h.y, o.z / h.z), ds(d.x / h.x, d.y / h.y, d.z / h.z);
            const bool cone = shape == Shape::Cone;
            // Radius at height y: 1 for a cylinder, (1 - y) / 2 for a cone with its tip at y = 1.
            float a, b, c;
            if (!cone) {
                a = ds.x * ds.x + ds.z * ds.z;
                b = os.x * ds.x + os.z * ds.z;
                c = os.x * os.x + os.z * os.z - 1.f;
            } else {
                const float k = 0.5f;
                // The cone is x² + z² = k²(1 - y)², so the radius is 1 at y = -1 and 0.5 at y = 0.
                // The terms below are that equation expanded along the ray.
                const float oy = 1.f - os.y;
                a = ds.x * ds.x + ds.z * ds.z - k * k * ds.y * ds.y;
                b = os.x * ds.x + os.z * ds.z + k * k * oy * ds.y;
                c = os.x * os.x + os.z * os.z - k * k * oy * oy;
            }
            if (std::abs(a) > 1e-9f) {
                const float disc = b * b - a * c;
                if (disc >= 0) {
                    // Both roots are tried because the nearer may lie beyond the ends, and because
                    // a can be negative for a cone, which swaps their order.
                    for (float sgn : {-1.f, 1.f}) {
                        const float t = (-b + sgn * std::sqrt(disc)) / a;
                        const glm::vec3 p = os + ds * t;
                        // Besides cutting the endless side to length, this drops the mirrored cone
                        // that the equation also describes above the tip.
                        if (p.y < -1.f || p.y > 1.f) continue;
                        // The cone's normal leans upwards by half the radius: at (1, -1, 0) it is
                        // (1, 0.5, 0), perpendicular to the slope (-1, 2, 0) towards the tip.
                        const glm::vec3 normal = cone ? glm::vec3(p.x, 0.5f * std::sqrt(p.x * p.x + p.z * p.z), p.z)
                                                      : glm::vec3(p.x, 0, p.z);
                        // Normals are divided by h where points would be multiplied, so they stay
                        // perpendicular on a stretched shape.
                        consider(t, glm::vec3(normal.x / h.x, normal.y / h.y, normal.z / h.z));
                    }
                }
            }
            // A cone is closed only at its base; a cylinder has a disk at both ends.
            for (float capY : cone ? std::vector<float>{-1.f} : std::vector<float>{-1.f, 1.f}) {
                if (std::abs(ds.y) < 1e-9f) continue;
                const float t = (capY - os.y) / ds.y;
                const glm::vec3 p = os + ds * t;
                if (p.x * p.x + p.z * p.z <= 1.f) consider(t, glm::vec3(0, capY, 0));
            }
            break;
        }
    }
    return best;
}

}  // namespace

std::vector<Part> CollectParts(const nlohmann::json& root) {
    std::vector<Part> parts;
    // The figure as it stands in its template, whatever the root's own placement.
    nlohmann::json figure = root;
    // The keys are erased from a copy, so the caller's JSON is unchanged; erasing an absent key
    // does nothing.
    figure.erase("position");
    figure.erase("rotation");
    figure.erase("scale");
    Collect(figure, glm::mat4(1.f), "", parts);
    return parts;
}

std::vector<uint8_t> Render(const std::vector<Part>& parts, int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // Without parts the bounds below would stay infinite and their centre would be NaN.
    if (parts.empty() || size <= 0) return out;
    // Seen from the front (+Z), a little from above and from the left.
    const glm::vec3 forward = glm::normalize(glm::vec3(-0.35f, -0.3f, -1.f));
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    // Points from the surface towards the light, as the dot product below expects.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.8f, 0.6f));

    // Frame the figure: the projected corners of every part's box.
    glm::vec2 lo(NONE), hi(-NONE);
    for (const Part& p : parts)
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the signs: i = 5 is +x, -y, +z.
            const glm::vec3 corner((i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                                   (i & 4 ? 0.5f : -0.5f) * p.size.z);
            const glm::vec3 w = glm::vec3(p.toWorld * glm::vec4(corner, 1.f));
            const glm::vec2 s(glm::dot(w, right), glm::dot(w, up));
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
    const glm::vec2 centre = (lo + hi) * 0.5f;
    // One half extent serves both axes, so the figure is not stretched. A figure 2 wide and 3 high
    // gives 1.5 * 1.12 = 1.68, leaving a margin on all sides.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.12f;

    std::vector<glm::mat4> toLocal;
    // Inverted once per part rather than per pixel. The matrix must be invertible, which rules out
    // a zero scale.
    for (const Part& p : parts) toLocal.push_back(glm::inverse(p.toWorld));
    std::vector<float> coverage(static_cast<size_t>(size) * static_cast<size_t>(size), 0.f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = ((x + 0.5f) / float(size) * 2.f - 1.f) * extent + centre.x;
            // Rows run downwards while v runs up, hence the flipped sign; the half samples the
            // pixel's centre.
            const float v = (1.f - (y + 0.5f) / float(size) * 2.f) * extent + centre.y;
            // All rays are parallel, so there is no perspective. They start 100 units back to have
            // the figure in front of them.
            const glm::vec3 origin = right * u + up * v - forward * 100.f;
            float best = NONE;
            glm::vec3 normal(0.f), colour(0.f);
            for (size_t i = 0; i < parts.size(); ++i) {
                const glm::vec3 o = glm::vec3(toLocal[i] * glm::vec4(origin, 1.f));
                // The direction has w = 0 to ignore translation, and is deliberately not
                // normalized: t then stays a world distance and can be compared between parts of
                // different scale.
                const glm::vec3 d = glm::vec3(toLocal[i] * glm::vec4(forward, 0.f));
                glm::vec3 n(0.f);
                const float t = HitUnitShape(parts[i].shape, parts[i].size, o, d, n);
                if (t < best) {
                    best = t;
                    // Normals go to world space by the transposed inverse; the plain matrix would
                    // tilt them under uneven scale.
                    normal = glm::normalize(glm::vec3(glm::transpose(toLocal[i]) * glm::vec4(n, 0.f)));
                    colour = glm::vec3(parts[i].color);
                }
            }
            if (best == NONE) continue;
            const float lambert = std::max(0.f, glm::dot(normal, light));
            // Zero where the surface faces the viewer, rising to 1 at its edges; the cube keeps it
            // narrow, with 0.5 becoming 0.125.
            const float rim = std::pow(1.f - std::max(0.f, glm::dot(normal, -forward)), 3.f);
            // Full light reaches 1.1 times the colour before the rim is added, so the clamp is
            // needed for the conversion to bytes.
            const glm::vec3 lit = glm::clamp(colour * (0.45f + 0.65f * lambert) + glm::vec3(0.25f) * rim, 0.f, 1.f);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) out[i + static_cast<size_t>(c)] = static_cast<uint8_t>(lit[c] * 255.f + 0.5f);
            out[i + 3] = 255;
            coverage[i / 4] = 1.f;
        }
    // A dark rim around the silhouette.
    const int rim = std::max(1, size / 64);
    // The search below reads coverage, which the rim does not change, so rim pixels cannot spread
    // it further. At size 192 it is 3 pixels wide, and below 128 it is 1.
    std::vector<uint8_t> framed = out;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
            if (coverage[i] > 0.f) continue;
            bool near = false;
            for (int dy = -rim; dy <= rim && !near; ++dy)
                for (int dx = -rim; dx <= rim && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds tests must come before the lookup, since the window reaches past
                    // the picture at its borders.
                    near = nx >= 0 && ny >= 0 && nx < size && ny < size &&
                           coverage[static_cast<size_t>(ny) * static_cast<size_t>(size) + static_cast<size_t>(nx)] > 0.f;
                }
            if (near) {
                framed[i * 4 + 0] = framed[i * 4 + 1] = framed[i * 4 + 2] = 24;
                framed[i * 4 + 3] = 255;
            }
        }
    return framed;
}

}  // namespace portraitgen
