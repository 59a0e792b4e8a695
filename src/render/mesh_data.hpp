#pragma once
// Meshes as the renderer uploads them: interleaved vertices (position, normal, uv) and triangle
// indices, in the engine's left-handed frame (X right, Y up, Z forward; metres). Every triangle
// winds counter-clockwise about its outward normal by the right-hand rule, which the engine's
// left-handed view shows clockwise on screen: the renderer culls with that in mind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/visual/visual_components.hpp"

namespace render {

struct MeshData {
    static constexpr int kFloatsPerVertex = 8;  ///< position xyz, normal xyz, uv
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    [[nodiscard]] std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    [[nodiscard]] glm::vec3 position(std::size_t i) const {
        return {vertices[i * 8], vertices[i * 8 + 1], vertices[i * 8 + 2]};
    }
    [[nodiscard]] glm::vec3 normal(std::size_t i) const {
        return {vertices[i * 8 + 3], vertices[i * 8 + 4], vertices[i * 8 + 5]};
    }
    /// Radius of the sphere about the origin that holds every vertex.
    [[nodiscard]] float boundingRadius() const;
};

/// Segments around a cylinder or a sphere as close up (a sphere has half as many stacks).
inline constexpr int kFullSegments = 24;

/// A built-in shape (see MeshShape), a cylinder or a sphere with `segments` around its axis
/// (at least 4); Mesh gives an empty mesh.
[[nodiscard]] MeshData shapeMesh(platform::MeshShape shape, int segments = kFullSegments);

/// Reads a glTF 2.0 file (.gltf with its buffers, or .glb): the triangles of every mesh of its
/// default scene, placed by their nodes, turned into the engine's frame (glTF's right-handed
/// frame mirrored along X). nullopt with the reason in `error` when it cannot be read or holds
/// no triangles.
[[nodiscard]] std::optional<MeshData> loadGltfMesh(const std::filesystem::path& file,
                                                   std::string& error);

}  // namespace render
