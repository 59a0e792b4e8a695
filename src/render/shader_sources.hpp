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

/// The full source of one stage of one program for one target.
[[nodiscard]] std::string shaderSource(ShaderTarget target, ProgramKind program, ShaderStage stage);

/// "scene", "shadow", "interface" (file names of the shader check).
[[nodiscard]] std::string_view programName(ProgramKind program);

inline constexpr ProgramKind kAllPrograms[] = {ProgramKind::Scene, ProgramKind::Shadow,
                                               ProgramKind::Interface};

}  // namespace render
