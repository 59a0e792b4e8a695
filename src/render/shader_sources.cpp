/*
 * Joins constant pieces of GLSL into one complete source string per stage. shaderSource puts them
 * in an order the language needs: the target's header first, because #version must lead, then the
 * feature defines, the Frame block, toSrgb where a stage writes screen colour, and last the
 * stage's body, whose #ifdefs read those defines. variantName spells the same feature bits as a
 * label, so a scene source and its name agree when both get the same bits. Nothing is kept between
 * calls.
 */
#include "render/shader_sources.hpp"

namespace render {

namespace {

// Shared by every stage: the per-frame values (see FrameBlock in renderer.cpp).
constexpr std::string_view kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 viewProjection;
    mat4 lightViewProjection;
    vec4 cameraPosition;   // xyz: metres
    vec4 lightDirection;   // xyz: towards the light, unit; w: 1 when a light shines
    vec4 lightColor;       // rgb: linear colour times intensity (black: no light); w: 1 when it
                           // casts shadows
    vec4 ambientColor;     // rgb: linear
    vec4 fogColor;         // rgb: linear; w: 1 with fog
    vec4 fogRange;         // x: start, y: end (metres); z: a shadow-map texel in uv, w: in metres
    vec4 screen;           // xy: the target's size in pixels
};
)";

// Linear to sRGB for the output (the framebuffer holds sRGB-encoded values). Above the linear
// toe the curve is a sum of three roots, within 0.4 of 255 of the exact power of 1/2.4 and much
// cheaper to evaluate on a software rasteriser (square roots against a logarithm and an
// exponential).
constexpr std::string_view kToSrgb = R"(
vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 high = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;
    return mix(c * 12.92, high, step(vec3(0.0031308), c));
}
)";

// The scene program, one variant per set of SceneFeature bits: the parts a surface does not need
// are left out of the source, not skipped at run time (a software rasteriser pays for a branch's
// both sides wherever its pixels disagree). Per instance: the model matrix, the matrix for
// normals and the colour (linear RGBA).
constexpr std::string_view kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
out vec3 vNormal;
flat out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWED
out vec3 vLightUv;
#endif
#ifdef FOGGED
out vec3 vFromCamera;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
#ifdef TEXTURED
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // pictures' rows top first
#endif
#ifdef SHADOWED
    // Looked up a texel and a half off the surface, along its normal: curved and steep
    // surfaces do not shadow themselves in stripes (acne). The light's projection is
    // orthographic (w = 1), so the map's coordinates are interpolated as they are.
    vec3 lift = normalize(vNormal) * (fogRange.w * 1.5);
    vLightUv = (lightViewProjection * vec4(world.xyz + lift, 1.0)).xyz * 0.5 + 0.5;
#endif
#ifdef FOGGED
    vFromCamera = world.xyz - cameraPosition.xyz;
#endif
    gl_Position = viewProjection * world;
}
)";

// Its inputs repeat the outputs of kSceneVertex under the same #ifdefs, so both stages of a
// program must be built with the same features. The normal is normalised again because
// interpolation between vertices shortens it. Fog grows linearly with distance: with start 10 and
// end 30, a point 20 metres away gets f = 0.5. The floor of 0.0001 keeps the division defined when
// start and end are equal. Light and fog change the colour only; alpha passes through.
constexpr std::string_view kSceneFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uPicture;
in vec2 vUv;
#endif
#ifdef SHADOWED
uniform sampler2DShadow uShadowMap;
in vec3 vLightUv;
#endif
#ifdef FOGGED
in vec3 vFromCamera;
#endif
out vec4 fragColor;

#ifdef SHADOWED
// One filtered lookup: the 2 x 2 texels about the point compared and blended. Outside the map
// is lit.
float litShare() {
    vec3 p = vLightUv;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    return texture(uShadowMap, p);
}
#endif

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uPicture, vUv);
#endif
    // No light: lightColor is black.
    float facing = max(dot(normalize(vNormal), lightDirection.xyz), 0.0);
#ifdef SHADOWED
    facing *= litShare();
#endif
    vec3 c = base.rgb * (ambientColor.rgb + lightColor.rgb * facing);
#ifdef FOGGED
    float f = clamp((length(vFromCamera) - fogRange.x) / max(fogRange.y - fogRange.x, 0.0001),
                    0.0, 1.0);
    c = mix(c, fogColor.rgb, f);
#endif
    fragColor = vec4(toSrgb(c), base.a);
}
)";

// Uses attribute locations 0 and 3 as kSceneVertex does, and the same world position, but without
// the lift along the normal: the map holds the true surface and only the lookup is moved off it.
constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
void main() {
    gl_Position = lightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// The depth comes from gl_Position, so the colour is a mere constant. Neither picture nor alpha is
// read, so a see-through surface drawn with this program covers its whole shape.
constexpr std::string_view kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Maps pixels to clip space and turns y over, since clip space has y upwards. On an 800 x 600
// target (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, -1). The
// mode is interpolated like the other outputs, so the corners of one shape must all carry the same
// value.
constexpr std::string_view kInterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels from the top-left corner, y downwards
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // linear
layout(location = 3) in float aMode;     // 0 plain, 1 picture, 2 glyph
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition.x / screen.x * 2.0 - 1.0, 1.0 - aPosition.y / screen.y * 2.0,
                       0.0, 1.0);
}
)";

// The mode is compared halfway between its whole values, so a small interpolation error cannot
// pick the wrong case. A glyph takes only its coverage from the atlas's red channel and keeps the
// vertex colour; a picture multiplies all four channels, alpha included.
constexpr std::string_view kInterfaceFragment = R"(
uniform sampler2D uPicture;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vMode > 1.5)
        c.a *= texture(uAtlas, vUv).r;
    else if (vMode > 0.5)
        c *= texture(uPicture, vUv);
    fragColor = vec4(toSrgb(c.rgb), c.a);
}
)";

// Each text ends in a newline because the next piece is appended straight after it, and a
// preprocessor directive must have its line to itself.
std::string_view header(ShaderTarget target) {
    switch (target) {
        case ShaderTarget::Desktop33:
            return "#version 330 core\n";
        case ShaderTarget::Es30:
            // GLSL ES gives fragment shaders no default precision for float, and sampler2DShadow
            // has none in either stage, so the bodies would not compile without these lines.
            return "#version 300 es\n"
                   "precision highp float;\n"
                   "precision highp int;\n"
                   "precision highp sampler2DShadow;\n";
    }
    // Reached only with a value outside the enum; the cases above cover each target.
    return "";
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view programName(ProgramKind program) {
    switch (program) {
        case ProgramKind::Scene:
            return "scene";
        case ProgramKind::Shadow:
            return "shadow";
        case ProgramKind::Interface:
            return "interface";
    }
    return "?";
}

// Suffixes follow the order of the tests, not the caller's: features 5 (kTextured and kFogged)
// gives "scene-textured-fogged".
std::string variantName(ProgramKind program, unsigned features) {
    std::string name(programName(program));
    // The other programs have one source whatever the bits, so they keep one name too.
    if (program != ProgramKind::Scene) return name;
    if (features & kTextured) name += "-textured";
    if (features & kShadowed) name += "-shadowed";
    if (features & kFogged) name += "-fogged";
    return name;
}

std::string shaderSource(ShaderTarget target, ProgramKind program, ShaderStage stage,
                         unsigned features) {
    std::string s(header(target));
    // Only the scene bodies test these names, and the defines have to stand before the body to
    // take effect.
    if (program == ProgramKind::Scene) {
        if (features & kTextured) s += "#define TEXTURED 1\n";
        if (features & kShadowed) s += "#define SHADOWED 1\n";
        if (features & kFogged) s += "#define FOGGED 1\n";
    }
    s += kFrameBlock;
    const bool vertex = stage == ShaderStage::Vertex;
    switch (program) {
        case ProgramKind::Scene:
            // GLSL needs a function declared before its use, so toSrgb goes ahead of the body. The
            // shadow program writes no visible colour and goes without it.
            if (!vertex) s += kToSrgb;
            s += vertex ? kSceneVertex : kSceneFragment;
            break;
        case ProgramKind::Shadow:
            s += vertex ? kShadowVertex : kShadowFragment;
            break;
        case ProgramKind::Interface:
            if (!vertex) s += kToSrgb;
            s += vertex ? kInterfaceVertex : kInterfaceFragment;
            break;
    }
    return s;
}

}  // namespace render
