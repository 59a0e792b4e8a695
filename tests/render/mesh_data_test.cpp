// Built-in shapes and glTF meshes: sizes, outward winding (the renderer culls by it), and the
// mirror from glTF's right-handed frame.

#include <gtest/gtest.h>

#include "render/mesh_data.hpp"
#include "render/render_world_support.hpp"

namespace {

using platform::MeshShape;

/// Every triangle winds counter-clockwise about its vertices' normals (right-hand rule).
void expectOutwardWinding(const render::MeshData& m) {
    // The loop below reads indices in threes, so a count that is no multiple of three has to stop
    // here. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // The cross product of two edges points to the side from which a, b, c run
        // counter-clockwise. A triangle without area gives the zero vector and so fails the strict
        // comparison below.
        const glm::vec3 n =
            glm::cross(m.position(b) - m.position(a), m.position(c) - m.position(a));
        // Only the sign counts, so neither side is normalised.
        ASSERT_GT(glm::dot(n, m.normal(a) + m.normal(b) + m.normal(c)), 0.0f)
            << "triangle " << t / 3;
    }
}

TEST(MeshData, ShapesFitTheUnitCubeAndWindOutwards) {
    struct Case {
        MeshShape shape;
        // The radii follow from half-extents of 0.5: a box corner lies at sqrt(0.75) = 0.866, a
        // rim or plane corner at sqrt(0.5) = 0.707.
        float radius;
    } cases[] = {{MeshShape::Box, 0.866f},
                 {MeshShape::Cylinder, 0.707f},
                 {MeshShape::Sphere, 0.5f},
                 {MeshShape::Plane, 0.707f}};
    for (const Case& c : cases) {
        const render::MeshData m = render::shapeMesh(c.shape);
        SCOPED_TRACE(static_cast<int>(c.shape));
        EXPECT_FALSE(m.indices.empty());
        EXPECT_NEAR(m.boundingRadius(), c.radius, 0.01f);
        expectOutwardWinding(m);
    }
}

TEST(MeshData, RoundShapesWithFewerSegmentsKeepTheirSizeWithFewerTriangles) {
    for (MeshShape shape : {MeshShape::Cylinder, MeshShape::Sphere}) {
        // Holds the index count of the previous, finer mesh. It starts with the default segment
        // count, so 16 must already give fewer triangles than the default.
        std::size_t finer = render::shapeMesh(shape).indices.size();
        for (int segments : {16, 12, 8}) {
            SCOPED_TRACE(static_cast<int>(shape) * 100 + segments);
            const render::MeshData m = render::shapeMesh(shape, segments);
            EXPECT_LT(m.indices.size(), finer);
            finer = m.indices.size();
            EXPECT_NEAR(m.boundingRadius(), render::shapeMesh(shape).boundingRadius(), 1e-4f);
            expectOutwardWinding(m);
        }
    }
}

TEST(MeshData, GltfIsReadMirroredIntoTheEngineFrame) {
    std::string error;
    const auto m =
        render::loadGltfMesh(cargo_test::kRenderFixtures / "resources/pyramid.gltf", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->indices.size(), 18u);
    // Mirroring one axis turns every triangle's winding round, so this passes only if the loader
    // also swaps the order of the indices.
    expectOutwardWinding(*m);
    EXPECT_NEAR(m->boundingRadius(), 1.0f, 1e-4f);
}

TEST(MeshData, UnreadableGltfSaysWhy) {
    struct Case {
        const char* file;
        // An empty text is found at position 0 of any string, so for those files only the
        // non-empty error is really checked.
        const char* why;
    } cases[] = {{"broken.gltf", "POSITION"}, {"nosuchfile.gltf", ""}, {"checker.png", ""}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            render::loadGltfMesh(cargo_test::kRenderFixtures / "resources" / c.file, error))
            << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
