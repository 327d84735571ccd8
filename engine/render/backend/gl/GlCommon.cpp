/*
 * Builds shader programs and offscreen surfaces, reporting failures as text in the caller's error
 * string. BuildProgram puts the version and precision lines before each body, compiles both stages
 * through CompileStage and links them, deleting what it made if a step fails. GlSurface::Make
 * allocates a colour texture and a depth buffer, attaches them to a framebuffer and clears it.
 * Both need a current context.
 */
#include "engine/render/backend/gl/GlCommon.h"

#include <cstdio>
#include <vector>

namespace engine::gl {

namespace {

// Programs and shaders have separate query functions, so isProgram must match the kind of object.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, so 1 means an empty log.
    if (length <= 1) return "(no info log)";
    std::vector<char> log(static_cast<size_t>(length));
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    std::string text(log.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Returns a shader the caller must delete, or 0 with the error set and the shader already deleted.
GLuint CompileStage(GLenum stage, const std::string& source, const char* name, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // A null length array tells GL that the source is null-terminated.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// The caller owns the returned program. The error is written only on failure.
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, GlFlavor flavor,
                    bool breakForTest, std::string& error) {
    const std::string version = flavor == GlFlavor::Es3 ? "#version 300 es\n" : "#version 330 core\n";
    // Desktop GL ignores precision qualifiers; ES needs them in fragment shaders.
    const std::string precision = "precision highp float;\nprecision highp int;\n";
    // The version line must come first in the source, so the bodies must not carry one of their
    // own.
    const std::string vs = version + precision + vertexBody;
    std::string fs = version + precision + fragmentBody;
    if (breakForTest) fs += "\nthis is not a shader (ERA_GL_FAIL=shader)\n";
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vs, name, error);
    if (!v) return 0;
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // The program keeps attached shaders alive, so they are only flagged here and go when the
    // program is deleted. This also covers the link failure below.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + name + " shaders do not link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Leaves the new framebuffer bound, along with its texture and renderbuffer. Width and height are
// stored before the check, so they hold the requested size even on failure.
bool GlSurface::Make(int w, int h, std::string& error) {
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, color.Make());
    // Null pixels allocate the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.Make());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.Make());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Get());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // std::to_string would print the status in decimal; the lambda gives the hex form used in
        // GL headers, so 36054 reads 8CD6.
        error = "a " + std::to_string(w) + "x" + std::to_string(h) + " framebuffer is incomplete (status 0x" +
                [status] {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(status));
                    return std::string(buf);
                }() +
                ")";
        return false;
    }
    // GL leaves a new picture undefined; a camera that clears nothing must find black.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor test and the colour and depth masks, so state left by earlier
    // drawing could leave parts of the surface unfilled.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

}  // namespace engine::gl
