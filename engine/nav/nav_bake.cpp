/*
 * Turns a navigation mesh into a compact block of bytes and back, and reads and writes such blocks
 * as files. Encoding lays the tile layout and tiles out in one body, packs it and puts a 32-byte
 * head before it. Decoding goes the other way and checks each stage before the next relies on it:
 * head, size, checksum, unpacking, layout, then each tile's inner indices. A failure gives an
 * empty result and a problem text with the place. Both directions spell out the same field order,
 * so a change to one needs the other and a new kBakedMeshVersion.
 */
#include "engine/nav/nav_bake.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::nav {

static_assert(std::endian::native == std::endian::little, "baked meshes are stored little-endian, as they are read");

namespace {

constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
/// Bytes before the packed part: magic, version, input hash, checksum, packed and unpacked sizes.
constexpr size_t kHeadBytes = 32;
/// Where the checksummed bytes start: the unpacked size, then the packed mesh.
constexpr size_t kChecksummedFrom = 28;
/// The most a level's mesh unpacks to (a hundred times today's largest).
constexpr uint32_t kMostUnpacked = 64u << 20;
/// Packing: repeats of at least this many bytes, found by a hash of this many bits, at most this
/// far back (the two bytes that say how far).
constexpr size_t kMinMatch = 4;
constexpr int kHashBits = 16;
constexpr size_t kFarthest = 65535;
/// Our builds address at most 2^14 tiles and, with their polygons, 2^22 polygon ids.
constexpr int kMostTiles = 1 << 14;
// With 32-bit polygon references, 22 bits for tile and polygon leave the 10 that Detour requires
// for its salt.
constexpr int64_t kMostPolyIds = int64_t{1} << 22;
/// No tile part counts more than this; keeps the size sums far from overflowing.
constexpr int kMostPerPart = 1 << 24;
/// Metres from the world's origin within which every place of a mesh lies: farther, Detour's
/// squared distances overflow to infinity, and it reads through a null pointer when every
/// distance to a polygon's outline is infinite.
constexpr float kFarthestPlace = 1e6f;

bool near(float f) { return std::fabs(f) <= kFarthestPlace; }  // false for a NaN too

void put(std::vector<unsigned char>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}
// Copies the value's own memory, so the type's width is the width in the file; that is why callers
// cast counts to fixed-width types. A container passed here would write its bookkeeping, not its
// elements.
template <class T>
void put(std::vector<unsigned char>& out, const T& plain) {
  put(out, &plain, sizeof plain);
}

// Reads plain values off the front of the bytes; `offset` is where the next one starts.
struct Reader {
  std::span<const unsigned char> bytes;
  // Must not pass the end of the bytes, or left() would wrap round to a huge number; whoever moves
  // it by hand checks left() first.
  size_t offset = 0;

  size_t left() const { return bytes.size() - offset; }
  template <class T>
  bool take(T& plain) {
    // A failed take changes neither the value nor the offset, so the caller can still report where
    // the bytes ran out.
    if (left() < sizeof plain) return false;
    // Copied rather than cast, since a value may start at an address that does not suit its type.
    std::memcpy(&plain, bytes.data() + offset, sizeof plain);
    offset += sizeof plain;
    return true;
  }
};

std::string at(size_t offset, const std::string& what) { return "at byte " + std::to_string(offset) + ": " + what; }

// A power of two has one bit set, which n - 1 clears: 8 & 7 is 0, while 6 & 5 is 4.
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
  // Checked before any size is worked out, because dtAlign4 computes in int: 2^24 polygons of 32
  // bytes make 2^29, which still fits.
  for (int count : {header.vertCount, header.polyCount, header.maxLinkCount, header.detailMeshCount,
                    header.detailVertCount, header.detailTriCount, header.bvNodeCount, header.offMeshConCount})
    if (count < 0 || count > kMostPerPart) return "a count of its header out of range";
  if (header.polyCount > maxPolys) return "more polygons than the mesh addresses";
  // One detail per polygon lets the loop below index both with the same number, and without
  // off-mesh links the size sum needs no term for them.
  if (header.offMeshConCount != 0 || header.detailMeshCount != header.polyCount)
    return "off-mesh links or a detail mesh count other than its polygons'";
  // The parts in the order Detour lays them out, each padded to four bytes.
  const size_t expected =
      dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * header.vertCount) +
      dtAlign4(sizeof(dtPoly) * header.polyCount) + dtAlign4(sizeof(dtLink) * header.maxLinkCount) +
      dtAlign4(sizeof(dtPolyDetail) * header.detailMeshCount) + dtAlign4(sizeof(float) * 3 * header.detailVertCount) +
      dtAlign4(4 * header.detailTriCount) + dtAlign4(sizeof(dtBVNode) * header.bvNodeCount);
  // An exact match, not just enough bytes: it puts each part's offset below, and all its entries,
  // inside the data.
  if (data.size() != expected)
    return std::to_string(data.size()) + " bytes where its counts make " + std::to_string(expected);

  bool placed = true;
  for (int k = 0; k < 3; ++k)
    placed = placed && near(header.bmin[k]) && near(header.bmax[k]) && header.bmin[k] <= header.bmax[k];
  // The corners and the detail's points, all of them floats.
  auto floatsNear = [&](size_t offset, int count) {
    for (int i = 0; i < count; ++i) {
      float f = 0.0f;
      std::memcpy(&f, data.data() + offset + sizeof f * static_cast<size_t>(i), sizeof f);
      if (!near(f)) return false;
    }
    return true;
  };
  const size_t cornersAt = dtAlign4(sizeof(dtMeshHeader));
  const size_t detailPointsAt = cornersAt + dtAlign4(sizeof(float) * 3 * header.vertCount) +
                                dtAlign4(sizeof(dtPoly) * header.polyCount) + dtAlign4(sizeof(dtLink) * header.maxLinkCount) +
                                dtAlign4(sizeof(dtPolyDetail) * header.detailMeshCount);
  if (!placed || !floatsNear(cornersAt, 3 * header.vertCount) || !floatsNear(detailPointsAt, 3 * header.detailVertCount))
    return "bounds that are not finite or lie farther than " + std::to_string(static_cast<int>(kFarthestPlace)) +
           " m from the origin";

  // Steps through the parts in the order of the sum above. The links are passed over, as Detour
  // builds them itself when a tile is added.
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
      // Zero means no neighbour and DT_EXT_LINK marks an edge towards another tile; otherwise the
      // value is the neighbour's index plus one. In a tile of 4 polygons, 4 names the last one and
      // 5 is refused.
      const unsigned short nei = poly.neis[j];
      const bool inner = nei != 0 && !(nei & DT_EXT_LINK);
      if (poly.verts[j] >= header.vertCount || (inner && nei - 1 >= header.polyCount))
        return "polygon " + std::to_string(p) + " names a corner or a neighbour the tile does not hold";
    }
    dtPolyDetail detail;
    std::memcpy(&detail, details + sizeof(dtPolyDetail) * p, sizeof detail);
    // Summed in 64 bits: the bases are unsigned 32-bit values, and one near the top plus a count
    // would wrap round to a small number and pass.
    if (static_cast<int64_t>(detail.vertBase) + detail.vertCount > header.detailVertCount ||
        static_cast<int64_t>(detail.triBase) + detail.triCount > header.detailTriCount)
      return "the detail of polygon " + std::to_string(p) + " runs past the tile's detail";
    // Detour takes the nearest point of a polygon from the outline edges of its detail triangles
    // and reads through a null pointer when there is none.
    bool outline = false;
    for (unsigned t = 0; t < detail.triCount; ++t) {
      const unsigned char* tri = detailTris + (detail.triBase + t) * 4;
      for (int k = 0; k < 3; ++k) {
        // Indices below the polygon's corner count name its corners, the rest its extra detail
        // points: with 4 corners and 2 extra points, 0 to 5 are valid.
        if (tri[k] >= poly.vertCount + detail.vertCount)
          return "a detail triangle of polygon " + std::to_string(p) + " names a point it does not hold";
        // The triangle's fourth byte holds the flags of its three edges; one boundary edge among
        // all the polygon's triangles is enough.
        outline = outline || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!outline) return "the detail of polygon " + std::to_string(p) + " has no triangle on its outline";
  }
  // The negation is done in 64 bits because the lowest int has no positive counterpart in int.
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

// Writes sequences of a token, literal bytes and a repeat of earlier output. The token's high half
// counts the literals, its low half the repeat's length less 4. "abcabcabcabc" becomes 0x35,
// "abc", 3, 0 and a closing 0: three literals, then 5 + 4 = 9 bytes from 3 back. Twelve bytes
// become seven.
std::vector<unsigned char> packBytes(std::span<const unsigned char> plain) {
  std::vector<unsigned char> out;
  out.reserve(plain.size() / 3 + 16);
  // Carries what a token's half cannot hold. 300 literals put 15 in the token, then 255 and 30. A
  // remainder of exactly 255 is written as 255 and 0, since the reader goes on until a byte below
  // 255.
  auto length = [&](size_t n) {
    for (; n >= 255; n -= 255) out.push_back(255);
    out.push_back(static_cast<unsigned char>(n));
  };
  auto sequence = [&](size_t literalStart, size_t literals, size_t offset, size_t match) {
    const size_t extra = match >= kMinMatch ? match - kMinMatch : 0;
    out.push_back(static_cast<unsigned char>((std::min<size_t>(literals, 15) << 4) | std::min<size_t>(extra, 15)));
    if (literals >= 15) length(literals - 15);
    out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(literalStart),
               plain.begin() + static_cast<std::ptrdiff_t>(literalStart + literals));
    // A match of zero marks the closing run, which has no distance or length after it.
    if (match == 0) return;
    out.push_back(static_cast<unsigned char>(offset & 0xff));
    out.push_back(static_cast<unsigned char>(offset >> 8));
    if (extra >= 15) length(extra - 15);
  };
  // The last place each 4-byte run was seen, by its hash.
  std::vector<uint32_t> seen(size_t{1} << kHashBits, UINT32_MAX);
  // Reads four bytes, so callers keep i at least that far from the end. The product's top bits
  // pick the slot, as they depend on all of the input's bits.
  auto hashAt = [&](size_t i) {
    uint32_t v = 0;
    std::memcpy(&v, plain.data() + i, sizeof v);
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  size_t literalStart = 0, i = 0;
  // The last three bytes or fewer cannot start a repeat and go out with the closing literals.
  while (i + kMinMatch <= plain.size()) {
    const uint32_t h = hashAt(i);
    // The slot's old place is taken before this one overwrites it; UINT32_MAX marks a slot not
    // used yet. Different runs can share a slot, hence the comparison of the bytes themselves
    // below.
    const uint32_t candidate = seen[h];
    seen[h] = static_cast<uint32_t>(i);
    if (candidate == UINT32_MAX || i - candidate > kFarthest ||
        std::memcmp(plain.data() + candidate, plain.data() + i, kMinMatch) != 0) {
      ++i;
      continue;
    }
    // The match may grow past i into the bytes it is matching: 100 equal bytes become one literal
    // and a repeat of 99 from 1 back.
    size_t match = kMinMatch;
    while (i + match < plain.size() && plain[candidate + match] == plain[i + match]) ++match;
    sequence(literalStart, i - literalStart, i - candidate, match);
    // Enters the places the match jumps over, so that later repeats can start inside it.
    for (size_t k = i + 1; k < i + match && k + kMinMatch <= plain.size(); ++k) seen[hashAt(k)] = static_cast<uint32_t>(k);
    i += match;
    literalStart = i;
  }
  // Written even when no bytes are left, so empty input packs to a single zero byte.
  sequence(literalStart, plain.size() - literalStart, 0, 0);
  return out;
}

// Reads the sequences packBytes writes, testing each length against what is left of both the input
// and the promised size before it copies.
std::optional<std::vector<unsigned char>> unpackBytes(std::span<const unsigned char> packed, size_t plainSize,
                                                      std::string& problem) {
  std::vector<unsigned char> out;
  out.reserve(plainSize);
  size_t in = 0;
  auto fail = [&](const std::string& what) {
    problem = "at packed byte " + std::to_string(in) + ": " + what;
    return std::nullopt;
  };
  auto length = [&](size_t& n) {
    for (;;) {
      if (in >= packed.size()) return false;
      const unsigned char more = packed[in++];
      n += more;
      // Tested after each added byte, so a long row of 255s ends as soon as it passes the size
      // instead of adding up further.
      if (n > plainSize) return false;
      if (more != 255) return true;
    }
  };
  while (in < packed.size()) {
    const unsigned char token = packed[in++];
    size_t literals = token >> 4;
    if (literals == 15 && !length(literals)) return fail("a run of bytes longer than the mesh");
    // Compared by subtraction, which cannot overflow: in stays within the input and out within
    // plainSize throughout.
    if (literals > packed.size() - in || literals > plainSize - out.size())
      return fail("a run of bytes past the end");
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(in),
               packed.begin() + static_cast<std::ptrdiff_t>(in + literals));
    in += literals;
    if (in == packed.size()) break;  // the last run has no repeat after it
    if (packed.size() - in < 2) return fail("a repeat cut short");
    // Low byte first, as packBytes writes it.
    const size_t offset = packed[in] | (static_cast<size_t>(packed[in + 1]) << 8);
    in += 2;
    size_t match = (token & 15u);
    if (match == 15 && !length(match)) return fail("a repeat longer than the mesh");
    match += kMinMatch;
    // An offset of zero would name the byte about to be written, one beyond the output's length a
    // byte before its start.
    if (offset == 0 || offset > out.size()) return fail("a repeat of bytes before the start");
    if (match > plainSize - out.size()) return fail("a repeat past the end");
    // Byte by byte: a repeat may overlap what it writes.
    for (size_t k = 0; k < match; ++k) out.push_back(out[out.size() - offset]);
  }
  // Input that stops between two sequences raises no error in the loop; the short total shows it
  // here.
  if (out.size() != plainSize)
    return fail("unpacks to " + std::to_string(out.size()) + " bytes where the header counts " + std::to_string(plainSize));
  return out;
}

std::vector<unsigned char> encodeBakedMesh(const NavBakedMesh& mesh) {
  std::vector<unsigned char> body;
  for (float f : mesh.origin) put(body, f);
  put(body, mesh.tileWidth);
  put(body, mesh.tileHeight);
  put(body, static_cast<int32_t>(mesh.maxTiles));
  put(body, static_cast<int32_t>(mesh.maxPolys));
  put(body, static_cast<uint32_t>(mesh.tiles.size()));
  // Each tile is preceded by its length, since tiles differ in size and the reader finds the next
  // one by it.
  for (const std::vector<unsigned char>& tile : mesh.tiles) {
    put(body, static_cast<uint32_t>(tile.size()));
    put(body, tile.data(), tile.size());
  }
  const std::vector<unsigned char> packed = packBytes(body);
  const auto plainSize = static_cast<uint32_t>(body.size());
  // Sums the size and then the packed bytes, as they lie in the file, because the decoder sums
  // them as one run from byte 28.
  Fnv1a checksum;
  checksum.add(plainSize);
  checksum.add(packed.data(), packed.size());

  std::vector<unsigned char> out;
  out.reserve(kHeadBytes + packed.size());
  put(out, kMagic, sizeof kMagic);
  put(out, kBakedMeshVersion);
  put(out, mesh.inputHash);
  put(out, checksum.value);
  put(out, static_cast<uint32_t>(packed.size()));
  put(out, plainSize);
  out.insert(out.end(), packed.begin(), packed.end());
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
  // Comes before the other fields are read, since another version may lay them out differently.
  if (version != kBakedMeshVersion) {
    problem = at(4, "format version " + std::to_string(version) + ", this build reads " + std::to_string(kBakedMeshVersion));
    return std::nullopt;
  }
  NavBakedMesh mesh;
  uint64_t checksum = 0;
  uint32_t packedSize = 0, plainSize = 0;
  if (!in.take(mesh.inputHash) || !in.take(checksum) || !in.take(packedSize) || !in.take(plainSize)) {
    problem = at(in.offset, "the file ends inside its header");
    return std::nullopt;
  }
  // Has to hold before the checksum is taken, which runs over packedSize bytes on the strength of
  // the head alone.
  if (in.left() != packedSize) {
    problem = at(24, "the header counts " + std::to_string(packedSize) + " bytes after it, the file holds " +
                         std::to_string(in.left()) + (in.left() < packedSize ? " (cut short)" : ""));
    return std::nullopt;
  }
  Fnv1a sum;
  sum.add(bytes.data() + kChecksummedFrom, kHeadBytes - kChecksummedFrom + packedSize);
  if (sum.value != checksum) {
    problem = at(kChecksummedFrom, "the checksum does not match (the bytes from here on were changed)");
    return std::nullopt;
  }
  // Tested before unpacking, because unpackBytes reserves the full size up front.
  if (plainSize > kMostUnpacked) {
    problem = at(28, "unpacks to " + std::to_string(plainSize) + " bytes, more than a level's mesh may hold");
    return std::nullopt;
  }
  std::optional<std::vector<unsigned char>> unpacked = unpackBytes(bytes.subspan(kHeadBytes), plainSize, problem);
  if (!unpacked) {
    // The inner text counts from the start of the packed part, so the place where that part begins
    // is put before it.
    problem = at(kHeadBytes, problem);
    return std::nullopt;
  }
  // From here on, places are counted in the unpacked mesh.
  const std::span<const unsigned char> body(*unpacked);
  auto wrong = [&](size_t offset, const std::string& what) {
    problem = "at unpacked byte " + std::to_string(offset) + ": " + what;
    return std::nullopt;
  };
  Reader layout{body};
  int32_t maxTiles = 0, maxPolys = 0;
  uint32_t tileCount = 0;
  // Only the last take is tested: a failed one leaves the offset where it is, so once the bytes
  // run out later reads of the same width fail too.
  for (float& f : mesh.origin) layout.take(f);
  layout.take(mesh.tileWidth);
  layout.take(mesh.tileHeight);
  layout.take(maxTiles);
  layout.take(maxPolys);
  if (!layout.take(tileCount)) return wrong(layout.offset, "the mesh ends inside its tile layout");
  mesh.maxTiles = maxTiles;
  mesh.maxPolys = maxPolys;
  const bool finite = near(mesh.origin[0]) && near(mesh.origin[1]) && near(mesh.origin[2]);
  const bool sized = mesh.tileWidth > 0.0f && mesh.tileHeight > 0.0f && near(mesh.tileWidth) && near(mesh.tileHeight);
  // A mesh of no tiles (a level with no triangles) has no layout either.
  const bool none = tileCount == 0 && maxTiles == 0 && maxPolys == 0;
  // Detour splits a polygon id into bit fields for tile and polygon, hence the powers of two. 1024
  // tiles of 4096 polygons reach the limit of 2^22; 2048 of 4096 are refused.
  const bool addressed = powerOfTwo(maxTiles) && powerOfTwo(maxPolys) && maxTiles <= kMostTiles &&
                         static_cast<int64_t>(maxTiles) * maxPolys <= kMostPolyIds;
  if (!none && !(finite && sized && addressed && tileCount <= static_cast<uint32_t>(maxTiles)))
    return wrong(0, "a tile layout Detour cannot address (" + std::to_string(tileCount) + " tiles of " +
                        std::to_string(maxTiles) + ", " + std::to_string(maxPolys) + " polygons a tile)");
  // The count is known by now to be at most kMostTiles, so a corrupt one cannot ask for a huge
  // reservation.
  mesh.tiles.reserve(tileCount);
  for (uint32_t t = 0; t < tileCount; ++t) {
    const size_t start = layout.offset;
    uint32_t size = 0;
    if (!layout.take(size) || layout.left() < size)
      return wrong(start, "tile " + std::to_string(t) + " runs past the end of the mesh");
    const std::span<const unsigned char> data = body.subspan(layout.offset, size);
    if (const std::string bad = tileProblem(data, mesh.maxPolys); !bad.empty())
      return wrong(layout.offset, "tile " + std::to_string(t) + ": " + bad);
    // Copied out, as the span points into the unpacked buffer, which ends with this call.
    mesh.tiles.emplace_back(data.begin(), data.end());
    layout.offset += size;
  }
  if (layout.left() != 0) return wrong(layout.offset, std::to_string(layout.left()) + " bytes after the last tile");
  return mesh;
}

std::optional<std::vector<unsigned char>> readFileBytes(const std::filesystem::path& file, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  // The extra parentheses keep this from being read as a function declaration. An empty file gives
  // an empty vector, not a failure.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// Writes beside the target and renames at the end, so that a write that fails halfway leaves an
// earlier file as it was.
bool writeFileBytes(const std::filesystem::path& file, std::span<const unsigned char> bytes, std::string& problem) {
  std::error_code ec;
  // The error code is not looked at here: if the directory is missing, opening the temporary file
  // fails and is reported below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temporary = file.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because the last buffered bytes go out here and may fail to. A file
    // that did not open ends in the same branch.
    out.close();
    if (!out) {
      problem = "cannot be written";
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // The message is built before remove uses the same error code again.
    problem = "cannot be put in place: " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace engine::nav
