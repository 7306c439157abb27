/*
 * Digests game objects by feeding their values into 64-bit running hashes, one fresh Hasher per
 * slot. digestObject folds each slot's hash to 16 bits for locating a difference and also feeds it
 * in full to a second hash that covers the object. digestState collects these digests in the
 * engine's visiting order, and stateHash reduces the list to one number. slotNames walks the same
 * sequence separately, so a change to the slots in digestObject must be repeated there or names
 * and hashes stop lining up.
 */
#include "engine/core/state_hash.hpp"

#include <cstring>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

namespace {

// FNV-1a over 64 bits: small, and the same on every platform.
class Hasher {
 public:
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      value_ ^= p[i];
      value_ *= 0x100000001b3ULL;
    }
  }
  template <class T>
  void raw(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  // The length goes in first so that adjacent strings keep their boundary: name "ab" with tag "c"
  // hashes differently from name "a" with tag "bc".
  void text(const std::string& s) {
    raw(static_cast<uint64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325ULL;
};

// XORs the four 16-bit quarters, so every input bit affects the result: 0x0001000200030004 gives 1
// ^ 2 ^ 3 ^ 4 = 4.
uint16_t shortHash(uint64_t h) { return static_cast<uint16_t>(h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48)); }

// What a reference points at, by creation number: 0 when empty.
uint64_t targetNumber(const RefBase& ref) {
  const Trackable* target = ref.getTrackable();
  if (const auto* object = dynamic_cast<const GameObject*>(target)) return object->sequence();
  if (const auto* component = dynamic_cast<const Component*>(target)) return component->sequence();
  // A null target fails both casts and ends here, as does a target that is neither an object nor a
  // component.
  return 0;
}

void hashArg(Hasher& h, const Arg& arg) {
  // The alternative's index keeps int 0 and float 0.0f apart, whose bytes are all zero in both
  // cases.
  h.raw(static_cast<uint32_t>(arg.index()));
  if (const auto* i = std::get_if<int>(&arg)) h.raw(*i);
  if (const auto* f = std::get_if<float>(&arg)) h.raw(*f);
  if (const auto* b = std::get_if<bool>(&arg)) h.raw(*b);
  if (const auto* s = std::get_if<std::string>(&arg)) h.text(*s);
}

// One value of a field, reached through its address.
void hashValue(Hasher& h, FieldKind kind, const void* address) {
  switch (kind) {
    case FieldKind::Bool: h.raw(*static_cast<const bool*>(address)); break;
    case FieldKind::Int: h.raw(*static_cast<const int*>(address)); break;
    case FieldKind::Float: h.raw(*static_cast<const float*>(address)); break;
    case FieldKind::String: h.text(*static_cast<const std::string*>(address)); break;
    case FieldKind::Vec2: h.raw(*static_cast<const Vec2*>(address)); break;
    case FieldKind::Vec3: h.raw(*static_cast<const Vec3*>(address)); break;
    case FieldKind::Color: h.raw(*static_cast<const Color*>(address)); break;
    case FieldKind::Quat: h.raw(*static_cast<const Quat*>(address)); break;
    case FieldKind::Object:
    case FieldKind::Component: h.raw(targetNumber(*static_cast<const RefBase*>(address))); break;
    case FieldKind::Event: {
      const auto& event = *static_cast<const Event*>(address);
      h.raw(static_cast<uint64_t>(event.persistentCalls().size()));
      for (const PersistentCall& call : event.persistentCalls()) {
        h.raw(targetNumber(call.target));
        h.text(call.operation);
        hashArg(h, call.argument);
      }
      // Listeners enter by count alone, so swapping one for another leaves the hash unchanged.
      h.raw(static_cast<uint64_t>(event.listenerCount()));
      break;
    }
  }
}

uint64_t fieldHash(Component& component, const FieldInfo& field) {
  Hasher h;
  if (!field.isArray) {
    // A field without an address still yields a hash, the untouched starting value, so its slot is
    // kept and later slots don't shift.
    if (void* address = field.address ? field.address(component) : nullptr) hashValue(h, field.kind, address);
    return h.value();
  }
  const size_t size = field.size ? field.size(component) : 0;
  // Hashing the size first makes a null element still count towards the array's length, though it
  // adds no bytes itself.
  h.raw(static_cast<uint64_t>(size));
  for (size_t i = 0; i < size; ++i)
    if (void* address = field.element(component, i)) hashValue(h, field.kind, address);
  return h.value();
}

}  // namespace

ObjectDigest digestObject(GameObject& object) {
  ObjectDigest digest;
  digest.id = object.sequence();
  Hasher whole;
  // The whole-object hash takes all 64 bits, so it can still tell two objects apart when their
  // 16-bit slot values happen to collide.
  auto slot = [&](uint64_t h) {
    digest.slots.push_back(shortHash(h));
    whole.raw(h);
  };
  auto one = [&](const auto& value) {
    Hasher h;
    h.raw(value);
    slot(h.value());
  };
  one(object.activeSelf());
  {
    Hasher h;
    h.text(object.name());
    h.text(object.tag());
    h.raw(object.layer());
    slot(h.value());
  }
  const Transform& t = object.transform();
  one(t.localPosition());
  one(t.localRotation());
  one(t.localScale());
  for (const auto& component : object.components()) {
    Hasher type;
    type.text(component->type().name());
    type.raw(component->enabled());
    slot(type.value());
    for (const FieldInfo* field : component->type().allFields()) slot(fieldHash(*component, *field));
  }
  const uint64_t h = whole.value();
  digest.hash = static_cast<uint32_t>(h ^ (h >> 32));
  return digest;
}

std::vector<ObjectDigest> digestState(const Engine& engine) {
  std::vector<ObjectDigest> objects;
  engine.forEachObject([&](GameObject& object) { objects.push_back(digestObject(object)); });
  return objects;
}

// Gives five fixed names, then one plus the field count per component: a single component with two
// fields makes 5 + 1 + 2 = 8, matching digestObject's slots.
std::vector<std::string> slotNames(const GameObject& object) {
  std::vector<std::string> names = {"active", "name", "position", "rotation", "scale"};
  for (const auto& component : object.components()) {
    const std::string& type = component->type().name();
    names.push_back(type + ".enabled");
    for (const FieldInfo* field : component->type().allFields()) names.push_back(type + "." + field->name);
  }
  return names;
}

uint64_t stateHash(const std::vector<ObjectDigest>& objects) {
  Hasher h;
  h.raw(static_cast<uint64_t>(objects.size()));
  for (const ObjectDigest& object : objects) {
    h.raw(object.id);
    h.raw(object.hash);
  }
  return h.value();
}

}  // namespace engine
