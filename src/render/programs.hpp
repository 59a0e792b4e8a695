#pragma once
// The renderer's programs: every variant of the scene program, the shadow program and the
// interface program, compiled and linked from shader_sources for one target. Each program reads
// the per-frame values (FrameValues) through the `Frame` block and takes its pictures from fixed
// texture units.
//
// make() compiles them in the GL context current then; forget() drops them without a GL call
// (the context they were made in is gone), and the next make() compiles them again.

#include <array>

#include "render/gl.hpp"
#include "render/shader_sources.hpp"

namespace render {

/// Texture units: the picture on a surface or a quad, the shadow map, the glyph atlas.
inline constexpr int kTexturePicture = 0, kTextureShadow = 1, kTextureAtlas = 2;

class Programs {
public:
    explicit Programs(ShaderTarget target) : target_(target) {}
    /// Deletes the programs it holds (the context they were made in must be current).
    ~Programs();
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;

    /// Compiles and links every program unless they are made already; throws std::runtime_error
    /// with the driver's message when one fails (and then holds none).
    void make();
    /// Forgets every program without touching GL.
    void forget();
    [[nodiscard]] bool made() const { return made_; }

    /// The scene program of `features` (SceneFeature bits).
    [[nodiscard]] GLuint scene(unsigned features) const { return scene_[features]; }
    [[nodiscard]] GLuint shadow() const { return shadow_; }
    [[nodiscard]] GLuint interface() const { return interface_; }

private:
    void release();

    ShaderTarget target_;
    std::array<GLuint, kSceneVariants> scene_{};  ///< indexed by SceneFeature bits
    GLuint shadow_ = 0, interface_ = 0;
    bool made_ = false;
};

}  // namespace render
