#pragma once
// What every file of the GL executor shares: the OpenGL ES 3 headers (only gl/ files include
// this), shader building, and owned GL names. The same shaders run on desktop GL 3.3 core;
// only their #version line differs.
#include <GLES3/gl3.h>

#include <string>
#include <utility>

namespace engine::gl {

// What the shaders are built for.
enum class GlFlavor { Es3, Desktop33 };

// Compiles and links a program from the bodies of its two shaders (without #version). Zero
// with `error` naming `name`, the stage and the driver's info log when either fails.
// `breakForTest` spoils the fragment shader, so the failure path runs on a real compiler.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, GlFlavor flavor,
                    bool breakForTest, std::string& error);

// A GL name that deletes itself: a buffer, texture, framebuffer, renderbuffer, vertex array
// or program. Only valid while the context that made it is current.
enum class GlKind { Buffer, Texture, Framebuffer, Renderbuffer, VertexArray, Program };

template <GlKind K>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    ~GlName() { Reset(); }
    GlName(GlName&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint Get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Makes a new name of the kind (the old one is deleted).
    GLuint Make() {
        Reset();
        if constexpr (K == GlKind::Buffer) glGenBuffers(1, &id_);
        else if constexpr (K == GlKind::Texture) glGenTextures(1, &id_);
        else if constexpr (K == GlKind::Framebuffer) glGenFramebuffers(1, &id_);
        else if constexpr (K == GlKind::Renderbuffer) glGenRenderbuffers(1, &id_);
        else if constexpr (K == GlKind::VertexArray) glGenVertexArrays(1, &id_);
        return id_;
    }
    void Reset() {
        if (id_ == 0) return;
        if constexpr (K == GlKind::Buffer) glDeleteBuffers(1, &id_);
        else if constexpr (K == GlKind::Texture) glDeleteTextures(1, &id_);
        else if constexpr (K == GlKind::Framebuffer) glDeleteFramebuffers(1, &id_);
        else if constexpr (K == GlKind::Renderbuffer) glDeleteRenderbuffers(1, &id_);
        else if constexpr (K == GlKind::VertexArray) glDeleteVertexArrays(1, &id_);
        else if constexpr (K == GlKind::Program) glDeleteProgram(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using GlBuffer = GlName<GlKind::Buffer>;
using GlTexture = GlName<GlKind::Texture>;
using GlFramebuffer = GlName<GlKind::Framebuffer>;
using GlRenderbuffer = GlName<GlKind::Renderbuffer>;
using GlVertexArray = GlName<GlKind::VertexArray>;
using GlProgram = GlName<GlKind::Program>;

// A colour texture with a depth buffer to draw into: the frame, or a camera's target.
struct GlSurface {
    GlFramebuffer fbo;
    GlTexture color;
    GlRenderbuffer depth;
    int width = 0;
    int height = 0;

    // (Re)makes it at width x height; false with `error` when the framebuffer is incomplete.
    bool Make(int w, int h, std::string& error);
};

}  // namespace engine::gl
