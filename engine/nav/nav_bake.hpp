#pragma once
// Baked navigation meshes: a level's mesh as the content stores it, so that the level's start
// takes its tiles instead of voxelising (NavMesh::load). One file a level, little-endian:
//
//   offset  size  field
//        0     4  magic "TNAV"
//        4     4  format version (kBakedMeshVersion)
//        8     8  hash of the build's input (NavMesh::inputHash)
//       16     8  FNV-1a checksum of every byte from offset 28 to the end
//       24     4  bytes from offset 32 to the end
//       28     4  bytes they unpack to
//       32        the mesh, packed (below)
//
// Unpacked, the mesh is:
//
//        0    12  origin of tile (0, 0): x, y, z (float)
//       12     8  tile width, tile height (float, metres)
//       20     8  tiles and polygons a tile the mesh addresses (int32)
//       28     4  tile count
//       32        each tile: its size (uint32), then Detour's data of the tile
//
// Detour's tile data is two-thirds zeros (the room for the links it makes as tiles join) and
// repeats itself, so it is packed as runs: a token byte (high half: bytes given as they are,
// low half: a repeat's length less 4; 15 in either is followed by bytes adding to it, 255 meaning
// more), those bytes, then the repeat's distance back (uint16). The last run has no repeat.
// Packing takes a level's 140 KB to about 40 KB.
//
// A file is refused, with the byte where the problem lies, when it is short, has another magic or
// version, fails its checksum or its packing, or holds a layout or a tile Detour could not take
// as it stands.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh.hpp"

namespace engine::nav {

/// The format of baked mesh files; a file of another version is refused (and the mesh built).
inline constexpr uint32_t kBakedMeshVersion = 1;
/// The extension of a baked mesh file.
inline constexpr const char* kBakedMeshExtension = ".nav";

/// 64-bit FNV-1a: the input hash of a build and the checksum of a baked file.
struct Fnv1a {
  uint64_t value = 14695981039346656037ull;
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& plain) {
    add(&plain, sizeof plain);
  }
};

/// Packs bytes as runs and repeats (see above), and unpacks them to exactly `plainSize` bytes;
/// nothing, with `problem` saying where, when the packed bytes are not such runs.
std::vector<unsigned char> packBytes(std::span<const unsigned char> plain);
std::optional<std::vector<unsigned char>> unpackBytes(std::span<const unsigned char> packed, size_t plainSize,
                                                      std::string& problem);

/// The bytes of a baked mesh file.
std::vector<unsigned char> encodeBakedMesh(const NavBakedMesh& mesh);
/// Reads the bytes of a baked mesh file; nothing, with `problem` naming the byte offset and what
/// is wrong there ("at byte 60: tile 2 runs past the end of the file"), when they are refused.
std::optional<NavBakedMesh> decodeBakedMesh(std::span<const unsigned char> bytes, std::string& problem);

/// The whole of a file's bytes; nothing, with `problem` set, when it cannot be read.
std::optional<std::vector<unsigned char>> readFileBytes(const std::filesystem::path& file, std::string& problem);
/// Writes `bytes` to `file` (through a temporary beside it, so a reader never sees half a file);
/// false with `problem` set when it cannot.
bool writeFileBytes(const std::filesystem::path& file, std::span<const unsigned char> bytes, std::string& problem);

}  // namespace engine::nav
