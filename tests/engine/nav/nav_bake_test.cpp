// Baked navigation meshes: a mesh loaded from its bake is the built one, a bake of other input
// is stale, a damaged file is refused with where and why, and the navigation world builds
// whenever its level's file cannot be taken.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_bake.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/nav/nav_test_support.hpp"
#include "engine/physics/collider.hpp"

namespace engine::nav {
namespace {

namespace fs = std::filesystem;

// A 30 x 30 floor (three tiles a side) with two blocks on it, as solids: a layout of its own,
// so that no other test's build of it is kept.
struct Level : Triangles {
  // The floor is 0.2 thick and centred at y = -0.1, so its top lies at y = 0, the height at which
  // the tests put the ends of their paths. The blocks are centred at y = 1 and 2 high, so they
  // stand on that top instead of cutting into it.
  Level() {
    box({0, -0.1f, 0}, {30, 0.2f, 30});
    box({2.7f, 1, -1.3f}, {2, 2, 4});
    box({-3.6f, 1, 4.2f}, {5, 2, 1});
  }
};

// The check inside is an EXPECT because gtest's ASSERT macros can't be used in a function that
// returns a value. After a failed build the caller still gets whatever is in the bake.
NavBakedMesh bakeOf(const Level& level, const NavSettings& settings = {}) {
  NavMesh mesh;
  NavBakedMesh bake;
  EXPECT_TRUE(mesh.build(level.vertices, level.indices, settings, level.solids, &bake));
  return bake;
}

TEST(BakedNavMesh, ALoadedMeshIsTheBuiltOneTileForTileAndPathForPath) {
  const Level level;
  // The call is static and the mesh object is new, so kept builds outlive the mesh that made them.
  // Without this, an earlier build of the same input could be copied, and the assertion on `kept`
  // below would stop the test.
  NavMesh::forgetKeptBuilds();
  NavMesh built;
  NavBakedMesh bake;
  ASSERT_TRUE(built.build(level.vertices, level.indices, NavSettings{}, level.solids, &bake));
  ASSERT_FALSE(built.lastBuild().kept) << "a voxelised build, not a copy of one";
  // One tile would make the tile-for-tile comparison say little, so the level has to span several.
  ASSERT_GT(bake.tiles.size(), 1u);
  EXPECT_EQ(bake.tiles.size(), static_cast<size_t>(built.lastBuild().tiles));

  // Through the file's bytes and back, every tile byte for byte.
  std::string problem;
  // An assertion follows at once because the optional is dereferenced from here on.
  const std::optional<NavBakedMesh> read = decodeBakedMesh(encodeBakedMesh(bake), problem);
  ASSERT_TRUE(read) << problem;
  EXPECT_TRUE(*read == bake);
  // A build from scratch gives those bytes again: what makes a bake stand for its level.
  NavMesh::forgetKeptBuilds();
  // Had the first build still been kept, this one could be a copy of it, and equal bytes would
  // prove nothing about building twice.
  EXPECT_TRUE(bakeOf(level) == bake);

  NavMesh loaded;
  // The load gets the level's own input as well as the bake, since it has to decide whether the
  // two belong together before it takes the tiles.
  ASSERT_EQ(loaded.load(level.vertices, level.indices, NavSettings{}, level.solids, *read, problem), NavLoad::Loaded)
      << problem;
  EXPECT_TRUE(loaded.lastBuild().baked);
  EXPECT_EQ(loaded.polygonCount(), built.polygonCount());
  EXPECT_EQ(loaded.lastBuild().tiles, built.lastBuild().tiles);
  EXPECT_EQ(loaded.lastBuild().triangles, built.lastBuild().triangles);
  expectSameQueries(built, loaded);
  // Two meshes that both fail a query would agree with each other, so one path across the floor
  // must also be complete.
  const NavPath across = loaded.findPath({-12, 0, -12}, {12, 0, 12});
  EXPECT_EQ(across.status, NavPath::Status::Complete);
}

// Whatever part of the input differs, the bake no longer stands for it.
TEST(BakedNavMesh, ABakeOfOtherInputIsStaleAndLeavesTheMeshEmpty) {
  const Level level;
  // One bake of the unchanged level serves the whole table; the cases vary what it is loaded
  // against.
  const NavBakedMesh bake = bakeOf(level);
  struct Case {
    const char* name;
    std::function<void(Level&, NavSettings&)> change;
  };
  // Each change touches either the level or the settings. A value set here must differ from the
  // default in NavSettings: otherwise the input would be the same, the hashes would match and the
  // case would fail. Dropping a solid flag leaves corners and indices as they were, which shows
  // that the flags count as input too.
  const Case cases[] = {
      {"a block moved a centimetre", [](Level& l, NavSettings&) { l.vertices[24 * 3] += 0.01f; }},
      {"a block's solid flag dropped", [](Level& l, NavSettings&) { l.solids.pop_back(); }},
      {"a block more", [](Level& l, NavSettings&) { l.box({8, 1, 8}, {1, 2, 1}); }},
      {"a wider agent", [](Level&, NavSettings& s) { s.agentRadius = 0.5f; }},
      {"finer voxels", [](Level&, NavSettings& s) { s.cellSize = 0.15f; }},
      {"other tiles", [](Level&, NavSettings& s) { s.tileSize = 32; }},
      {"another snap box", [](Level&, NavSettings& s) { s.snapExtents.y = 3.0f; }},
      {"another ignored tag", [](Level&, NavSettings& s) { s.ignoredTags.push_back("Ally"); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up, so a mismatch can be put down
    // to the one named.
    Level other = level;
    NavSettings settings;
    c.change(other, settings);
    // The hash is taken from the same four inputs that the load receives, and needs no mesh to be
    // built.
    EXPECT_NE(NavMesh::inputHash(other.vertices, other.indices, settings, other.solids), bake.inputHash) << c.name;
    NavMesh mesh;
    std::string problem;
    EXPECT_EQ(mesh.load(other.vertices, other.indices, settings, other.solids, bake, problem), NavLoad::Stale) << c.name;
    EXPECT_TRUE(mesh.empty()) << c.name;
    EXPECT_FALSE(mesh.lastBuild().baked) << c.name;
    EXPECT_NE(problem.find("other"), std::string::npos) << c.name << ": " << problem;
  }
}

// Copying with memcpy allows an offset that isn't aligned for T. The caller must keep offset +
// sizeof(T) within the bytes, and names T to fix the width written: `poke<uint32_t>(b, 4, 9)`
// changes bytes 4 to 7 although 9 is an int.
template <class T>
void poke(std::vector<unsigned char>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <class T>
T peek(const std::vector<unsigned char>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A file around an unpacked mesh, its checksum and sizes right: so that the checks behind them
// are reached.
std::vector<unsigned char> fileAround(const std::vector<unsigned char>& head, const std::vector<unsigned char>& body) {
  // The head must hold at least 32 bytes. Its magic, version and bytes 8 to 15 are kept as they
  // are; the checksum at 16, packed size at 24 and unpacked size at 28 are replaced below.
  std::vector<unsigned char> file(head.begin(), head.begin() + 32);
  const std::vector<unsigned char> packed = packBytes(body);
  poke<uint32_t>(file, 24, static_cast<uint32_t>(packed.size()));
  poke<uint32_t>(file, 28, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  Fnv1a sum;
  // The sum starts at byte 28, so it covers the unpacked size and the packed bytes but not the
  // packed size at 24. The size at 28 must therefore be written first. With 4 packed bytes the
  // file is 36 long and 8 bytes are summed.
  sum.add(file.data() + 28, file.size() - 28);
  poke<uint64_t>(file, 16, sum.value);
  return file;
}

TEST(BakedMeshFile, PackingGivesBackEveryByteAndRefusesRunsPastItsEnds) {
  const std::vector<unsigned char> good = encodeBakedMesh(bakeOf(Level{}));
  std::string problem;
  // Packed bytes begin after the 32-byte header, and the unpacked size they must reach is read
  // from byte 28.
  const auto body = unpackBytes(std::span(good).subspan(32), peek<uint32_t>(good, 28), problem);
  ASSERT_TRUE(body) << problem;
  EXPECT_LT(good.size() * 2, body->size()) << "Detour's tiles pack to well under half";
  // These are edge cases for a packer: nothing at all, a single byte, a long repeat with a
  // different last byte, a real mesh, a run of zeros longer than 16 bits can count (65535), and a
  // pattern of four with a tail.
  const std::vector<std::vector<unsigned char>> plains = {
      {}, {7}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, *body,
      std::vector<unsigned char>(70000, 0), {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 5}};
  for (const auto& plain : plains) {
    const auto back = unpackBytes(packBytes(plain), plain.size(), problem);
    ASSERT_TRUE(back) << plain.size() << ": " << problem;
    EXPECT_EQ(*back, plain);
  }
  struct Case {
    std::vector<unsigned char> packed;
    size_t plainSize;
    const char* expected;
  };
  // The first byte's high half counts the plain bytes that follow, and a two-byte distance, low
  // byte first, starts a repeat. So 0x30 asks for three bytes where two are left. In {0x10, 1, 5,
  // 0} one byte is written, then a repeat reaches back 5, before the start. In {0x20, 1, 2} the
  // input ends after two bytes where five were promised.
  const Case cases[] = {
      {{0x30, 1, 2}, 3, "at packed byte 1: a run of bytes past the end"},
      {{0x10, 1, 5, 0}, 9, "at packed byte 4: a repeat of bytes before the start"},
      {{0x10, 1, 1, 0}, 4, "a repeat past the end"},
      {{0x10, 1, 1}, 9, "a repeat cut short"},
      {{0xf0, 255, 255}, 600, "a run of bytes longer than the mesh"},
      {{0x20, 1, 2}, 5, "unpacks to 2 bytes where the header counts 5"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(unpackBytes(c.packed, c.plainSize, problem)) << c.expected;
    // `problem` is shared by the cases, so a refusal that left it untouched would still show the
    // previous reason and fail here.
    EXPECT_NE(problem.find(c.expected), std::string::npos) << c.expected << ": " << problem;
  }
}

// Where the detail of polygon `p` of the first tile (at byte 36 of the unpacked mesh) starts: after
// the tile's header (100 bytes), corners, polygons (32 bytes each) and links (12 bytes each).
size_t detailOf(const std::vector<unsigned char>& body, int p) {
  // The tile's header gives the polygon count at 24, the corner count at 28 and the link count at
  // 32. With 10 corners, 8 polygons and 20 links, detail 0 starts at 36 + 100 + 120 + 256 + 240 =
  // 752 and detail 1 at 764. Passing the number of details as `p` gives the byte just after them.
  constexpr size_t kTile = 36;
  return kTile + 100 + 12 * static_cast<size_t>(peek<int32_t>(body, kTile + 28)) +
         32 * static_cast<size_t>(peek<int32_t>(body, kTile + 24)) + 12 * static_cast<size_t>(peek<int32_t>(body, kTile + 32)) +
         12 * static_cast<size_t>(p);
}

TEST(BakedMeshFile, ADamagedFileIsRefusedWithWhereAndWhy) {
  const std::vector<unsigned char> good = encodeBakedMesh(bakeOf(Level{}));
  std::string problem;
  const std::vector<unsigned char> body = *unpackBytes(std::span(good).subspan(32), peek<uint32_t>(good, 28), problem);
  // The layout takes bytes 0 to 27, the tile count sits at 28 and the first tile's size at 32.
  constexpr size_t kFirstTile = 36;  // its data in the unpacked mesh, after the layout and its size
  using Bytes = std::vector<unsigned char>;
  struct Case {
    const char* name;
    std::function<Bytes()> damaged;
    const char* expected;
  };
  // Damages the file as stored and leaves the checksum alone, which reaches the checks on the
  // header, length and sum. The returned lambda captures by value because `damage` is a parameter
  // and is gone once this call returns.
  auto file = [&](std::function<void(Bytes&)> damage) {
    return [=] {
      Bytes b = good;
      damage(b);
      return b;
    };
  };
  // Damages the unpacked mesh, then packs it again with matching sizes and checksum. Otherwise the
  // checksum would refuse the file before the checks on layout and tiles were reached.
  auto mesh = [&](std::function<void(Bytes&)> damage) {
    return [=] {
      Bytes b = body;
      damage(b);
      return fileAround(good, b);
    };
  };
  // The expected texts also pin the order of the checks. An extra byte upsets both the length and
  // the checksum, yet the length at byte 24 must be named. A changed unpacked size is caught by
  // the checksum, which covers byte 28, before anything is unpacked.
  const Case cases[] = {
      {"empty", file([](Bytes& b) { b.clear(); }), "at byte 0: not a baked mesh"},
      {"another magic", file([](Bytes& b) { b[0] = 'X'; }), "at byte 0: not a baked mesh"},
      {"another version", file([](Bytes& b) { poke<uint32_t>(b, 4, 9); }), "at byte 4: format version 9, this build reads 1"},
      {"cut inside the header", file([](Bytes& b) { b.resize(12); }), "at byte 8: the file ends inside its header"},
      {"cut short", file([](Bytes& b) { b.resize(b.size() / 2); }), "(cut short)"},
      {"a byte more", file([](Bytes& b) { b.push_back(0); }), "at byte 24: the header counts"},
      {"a packed byte changed", file([](Bytes& b) { b[100] ^= 0x40; }), "at byte 28: the checksum does not match"},
      {"another unpacked size", file([](Bytes& b) { poke<uint32_t>(b, 28, peek<uint32_t>(b, 28) + 1); }),
       "at byte 28: the checksum does not match"},
      {"packing that overruns", [&] {
         Bytes b = fileAround(good, body);
         // Only the header is kept, and four packed bytes that reach back too far take the place
         // of the mesh. The packed size and then the checksum are set to match, so that the
         // unpacker is what refuses. Its position counts from the packed bytes, hence "at byte 32:
         // at packed byte 4".
         b.resize(32);
         b.insert(b.end(), {0x10, 1, 9, 0});
         poke<uint32_t>(b, 24, 4);
         Fnv1a sum;
         sum.add(b.data() + 28, b.size() - 28);
         poke<uint64_t>(b, 16, sum.value);
         return b;
       },
       "at byte 32: at packed byte 4: a repeat of bytes before the start"},
      {"a layout Detour cannot address", mesh([](Bytes& b) { poke<int32_t>(b, 20, 3); }),
       "at unpacked byte 0: a tile layout Detour cannot address"},
      {"an origin far off", mesh([](Bytes& b) { poke<float>(b, 8, -1.2e20f); }),
       "at unpacked byte 0: a tile layout Detour cannot address"},
      {"a tile far off", mesh([](Bytes& b) { poke<float>(b, kFirstTile + 84, 3e30f); }),
       "at unpacked byte 36: tile 0: bounds that are not finite or lie farther than"},
      {"more tiles counted than held", mesh([](Bytes& b) { poke<uint32_t>(b, 28, peek<uint32_t>(b, 28) + 1); }),
       "runs past the end of the mesh"},
      {"a tile of another Detour version", mesh([](Bytes& b) { poke<int32_t>(b, kFirstTile + 4, 99); }),
       "at unpacked byte 36: tile 0: Detour tile data version 99"},
      {"a tile counting more polygons than it holds", mesh([](Bytes& b) { poke<int32_t>(b, kFirstTile + 24, 1000); }),
       "at unpacked byte 36: tile 0: "},
      {"a polygon corner out of range", mesh([](Bytes& b) {
         // The first polygon's first corner, after the tile's header (100 bytes) and its corners.
         const auto corners = static_cast<size_t>(peek<int32_t>(b, kFirstTile + 28));
         // A polygon's corner indices are 16-bit and start 4 bytes into it; 60000 is far beyond
         // the corners a tile of this small level has.
         poke<uint16_t>(b, kFirstTile + 100 + 12 * corners + 4, 60000);
       }),
       "at unpacked byte 36: tile 0: polygon 0 names a corner"},
      {"a polygon without detail triangles", mesh([](Bytes& b) { b[detailOf(b, 0) + 9] = 0; }),
       "at unpacked byte 36: tile 0: the detail of polygon 0 has no triangle on its outline"},
      {"detail triangles without an outline edge", mesh([](Bytes& b) {
         // The detail triangles follow the details and the extra detail corners, 12 bytes each,
         // counted at 36 and 40 of the tile's header.
         const size_t tris = detailOf(b, peek<int32_t>(b, kFirstTile + 36)) + 12 * peek<int32_t>(b, kFirstTile + 40);
         // A detail triangle is three corner indices and a byte of edge flags, so bytes 3, 7, 11
         // and so on are cleared. The triangles stay, but none is marked as touching the polygon's
         // outline.
         for (int t = 0; t < peek<int32_t>(b, kFirstTile + 44); ++t) b[tris + 4 * t + 3] = 0;
       }),
       "at unpacked byte 36: tile 0: the detail of polygon 0 has no triangle on its outline"},
      {"a byte after the last tile", mesh([](Bytes& b) { b.push_back(0); }), "1 bytes after the last tile"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodeBakedMesh(c.damaged(), problem)) << c.name;
    EXPECT_NE(problem.find(c.expected), std::string::npos) << c.name << ": " << problem;
  }
  EXPECT_TRUE(decodeBakedMesh(good, problem)) << problem;
  EXPECT_TRUE(decodeBakedMesh(fileAround(good, body), problem)) << "the test's own file is sound: " << problem;
}

// A level of the navigation world, its colliders under a root, and a folder of baked meshes.
class NavWorldBakes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. Anything left under that name is removed before the test starts.
    folder = fs::temp_directory_path() / ("talon-nav-bake-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    root = &scene.createObject("Level");
    box({0, -0.1f, 0}, {30, 0.2f, 30});
    block = &box({3, 1, 2}, {2, 2, 5});
    box({-4, 1, -4}, {6, 2, 1});
  }
  void TearDown() override { fs::remove_all(folder); }

  // Boxes are made under the root because the world is rebuilt from that object.
  GameObject& box(Vec3 center, Vec3 size) {
    GameObject& o = scene.createObject("Box", &root->transform());
    o.transform().setPosition(center);
    o.addComponent<physics::BoxCollider>().size = size;
    return o;
  }
  // The folder and use are set before the rebuild that they govern. Whatever becomes of the baked
  // file, the level must end up with a mesh, so that is checked here for each outcome.
  BakedOutcome::Kind rebuild(BakedUse use, const std::string& name = "level_01") {
    world.setBakedMeshes(folder, use);
    EXPECT_TRUE(world.rebuild(root, name));
    EXPECT_FALSE(world.mesh().empty());
    return world.lastBaked().kind;
  }
  fs::path file() const { return folder / "level_01.nav"; }

  fs::path folder;
  // Members are initialised in the order they are declared, and the scene and world references
  // below are taken from the engine, so it has to come before them.
  Engine engine;
  Scene& scene = engine.createScene("level");
  NavWorld& world = navWorld(engine);
  GameObject* root = nullptr;
  GameObject* block = nullptr;
};

TEST_F(NavWorldBakes, ALevelTakesItsBakedMeshAndBuildsWhenItCannot) {
  using Kind = BakedOutcome::Kind;
  ASSERT_EQ(rebuild(BakedUse::Compare), Kind::Missing);
  EXPECT_FALSE(fs::exists(file())) << "a comparison writes nothing";
  ASSERT_EQ(rebuild(BakedUse::Write), Kind::Written);
  EXPECT_EQ(world.lastBaked().bytes, fs::file_size(file()));
  // Nothing moved since the last write, so a second one finds the file already equal to its build.
  EXPECT_EQ(rebuild(BakedUse::Write), Kind::Unchanged);
  EXPECT_EQ(rebuild(BakedUse::Compare), Kind::Unchanged);
  // Taken while the mesh is a built one, to be compared with the path over the loaded mesh.
  const NavPath built = world.findPath({-12, 0, -12}, {12, 0, 12});

  EXPECT_EQ(rebuild(BakedUse::Load), Kind::Loaded);
  EXPECT_TRUE(world.lastBuild().baked);
  EXPECT_EQ(world.findPath({-12, 0, -12}, {12, 0, 12}).corners, built.corners);
  // A level without a name, or a world without a folder, has no baked mesh.
  ASSERT_TRUE(world.rebuild(root));
  EXPECT_EQ(world.lastBaked().kind, Kind::None);
  EXPECT_FALSE(world.lastBuild().baked);

  // The level changed since its bake: built, and the comparison tells.
  block->transform().setPosition({3, 1, 3});
  {
    // The capture covers two loads of the same stale file, so the count below shows that the
    // second stays silent.
    log::Capture log;
    EXPECT_EQ(rebuild(BakedUse::Load), Kind::Stale);
    EXPECT_FALSE(world.lastBuild().baked);
    EXPECT_EQ(rebuild(BakedUse::Load), Kind::Stale);
    int said = 0;
    // Each comparison adds 0 or 1, which counts the lines that carry the message.
    for (const std::string& line : log.lines()) said += line.find("level_01.nav) is stale") != std::string::npos;
    EXPECT_EQ(said, 1) << "said once a file";
    EXPECT_TRUE(log.contains("run talon --bake-navmesh"));
  }
  EXPECT_EQ(rebuild(BakedUse::Compare), Kind::Differs);
  // Writing over the stale file gives Written rather than Unchanged, and the next load takes the
  // new bake.
  EXPECT_EQ(rebuild(BakedUse::Write), Kind::Written);
  EXPECT_EQ(rebuild(BakedUse::Load), Kind::Loaded);

  // The file of level_01 is still in the folder, but the name asked for has none.
  EXPECT_EQ(rebuild(BakedUse::Load, "level_02"), Kind::Missing);
}

TEST_F(NavWorldBakes, ADamagedFileIsReportedWithWhereAndWhyAndTheLevelBuilt) {
  ASSERT_EQ(rebuild(BakedUse::Write), BakedOutcome::Kind::Written);
  const NavPath built = world.findPath({-12, 0, -12}, {12, 0, 12});
  std::string problem;
  const std::vector<unsigned char> good = *readFileBytes(file(), problem);
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* said;
  };
  // The cut is limited to the file's length so that the unsigned subtraction can't wrap. Setting
  // byte 4 to 7 changes the version's low byte and so reads as 7. The middle byte lies among the
  // packed bytes, past the header, and upsets the checksum.
  const Case cases[] = {
      {"cut short", [](auto& b) { b.resize(b.size() - std::min<size_t>(b.size(), 5)); }, "is damaged: at byte 24: the header counts"},
      {"another magic", [](auto& b) { b[3] = 'X'; }, "is damaged: at byte 0: not a baked mesh"},
      {"another version", [](auto& b) { b[4] = 7; }, "is damaged: at byte 4: format version 7, this build reads 1"},
      {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 1; }, "is damaged: at byte 28: the checksum does not match"},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = good;
    c.damage(bytes);
    ASSERT_TRUE(writeFileBytes(file(), bytes, problem)) << problem;
    // A new capture for each case means that the message found below was logged by this case's
    // load.
    log::Capture log;
    EXPECT_EQ(rebuild(BakedUse::Load), BakedOutcome::Kind::Damaged) << c.name;
    EXPECT_FALSE(world.lastBuild().baked) << c.name;
    // The colliders haven't moved, so the mesh built in place of the damaged file must give the
    // same corners as the first build.
    EXPECT_EQ(world.findPath({-12, 0, -12}, {12, 0, 12}).corners, built.corners) << c.name << ": built instead";
    // Each reason once a file: these differ.
    EXPECT_TRUE(log.contains(std::string("level_01.nav) ") + c.said)) << c.name;
  }
}

}  // namespace
}  // namespace engine::nav
