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
    vec4 lightColor;       // rgb: linear colour times intensity; w: 1 when it casts shadows
    vec4 ambientColor;     // rgb: linear
    vec4 fogColor;         // rgb: linear; w: 1 with fog
    vec4 fogRange;         // x: start, y: end (metres); z: a shadow-map texel in uv, w: in metres
    vec4 screen;           // xy: the target's size in pixels
};
)";

// Linear to sRGB for the output (the framebuffer holds sRGB-encoded values).
constexpr std::string_view kToSrgb = R"(
vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 low = c * 12.92;
    vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
)";

constexpr std::string_view kSceneVertex = R"(
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightClip;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    // Looked up a texel and a half off the surface, along its normal: curved and steep
    // surfaces do not shadow themselves in stripes (acne).
    vec3 lift = normalize(vNormal) * (fogRange.w * 1.5);
    vLightClip = lightViewProjection * vec4(world.xyz + lift, 1.0);
    gl_Position = viewProjection * world;
}
)";

constexpr std::string_view kSceneFragment = R"(
uniform vec4 uColor;
uniform int uFlags;  // 1: textured, 2: receives shadows
uniform sampler2D uPicture;
uniform sampler2DShadow uShadowMap;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightClip;
out vec4 fragColor;

float litShare() {
    vec3 p = vLightClip.xyz / vLightClip.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Four filtered lookups half a texel apart: each compares and blends 2 x 2 texels.
    float h = fogRange.z * 0.5;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(h, -h), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-h, h), p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(h, h), p.z));
    return sum * 0.25;
}

void main() {
    vec4 base = uColor;
    if ((uFlags & 1) != 0) base *= texture(uPicture, vec2(vUv.x, 1.0 - vUv.y));  // rows top first
    vec3 n = normalize(vNormal);
    vec3 light = ambientColor.rgb;
    if (lightDirection.w > 0.5) {
        float facing = max(dot(n, lightDirection.xyz), 0.0);
        float lit = 1.0;
        if (facing > 0.0 && lightColor.w > 0.5 && (uFlags & 2) != 0) lit = litShare();
        light += lightColor.rgb * facing * lit;
    }
    vec3 c = base.rgb * light;
    if (fogColor.w > 0.5) {
        float d = length(vWorld - cameraPosition.xyz);
        float f = clamp((d - fogRange.x) / max(fogRange.y - fogRange.x, 0.0001), 0.0, 1.0);
        c = mix(c, fogColor.rgb, f);
    }
    fragColor = vec4(toSrgb(c), base.a);
}
)";

constexpr std::string_view kShadowVertex = R"(
uniform mat4 uModel;
layout(location = 0) in vec3 aPosition;
void main() {
    gl_Position = lightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr std::string_view kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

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

std::string_view header(ShaderTarget target) {
    switch (target) {
        case ShaderTarget::Desktop33:
            return "#version 330 core\n";
        case ShaderTarget::Es30:
            return "#version 300 es\n"
                   "precision highp float;\n"
                   "precision highp int;\n"
                   "precision highp sampler2DShadow;\n";
    }
    return "";
}

}  // namespace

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

std::string shaderSource(ShaderTarget target, ProgramKind program, ShaderStage stage) {
    std::string s(header(target));
    s += kFrameBlock;
    const bool vertex = stage == ShaderStage::Vertex;
    switch (program) {
        case ProgramKind::Scene:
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
