// What the draw list makes of a small scene, with no GL context: what a camera cannot see is
// culled, objects of one mesh, picture and variant share a batch (see-through ones only with
// their neighbours back to front), and a round shape far away is drawn at a coarser level.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/physics/camera.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/visual/visual_components.hpp"
#include "render/draw_list.hpp"
#include "render/glyph_atlas.hpp"
#include "render/shader_sources.hpp"

namespace {

using platform::MeshShape;
using render::MeshId;

constexpr MeshId kBox = 0;
constexpr MeshId kSphere = 10;  ///< the finest of its four levels; 11-13 coarser

/// Ids as the GPU caches would hand them out, for boxes and spheres, and one picture.
class ShapeIds final : public render::DrawResources {
public:
    render::MeshRef mesh(platform::Runtime&, const platform::MeshRenderer& r) override {
        render::MeshRef ref;
        ref.drawable = r.shape == MeshShape::Box || r.shape == MeshShape::Sphere;
        ref.first = r.shape == MeshShape::Sphere ? kSphere : kBox;
        ref.levels = r.shape == MeshShape::Sphere ? 4 : 1;
        ref.radius = r.shape == MeshShape::Sphere ? 0.5f : 0.866f;
        ref.closed = true;
        return ref;
    }
    render::PictureId picture(platform::Runtime&, const std::string& name) override {
        return name == "crate" ? 7 : 0;
    }
    int font(platform::Runtime&, const std::string&) override { return 0; }
    render::GlyphAtlas& glyphs() override { return atlas_; }

private:
    render::GlyphAtlas atlas_{nullptr};
};

class DrawListTest : public ::testing::Test {
protected:
    static constexpr glm::ivec2 kScreen{320, 180};

    void SetUp() override {
        static const bool registered = [] {
            platform::registerPlatformClasses();
            return true;
        }();
        (void)registered;
        runtime_ = std::make_unique<platform::Runtime>(platform::headlessServices());
        (void)runtime_->setScreenSize(kScreen.x, kScreen.y);
        // At the origin, looking along +Z: 60 degrees high, 0.3-1000 m.
        camera_ = &runtime_->createObject("Camera").addComponent<platform::Camera>();
    }

    platform::MeshRenderer& add(MeshShape shape, glm::vec3 position, float alpha = 1.0f,
                                const std::string& picture = "") {
        platform::SceneObject& o = runtime_->createObject("Shape" + std::to_string(++made_));
        o.transform().setLocalPosition(position);
        auto& r = o.addComponent<platform::MeshRenderer>();
        r.shape = shape;
        r.color = {0.5f, 0.5f, 0.5f, alpha};
        r.picture = picture;
        return r;
    }

    /// Gathers and prepares the camera's lists.
    const render::DrawList& prepare() {
        runtime_->frame();
        list_.gather(*runtime_, ids_);
        list_.prepareCamera(*camera_, runtime_->findModule<platform::VisualScene>(), kScreen);
        return list_;
    }

    /// The depth (z) of each instance of a batch, in the order drawn.
    std::vector<float> depths(const render::MeshBatch& b) const {
        std::vector<float> out;
        for (int i = b.first; i < b.first + b.count; ++i)
            out.push_back(list_.instances()[static_cast<std::size_t>(i)].model[3].z);
        return out;
    }

    std::unique_ptr<platform::Runtime> runtime_;
    platform::Camera* camera_ = nullptr;
    ShapeIds ids_;
    render::DrawList list_;
    int made_ = 0;
};

TEST_F(DrawListTest, WhatTheCameraCannotSeeIsCulledAndWhatIsHiddenIsNotGathered) {
    add(MeshShape::Box, {0, 0, 10});     // ahead
    add(MeshShape::Box, {0, 0, -10});    // behind
    add(MeshShape::Box, {60, 0, 10});    // right of a view 60 degrees high, 92 wide
    add(MeshShape::Box, {0, 0, 1200});   // beyond the far plane
    add(MeshShape::Box, {0.5f, 0, 5}, 0.0f);                   // fully transparent
    add(MeshShape::Box, {0, 0, 6}).object().setActive(false);  // inactive
    add(MeshShape::Box, {0, 0, 7}).setEnabled(false);        // disabled component
    const render::DrawList& list = prepare();
    EXPECT_EQ(list.gathered(), 4);
    EXPECT_EQ(list.culled(), 3);
    EXPECT_EQ(list.opaqueCount(), 1);
    ASSERT_EQ(list.opaqueBatches().size(), 1u);
    EXPECT_EQ(depths(list.opaqueBatches()[0]), std::vector<float>{10});
    EXPECT_FALSE(list.shadows());  // no light in the scene
}

TEST_F(DrawListTest, OneMeshPictureAndVariantShareABatchOpaqueFrontToBack) {
    add(MeshShape::Box, {0, 0, 7});
    add(MeshShape::Sphere, {0, 0, 9});
    add(MeshShape::Box, {0, 0, 5});
    add(MeshShape::Box, {0, 0, 8}, 1.0f, "crate");
    add(MeshShape::Box, {0, 0, 6});
    const render::DrawList& list = prepare();
    struct Expected {
        MeshId mesh;
        render::PictureId picture;
        unsigned features;
        std::vector<float> depths;
    } expected[] = {{kBox, 0, 0u, {5, 6, 7}},  // the nearest batch first
                    {kBox, 7, render::kTextured, {8}},
                    {kSphere + 2, 0, 0u, {9}}};  // its level at 9 m
    ASSERT_EQ(list.opaqueBatches().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const render::MeshBatch& b = list.opaqueBatches()[i];
        EXPECT_EQ(b.mesh, expected[i].mesh);
        EXPECT_EQ(b.picture, expected[i].picture);
        EXPECT_EQ(b.features, expected[i].features);
        EXPECT_EQ(depths(b), expected[i].depths);
        EXPECT_FLOAT_EQ(b.nearest, expected[i].depths.front());
    }
}

TEST_F(DrawListTest, SeeThroughObjectsGoBackToFrontAndJoinOnlyTheirNeighbours) {
    add(MeshShape::Box, {0, 0, 12}, 0.5f);
    add(MeshShape::Sphere, {0, 0, 13}, 0.5f);
    add(MeshShape::Box, {0, 0, 14}, 0.5f);
    add(MeshShape::Box, {0, 0, 20}, 0.5f);
    const render::DrawList& list = prepare();
    EXPECT_EQ(list.seeThroughCount(), 4);
    EXPECT_EQ(list.opaqueCount(), 0);
    const auto batches = list.seeThroughBatches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].mesh, kBox);
    EXPECT_EQ(depths(batches[0]), (std::vector<float>{20, 14}));
    EXPECT_EQ(batches[1].mesh, kSphere + 3);  // its level at 13 m
    EXPECT_EQ(batches[2].mesh, kBox);
    EXPECT_EQ(depths(batches[2]), std::vector<float>{12});
}

TEST_F(DrawListTest, ARoundShapeFarAwayIsDrawnAtACoarserLevel) {
    // A sphere 0.5 m in radius spans 155.9 / depth * 0.5 pixels of a 180-pixel-high screen.
    const struct {
        float depth;
        MeshId mesh;
    } cases[] = {{2, kSphere}, {4, kSphere + 1}, {8, kSphere + 2}, {40, kSphere + 3}};
    for (const auto& c : cases) add(MeshShape::Sphere, {0, 0, c.depth});
    add(MeshShape::Box, {0, 0, 41});  // a box has one level wherever it is
    const render::DrawList& list = prepare();
    std::map<float, MeshId> meshAt;
    for (const render::MeshBatch& b : list.opaqueBatches())
        for (float z : depths(b)) meshAt.emplace(z, b.mesh);
    for (const auto& c : cases) EXPECT_EQ(meshAt[c.depth], c.mesh) << c.depth << " m";
    EXPECT_EQ(meshAt[41], kBox);
    EXPECT_EQ(list.opaqueCount(), 5);
    EXPECT_EQ(list.opaqueBatches().size(), 5u);  // four levels and the box
}

TEST(DrawListDetail, LevelsKeepTheOutlineWithinHalfAUnit) {
    // 24, 16, 12 and 8 segments stay within half a unit up to 58.4, 26.0, 14.7 and 6.6 units.
    const struct {
        int levels;
        float units;
        int level;
    } cases[] = {{4, 1000.0f, 0}, {4, 27.0f, 0}, {4, 25.0f, 1}, {4, 15.0f, 1}, {4, 14.0f, 2},
                 {4, 7.0f, 2},    {4, 6.0f, 3},  {4, 0.1f, 3},  {1, 0.1f, 0},  {2, 0.1f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(render::DrawList::detailLevel(c.levels, c.units), c.level)
            << c.levels << " levels, " << c.units << " units";
}

}  // namespace
