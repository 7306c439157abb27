// The broadphase's step and the bodies' boxes before it: Bullet's own, less the work that finds
// nothing (pairs of colliders the pair filter refuses, boxes of colliders already placed), with
// the same tree, the same pairs and the same order.

#include <algorithm>
#include <cstdint>

#include "engine/physics/bullet_world.hpp"

namespace engine::physics::detail {

// --- Broadphase -------------------------------------------------------------------------------------

namespace {

size_t markSlot(const btDbvtNode* node, size_t mask) {
  return static_cast<size_t>(((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

bool Broadphase::marked(const btDbvtNode* node) const {
  const size_t mask = marks_.size() - 1;
  for (size_t i = markSlot(node, mask);; i = (i + 1) & mask) {
    if (marks_[i] == node) return true;
    if (!marks_[i]) return false;
  }
}

void Broadphase::markDynamicNodes() {
  // The table is kept at most a quarter full (it only grows); a path from a leaf to the root is
  // some ten to twenty nodes, and the paths meet on their way up.
  const size_t bodies = bodies_ ? static_cast<size_t>(bodies_->size()) : 0;
  size_t dynamic = 0;
  for (size_t b = 0; b < bodies; ++b) dynamic += PairFilter::dynamicBody((*bodies_)[static_cast<int>(b)]) ? 1 : 0;
  size_t size = std::max<size_t>(marks_.size(), 64);
  while (size < dynamic * 32) size *= 2;
  if (marks_.size() != size)
    marks_.assign(size, nullptr);
  else
    std::fill(marks_.begin(), marks_.end(), nullptr);
  markCount_ = 0;
  for (size_t b = 0; b < bodies; ++b) {
    const btRigidBody* body = (*bodies_)[static_cast<int>(b)];
    if (!PairFilter::dynamicBody(body) || !body->getBroadphaseHandle()) continue;
    for (const btDbvtNode* node = static_cast<const btDbvtProxy*>(body->getBroadphaseHandle())->leaf; node;
         node = node->parent) {
      if (marked(node)) break;  // and so is everything above it
      if (4 * (markCount_ + 1) > marks_.size()) {
        // Deep tree: start again with a table twice the size.
        std::vector<const btDbvtNode*> old;
        old.swap(marks_);
        marks_.assign(2 * old.size(), nullptr);
        markCount_ = 0;
        for (const btDbvtNode* m : old)
          if (m) {
            size_t i = markSlot(m, marks_.size() - 1);
            while (marks_[i]) i = (i + 1) & (marks_.size() - 1);
            marks_[i] = m;
            ++markCount_;
          }
      }
      size_t i = markSlot(node, marks_.size() - 1);
      while (marks_[i]) i = (i + 1) & (marks_.size() - 1);
      marks_[i] = node;
      ++markCount_;
    }
  }
}

namespace {

// Bullet's walk of the tree against itself (btDbvt::collideTTpersistentStack), which takes the
// pairs of nodes off a stack in the order it put them there. A pair of nodes goes on the stack
// only when `keep` takes it; each pair of overlapping leaves goes to `leaf`, which returns true to
// stop the walk. Leaving a pair out drops only the pairs below it, so the others come in
// Bullet's order.
template <class Keep, class Leaf>
void walkPairs(const btDbvtNode* root, std::vector<std::pair<const btDbvtNode*, const btDbvtNode*>>& stack, Keep keep,
               Leaf leaf) {
  auto push = [&](const btDbvtNode* a, const btDbvtNode* b) {
    if (keep(a, b)) stack.emplace_back(a, b);
  };
  stack.clear();
  stack.emplace_back(root, root);
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    if (a == b) {
      if (a->isinternal()) {
        push(a->childs[0], a->childs[0]);
        push(a->childs[1], a->childs[1]);
        push(a->childs[0], a->childs[1]);
      }
    } else if (Intersect(a->volume, b->volume)) {
      if (a->isinternal()) {
        if (b->isinternal()) {
          push(a->childs[0], b->childs[0]);
          push(a->childs[1], b->childs[0]);
          push(a->childs[0], b->childs[1]);
          push(a->childs[1], b->childs[1]);
        } else {
          push(a->childs[0], b);
          push(a->childs[1], b);
        }
      } else if (b->isinternal()) {
        push(a, b->childs[0]);
        push(a, b->childs[1]);
      } else if (leaf(a, b)) {
        return;
      }
    }
  }
}

}  // namespace

int Broadphase::addDynamicPairs() {
  // A pair with no dynamic body below either node is never walked.
  const btDbvtNode* root = m_sets[0].m_root;
  if (!root || !marked(root)) return 0;
  int offered = 0;
  walkPairs(
      root, stack_, [this](const btDbvtNode* a, const btDbvtNode* b) { return marked(a) || (a != b && marked(b)); },
      [&](const btDbvtNode* a, const btDbvtNode* b) {
        m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        ++offered;
        return false;
      });
  return offered;
}

int Broadphase::countStaticPairs(int limit) {
  // The same walk over every pair of nodes, stopped at the limit.
  const btDbvtNode* root = m_sets[0].m_root;
  if (!root || limit <= 0) return 0;
  int count = 0;
  walkPairs(
      root, stack_, [](const btDbvtNode*, const btDbvtNode*) { return true; },
      [&](const btDbvtNode* a, const btDbvtNode* b) { return !marked(a) && !marked(b) && ++count == limit; });
  return count;
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet's step of its broadphase (btDbvtBroadphase::collide), phase by phase.

  // Optimise the tree a little.
  m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);

  // Boxes not placed since the last step would move to the fixed tree; every box is placed, so
  // none does (only the stage turns).
  m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;

  // New pairs, those with a dynamic body.
  markDynamicNodes();
  const int offered = addDynamicPairs();

  // Drop pairs whose boxes no longer overlap. Bullet looks at as many pairs as it offered the
  // cache this step (refused ones too), or at a tenth of the cache if that is more, so at every
  // pair once it offered as many as the cache holds. Those it would have refused are counted only
  // as far as that: beyond the pairs offered here, as many as ended this step (a few at most).
  if (m_needcleanup) {
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    if (pairs.size() > 0) {
      const int missing = pairs.size() - m_newpairs - offered;
      const int newPairs = m_newpairs + offered + (missing > 0 ? countStaticPairs(missing) : 0);
      int ni = btMin(pairs.size(), btMax<int>(newPairs, (pairs.size() * m_cupdates) / 100));
      for (int i = 0; i < ni; ++i) {
        btBroadphasePair& p = pairs[(m_cid + i) % pairs.size()];
        auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
        auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
        if (!Intersect(pa->leaf->volume, pb->leaf->volume)) {
          m_paircache->removeOverlappingPair(pa, pb, dispatcher);
          --ni;
          --i;
        }
      }
      m_cid = pairs.size() > 0 ? (m_cid + ni) % pairs.size() : 0;
    }
  }
  ++m_pid;
  m_newpairs = 1;
  m_needcleanup = false;
  m_updates_ratio = m_updates_call > 0 ? m_updates_done / static_cast<btScalar>(m_updates_call) : 0;
  m_updates_done /= 2;
  m_updates_call /= 2;
  performDeferredRemoval(dispatcher);
}

// --- DynamicsWorld ----------------------------------------------------------------------------------

void DynamicsWorld::updateAabbs() {
  // The bodies in the order of the world's list of objects, as Bullet's own pass takes them:
  // the order in which moved boxes go back into the tree shapes it.
  order_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) order_.push_back(m_nonStaticRigidBodies[i]);
  std::sort(order_.begin(), order_.end(),
            [](const btRigidBody* a, const btRigidBody* b) { return a->getWorldArrayIndex() < b->getWorldArrayIndex(); });
  for (btRigidBody* body : order_)
    if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
}

}  // namespace engine::physics::detail
