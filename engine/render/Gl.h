// Gl: the few OpenGL 3.3 core objects the renderers share, owned RAII-style: a shader program
// built from source with its uniforms looked up by name, a vertex array of interleaved floats,
// and a 2D texture. Everything here needs a current context (see Window); nothing is
// created or freed without one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::gl {

// A linked vertex + fragment program. A compile or link failure throws std::runtime_error with
// the driver's log and the program's name.
class Program {
public:
    Program() = default;
    Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Use() const;
    GLuint id() const { return _id; }
    // -1 when the program has no such active uniform (setting it is then a no-op).
    GLint Location(const char* name) const;
    void Set(const char* name, float v) const;
    void Set(const char* name, int v) const;
    void Set(const char* name, const glm::vec2& v) const;
    void Set(const char* name, const glm::vec3& v) const;
    void Set(const char* name, const glm::vec4& v) const;
    void Set(const char* name, const glm::mat4& m) const;

private:
    GLuint _id = 0;
    mutable std::unordered_map<std::string, GLint> _locations;
};

// One attribute of an interleaved vertex: `components` floats at attribute `location`.
struct Attribute {
    GLuint location;
    int components;
};

// A vertex array with one interleaved float buffer and, optionally, 32-bit indices.
class Mesh {
public:
    Mesh() = default;
    // Static geometry.
    Mesh(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
         const std::vector<Attribute>& layout);
    ~Mesh();
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A buffer refilled every frame (particles, UI quads): no indices, drawn as triangles.
    static Mesh Dynamic(const std::vector<Attribute>& layout);
    // Replaces a dynamic mesh's vertices (whole vertices, `floats` a multiple of the stride).
    void Upload(const float* data, size_t floats);
    // Replaces a dynamic mesh's vertices and gives it `count` indices into them: drawn as
    // indexed triangles from then on.
    void Upload(const float* data, size_t floats, const uint32_t* indices, size_t count);

    void Draw(GLenum mode = GL_TRIANGLES) const;
    bool empty() const { return _count == 0; }
    // Indices, or vertices without indices: what one Draw submits.
    GLsizei count() const { return _count; }

private:
    void Setup(const std::vector<Attribute>& layout);

    GLuint _vao = 0, _vbo = 0, _ebo = 0;
    GLsizei _count = 0;   // indices, or vertices without indices
    int _stride = 0;      // floats per vertex
    size_t _capacity = 0; // bytes of a dynamic buffer
    size_t _indexCapacity = 0;  // bytes of a dynamic index buffer
};

// A 2D texture, linearly filtered, clamped at the edges: RGBA8, or one channel read as alpha.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, const uint8_t* rgba, bool mipmaps = false);
    // A one-channel image (a font atlas) read as alpha: samples as white with that alpha, stored
    // in one byte a texel.
    static Texture Alpha(int width, int height, const uint8_t* alpha);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void Bind(int unit = 0) const;
    GLuint id() const { return _id; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    GLuint _id = 0;
    int _width = 0, _height = 0;
};

}  // namespace engine::gl
