/*
 * Copies a soldier template into the scene, at the start or on request, and lists the copies. Each
 * copy is created inactive, marked as spawned, activated, listed and only then told to begin, and
 * that order has to hold. Without a template or a brain it logs a warning and lists nothing.
 */
#include "framework/npc/npc_spawn_point.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcSpawnPoint) {
  b.field("npcTemplate", &NpcSpawnPoint::npcTemplate);
  b.field("count", &NpcSpawnPoint::count, {.min = 0});
  b.field("spacing", &NpcSpawnPoint::spacing);
  b.op("Spawn", &NpcSpawnPoint::SpawnOne);
}

void NpcSpawnPoint::start() {
  for (int i = 0; i < count; ++i) Spawn();
}

NpcBrain* NpcSpawnPoint::Spawn() {
  engine::GameObject* original = npcTemplate.get();
  if (!original) {
    engine::log::warning("NpcSpawnPoint on \"" + gameObject().name() + "\" has no soldier template");
    return nullptr;
  }
  // The list size sets the place along the point's right axis: with a spacing of 1.5 and two
  // soldiers listed, the next stands 3 units over.
  const float offset = spacing * static_cast<float>(agents_.size());
  const engine::Vec3 at = transform().position() + transform().right() * offset;
  // The copy is made inactive, so that it comes alive already marked as spawned.
  const bool templateActive = original->activeSelf();
  original->setActive(false);
  engine::GameObject& copy = engine().instantiate(*original, at, transform().rotation());
  // Restored at once, so a template that was active in the scene stays so.
  original->setActive(templateActive);
  NpcBrain* brain = copy.getComponent<NpcBrain>();
  if (!brain) {
    engine::log::warning("NpcSpawnPoint on \"" + gameObject().name() + "\": the template has no soldier brain");
    engine().destroy(copy);
    return nullptr;
  }
  brain->npcMarkSpawned(*this);
  copy.setActive(true);
  agents_.emplace_back(brain);
  brain->call("SpawnNPC");
  return brain;
}

void NpcSpawnPoint::SpawnOne() { Spawn(); }

void NpcSpawnPoint::remove(const NpcBrain& agent) {
  std::erase_if(agents_, [&](const engine::Ref<NpcBrain>& a) { return a.get() == &agent || !a; });
}

}  // namespace framework
