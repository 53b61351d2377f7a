/*
 * Builds, checks and reloads triangle meshes and generates the built-in shapes. Each shape
 * function fills a Builder, whose Finish passes the arrays to a new Mesh through its setters,
 * vertices before triangles because SetTriangles checks indices against the current vertices. A
 * mesh read from data bypasses the setters: Reflect fills the arrays directly and repeats the
 * checks, and OnLoaded then derives the bounds and any absent normals. Primitive keeps one shared
 * mesh per shape, while CreatePrimitive builds a new one on every call.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// v, n and uv run in parallel, one entry of each per vertex, and Add keeps them the same length. t
// holds three indices into them per triangle.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    int Add(const Vector3& p, const Vector3& normal, Vector2 texCoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texCoord);
        return static_cast<int>(v.size()) - 1;
    }
    void Triangle(int a, int b, int c) {
        t.push_back(a);
        t.push_back(b);
        t.push_back(c);
    }
    // For shapes that are convex around the origin: winds each triangle so that its face normal
    // (Cross(b - a, c - a)) points away from the centre.
    void OutwardTriangle(int a, int b, int c) {
        // The corner sum is three times the centroid, so the sign of the dot product tells whether
        // the face looks outward, and swapping two corners flips it. A triangle in a plane through
        // the origin gives 0 and keeps the order it came in.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(face, v[a] + v[b] + v[c]) < 0) std::swap(b, c);
        Triangle(a, b, c);
    }
    // A face of four corners: bottom-left, top-left, top-right, bottom-right as seen from the
    // front, wound clockwise from there.
    void Face(const Vector3& center, const Vector3& right, const Vector3& up, const Vector3& normal) {
        // right and up are half the face's width and height. The corners are new for each face, so
        // faces that meet at an edge keep their own normals and the edge stays hard.
        const int a = Add(center - right - up, normal, {0, 0});
        const int b = Add(center - right + up, normal, {0, 1});
        const int c = Add(center + right + up, normal, {1, 1});
        const int d = Add(center + right - up, normal, {1, 0});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the arrays out, so a Builder yields one mesh.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // from pole to pole (even)

// Rings of latitude: (angle from the top pole, y offset of the ring's centre).
std::shared_ptr<Mesh> RoundShape(const char* name, float radius, float halfBody) {
    Builder b;
    std::vector<std::pair<float, float>> rings;
    // With halfBody 0 the loops give i = 0 to 8 and 9 to 16, 17 rings. A capsule repeats the
    // equator (i = 8) at +halfBody and -halfBody, giving 18 rings; the strip between those two is
    // its straight wall.
    for (int i = 0; i <= kRings / 2; ++i) rings.push_back({Mathf::PI * i / kRings, halfBody});
    const int firstLower = halfBody > 0 ? kRings / 2 : kRings / 2 + 1;
    for (int i = firstLower; i <= kRings; ++i) rings.push_back({Mathf::PI * i / kRings, -halfBody});
    const float height = 2 * (radius + halfBody);
    for (const auto& [theta, offset] : rings) {
        // s includes kSegments, so the first and last vertex of a ring share a position but carry
        // u = 0 and u = 1. Sharing one vertex there would run the texture backwards across the
        // last segment.
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * Mathf::PI * s / kSegments;
            const Vector3 dir{std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi)};
            const Vector3 p = dir * radius + Vector3{0, offset, 0};
            // For the capsule height is 2, so p.y from -1 to 1 maps to v from 0 to 1. dir serves
            // as the normal because each half is part of a sphere.
            b.Add(p, dir, {static_cast<float>(s) / kSegments, 0.5f + p.y / height});
        }
    }
    const int stride = kSegments + 1;
    for (int r = 0; r + 1 < static_cast<int>(rings.size()); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // a and c are the same segment on neighbouring rings. With a stride of 25, r = 1 and s
            // = 2 give a = 27 and c = 52.
            const int a = r * stride + s, c = (r + 1) * stride + s;
            // At the poles one of the two triangles is degenerate; skip it.
            if (r > 0) b.OutwardTriangle(a, a + 1, c);
            if (r + 2 < static_cast<int>(rings.size())) b.OutwardTriangle(a + 1, c + 1, c);
        }
    }
    return b.Finish(name);
}

std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // up must not be parallel to n, or the cross product below would be zero; the top and
        // bottom faces therefore use the z axis. For n = (0, 1, 0), up is (0, 0, 1) and right
        // becomes (1, 0, 0).
        const Vector3 up = std::fabs(n.y) > 0.5f ? Vector3{0, 0, n.y} : Vector3::up();
        // Seen from outside (looking along -n) in a left-handed frame, right = up x forward.
        const Vector3 right = Vector3::Cross(up, -n);
        b.Face(n * 0.5f, right * 0.5f, up * 0.5f, n);
    }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> MakeCylinder() {
    Builder b;
    const float r = 0.5f, h = 1;
    for (int s = 0; s <= kSegments; ++s) {
        const float phi = 2 * Mathf::PI * s / kSegments;
        const Vector3 dir{std::cos(phi), 0, std::sin(phi)};
        const float u = static_cast<float>(s) / kSegments;
        b.Add(dir * r + Vector3{0, -h, 0}, dir, {u, 0});
        b.Add(dir * r + Vector3{0, h, 0}, dir, {u, 1});
    }
    for (int s = 0; s < kSegments; ++s) {
        // The wall vertices come in pairs, even index at the bottom and odd at the top, so a to a
        // + 3 are the four corners of one segment.
        const int a = 2 * s;
        b.OutwardTriangle(a, a + 1, a + 3);
        b.OutwardTriangle(a, a + 3, a + 2);
    }
    for (float y : {h, -h}) {
        const Vector3 normal{0, y > 0 ? 1.0f : -1.0f, 0};
        // The caps get their own rim vertices because their normals point along y while the wall's
        // point sideways. The 25 rim vertices follow the centre directly, so center + 2 + s still
        // exists at the last s, 23.
        const int center = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * Mathf::PI * s / kSegments;
            b.Add({std::cos(phi) * r, y, std::sin(phi) * r}, normal,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int s = 0; s < kSegments; ++s) b.OutwardTriangle(center, center + 1 + s, center + 2 + s);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    const int cells = 10;
    for (int iz = 0; iz <= cells; ++iz)
        for (int ix = 0; ix <= cells; ++ix)
            b.Add({-5.0f + ix, 0, -5.0f + iz}, Vector3::up(),
                  {static_cast<float>(ix) / cells, static_cast<float>(iz) / cells});
    for (int iz = 0; iz < cells; ++iz) {
        for (int ix = 0; ix < cells; ++ix) {
            // Rows hold 11 vertices, so iz = 1, ix = 2 gives bl = 13 and tl = 24. The winding is
            // written out by hand because the plane passes through the origin, where
            // OutwardTriangle cannot tell the sides apart.
            const int bl = iz * (cells + 1) + ix, tl = bl + cells + 1;
            b.Triangle(bl, tl, tl + 1);
            b.Triangle(bl, tl + 1, bl + 1);
        }
    }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    b.Face(Vector3::zero(), {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::back());
    return b.Finish("Quad");
}

}  // namespace

void Mesh::SetVertices(std::vector<Vector3> value) {
    positions = std::move(value);
    RecalculateBounds();
}

bool Mesh::SetTriangles(std::vector<int> value) {
    if (value.size() % 3 != 0) {
        Debug::LogError("Mesh \"" + name() + "\": the triangle list's length is not a multiple of 3");
        return false;
    }
    // Every index is checked before anything is stored, so a refused list leaves the old triangles
    // in place. An empty list passes and removes them all.
    for (int i : value) {
        if (i < 0 || i >= vertexCount()) {
            char line[160];
            std::snprintf(line, sizeof line, "Mesh \"%s\": triangle index %d is outside the %d vertices",
                          name().c_str(), i, vertexCount());
            Debug::LogError(line);
            return false;
        }
    }
    indices = std::move(value);
    return true;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        box = Bounds();
        return;
    }
    // Starts from a real vertex rather than zero, which would pull the origin into the box of a
    // mesh lying away from it.
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    box.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    // Faces are averaged per index, not per position: vertices duplicated at a seam or hard edge
    // each get the normal of their own faces only.
    std::vector<Vector3> sum(positions.size(), Vector3::zero());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Unnormalised: longer for larger faces, which weights the average by area.
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        sum[a] += face;
        sum[b] += face;
        sum[c] += face;
    }
    for (Vector3& n : sum) n = n.normalized();
    vertexNormals = std::move(sum);
}

void Mesh::Clear() {
    positions.clear();
    vertexNormals.clear();
    texCoords.clear();
    indices.clear();
    box = Bounds();
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return RoundShape("Sphere", 0.5f, 0);
        case PrimitiveType::Capsule:
            return RoundShape("Capsule", 0.5f, 0.5f);
        case PrimitiveType::Cylinder:
            return MakeCylinder();
        case PrimitiveType::Cube:
            return MakeCube();
        case PrimitiveType::Plane:
            return MakePlane();
        case PrimitiveType::Quad:
            return MakeQuad();
    }
    return MakeCube();
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // Filled on first request and indexed by the enum's values 0 to 5. MeshFilter recognises a
    // primitive by comparing pointers, so each shape must keep the same object.
    static std::shared_ptr<Mesh> made[6];
    const int i = static_cast<int>(type);
    if (i < 0 || i >= 6) return Primitive(PrimitiveType::Cube);
    if (!made[i]) made[i] = CreatePrimitive(type);
    return made[i];
}

bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& type) {
    // An exact, case-sensitive match; type is left untouched when no name fits.
    for (int i = 0; i < 6; ++i) {
        if (name == PrimitiveName(static_cast<PrimitiveType>(i))) {
            type = static_cast<PrimitiveType>(i);
            return true;
        }
    }
    return false;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "";
}

void Mesh::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("vertices", positions);
    r.Field("normals", vertexNormals);
    r.Field("uv", texCoords);
    r.Field("triangles", indices);
    // The checks below apply to incoming data only. They guard the indexing in RecalculateNormals,
    // which does no range checks itself.
    if (!r.IsReading()) return;
    if (indices.size() % 3 != 0) {
        r.Fail("the triangle list's length is not a multiple of 3");
        return;
    }
    for (int i : indices) {
        if (i < 0 || i >= vertexCount()) {
            r.Fail("a triangle index is outside the vertices");
            return;
        }
    }
    // Normals and uv may be left out entirely, but when present they need one entry per vertex.
    if (!vertexNormals.empty() && vertexNormals.size() != positions.size())
        r.Fail("normals and vertices differ in count");
    if (!texCoords.empty() && texCoords.size() != positions.size()) r.Fail("uv and vertices differ in count");
}

void Mesh::OnLoaded() {
    // The bounds are not among the reflected fields, so they are rebuilt from the vertices here.
    // Normals that came with the data are kept.
    RecalculateBounds();
    if (vertexNormals.empty()) RecalculateNormals();
}

}  // namespace engine
