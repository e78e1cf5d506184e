// WorldShaders: the GLSL sources of the world renderer, kept apart so the C++ reads as the
// drawing order. Three kinds of program: the sky gradient behind everything, lit or flat meshes,
// and "flat" quads (sprites, blob shadows, particles, the laser) whose look is picked by a mode.
#pragma once

#include <initializer_list>
#include <string>

namespace engine::world_shaders {

// The sky comes as horizontal bands whose corners carry the gradient's colour: the curve is
// worked out per vertex, and each of the many pixels only takes the interpolated colour.
inline constexpr const char* SKY_VERTEX = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec3 vColor;
void main() {
    // Most of the change near the top: the lower screen is mostly ground anyway.
    float t = pow(clamp(aPos.y * 0.5 + 0.5, 0.0, 1.0), 1.6);
    vColor = mix(uHorizon, uZenith, t);
    gl_Position = vec4(aPos, 1.0, 1.0);  // on the far plane, behind everything
}
)";

inline constexpr const char* SKY_FRAGMENT = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// Meshes are lit at their corners: a software rasteriser pays for every value carried to a pixel
// and every step worked out there, and the shapes are finely enough divided that the light looks
// the same. Only the distance to the eye goes to each pixel, as the offset from it, so the fog
// stays right across a ground hundreds of units wide. The program is built in variants: TEXTURED
// for a mesh with an image (one without never samples one), BATCHED for many meshes gathered in
// the world's own space, each vertex with its colour and whether it is lit (MeshBatch), and
// VERTEX_FOG for meshes small beside the fog's depth: fogged at their corners too, which leaves
// each pixel nothing to work out at all.
inline constexpr const char* MESH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef BATCHED
layout(location = 3) in vec3 aColor;
layout(location = 4) in float aLit;
#endif
uniform mat4 uModel;
uniform mat4 uNormal;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform int uLit;
uniform int uTwoSided;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#ifndef VERTEX_FOG
out vec3 vToEye;
#endif
#ifdef TEXTURED
out vec2 vUv;
out vec3 vLight;  // what the image's colour is multiplied by
out vec3 vRim;    // and what is added after
#else
out vec3 vColor;
#endif
void main() {
#ifdef BATCHED
    vec4 world = vec4(aPos, 1.0);
    vec3 normal = aNormal;
    vec3 color = aColor;
    bool lit = aLit > 0.5;
#else
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 normal = mat3(uNormal) * aNormal;
    vec3 color = uColor.rgb;
    bool lit = uLit == 1;
#endif
    vec3 toEye = uEye - world.xyz;
    vec3 light = vec3(1.0);
    vec3 rim = vec3(0.0);
    if (lit) {
        vec3 n = normalize(normal);
        vec3 v = normalize(toEye);
#ifndef BATCHED
        // A flat shape is seen from either side, and lit on the side that faces the eye (the
        // batch holds each side apart, its normal already turned).
        if (uTwoSided == 1 && dot(n, v) < 0.0) n = -n;
#endif
        float diffuse = max(dot(n, uLightDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        // Only on upright surfaces: a rim on the ground seen edge-on would just wash it out.
        float edge = 1.0 - max(dot(n, v), 0.0);
        light = ambient + uLightColor * diffuse;
        rim = uSkyAmbient * (edge * edge * edge * (1.0 - abs(n.y)) * 0.3);
    }
#ifdef TEXTURED
    vUv = aUv;
    vLight = light;
    vRim = rim;
#else
    vColor = color * light + rim;
#endif
#ifdef VERTEX_FOG
    vColor = mix(vColor, uFogColor, smoothstep(uFogRange.x, uFogRange.y, length(toEye)));
#else
    vToEye = toEye;
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* MESH_FRAGMENT = R"(#version 330 core
#ifndef VERTEX_FOG
in vec3 vToEye;
#endif
#ifdef TEXTURED
in vec2 vUv;
in vec3 vLight;
in vec3 vRim;
uniform sampler2D uTexture;
#else
in vec3 vColor;
#endif
uniform vec4 uColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 rgb = base.rgb * vLight + vRim;
    float alpha = base.a;
#else
    vec3 rgb = vColor;
    float alpha = uColor.a;
#endif
#ifdef VERTEX_FOG
    fragColor = vec4(rgb, alpha);
#else
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(vToEye));
    fragColor = vec4(mix(rgb, uFogColor, fog), alpha);
#endif
}
)";

// The mesh program's sources with `defines` set, for the variants built from one source.
inline std::string WithDefines(const char* source, std::initializer_list<const char*> defines) {
    std::string s(source);
    size_t line = s.find('\n') + 1;  // after the #version line, which must come first
    for (const char* define : defines) {
        const std::string text = std::string("#define ") + define + "\n";
        s.insert(line, text);
        line += text.size();
    }
    return s;
}

inline constexpr const char* FLAT_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Output is premultiplied (blend ONE, ONE_MINUS_SRC_ALPHA): `uGlow` 0 blends normally, 1 adds.
inline constexpr const char* FLAT_FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uTint;
uniform int uMode;  // 0 texture, 1 ground disk, 2 blob shadow, 3 particle, 4 beam,
                    // 5 ground ring, 6 ground diamond
uniform float uGlow;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint;
    float r = length(vUv * 2.0 - 1.0);
    if (uMode == 0) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 1) {
        c.a *= 1.0 - smoothstep(0.82, 1.0, r);
    } else if (uMode == 2) {
        float s = 1.0 - smoothstep(0.25, 1.0, r);
        c.a *= s * s * (3.0 - 2.0 * s);
    } else if (uMode == 5 || uMode == 6) {
        // A light inside and a bold rim: the outline carries the shape even on busy ground.
        vec2 p = abs(vUv * 2.0 - 1.0);
        float d = uMode == 5 ? r : p.x + p.y;
        float w = max(fwidth(d), 1e-4);
        float inside = 1.0 - smoothstep(1.0 - w, 1.0, d);
        float rim = smoothstep(0.74 - w, 0.74, d);
        c.a *= inside * mix(0.35, 1.0, rim);
        c.rgb = mix(c.rgb, min(c.rgb + vec3(0.25), vec3(1.0)), rim);
    } else if (uMode == 3) {
        float s = max(1.0 - r, 0.0);
        c.a *= s * s;
        c.rgb = mix(c.rgb, vec3(1.0), 0.35 * s * s * s);
    } else {
        float v = abs(vUv.y * 2.0 - 1.0);
        float core = 1.0 - smoothstep(0.0, 0.28, v);
        float glow = exp(-4.0 * v) * (1.0 - v);
        fragColor = vec4((c.rgb * glow + vec3(core * 0.9)) * c.a, 0.0);
        return;
    }
    if (uMode <= 2 || uMode >= 5) {
        float fog = smoothstep(uFogRange.x, uFogRange.y, length(uEye - vWorld));
        c.rgb = mix(c.rgb, uFogColor, fog);
    }
    if (c.a <= 0.002) discard;
    fragColor = vec4(c.rgb * c.a, c.a * (1.0 - uGlow));
}
)";

}  // namespace engine::world_shaders
