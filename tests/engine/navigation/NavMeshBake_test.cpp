// Baked navigation meshes: a mesh baked ahead walks every path as the same mesh built at
// load does; a bake made from other geometry is not used, and says so; damaged bake files
// and tiles are refused whole, never read past their end.
#include "engine/navigation/NavMeshBake.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 20 m floor with a turned wall across the middle and a block beside it.
NavMeshSource Walled() {
    NavMeshSource source;
    source.floors.push_back({glm::vec3(0.0f), glm::vec2(20.0f)});
    source.obstacles.push_back({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 1.0f, 4.0f), 20.0f});
    source.obstacles.push_back({glm::vec3(5.0f, 1.0f, 5.0f), glm::vec3(1.5f, 1.0f, 1.0f), 0.0f});
    return source;
}

// The same floor with the wall moved out of the way.
NavMeshSource Open() {
    NavMeshSource source = Walled();
    source.obstacles[0].centre.z = 8.5f;
    return source;
}

BakedNavMesh Bake(const std::string& surface, const NavMeshSource& source) {
    BakedNavMesh mesh;
    std::string error;
    EXPECT_TRUE(BakeNavMesh(surface, source, {}, mesh, error)) << error;
    return mesh;
}

// Eight agents crossing the arena every way, each position of every frame.
std::vector<glm::vec3> Walk(NavigationSystem& nav, const NavMeshSource& source, std::string_view surface = {}) {
    const NavMeshHandle mesh = nav.AddMesh(source, {}, "arena", surface);
    EXPECT_FALSE(mesh.IsNull());
    std::vector<AgentHandle> agents;
    for (int i = 0; i < 8; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        agents.push_back(nav.AddAgent(mesh, {-8.0f * side, 0.0f, -7.0f + 2.0f * i}));
        nav.SetDestination(agents.back(), {8.0f * side, 0.0f, 7.0f - 2.0f * i});
    }
    std::vector<glm::vec3> path;
    for (int frame = 0; frame < 300; ++frame) {
        nav.Step(kFrame);
        for (AgentHandle agent : agents) path.push_back(*nav.Position(agent));
    }
    nav.RemoveMesh(mesh);
    return path;
}

TEST(NavMeshBake, ABakedMeshWalksEveryPathAsTheMeshBuiltAtLoad) {
    std::vector<BakedNavMesh> decoded;
    std::string error;
    const std::string bytes = EncodeNavMeshBake({Bake("Level/Arena/Floor", Walled())});
    ASSERT_TRUE(DecodeNavMeshBake(bytes, decoded, error)) << error;
    EXPECT_EQ(EncodeNavMeshBake(decoded), bytes);

    NavigationSystem baked;
    baked.AddBaked("arena.navmesh", decoded);
    NavigationSystem built;
    LogCapture log;
    const std::vector<glm::vec3> fromBake = Walk(baked, Walled(), "Level/Arena/Floor");
    const std::vector<glm::vec3> fromBuild = Walk(built, Walled(), "Level/Arena/Floor");
    EXPECT_EQ(fromBake, fromBuild);
    EXPECT_TRUE(log.Entries().empty());

    // The bake is taken as it stands, not built again: the open floor's tile under the
    // walled floor's key walks the open floor's paths.
    BakedNavMesh decoy = Bake("Level/Arena/Floor", Walled());
    decoy.tile = Bake("Level/Arena/Floor", Open()).tile;
    NavigationSystem fooled;
    fooled.AddBaked("decoy.navmesh", {decoy});
    NavigationSystem open;
    ASSERT_NE(Walk(open, Open()), fromBuild) << "the fixture needs the two floors to walk differently";
    EXPECT_EQ(Walk(fooled, Walled()), Walk(open, Open()));
}

TEST(NavMeshBake, ABakeOfOtherGeometryIsBuiltAfreshWithAWarning) {
    NavigationSystem nav;
    nav.AddBaked("levels/L.navmesh", {Bake("L/Arena/Floor", Walled())});
    LogCapture log;
    NavigationSystem fresh;
    EXPECT_EQ(Walk(nav, Open(), "L/Arena/Floor"), Walk(fresh, Open()));
    const auto warnings = log.Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], testing::StartsWith("arena: the navigation mesh baked for it in levels/L.navmesh was "
                                                 "made from other geometry (hash "));
    EXPECT_THAT(warnings[0], testing::HasSubstr("bake the meshes again"));

    // A surface the bake knows nothing of builds its mesh quietly.
    log.Clear();
    Walk(nav, Open(), "L/OtherArena/Floor");
    EXPECT_TRUE(log.Entries().empty());
}

TEST(NavMeshBake, DamagedBakesAreRefusedWhole) {
    const std::string good = EncodeNavMeshBake({Bake("A", Walled()), Bake("B", Open())});
    std::vector<BakedNavMesh> out;
    std::string error;
    // Every cut: short of its end, a file is refused and nothing of it kept.
    for (size_t length = 0; length < good.size(); length += 7) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(DecodeNavMeshBake(good.substr(0, length), out, error));
        EXPECT_TRUE(out.empty());
    }
    struct Case {
        const char* what;
        size_t at;  // the byte changed
    };
    const Case cases[] = {{"another file", 0}, {"another bake format", 8}, {"another Detour mesh version", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes[c.at] = static_cast<char>(bytes[c.at] + 1);
        EXPECT_FALSE(DecodeNavMeshBake(bytes, out, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(DecodeNavMeshBake(good + "x", out, error)) << "bytes after the last mesh";

    // A tile whose header lies about its size is left out; the surface builds its mesh.
    BakedNavMesh broken = Bake("A", Walled());
    broken.tile.resize(broken.tile.size() - 4);
    NavigationSystem nav;
    LogCapture log;
    nav.AddBaked("broken.navmesh", {broken});
    ASSERT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_THAT(log.Lines(LogLevel::Warning)[0], testing::HasSubstr("'A' is damaged"));
    NavigationSystem fresh;
    EXPECT_EQ(Walk(nav, Walled(), "A"), Walk(fresh, Walled()));
}

}  // namespace
}  // namespace engine
