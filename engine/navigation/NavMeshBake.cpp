/*
 * Builds navigation meshes into plain data, and turns a list of them into one string of bytes and
 * back. BakeNavMesh runs the builder, copies the tile out and stores the key of the inputs beside
 * it. EncodeNavMeshBake and DecodeNavMeshBake go through the same fields in the same order, so a
 * change to one needs the same change in the other and a higher kBakeFormat. Decoding stops at the
 * first read that fails and hands over its meshes only once the whole input has been used up.
 */
#include "engine/navigation/NavMeshBake.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <utility>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'F', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raised whenever what a bake holds, or how, changes.
constexpr uint32_t kBakeFormat = 1;
// No file of ours comes near this; a larger count or length is damage, not data.
constexpr uint32_t kMaxLength = 1u << 24;

// Copies the value's memory as it stands, so T must be trivially copyable and free of padding,
// whose bytes could differ between equal values.
template <class T>
void AppendBytes(std::vector<unsigned char>& out, const T& value) {
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
template <class Bytes>
void PutBytes(std::string& out, const Bytes& bytes) {
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
void PutVec(std::string& out, const glm::vec3& v) {
    for (int i = 0; i < 3; ++i) out.append(reinterpret_cast<const char*>(&v[i]), sizeof(float));
}

// Reads from the front of the bytes; every read fails once the bytes run out.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Raw(void* out, size_t n) {
        // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + n could. With
        // 10 bytes and at_ at 8, a read of 4 fails and leaves at_ unchanged.
        if (bytes_.size() - at_ < n) return false;
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool U32(uint32_t& v) { return Raw(&v, sizeof v); }
    template <class Bytes>
    bool Sized(Bytes& out) {
        uint32_t n = 0;
        // The length is held against the bytes left before the resize, so a damaged one cannot
        // cause a large allocation.
        if (!U32(n) || n > kMaxLength || bytes_.size() - at_ < n) return false;
        out.resize(n);
        return n == 0 || Raw(out.data(), n);
    }
    bool Vec(glm::vec3& v) { return Raw(&v[0], sizeof(float)) && Raw(&v[1], sizeof(float)) && Raw(&v[2], sizeof(float)); }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    // Held by reference, so the string must outlive the reader.
    const std::string& bytes_;
    size_t at_ = 0;
};

}  // namespace

// Floats are compared by their bits, so 0.0 and -0.0 give different keys although they compare
// equal as numbers.
std::vector<unsigned char> NavMeshKey(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
    static_assert(sizeof(NavFloorRect) == 6 * sizeof(float) && sizeof(NavObstacleBox) == 7 * sizeof(float) &&
                      sizeof(NavMeshBuildSettings) == 14 * sizeof(float),
                  "compared as bytes: no padding (a new field must be four bytes, or go into the key by hand)");
    std::vector<unsigned char> key;
    AppendBytes(key, settings);
    // Eight bytes wherever size_t is narrower (the browser's is four), so a mesh baked on
    // the desktop is the browser's too.
    AppendBytes(key, static_cast<uint64_t>(source.floors.size()));
    // The floor count just written marks where floors end and boxes begin. Without it, 7 floors of
    // 24 bytes and 6 boxes of 28 would both fill 168 bytes and could give the same key. The number
    // of boxes follows from the length that remains.
    for (const NavFloorRect& floor : source.floors) AppendBytes(key, floor);
    for (const NavObstacleBox& box : source.obstacles) AppendBytes(key, box);
    return key;
}

uint64_t NavMeshKeyHash(const std::vector<unsigned char>& key) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : key) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

bool BakeNavMesh(const std::string& surface, const NavMeshSource& source, const NavMeshBuildSettings& settings,
                 BakedNavMesh& out, std::string& error) {
    NavMeshBuildResult built = BuildNavMesh(source, settings);
    if (!built.mesh) {
        error = std::move(built.error);
        return false;
    }
    // The builder makes a single-tile mesh, so tile 0 holds all of it; as_const picks the getTile
    // overload that Detour makes public.
    const dtMeshTile* tile = std::as_const(*built.mesh).getTile(0);
    out.surface = surface;
    out.key = NavMeshKey(source, settings);
    out.boundsMin = built.boundsMin;
    out.boundsMax = built.boundsMax;
    // Has to be a copy, because the mesh owns this memory and frees it when `built` goes out of
    // scope.
    out.tile.assign(tile->data, tile->data + tile->dataSize);
    return true;
}

std::string EncodeNavMeshBake(const std::vector<BakedNavMesh>& meshes) {
    // kMagic has no terminating zero, so its size must be given.
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kBakeFormat);
    PutU32(out, DT_NAVMESH_VERSION);
    PutU32(out, static_cast<uint32_t>(meshes.size()));
    for (const BakedNavMesh& m : meshes) {
        PutBytes(out, m.surface);
        PutBytes(out, m.key);
        PutVec(out, m.boundsMin);
        PutVec(out, m.boundsMax);
        PutBytes(out, m.tile);
    }
    return out;
}

bool DecodeNavMeshBake(const std::string& bytes, std::vector<BakedNavMesh>& out, std::string& error) {
    out.clear();
    Reader in(bytes);
    char magic[sizeof kMagic];
    uint32_t format = 0, detour = 0, count = 0;
    if (!in.Raw(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
        error = "not a navigation mesh bake";
        return false;
    }
    // Both numbers are read before either is compared, so the message can name the two together.
    if (!in.U32(format) || !in.U32(detour) || format != kBakeFormat || detour != DT_NAVMESH_VERSION) {
        error = "baked in format " + std::to_string(format) + " for Detour's mesh version " + std::to_string(detour) +
                ", where this program reads format " + std::to_string(kBakeFormat) + " and version " +
                std::to_string(DT_NAVMESH_VERSION);
        return false;
    }
    if (!in.U32(count) || count > kMaxLength) {
        error = "damaged: no mesh count";
        return false;
    }
    // Nothing is reserved from `count`: the list grows one decoded mesh at a time, and too high a
    // count ends at the first read past the end.
    std::vector<BakedNavMesh> meshes;
    for (uint32_t i = 0; i < count; ++i) {
        BakedNavMesh m;
        // Sized accepts a length of zero, so an empty tile needs its own test; an empty path or
        // key passes.
        if (!in.Sized(m.surface) || !in.Sized(m.key) || !in.Vec(m.boundsMin) || !in.Vec(m.boundsMax) ||
            !in.Sized(m.tile) || m.tile.empty()) {
            error = "damaged: mesh " + std::to_string(i + 1) + " of " + std::to_string(count) + " is cut short";
            return false;
        }
        meshes.push_back(std::move(m));
    }
    if (!in.AtEnd()) {
        error = "damaged: bytes after the last mesh";
        return false;
    }
    out = std::move(meshes);
    return true;
}

}  // namespace engine
