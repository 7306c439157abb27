// Trigger volumes: the pairs each trigger overlaps at every fixed step, compared with the last
// step's, and the entries, stays and exits handed to both objects' components.

#include "engine/physics/physics_world.hpp"

#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::ColliderProxy;
using detail::PairKey;
using detail::QueryRules;
using detail::TriggerPair;

// --- Triggers -------------------------------------------------------------------------------------

void PhysicsWorld::Impl::findTriggerOverlaps(std::vector<TriggerPair>& out) {
  std::unordered_set<PairKey, detail::PairKeyHash> seen;
  for (size_t i = 0; i < proxies.size(); ++i) {
    ColliderProxy& trigger = *proxies[i];
    if (!trigger.collider->isTrigger) continue;
    QueryRules r = rules(QueryFilter(kAllLayers).withTriggers().forCollider(trigger.collider));
    detail::Overlaps cb(r, trigger.object3d, trigger.object);
    world.contactTest(&trigger.object3d, cb);
    for (ColliderProxy* other : cb.found) {
      const PairKey key = detail::makeKey(*trigger.collider, *other->collider);
      if (seen.insert(key).second) out.push_back(TriggerPair{trigger.collider, other->collider, key});
    }
  }
}

void PhysicsWorld::Impl::updateTriggers() {
  sync();
  std::vector<TriggerPair> now;
  findTriggerOverlaps(now);
  std::unordered_set<PairKey, detail::PairKeyHash> nowKeys;
  for (const TriggerPair& pair : now) nowKeys.insert(pair.key);

  std::vector<TriggerPair> exits, enters, stays;
  for (const TriggerPair& pair : inside)
    if (!nowKeys.count(pair.key)) exits.push_back(pair);
  for (const TriggerPair& pair : now) (insideKeys.count(pair.key) ? stays : enters).push_back(pair);
  // The new state is in place before any handler runs, so that a handler that disables a
  // collider ends the right pairs.
  inside = std::move(now);
  insideKeys = std::move(nowKeys);

  for (const TriggerPair& pair : exits) deliver(&Component::onTriggerExit, "onTriggerExit", pair, false);
  for (const TriggerPair& pair : enters) deliver(&Component::onTriggerEnter, "onTriggerEnter", pair, true);
  for (const TriggerPair& pair : stays) deliver(&Component::onTriggerStay, "onTriggerStay", pair, true);
}

void PhysicsWorld::Impl::deliver(void (Component::*entry)(Component&), const char* name, const TriggerPair& pair,
                                 bool needsInside) {
  // A pair that an earlier handler broke up is not entered or stayed in any more.
  if (needsInside && !insideKeys.count(pair.key)) return;
  ++delivering;
  if (Collider* b = pair.b.get(); b && pair.a) deliverTo(pair.a->gameObject(), *b, entry, name);
  if (Collider* a = pair.a.get(); a && pair.b) deliverTo(pair.b->gameObject(), *a, entry, name);
  --delivering;
  // Exits that handlers caused come after the entry that caused them, to both sides.
  while (delivering == 0 && !pendingExits.empty()) {
    const TriggerPair exit = pendingExits.front();
    pendingExits.erase(pendingExits.begin());
    deliver(&Component::onTriggerExit, "onTriggerExit", exit, false);
  }
}

void PhysicsWorld::Impl::deliverTo(GameObject& receiver, Collider& other, void (Component::*entry)(Component&),
                                   const char* name) {
  // An object on its way out hears nothing more.
  if (receiver.destroyRequested()) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(receiver.components().size());
  for (const auto& c : receiver.components()) targets.emplace_back(c.get());
  const Ref<Collider> otherRef(&other);
  for (const Ref<Component>& target : targets) {
    Component* c = target.get();
    Collider* o = otherRef.get();
    if (!o) return;
    if (c) engine.guarded(*c, name, [&] { (c->*entry)(*o); });
  }
}

void PhysicsWorld::Impl::exitAllOf(const Collider& collider) {
  const uint64_t id = detail::idOf(collider);
  std::vector<TriggerPair> gone;
  for (size_t i = 0; i < inside.size();) {
    if (inside[i].key.a == id || inside[i].key.b == id) {
      insideKeys.erase(inside[i].key);
      gone.push_back(std::move(inside[i]));
      inside.erase(inside.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (delivering > 0) {
    pendingExits.insert(pendingExits.end(), gone.begin(), gone.end());
    return;
  }
  for (const TriggerPair& pair : gone) deliver(&Component::onTriggerExit, "onTriggerExit", pair, false);
}

}  // namespace engine::physics
