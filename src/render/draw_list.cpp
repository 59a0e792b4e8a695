/*
 * Turns the enabled mesh renderers into sorted, instanced batches for a camera and for its shadow
 * map. gather must run first: it resolves meshes and pictures and stores one item per drawable
 * renderer, with a bounding sphere. prepareCamera then fills the frame's values, culls those
 * items, picks their level of detail, sorts them and has makeBatches write the instance data. It
 * reads the renderers again through stored pointers, so they must still exist. Each call replaces
 * the previous camera's lists, batches and instances.
 */
#include "render/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/camera.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/shader_sources.hpp"

namespace render {

using platform::MeshRenderer;

namespace {

/// Per level of detail, the largest radius (pixels or texels) a round shape is drawn with it: a
/// polygon of n sides stays within half a unit of its circle while the circle's radius r keeps
/// r (1 - cos(π / n)) <= 0.5.
const std::array<float, kDetailSegments.size()> kDetailLimits = [] {
    std::array<float, kDetailSegments.size()> limits{};
    // For 12 sides, 1 - cos(15°) is about 0.034, which gives a limit of about 14.7 units.
    for (std::size_t l = 0; l < kDetailSegments.size(); ++l)
        limits[l] = 0.5f / (1.0f - std::cos(3.14159265f / static_cast<float>(kDetailSegments[l])));
    return limits;
}();

/// The six planes (xyz inward unit normal, w offset) of the box a view-projection matrix maps
/// to clip space, depth -1..1.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    // glm indexes a matrix by column first, so these four vectors are its rows.
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip space keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 are the left and right planes; y
    // and z work alike.
    std::array<glm::vec4, 6> planes{w + x, w - x, w + y, w - y, w + z, w - z};
    // With unit normals the plane equation gives a distance in metres that can be compared with a
    // radius; the lower bound avoids dividing by zero.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-20f);
    return planes;
}

bool overlaps(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    // A sphere is rejected only when wholly behind one plane, so one just outside a corner may
    // still pass.
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace

DrawList::DrawList() {
    // Clearing a vector keeps its capacity, so later frames reuse this memory; larger scenes still
    // grow it.
    items_.reserve(512);
    opaque_.reserve(512);
    seeThrough_.reserve(64);
    casters_.reserve(512);
    opaqueBatches_.reserve(64);
    seeThroughBatches_.reserve(64);
    casterBatches_.reserve(64);
    instances_.reserve(1024);
}

int DrawList::detailLevel(int levels, float units) {
    int level = 0;
    // Stops at the first level whose limit is too small, which relies on limits falling as levels
    // get coarser. `levels` must not exceed the size of kDetailSegments.
    while (level + 1 < levels && units <= kDetailLimits[static_cast<std::size_t>(level + 1)])
        ++level;
    return level;
}

void DrawList::gather(platform::Runtime& runtime, DrawResources& resources) {
    items_.clear();
    const auto* visual = runtime.findModule<platform::VisualScene>();
    if (!visual) return;
    for (const MeshRenderer* r : visual->meshRenderers()) {
        if (!r->isActiveAndEnabled() || r->color.a <= 0.0f) continue;
        const MeshRef mesh = resources.mesh(runtime, *r);
        if (!mesh.drawable) continue;
        SceneItem item;
        item.renderer = r;
        item.mesh = mesh;
        // Picture 0 stands for none and leaves kTextured off later.
        item.picture = r->picture.empty() ? 0 : resources.picture(runtime, r->picture);
        const glm::mat4 model = r->transform().localToWorld();
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale, where
        // the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        item.instance.model = model;
        for (int c = 0; c < 3; ++c) item.instance.normalMatrix[c] = glm::vec4(normalMatrix[c], 0);
        item.instance.color = r->color;
        // The sphere is centred on the object's origin, so the mesh radius has to be measured from
        // there. The largest axis scale applies: radius 0.5 with scale (1, 3, 2) gives 1.5.
        item.centre = glm::vec3(model[3]);
        const float scale = std::max({glm::length(glm::vec3(model[0])),
                                      glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        item.radius = mesh.radius * scale;
        items_.push_back(item);
    }
}

void DrawList::prepareCamera(const platform::Camera& camera, const platform::VisualScene* visual,
                             glm::ivec2 size) {
    const platform::SceneSettings defaults;
    const platform::SceneSettings& settings =
        visual && visual->settings() ? *visual->settings() : defaults;
    const platform::DirectionalLight* light = visual ? visual->mainLight() : nullptr;
    sky_ = settings.skyColor;

    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 projection = camera.projectionMatrix();
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();

    FrameValues& f = frame_;
    // Starting afresh keeps light and shadow values of the previous camera from leaking into this
    // one.
    f = {};
    f.viewProjection = projection * view;
    f.cameraPosition = glm::vec4(eye, 1.0f);
    f.ambientColor = settings.ambientColor;
    f.fogColor = glm::vec4(glm::vec3(settings.fogColor), settings.fog ? 1.0f : 0.0f);
    f.fogRange = glm::vec4(settings.fogStart, settings.fogEnd, 1.0f / kShadowMapSize, 0.0f);
    f.screen = glm::vec4(size.x, size.y, 0.0f, 0.0f);
    shadows_ = light && light->shadows;
    if (light) {
        const glm::vec3 travel = glm::normalize(light->transform().forward());
        f.lightDirection = glm::vec4(-travel, 1.0f);
        f.lightColor =
            glm::vec4(glm::vec3(light->color) * light->intensity, shadows_ ? 1.0f : 0.0f);
        if (shadows_) {
            // The shadowed region: a sphere ahead of the camera holding what it sees within the
            // light's shadow distance. Its centre is snapped to whole texels of the map, so the
            // shadows' edges hold still as the camera moves.
            const float radius = std::max(light->shadowDistance, 1.0f) * 0.5f;
            // A light within about 8 degrees of vertical is nearly parallel to +Y, which would
            // leave lookAt without a usable sideways axis.
            const glm::vec3 up =
                std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), travel, up);
            // Turned into the light's axes, so that x and y below run along the map's texels. A
            // shadow distance of 40 gives radius 20 and a centre 20 m ahead, reaching from the eye
            // to 40 m.
            glm::vec3 centre = glm::vec3(turn * glm::vec4(eye + forward * radius, 1.0f));
            const float texel = 2.0f * radius / kShadowMapSize;
            centre.x = std::floor(centre.x / texel) * texel;
            centre.y = std::floor(centre.y / texel) * texel;
            // Puts the centre at depth 3 radii, the middle of the 0 to 6 radii range, so casters
            // well outside the sphere towards the light are still in the map.
            const glm::mat4 lightView =
                glm::translate(glm::mat4(1.0f),
                               -glm::vec3(centre.x, centre.y, centre.z - 3.0f * radius)) *
                turn;
            const glm::mat4 lightProjection =
                glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 6.0f * radius);
            f.lightViewProjection = lightProjection * lightView;
            f.fogRange.w = texel;
        }
    }

    // What this camera draws, and what casts into its shadow map.
    const std::array<glm::vec4, 6> view6 = frustumPlanes(f.viewProjection);
    const std::array<glm::vec4, 6> light6 = frustumPlanes(f.lightViewProjection);
    // Pixels per metre at one metre ahead, vertically.
    const float pixelsAtOneMetre = projection[1][1] * 0.5f * static_cast<float>(size.y);
    const float texel = f.fogRange.w;
    const unsigned fog = settings.fog ? kFogged : 0u;
    opaque_.clear();
    seeThrough_.clear();
    casters_.clear();
    culled_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const SceneItem& item = items_[i];
        const MeshRenderer& r = *item.renderer;
        const bool seeThrough = r.seeThrough();
        const auto index = static_cast<std::uint32_t>(i);
        // Tested before the camera's culling, because an object out of view can still throw a
        // shadow into it. Anything smaller than a texel is dropped.
        if (shadows_ && !seeThrough && r.castShadows && item.radius >= texel &&
            overlaps(light6, item.centre, item.radius)) {
            const MeshId mesh = item.mesh.first + static_cast<MeshId>(detailLevel(
                                                      item.mesh.levels, item.radius / texel));
            // Picture, features and depth are left at zero so that casters batch by mesh alone.
            casters_.push_back({index, mesh, 0, 0u, 0.0f, item.mesh.closed});
        }
        if (!overlaps(view6, item.centre, item.radius)) {
            ++culled_;
            continue;
        }
        const float depth = glm::dot(item.centre - eye, forward);
        // A 1 m radius at depth 10, with 500 pixels per metre at one metre, covers 50 pixels. Once
        // the sphere reaches the eye's plane the division means nothing, so the finest level is
        // forced.
        const float pixels = depth > item.radius ? item.radius * pixelsAtOneMetre / depth
                                                 : std::numeric_limits<float>::max();
        const unsigned features = (item.picture ? kTextured : 0u) |
                                  (shadows_ && r.receiveShadows ? kShadowed : 0u) | fog;
        const MeshId mesh =
            item.mesh.first + static_cast<MeshId>(detailLevel(item.mesh.levels, pixels));
        (seeThrough ? seeThrough_ : opaque_)
            .push_back({index, mesh, item.picture, features, depth, item.mesh.closed});
    }
    // Opaque: grouped by what a batch shares, front to back within a group; the groups nearest
    // first. See-through: back to front, strictly.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.features != b.features) return a.features < b.features;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.picture != b.picture) return a.picture < b.picture;
        return a.depth < b.depth;
    });
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    std::sort(casters_.begin(), casters_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
    instances_.clear();
    opaqueBatches_.clear();
    seeThroughBatches_.clear();
    casterBatches_.clear();
    makeBatches(opaque_, opaqueBatches_);
    makeBatches(seeThrough_, seeThroughBatches_);
    makeBatches(casters_, casterBatches_);
    // Moves only the batch records; their `first` still points at the right instances. It has to
    // follow makeBatches, which merges with the last batch only.
    std::sort(opaqueBatches_.begin(), opaqueBatches_.end(),
              [](const MeshBatch& a, const MeshBatch& b) { return a.nearest < b.nearest; });
}

void DrawList::makeBatches(const std::vector<DrawItem>& items, std::vector<MeshBatch>& out) {
    // Only neighbours merge, so the sort order decides the batch count: meshes A, A, B give one
    // batch of 2 from instance 0 and one of 1 from instance 2. See-through items thus keep their
    // depth order.
    for (const DrawItem& d : items) {
        MeshBatch* last = out.empty() ? nullptr : &out.back();
        const auto first = static_cast<int>(instances_.size());
        if (last && last->mesh == d.mesh && last->picture == d.picture &&
            last->features == d.features && last->first + last->count == first) {
            ++last->count;
            last->nearest = std::min(last->nearest, d.depth);
        } else {
            out.push_back({d.mesh, d.picture, d.features, first, 1, d.depth, d.closed});
        }
        // Instances are appended in item order, which keeps each batch one contiguous range of the
        // array shared by all three lists.
        instances_.push_back(items_[d.item].instance);
    }
}

}  // namespace render
