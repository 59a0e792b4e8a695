#pragma once
// The renderer's shader programs as GLSL source. One body serves both targets: OpenGL 3.3 core
// on the desktop and OpenGL ES 3.0 on the phone; only the lines before the body (the version
// and the precision lines) differ.
//
// Every program sees the per-frame values through one uniform block, `Frame`, bound at
// kFrameBlockBinding; its layout (std140) is FrameBlock in renderer.cpp.

#include <span>
#include <string>
#include <string_view>

namespace render {

enum class ShaderTarget { Desktop33, Es30 };
enum class ShaderStage { Vertex, Fragment };
/// Scene: lit, shadowed, fogged surfaces. Shadow: depth only, from the light. Interface: the 2D
/// batch of plain rectangles, pictures and glyphs in screen pixels.
enum class ProgramKind { Scene, Shadow, Interface };

inline constexpr unsigned kFrameBlockBinding = 0;

/// What a scene program's variant draws, as bits: a picture on the surface, shadows received
/// from the light's map, fog. A batch of surfaces is drawn with the variant of what it needs.
enum SceneFeature : unsigned { kTextured = 1u, kShadowed = 2u, kFogged = 4u };
/// Variants of the scene program: every combination of the SceneFeature bits.
inline constexpr unsigned kSceneVariants = 8;

/// The full source of one stage of one program for one target; `features` (SceneFeature bits)
/// choose the scene program's variant and mean nothing to the others.
[[nodiscard]] std::string shaderSource(ShaderTarget target, ProgramKind program, ShaderStage stage,
                                       unsigned features = 0);

/// "scene", "shadow", "interface" (file names of the shader check).
[[nodiscard]] std::string_view programName(ProgramKind program);
/// The program's name with its variant's features: "scene-textured-shadowed-fogged".
[[nodiscard]] std::string variantName(ProgramKind program, unsigned features);

inline constexpr ProgramKind kAllPrograms[] = {ProgramKind::Scene, ProgramKind::Shadow,
                                               ProgramKind::Interface};

}  // namespace render
