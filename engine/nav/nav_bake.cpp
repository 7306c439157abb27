#include "engine/nav/nav_bake.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::nav {

static_assert(std::endian::native == std::endian::little, "baked meshes are stored little-endian, as they are read");

namespace {

constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
/// Bytes before the checksummed part: magic, version, input hash, checksum, its size.
constexpr size_t kHeadBytes = 28;
/// The tile layout and the tile count.
constexpr size_t kLayoutBytes = 32;
/// Our builds address at most 2^14 tiles and, with their polygons, 2^22 polygon ids.
constexpr int kMostTiles = 1 << 14;
constexpr int64_t kMostPolyIds = int64_t{1} << 22;
/// No tile part counts more than this; keeps the size sums far from overflowing.
constexpr int kMostPerPart = 1 << 24;

void put(std::vector<unsigned char>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}
template <class T>
void put(std::vector<unsigned char>& out, const T& plain) {
  put(out, &plain, sizeof plain);
}

// Reads plain values off the front of the bytes; `offset` is where the next one starts.
struct Reader {
  std::span<const unsigned char> bytes;
  size_t offset = 0;

  size_t left() const { return bytes.size() - offset; }
  template <class T>
  bool take(T& plain) {
    if (left() < sizeof plain) return false;
    std::memcpy(&plain, bytes.data() + offset, sizeof plain);
    offset += sizeof plain;
    return true;
  }
};

std::string at(size_t offset, const std::string& what) { return "at byte " + std::to_string(offset) + ": " + what; }

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// What Detour's mesh needs of one tile's data before it may take it as it stands: its own magic
// and version, the sizes its counts give, and every index inside the tile within range (Detour
// checks none of these itself). Empty when the tile is sound.
std::string tileProblem(std::span<const unsigned char> data, int maxPolys) {
  dtMeshHeader header;
  if (data.size() < sizeof header) return "shorter than Detour's tile header";
  std::memcpy(&header, data.data(), sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC) return "not Detour tile data (its magic)";
  if (header.version != DT_NAVMESH_VERSION)
    return "Detour tile data version " + std::to_string(header.version) + ", this build reads " +
           std::to_string(DT_NAVMESH_VERSION);
  for (int count : {header.vertCount, header.polyCount, header.maxLinkCount, header.detailMeshCount,
                    header.detailVertCount, header.detailTriCount, header.bvNodeCount, header.offMeshConCount})
    if (count < 0 || count > kMostPerPart) return "a count of its header out of range";
  if (header.polyCount > maxPolys) return "more polygons than the mesh addresses";
  if (header.offMeshConCount != 0 || header.detailMeshCount != header.polyCount)
    return "off-mesh links or a detail mesh count other than its polygons'";
  const size_t expected =
      dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * header.vertCount) +
      dtAlign4(sizeof(dtPoly) * header.polyCount) + dtAlign4(sizeof(dtLink) * header.maxLinkCount) +
      dtAlign4(sizeof(dtPolyDetail) * header.detailMeshCount) + dtAlign4(sizeof(float) * 3 * header.detailVertCount) +
      dtAlign4(4 * header.detailTriCount) + dtAlign4(sizeof(dtBVNode) * header.bvNodeCount);
  if (data.size() != expected)
    return std::to_string(data.size()) + " bytes where its counts make " + std::to_string(expected);

  size_t offset = dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * header.vertCount);
  const unsigned char* polys = data.data() + offset;
  offset += dtAlign4(sizeof(dtPoly) * header.polyCount) + dtAlign4(sizeof(dtLink) * header.maxLinkCount);
  const unsigned char* details = data.data() + offset;
  offset += dtAlign4(sizeof(dtPolyDetail) * header.detailMeshCount) + dtAlign4(sizeof(float) * 3 * header.detailVertCount);
  const unsigned char* detailTris = data.data() + offset;
  offset += dtAlign4(4 * header.detailTriCount);
  const unsigned char* nodes = data.data() + offset;

  for (int p = 0; p < header.polyCount; ++p) {
    dtPoly poly;
    std::memcpy(&poly, polys + sizeof(dtPoly) * p, sizeof poly);
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
      return "polygon " + std::to_string(p) + " is no ground polygon of 3 to " + std::to_string(DT_VERTS_PER_POLYGON) +
             " corners";
    for (int j = 0; j < poly.vertCount; ++j) {
      const unsigned short nei = poly.neis[j];
      const bool inner = nei != 0 && !(nei & DT_EXT_LINK);
      if (poly.verts[j] >= header.vertCount || (inner && nei - 1 >= header.polyCount))
        return "polygon " + std::to_string(p) + " names a corner or a neighbour the tile does not hold";
    }
    dtPolyDetail detail;
    std::memcpy(&detail, details + sizeof(dtPolyDetail) * p, sizeof detail);
    if (static_cast<int64_t>(detail.vertBase) + detail.vertCount > header.detailVertCount ||
        static_cast<int64_t>(detail.triBase) + detail.triCount > header.detailTriCount)
      return "the detail of polygon " + std::to_string(p) + " runs past the tile's detail";
    for (unsigned t = 0; t < detail.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (detailTris[(detail.triBase + t) * 4 + static_cast<unsigned>(k)] >= poly.vertCount + detail.vertCount)
          return "a detail triangle of polygon " + std::to_string(p) + " names a point it does not hold";
  }
  for (int n = 0; n < header.bvNodeCount; ++n) {
    dtBVNode node;
    std::memcpy(&node, nodes + sizeof(dtBVNode) * n, sizeof node);
    // A leaf names its polygon; an inner node the count of nodes below it, negated.
    if (node.i >= header.polyCount || (node.i < 0 && -static_cast<int64_t>(node.i) > header.bvNodeCount))
      return "search tree node " + std::to_string(n) + " out of range";
  }
  return {};
}

}  // namespace

std::vector<unsigned char> encodeBakedMesh(const NavBakedMesh& mesh) {
  std::vector<unsigned char> body;
  for (float f : mesh.origin) put(body, f);
  put(body, mesh.tileWidth);
  put(body, mesh.tileHeight);
  put(body, static_cast<int32_t>(mesh.maxTiles));
  put(body, static_cast<int32_t>(mesh.maxPolys));
  put(body, static_cast<uint32_t>(mesh.tiles.size()));
  for (const std::vector<unsigned char>& tile : mesh.tiles) {
    put(body, static_cast<uint32_t>(tile.size()));
    put(body, tile.data(), tile.size());
  }
  Fnv1a checksum;
  checksum.add(body.data(), body.size());

  std::vector<unsigned char> out;
  out.reserve(kHeadBytes + body.size());
  put(out, kMagic, sizeof kMagic);
  put(out, kBakedMeshVersion);
  put(out, mesh.inputHash);
  put(out, checksum.value);
  put(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::optional<NavBakedMesh> decodeBakedMesh(std::span<const unsigned char> bytes, std::string& problem) {
  Reader in{bytes};
  char magic[4];
  if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), kMagic, sizeof magic) != 0) {
    problem = at(0, "not a baked mesh (its magic is not \"TNAV\")");
    return std::nullopt;
  }
  in.offset = sizeof magic;
  uint32_t version = 0;
  if (!in.take(version)) {
    problem = at(in.offset, "the file ends inside its header");
    return std::nullopt;
  }
  if (version != kBakedMeshVersion) {
    problem = at(4, "format version " + std::to_string(version) + ", this build reads " + std::to_string(kBakedMeshVersion));
    return std::nullopt;
  }
  NavBakedMesh mesh;
  uint64_t checksum = 0;
  uint32_t bodySize = 0;
  if (!in.take(mesh.inputHash) || !in.take(checksum) || !in.take(bodySize)) {
    problem = at(in.offset, "the file ends inside its header");
    return std::nullopt;
  }
  if (in.left() != bodySize) {
    problem = at(kHeadBytes - sizeof bodySize, "the header counts " + std::to_string(bodySize) + " bytes after it, the file holds " +
                                 std::to_string(in.left()) + (in.left() < bodySize ? " (cut short)" : ""));
    return std::nullopt;
  }
  Fnv1a sum;
  sum.add(bytes.data() + kHeadBytes, bodySize);
  if (sum.value != checksum) {
    problem = at(kHeadBytes, "the checksum does not match (the bytes after the header were changed)");
    return std::nullopt;
  }

  int32_t maxTiles = 0, maxPolys = 0;
  uint32_t tileCount = 0;
  for (float& f : mesh.origin) in.take(f);
  in.take(mesh.tileWidth);
  in.take(mesh.tileHeight);
  in.take(maxTiles);
  in.take(maxPolys);
  if (!in.take(tileCount)) {
    problem = at(in.offset, "the file ends inside the tile layout");
    return std::nullopt;
  }
  mesh.maxTiles = maxTiles;
  mesh.maxPolys = maxPolys;
  const bool finite = std::isfinite(mesh.origin[0]) && std::isfinite(mesh.origin[1]) && std::isfinite(mesh.origin[2]);
  const bool sized = mesh.tileWidth > 0.0f && mesh.tileHeight > 0.0f && std::isfinite(mesh.tileWidth) &&
                     std::isfinite(mesh.tileHeight);
  // A mesh of no tiles (a level with no triangles) has no layout either.
  const bool none = tileCount == 0 && maxTiles == 0 && maxPolys == 0;
  const bool addressed = powerOfTwo(maxTiles) && powerOfTwo(maxPolys) && maxTiles <= kMostTiles &&
                         static_cast<int64_t>(maxTiles) * maxPolys <= kMostPolyIds;
  if (!none && !(finite && sized && addressed && tileCount <= static_cast<uint32_t>(maxTiles))) {
    problem = at(kHeadBytes, "a tile layout Detour cannot address (" + std::to_string(tileCount) + " tiles of " +
                                 std::to_string(maxTiles) + ", " + std::to_string(maxPolys) + " polygons a tile)");
    return std::nullopt;
  }
  mesh.tiles.reserve(tileCount);
  for (uint32_t t = 0; t < tileCount; ++t) {
    const size_t start = in.offset;
    uint32_t size = 0;
    if (!in.take(size) || in.left() < size) {
      problem = at(start, "tile " + std::to_string(t) + " runs past the end of the file");
      return std::nullopt;
    }
    const std::span<const unsigned char> data = bytes.subspan(in.offset, size);
    if (const std::string wrong = tileProblem(data, mesh.maxPolys); !wrong.empty()) {
      problem = at(in.offset, "tile " + std::to_string(t) + ": " + wrong);
      return std::nullopt;
    }
    mesh.tiles.emplace_back(data.begin(), data.end());
    in.offset += size;
  }
  if (in.left() != 0) {
    problem = at(in.offset, std::to_string(in.left()) + " bytes after the last tile");
    return std::nullopt;
  }
  return mesh;
}

std::optional<std::vector<unsigned char>> readFileBytes(const std::filesystem::path& file, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

bool writeFileBytes(const std::filesystem::path& file, std::span<const unsigned char> bytes, std::string& problem) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      problem = "cannot be written";
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    problem = "cannot be put in place: " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace engine::nav
