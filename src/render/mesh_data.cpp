/*
 * Builds triangle meshes, either from formulas for the built-in shapes or from a glTF file. Both
 * ways feed a Builder, which appends interleaved vertices and winds each triangle to agree with
 * its normals, so the generators need not care about corner order. For glTF, loadGltfMesh picks
 * the root nodes and GltfReader walks down from them, multiplying transforms; each triangle
 * primitive is checked, placed, mirrored and appended to one shared mesh. The first failure stops
 * the walk, and its reason reaches the caller through the error string.
 */
#include "render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
public:
    // Appends position, normal and texture coordinate as eight floats and returns the new vertex's
    // index. Indices rise by one per call; the cylinder, the sphere and the glTF reader ignore the
    // result and compute indices from that order.
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        const float v[8] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
        mesh.vertices.insert(mesh.vertices.end(), v, v + 8);
        return static_cast<std::uint32_t>(mesh.vertexCount() - 1);
    }
    /// Adds the triangle wound about the mean of its vertex normals (see the header).
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 pa = mesh.position(a), pb = mesh.position(b), pc = mesh.position(c);
        const glm::vec3 n = mesh.normal(a) + mesh.normal(b) + mesh.normal(c);
        // A negative dot product means the corners run against the normals, and swapping two of
        // them reverses the winding. If the normals sum to zero the given order stays.
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // The corners must follow the outline, in either direction, since the quad is split along the
    // diagonal from a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData mesh;
};

// Gives each face four vertices of its own, 24 in all, because a corner shared between faces could
// hold only one normal.
MeshData box() {
    Builder b;
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The face's up direction must not be parallel to its normal, or the cross product below
        // would be zero; the top and bottom faces therefore use Z instead of Y.
        const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(v, n);
        const glm::vec3 c = n * 0.5f;
        // For the normal (1, 0, 0), v is (0, 1, 0) and u is (0, 0, -1), so this first corner is
        // (0.5, -0.5, 0.5).
        const auto a = b.vertex(c - 0.5f * u - 0.5f * v, n, {0, 0});
        const auto bb = b.vertex(c + 0.5f * u - 0.5f * v, n, {1, 0});
        const auto cc = b.vertex(c + 0.5f * u + 0.5f * v, n, {1, 1});
        const auto d = b.vertex(c - 0.5f * u + 0.5f * v, n, {0, 1});
        b.quad(a, bb, cc, d);
    }
    // The explicit move is needed: a member of a local variable is not moved on return by itself,
    // and the vectors would be copied.
    return std::move(b.mesh);
}

MeshData cylinder(int segments) {
    // Neighbouring faces share their vertices (the side's seam and each cap's ring have one more
    // than there are segments): the same triangles with a third of the vertices to transform.
    Builder b;
    // Returns the fraction of the way round and the unit direction there, which serves as the
    // side's normal and, halved, as the offset from the axis.
    const auto around = [segments](int i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = t * 2.0f * kPi;
        return std::pair(t, glm::vec3(std::cos(a), 0, std::sin(a)));
    };
    const auto side = static_cast<std::uint32_t>(b.mesh.vertexCount());
    // Runs to i == segments so that the seam has a second pair of vertices with t = 1; reusing the
    // first pair would run the texture backwards across the last face. Each step adds the bottom
    // vertex, then the top one.
    for (int i = 0; i <= segments; ++i) {
        const auto [t, n] = around(i);
        (void)b.vertex(n * 0.5f + glm::vec3(0, -0.5f, 0), n, {t, 0});
        (void)b.vertex(n * 0.5f + glm::vec3(0, 0.5f, 0), n, {t, 1});
    }
    std::uint32_t caps[2];
    // The caps repeat the rim positions because their normals point along Y, not outwards. Each
    // cap is its centre followed by a ring of segments + 1 vertices.
    for (int k = 0; k < 2; ++k) {
        const float y = k == 0 ? 0.5f : -0.5f;
        const glm::vec3 n(0, y * 2.0f, 0);
        caps[k] = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const glm::vec3 r = around(i).second;
            (void)b.vertex(r * 0.5f + glm::vec3(0, y, 0), n,
                           {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f});
        }
    }
    for (int i = 0; i < segments; ++i) {
        const auto at = side + 2 * static_cast<std::uint32_t>(i);
        // Bottom and top vertices alternate, so at and at + 1 are one edge of the face and at + 2
        // and at + 3 the next: this order goes round the outline.
        b.quad(at, at + 2, at + 3, at + 1);
        // Both caps list their corners alike although they face opposite ways; triangle() turns
        // the one that needs it.
        for (const std::uint32_t c : caps) {
            const std::uint32_t ring = c + 1 + static_cast<std::uint32_t>(i);
            b.triangle(c, ring, ring + 1);
        }
    }
    return std::move(b.mesh);
}

// Lays out stacks + 1 rings from the top pole to the bottom one, each with slices + 1 vertices so
// that the texture seam has both u = 0 and u = 1. The poles are full rings of coinciding points.
MeshData sphere(int slices, int stacks) {
    Builder b;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            (void)b.vertex(n * 0.5f, n,
                           {static_cast<float>(j) / static_cast<float>(slices),
                            1.0f - static_cast<float>(i) / static_cast<float>(stacks)});
        }
    }
    const auto at = [slices](int i, int j) {
        return static_cast<std::uint32_t>(i * (slices + 1) + j);
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // At a pole one of the two triangles has two corners in the same point, so it is left
            // out: the first kind in the top row, the second in the bottom row. With 24 slices and
            // 12 stacks that leaves 528 triangles.
            if (i > 0) b.triangle(at(i, j), at(i, j + 1), at(i + 1, j));
            if (i + 1 < stacks) b.triangle(at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    return std::move(b.mesh);
}

MeshData plane() {
    Builder b;
    const glm::vec3 n(0, 1, 0);
    const auto a = b.vertex({-0.5f, 0, -0.5f}, n, {0, 0});
    const auto bb = b.vertex({0.5f, 0, -0.5f}, n, {1, 0});
    const auto c = b.vertex({0.5f, 0, 0.5f}, n, {1, 1});
    const auto d = b.vertex({-0.5f, 0, 0.5f}, n, {0, 1});
    b.quad(a, bb, c, d);
    return std::move(b.mesh);
}

// glTF -------------------------------------------------------------------------------------------

/// The accessor's elements as floats, `width` per element; false when it does not fit.
bool readFloats(const tinygltf::Model& model, int index, int width, std::vector<float>& out) {
    // Each index in the chain from accessor to view to buffer comes from the file, so it is
    // checked before use. Only float components are accepted.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return false;
    const tinygltf::Accessor& a = model.accessors[index];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != width) return false;
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return false;
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return false;
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const std::size_t element = sizeof(float) * static_cast<std::size_t>(width);
    // A stride of zero means tightly packed elements.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t start = view.byteOffset + a.byteOffset;
    // Has to come before the next line, where count - 1 would wrap round for an empty accessor.
    if (a.count == 0) return false;
    // The end of the last element, without padding after it: three vec3 with a stride of 32
    // starting at 0 end at 64 + 12 = 76, not 96.
    const std::size_t last = start + stride * (a.count - 1) + element;
    if (last > data.size() || last > view.byteOffset + view.byteLength) return false;
    out.resize(a.count * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * static_cast<std::size_t>(width)], &data[start + i * stride], element);
    return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits, with the same bounds rules as readFloats. Whether an
// index points at an existing vertex is left to the caller.
bool readIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return false;
    const tinygltf::Accessor& a = model.accessors[index];
    if (a.type != TINYGLTF_TYPE_SCALAR) return false;
    std::size_t size = 0;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            return false;
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return false;
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return false;
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const std::size_t stride = view.byteStride ? view.byteStride : size;
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (a.count == 0) return false;
    const std::size_t last = start + stride * (a.count - 1) + size;
    if (last > data.size() || last > view.byteOffset + view.byteLength) return false;
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &data[start + i * stride];
        std::uint32_t v = 0;
        if (size == 1) v = p[0];
        if (size == 2) {
            std::uint16_t s;
            // Copied bytewise, since the file's offsets need not be aligned for the type.
            std::memcpy(&s, p, 2);
            v = s;
        }
        if (size == 4) std::memcpy(&v, p, 4);
        out[i] = v;
    }
    return true;
}

// A full matrix takes precedence over separate parts. glTF and glm both store matrices by column,
// so its 16 values are copied straight across. Otherwise the parts combine as translation *
// rotation * scale, which scales a point first and moves it last.
glm::mat4 nodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[i]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(
            m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// State of one walk through a model: the mesh gathered so far, the first error and the current
// nesting depth. It holds the model by reference, so the model must outlive it.
struct GltfReader {
    const tinygltf::Model& model;
    Builder out;
    std::string error;
    int depth = 0;

    // Appends one primitive, transformed by place. All checks come before the first vertex is
    // added, so a rejected primitive leaves the mesh as it was.
    bool primitive(const tinygltf::Primitive& p, const glm::mat4& place) {
        // Other modes are skipped without an error; a file with nothing else ends up reported as
        // holding no triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // lines, points
        const auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return fail("a primitive has no POSITION");
        std::vector<float> positions, normals, uvs;
        if (!readFloats(model, pos->second, 3, positions))
            return fail("POSITION is not a readable float vec3 accessor");
        const std::size_t count = positions.size() / 3;
        if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end())
            if (!readFloats(model, n->second, 3, normals) || normals.size() != positions.size())
                return fail("NORMAL does not match POSITION");
        if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end())
            if (!readFloats(model, t->second, 2, uvs) || uvs.size() / 2 != count)
                return fail("TEXCOORD_0 does not match POSITION");
        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            if (!readIndices(model, p.indices, indices))
                return fail("the indices are not readable");
        } else {
            indices.resize(count);
            for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
        }
        if (indices.size() % 3 != 0) return fail("the triangle list is ragged");
        // Must precede the normal computation and the triangles below, which use the indices
        // unchecked.
        for (std::uint32_t i : indices)
            if (i >= count) return fail("an index points past the vertices");

        // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of
        // (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge
        // (1, -1, 0), which becomes (2, -1, 0).
        const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
        // Mirrored along X: glTF's right-handed frame into the engine's left-handed one.
        const auto mirror = [](glm::vec3 v) { return glm::vec3(-v.x, v.y, v.z); };
        std::vector<glm::vec3> faceNormals;
        if (normals.empty()) {
            // Flat normals from glTF's counter-clockwise front faces, before the mirror.
            normals.assign(positions.size(), 0.0f);
            for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
                const auto P = [&](std::uint32_t i) {
                    return glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
                };
                const glm::vec3 n = glm::cross(P(indices[t + 1]) - P(indices[t]),
                                               P(indices[t + 2]) - P(indices[t]));
                // The cross products are summed unnormalised, so at a shared vertex larger
                // triangles weigh more. The length is set to 1 after the transform.
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c) normals[indices[t + k] * 3 + c] += n[c];
            }
        }
        // The primitive's indices count from its own first vertex; after 24 earlier vertices, its
        // index 0 becomes 24.
        const std::uint32_t base = static_cast<std::uint32_t>(out.mesh.vertexCount());
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
            glm::vec3 n(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            n = normalPlace * n;
            // A vertex without a usable normal keeps zero, as normalising it would divide by zero.
            if (glm::dot(n, n) > 0.0f) n = glm::normalize(n);
            // glTF measures v from the top of the picture; here it grows upwards, as on the
            // built-in shapes.
            const glm::vec2 uv =
                uvs.empty() ? glm::vec2(0.0f) : glm::vec2(uvs[i * 2], 1.0f - uvs[i * 2 + 1]);
            (void)out.vertex(mirror(glm::vec3(place * glm::vec4(p3, 1.0f))), mirror(n), uv);
        }
        // The mirror reverses the winding, but triangle() compares it with the mirrored normals
        // and sets it right.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            out.triangle(base + indices[t], base + indices[t + 1], base + indices[t + 2]);
        return true;
    }

    // Adds the node's mesh and then its children, passing the combined transform down. A mesh used
    // by several nodes is added once for each, at that node's place.
    bool node(int index, const glm::mat4& parent) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size())
            return fail("a node index is out of range");
        // The limit also ends the recursion when nodes name each other as children in a loop. The
        // depth is not restored on failure, because a failure ends the whole walk.
        if (++depth > 64) return fail("the node tree is nested too deeply");
        const tinygltf::Node& n = model.nodes[index];
        const glm::mat4 place = parent * nodeMatrix(n);
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= model.meshes.size())
                return fail("a mesh index is out of range");
            for (const tinygltf::Primitive& p : model.meshes[n.mesh].primitives)
                if (!primitive(p, place)) return false;
        }
        for (int child : n.children)
            if (!node(child, place)) return false;
        --depth;
        return true;
    }

    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

}  // namespace

// Measured from the origin, not from the mesh's centre; the unit box gives the square root of
// 0.75, about 0.866, and an empty mesh 0. Comparing squares leaves a single root to take.
float MeshData::boundingRadius() const {
    float r2 = 0.0f;
    for (std::size_t i = 0; i < vertexCount(); ++i) {
        const glm::vec3 p = position(i);
        r2 = std::max(r2, glm::dot(p, p));
    }
    return std::sqrt(r2);
}

MeshData shapeMesh(platform::MeshShape shape, int segments) {
    // The sphere uses half as many stacks as slices; a single segment would give it no stacks and
    // a division by zero.
    segments = std::max(segments, 4);
    switch (shape) {
        case platform::MeshShape::Box:
            return box();
        case platform::MeshShape::Cylinder:
            return cylinder(segments);
        case platform::MeshShape::Sphere:
            return sphere(segments, segments / 2);
        case platform::MeshShape::Plane:
            return plane();
        case platform::MeshShape::Mesh:
            // This shape has no formula, so the result is an empty mesh; its data comes from
            // loadGltfMesh.
            break;
    }
    return {};
}

std::optional<MeshData> loadGltfMesh(const std::filesystem::path& file, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // The comparison is exact and case matters: every other extension is read as the JSON form.
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        error = err.empty() ? "not a glTF 2.0 file" : err;
        return std::nullopt;
    }
    GltfReader reader{model, {}, {}};
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // A default scene that is unset or out of range falls back to the first scene.
        const int scene = model.defaultScene >= 0 &&
                                  static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                              ? model.defaultScene
                              : 0;
        roots = model.scenes[scene].nodes;
    } else {
        for (std::size_t i = 0; i < model.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    }
    for (int r : roots)
        if (!reader.node(r, glm::mat4(1.0f))) {
            error = reader.error;
            return std::nullopt;
        }
    // Reached when the walk succeeded but found no triangle primitives.
    if (reader.out.mesh.indices.empty()) {
        error = "it holds no triangles";
        return std::nullopt;
    }
    return std::move(reader.out.mesh);
}

}  // namespace render
