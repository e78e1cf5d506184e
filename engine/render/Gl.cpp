/*
 * Wraps GL names in move-only owners: a filled object frees its names in its destructor, and a
 * move leaves zeros behind so that nothing is freed twice. A program compiles and links in its
 * constructor and looks its uniforms up on first use. Meshes share one Setup that records the
 * vertex layout; static data is sent once, dynamic data through Upload. Calls leave bindings and
 * pixel-store settings changed, so code that depends on them sets its own.
 */
#include "engine/render/Gl.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

// The caller owns the shader returned; on failure it is deleted here before the throw.
GLuint Compile(std::string_view name, GLenum type, std::string_view source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.data();
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero kept.
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + log);
    }
    return shader;
}

}  // namespace

Program::Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // Nothing owns the vertex shader yet, so a failing fragment shader has to free it on the way
    // out.
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // An attached shader is only marked for deletion: it goes with the program, and the program's
    // destructor has one name to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(_id, sizeof log, nullptr, log);
        // A constructor that throws gets no destructor call, so the program is freed here.
        glDeleteProgram(_id);
        _id = 0;
        throw std::runtime_error(std::string(name) + " program: " + log);
    }
}

Program::~Program() {
    if (_id) glDeleteProgram(_id);
}
// The locations travel with the id because they mean something only for that program.
Program::Program(Program&& o) noexcept : _id(std::exchange(o._id, 0)), _locations(std::move(o._locations)) {}
Program& Program::operator=(Program&& o) noexcept {
    // Without this test, assigning a program to itself would delete it.
    if (this != &o) {
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(o._id, 0);
        _locations = std::move(o._locations);
    }
    return *this;
}

void Program::Use() const { glUseProgram(_id); }

// Asks the driver once per name and remembers the answer, -1 included. The cache stays valid
// because a program is linked just once, in its constructor.
GLint Program::Location(const char* name) const {
    auto it = _locations.find(name);
    if (it != _locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(_id, name);
    _locations.emplace(name, loc);
    return loc;
}

// The setters write to the program in use, not to _id, so Use must come first.
void Program::Set(const char* n, float v) const { glUniform1f(Location(n), v); }
void Program::Set(const char* n, int v) const { glUniform1i(Location(n), v); }
void Program::Set(const char* n, const glm::vec2& v) const { glUniform2fv(Location(n), 1, glm::value_ptr(v)); }
void Program::Set(const char* n, const glm::vec3& v) const { glUniform3fv(Location(n), 1, glm::value_ptr(v)); }
void Program::Set(const char* n, const glm::vec4& v) const { glUniform4fv(Location(n), 1, glm::value_ptr(v)); }
void Program::Set(const char* n, const glm::mat4& m) const {
    // GL_FALSE means no transposing: glm stores matrices by columns, as OpenGL expects.
    glUniformMatrix4fv(Location(n), 1, GL_FALSE, glm::value_ptr(m));
}

// The layout needs at least one component, since the vertex count is divided by the stride.
Mesh::Mesh(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
           const std::vector<Attribute>& layout) {
    Setup(layout);
    // Goes into the vertex buffer that Setup left bound.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    if (!indices.empty()) {
        glGenBuffers(1, &_ebo);
        // The vertex array from Setup is still bound and records this binding, so Draw need not
        // bind the indices again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        _count = static_cast<GLsizei>(indices.size());
    } else {
        // For example, 60 floats at a stride of 10 make 6 vertices.
        _count = static_cast<GLsizei>(vertices.size() / static_cast<size_t>(_stride));
    }
    // Unbound so that a later element buffer binding cannot change this mesh.
    glBindVertexArray(0);
}

// The buffer has no storage yet and the count is 0, so Draw does nothing until the first Upload.
Mesh Mesh::Dynamic(const std::vector<Attribute>& layout) {
    Mesh m;
    m.Setup(layout);
    glBindVertexArray(0);
    return m;
}

// Leaves the vertex array and its buffer bound for the caller to fill. Components of 3, 3, 3 and 1
// give a stride of 10 floats, or 40 bytes, with the attributes at bytes 0, 12, 24 and 36.
void Mesh::Setup(const std::vector<Attribute>& layout) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    // Each attribute pointer captures the buffer bound at that moment, so this comes before the
    // loop.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    _stride = 0;
    for (const Attribute& a : layout) _stride += a.components;
    size_t offset = 0;
    for (const Attribute& a : layout) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, _stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(a.components);
    }
}

// Works without binding the vertex array, because the array buffer binding is not part of its
// state.
void Mesh::Upload(const float* data, size_t floats) {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const size_t bytes = floats * sizeof(float);
    if (bytes > _capacity) {
        // Grows to at least double, so a slowly growing mesh reallocates rarely: from 1000 bytes,
        // a need of 1200 allocates 2000. The old contents are dropped, which is fine as everything
        // is sent again.
        _capacity = std::max(bytes, _capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    _count = static_cast<GLsizei>(floats / static_cast<size_t>(_stride));
}

// The indices count from the start of this data, not from any earlier upload.
void Mesh::Upload(const float* data, size_t floats, const uint32_t* indices, size_t count) {
    glBindVertexArray(_vao);
    // This sets the count to vertices; the last line replaces it with the number of indices.
    Upload(data, floats);
    if (!_ebo) glGenBuffers(1, &_ebo);
    // The element buffer belongs to the vertex array: bound while it is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes > _indexCapacity) {
        _indexCapacity = std::max(bytes, _indexCapacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indexCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indices);
    glBindVertexArray(0);
    _count = static_cast<GLsizei>(count);
}

void Mesh::Draw(GLenum mode) const {
    // Also covers a default-made or moved-from mesh, which has no vertex array to bind.
    if (!_count) return;
    glBindVertexArray(_vao);
    if (_ebo)
        glDrawElements(mode, _count, GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(mode, 0, _count);
}

Mesh::~Mesh() {
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}
Mesh::Mesh(Mesh&& o) noexcept
    : _vao(std::exchange(o._vao, 0)), _vbo(std::exchange(o._vbo, 0)), _ebo(std::exchange(o._ebo, 0)),
      _count(std::exchange(o._count, 0)), _stride(o._stride), _capacity(std::exchange(o._capacity, 0)),
      _indexCapacity(std::exchange(o._indexCapacity, 0)) {}
Mesh& Mesh::operator=(Mesh&& o) noexcept {
    // From here this mesh holds only zeros, and the swaps pass those to the source, leaving it
    // empty.
    Mesh old(std::move(*this));  // frees what this held
    std::swap(_vao, o._vao);
    std::swap(_vbo, o._vbo);
    std::swap(_ebo, o._ebo);
    std::swap(_count, o._count);
    std::swap(_stride, o._stride);
    std::swap(_capacity, o._capacity);
    std::swap(_indexCapacity, o._indexCapacity);
    return *this;
}

// With null pixels the storage is allocated but its contents are undefined.
Texture::Texture(int width, int height, const uint8_t* rgba, bool mipmaps) : _width(width), _height(height) {
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // A mipmap filter on a texture without its smaller levels would make it incomplete, so the
    // filter follows the flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Built from the full-size level, so it comes after the upload.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

Texture Texture::Alpha(int width, int height, const uint8_t* alpha) {
    // One byte a texel: the swizzle makes it sample as white with that alpha, as an RGBA copy
    // would, at a quarter of the memory (the big font bakes are megabytes each).
    Texture t;
    t._width = width;
    t._height = height;
    glGenTextures(1, &t._id);
    glBindTexture(GL_TEXTURE_2D, t._id);
    // Rows are packed with no padding: at a width of 5, the default alignment of 4 would step 8
    // bytes a row and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// The unit stays the active one afterwards, so later texture calls act on it.
void Texture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, _id);
}

Texture::~Texture() {
    if (_id) glDeleteTextures(1, &_id);
}
// The source keeps its width and height but has id 0.
Texture::Texture(Texture&& o) noexcept
    : _id(std::exchange(o._id, 0)), _width(o._width), _height(o._height) {}
Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        if (_id) glDeleteTextures(1, &_id);
        _id = std::exchange(o._id, 0);
        _width = o._width;
        _height = o._height;
    }
    return *this;
}

}  // namespace engine::gl
