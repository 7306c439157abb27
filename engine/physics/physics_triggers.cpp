// Trigger volumes: the pairs each trigger overlaps at every fixed step, compared with the last
// step's, and the entries, stays and exits handed to both objects' components.

#include "engine/physics/physics_world.hpp"

#include <algorithm>

#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::ColliderProxy;
using detail::PairKey;
using detail::QueryRules;
using detail::TriggerPair;

// --- Triggers -------------------------------------------------------------------------------------

void PhysicsWorld::Impl::findTriggerOverlaps(std::vector<TriggerPair>& out) {
  // Only pairs that a component of one of their objects hears are tracked: a trigger whose own
  // object hears is tested against everything, and a trigger no one on its object hears is
  // found from the solid colliders of the objects that do hear (usually few, often none).
  out.clear();
  hearingSolids.clear();
  for (size_t i = 0; i < proxies.size(); ++i) {
    ColliderProxy& p = *proxies[i];
    if (!detail::hearsTriggers(*p.object)) continue;
    if (!p.collider->isTrigger) {
      hearingSolids.push_back(&p);
      continue;
    }
    QueryRules r = rules(QueryFilter(kAllLayers).withTriggers().forCollider(p.collider));
    detail::Overlaps cb(r, p.object3d, p.object, overlapScratch);
    world.contactTest(&p.object3d, cb);
    for (ColliderProxy* other : overlapScratch) {
      const PairKey key = detail::makeKey(*p.collider, *other->collider);
      // Only a pair of two triggers can be found twice, once from each.
      if (other->collider->isTrigger &&
          std::any_of(out.begin(), out.end(), [&](const TriggerPair& pair) { return pair.key == key; }))
        continue;
      out.push_back(TriggerPair{p.collider, other->collider, key});
    }
  }
  for (ColliderProxy* solid : hearingSolids) {
    QueryRules r = rules(QueryFilter(kAllLayers).withTriggers().forCollider(solid->collider));
    detail::Overlaps cb(r, solid->object3d, solid->object, overlapScratch);
    cb.unheardTriggersOnly = true;
    world.contactTest(&solid->object3d, cb);
    for (ColliderProxy* trigger : overlapScratch)
      out.push_back(TriggerPair{trigger->collider, solid->collider, detail::makeKey(*trigger->collider, *solid->collider)});
  }
}

void PhysicsWorld::Impl::updateTriggers() {
  // Only the bodies' step ran since the fixed step's sync(): it moves objects, and changes no
  // collider's fields.
  syncMoved();
  std::vector<TriggerPair>& now = triggersNow;
  findTriggerOverlaps(now);
  triggerKeysNow.clear();
  for (const TriggerPair& pair : now) triggerKeysNow.push_back(pair.key);
  std::sort(triggerKeysNow.begin(), triggerKeysNow.end());

  triggerExits.clear();
  triggerEnters.clear();
  triggerStays.clear();
  for (const TriggerPair& pair : inside)
    if (!std::binary_search(triggerKeysNow.begin(), triggerKeysNow.end(), pair.key)) triggerExits.push_back(pair);
  for (const TriggerPair& pair : now) (isInside(pair.key) ? triggerStays : triggerEnters).push_back(pair);
  // The new state is in place before any handler runs, so that a handler that disables a
  // collider ends the right pairs.
  inside.swap(now);
  insideKeys.swap(triggerKeysNow);

  // Handlers may end pairs (and so reach this step's lists through exitAllOf): deliver from
  // lists of their own.
  std::vector<TriggerPair> exits, enters, stays;
  exits.swap(triggerExits);
  enters.swap(triggerEnters);
  stays.swap(triggerStays);
  for (const TriggerPair& pair : exits) deliver(&Component::onTriggerExit, "onTriggerExit", pair, false);
  for (const TriggerPair& pair : enters) deliver(&Component::onTriggerEnter, "onTriggerEnter", pair, true);
  for (const TriggerPair& pair : stays) deliver(&Component::onTriggerStay, "onTriggerStay", pair, true);
  exits.swap(triggerExits);
  enters.swap(triggerEnters);
  stays.swap(triggerStays);
}

void PhysicsWorld::Impl::deliver(void (Component::*entry)(Component&), const char* name, const TriggerPair& pair,
                                 bool needsInside) {
  // A pair that an earlier handler broke up is not entered or stayed in any more.
  if (needsInside && !isInside(pair.key)) return;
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
  // Only components that handle trigger entries are told; handlers may add or remove
  // components, so those to tell are gathered first.
  if (!detail::hearsTriggers(receiver)) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(receiver.components().size());
  for (const auto& c : receiver.components())
    if (c->type().phases() & kPhaseTriggers) targets.emplace_back(c.get());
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
      const auto key = std::lower_bound(insideKeys.begin(), insideKeys.end(), inside[i].key);
      if (key != insideKeys.end() && *key == inside[i].key) insideKeys.erase(key);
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
