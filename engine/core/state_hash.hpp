#pragma once
// A digest of the game's state, for replays: every live object's placement, active flag and
// identity, and every registered field of each of its components, hashed slot by slot so that a
// difference can be traced to the object and the field that hold it.
//
// An object's slots, in order: "active" (its own flag), "name" (name, tag and layer), "position",
// "rotation", "scale" (local placement), then for each component "Type.enabled" and one slot per
// field the type registers ("Type.field", an array as one slot). References hash as the creation
// number of what they point at, so the digest does not depend on where memory lies.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

/// One object's part of the digest.
struct ObjectDigest {
  uint64_t id = 0;                ///< the object's creation number (GameObject::sequence)
  uint32_t hash = 0;              ///< over every slot, in full
  std::vector<uint16_t> slots;    ///< a short hash per slot, to find the one that differs
};

/// The digest of every object of every loaded scene (and the objects kept across loads), in scene
/// and hierarchy order. Templates are not part of it.
std::vector<ObjectDigest> digestState(const Engine& engine);

/// The digest of one object.
ObjectDigest digestObject(GameObject& object);

/// The names of `object`'s slots, in the order digestObject hashes them.
std::vector<std::string> slotNames(const GameObject& object);

/// One number for the whole state: changes when any object's digest, its order or the set of
/// objects changes.
uint64_t stateHash(const std::vector<ObjectDigest>& objects);

}  // namespace engine
