/*
 * Builds shader programs and turns engine images into GL textures, either directly or through a
 * cache keyed by the image's address. The cache uploads an image on its first Get() and again when
 * its version or size differs from the stored entry. Everything here, the cache's destructor
 * included, calls GL and needs a current context.
 */
#include "platform/window/Gl.h"

#include <vector>

namespace window {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only flags it; GL frees it together with the program, so the
    // program is the one object left to manage.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint MakeTexture(const engine::Texture2D& image, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.GetPixels32().data());
    // GL's default minifying filter expects mipmaps. None are uploaded, so without this line the
    // texture would be incomplete and not sample its image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

TextureCache::~TextureCache() {
    Clear();
}

// The id stays valid until the image changes and is fetched again, or until Clear(). An image with
// no pixels gets the white texture instead of an entry.
GLuint TextureCache::Get(const engine::Texture2D& image) {
    if (image.Width() <= 0 || image.Height() <= 0) return White();
    Entry& e = entries_[&image];
    if (e.id && e.version == image.Version() && e.width == image.Width() && e.height == image.Height())
        return e.id;
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = MakeTexture(image, repeat_);
    e.version = image.Version();
    e.width = image.Width();
    e.height = image.Height();
    return e.id;
}

GLuint TextureCache::White() {
    if (!white_) {
        engine::Texture2D one(1, 1, engine::Color32(255, 255, 255, 255));
        white_ = MakeTexture(one);
    }
    return white_;
}

void TextureCache::Clear() {
    for (auto& [image, e] : entries_)
        if (e.id) glDeleteTextures(1, &e.id);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    // The zeroed id lets White() create the texture again, so the cache can be used after Clear().
    white_ = 0;
}

}  // namespace window
