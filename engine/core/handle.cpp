#include "engine/core/handle.hpp"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  // Slot 0 stays unused so that a default Handle never resolves.
  static std::vector<Slot> table(1);
  return table;
}

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> list;
  return list;
}

Handle HandleTable::acquire(Trackable* owner) {
  auto& table = slots();
  auto& free = freeList();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.size());
    table.push_back({});
  }
  Slot& slot = table[index];
  slot.owner = owner;
  if (++slot.generation == 0) slot.generation = 1;
  return {index, slot.generation};
}

void HandleTable::release(Handle handle) {
  auto& table = slots();
  if (handle.index == 0 || handle.index >= table.size()) return;
  Slot& slot = table[handle.index];
  if (slot.generation != handle.generation) return;
  slot.owner = nullptr;
  // Bump the generation now, so that every Ref to the old owner reads empty at once.
  if (++slot.generation == 0) slot.generation = 1;
  freeList().push_back(handle.index);
}

size_t HandleTable::liveCount() { return slots().size() - 1 - freeList().size(); }

}  // namespace engine
