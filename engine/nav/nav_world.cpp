// The crowd every NavMeshAgent walks on: agents placed on the mesh and taken off it, their
// travel orders and parameters, the frame's step and where it leaves their objects. The mesh
// they walk on is built in nav_world_build.cpp.

#include "engine/nav/nav_world.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug_draw.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_detour.hpp"
#include "engine/nav/nav_grid.hpp"
#include "engine/nav/nav_mesh_agent.hpp"

namespace engine::nav {

namespace {

/// Agents the crowd holds before it has to grow (it doubles then).
constexpr int kInitialCrowdCapacity = 64;
/// Longest piece a frame step is cut into, in seconds.
constexpr float kMaxSubstep = 0.05f;
/// An agent this close to the end of its path (metres) has arrived.
constexpr float kArrivalTolerance = 0.05f;
/// Below this top speed (m/s) an agent is taken as standing: it does no look-ahead dodging.
constexpr float kStandingSpeed = 0.01f;
/// Below this speed (m/s) an agent keeps its facing: a crawl has no direction worth turning to.
constexpr float kTurningSpeed = 0.1f;
/// An object moved by more than this (metres) since the crowd placed it was moved by hand.
constexpr float kMovedByHand = 1e-3f;
/// How far ahead (seconds) agents look for one another: two that would come within reach of
/// each other sooner, at their present or wished-for velocities, steer around each other.
constexpr float kLookAhead = 0.4f;
/// Room kept between two bodies (metres), on top of their radii, when judging a near pass.
constexpr float kPersonalSpace = 0.1f;
/// How far (in radii) an agent that steers around others looks for them and for walls.
constexpr float kSteeringRange = 6.0f;
/// How far (in radii) an agent with no one near looks: only for bodies it already touches.
constexpr float kContactRange = 2.5f;

struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

bool endInSight(const dtCrowdAgent& ag) {
  return ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

// Length from the agent through the corners it steers for.
float cornerDistance(const dtCrowdAgent& ag) {
  float total = 0.0f;
  Vec3 previous = vec(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const Vec3 corner = vec(&ag.cornerVerts[i * 3]);
    total += glm::length(corner - previous);
    previous = corner;
  }
  return total;
}

bool searching(int state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void setUpAvoidance(dtCrowd& crowd) {
  // Quality steps 1..3 use slots 0..2: sample rings and refinement depth, as in Detour's demos.
  dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  crowd.setObstacleAvoidanceParams(0, &p);
  p.adaptiveDepth = 2;
  crowd.setObstacleAvoidanceParams(1, &p);
  p.adaptiveDivs = 7;
  p.adaptiveRings = 3;
  p.adaptiveDepth = 3;
  crowd.setObstacleAvoidanceParams(2, &p);
}

// An agent with no one near only follows its path: it neither looks for the others nor dodges
// them, so that it costs the same however many walk elsewhere on the level.
dtCrowdAgentParams paramsFor(const NavMeshAgent& agent, float maxSpeed, bool dodge, bool nearOthers) {
  dtCrowdAgentParams p{};
  p.radius = std::max(agent.radius, 0.05f);
  p.height = std::max(agent.height, 0.1f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = p.radius * (nearOthers ? kSteeringRange : kContactRange);
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  const int quality = std::clamp(agent.avoidanceQuality, 0, 3);
  // Detour samples velocities over a disc of the top speed: with none to sample, leave it out.
  if (quality > 0 && dodge && nearOthers && maxSpeed > kStandingSpeed) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(quality - 1);
  }
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

// Whether two agents come within `reach` metres of each other inside the look-ahead, moving on
// at velocities `va` and `vb` (on the ground plane).
bool passNear(Vec2 a, Vec2 va, Vec2 b, Vec2 vb, float reach) {
  const Vec2 d = b - a;
  const Vec2 w = vb - va;
  const float closing = glm::dot(w, w);
  const float t = closing > 1e-8f ? std::clamp(-glm::dot(d, w) / closing, 0.0f, kLookAhead) : 0.0f;
  const Vec2 nearest = d + w * t;
  return glm::dot(nearest, nearest) < reach * reach;
}

}  // namespace

struct NavWorld::Crowd {
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  int capacity = 0;
  // The step's neighbour search, over the agents placed on the crowd.
  struct Body {
    NavMeshAgent* agent;
    Vec2 position;   // on the ground plane
    Vec2 velocity;
    Vec2 wish;       // the velocity its path asks for
    float radius;
    float reach;     // how far it may get within the look-ahead, its body included
    bool walking;    // under way: it steers around those it would pass near
  };
  NeighbourGrid grid;
  std::vector<Body> bodies;
};

NavWorld::NavWorld(Engine& engine, NavSettings settings) : engine_(engine), settings_(settings) {}

// The engine is going away when services are destroyed: nothing here reaches back into it.
NavWorld::~NavWorld() = default;

NavWorld& navWorld(Engine& engine) {
  if (NavWorld* world = engine.service<NavWorld>()) return *world;
  NavWorld& world = engine.provide(std::make_shared<NavWorld>(engine));
  engine.addSystem(world);
  return world;
}

// --- The mesh and the crowd ---------------------------------------------------------------

void NavWorld::installMesh(NavMesh built) {
  // Agents leave the old crowd before the mesh it walks on goes.
  std::vector<std::pair<NavMeshAgent*, Vec3>> velocities;
  for (auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) {
      velocities.emplace_back(agent, agentVelocity(*agent));
      agent->crowdIndex_ = -1;
      agent->triedHere_ = false;
    }
  crowd_.reset();
  mesh_ = std::move(built);
  for (auto& [agent, velocity] : velocities) {
    if (!place(*agent)) continue;
    if (agent->moving_) {
      agent->moving_ = false;
      requestDestination(*agent, agent->destination_);
    }
    crowd_->crowd->getEditableAgent(agent->crowdIndex_)->vel[0] = velocity.x;
    crowd_->crowd->getEditableAgent(agent->crowdIndex_)->vel[2] = velocity.z;
  }
}

int NavWorld::agentCount() const {
  int count = 0;
  for (const auto& ref : agents_)
    if (const NavMeshAgent* agent = ref.get(); agent && agent->crowdIndex_ >= 0) ++count;
  return count;
}

void NavWorld::debugDraw(DebugDraw& draw) {
  mesh_.debugDraw(draw);
  for (const auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) agent->onDrawGizmos(draw);
}

// --- The crowd ------------------------------------------------------------------------------

void NavWorld::recreateCrowd(int capacity) {
  struct Kept {
    NavMeshAgent* agent;
    Vec3 position;
    Vec3 velocity;
  };
  std::vector<Kept> kept;
  if (crowd_)
    for (auto& ref : agents_)
      if (NavMeshAgent* agent = ref.get(); agent && agent->crowdIndex_ >= 0) {
        const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent->crowdIndex_);
        kept.push_back({agent, vec(ag->npos), vec(ag->vel)});
        agent->crowdIndex_ = -1;
      }
  crowd_.reset();
  if (mesh_.empty()) return;

  auto crowd = std::make_unique<Crowd>();
  crowd->crowd.reset(dtAllocCrowd());
  float largest = std::max(mesh_.settings().agentRadius, 0.1f);
  for (auto& ref : agents_)
    if (const NavMeshAgent* agent = ref.get()) largest = std::max(largest, agent->radius);
  if (!crowd->crowd || !crowd->crowd->init(capacity, largest, mesh_.detail()->mesh.get())) {
    log::error("navigation: Detour could not set up a crowd of " + std::to_string(capacity) + " agents");
    return;
  }
  crowd->crowd->getEditableFilter(0)->setIncludeFlags(kPolyFlagWalk);
  setUpAvoidance(*crowd->crowd);
  crowd->capacity = capacity;
  crowd_ = std::move(crowd);

  for (const Kept& k : kept) {
    if (!placeAt(*k.agent, k.position)) continue;
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(k.agent->crowdIndex_);
    dtVcopy(ag->vel, ptr(k.velocity));
    if (k.agent->moving_) {
      k.agent->moving_ = false;
      requestDestination(*k.agent, k.agent->destination_);
    }
  }
}

void NavWorld::enlist(NavMeshAgent& agent) {
  if (agent.enlisted_) return;
  agent.enlisted_ = true;
  agent.moving_ = false;
  agent.triedHere_ = false;
  agent.crowdIndex_ = -1;
  agents_.emplace_back(&agent);
}

void NavWorld::withdraw(NavMeshAgent& agent) {
  unplace(agent);
  agent.enlisted_ = false;
  agent.moving_ = false;
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                               [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &agent; }),
                agents_.end());
}

bool NavWorld::place(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0) return true;
  if (!agent.enlisted_ || !ensureMesh() || mesh_.empty()) return false;
  const Vec3 objectPosition = agent.transform().position();
  // Looking again from the same spot would find nothing again.
  if (agent.triedHere_ && objectPosition == agent.lastTried_) return false;
  const Vec3 point = objectPosition - math::kUp * agent.baseOffset;
  const std::optional<Vec3> onMesh = mesh_.nearestPoint(point, mesh_.settings().snapExtents);
  if (!onMesh) {
    agent.triedHere_ = true;
    agent.lastTried_ = objectPosition;
    return false;
  }
  return placeAt(agent, *onMesh);
}

bool NavWorld::placeAt(NavMeshAgent& agent, Vec3 meshPoint) {
  if (!crowd_) recreateCrowd(kInitialCrowdCapacity);
  if (!crowd_) return false;
  const dtCrowdAgentParams params = paramsFor(agent, std::max(agent.speed, 0.0f), true, false);
  int index = crowd_->crowd->addAgent(ptr(meshPoint), &params);
  if (index < 0) {
    recreateCrowd(crowd_->capacity * 2);
    if (!crowd_) return false;
    index = crowd_->crowd->addAgent(ptr(meshPoint), &params);
  }
  if (index < 0) return false;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(index);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
    crowd_->crowd->removeAgent(index);
    return false;
  }
  agent.crowdIndex_ = index;
  agent.triedHere_ = false;
  const Vec3 onMesh = vec(ag->npos);
  if (!agent.moving_) agent.destination_ = onMesh;
  const Vec3 objectPosition = onMesh + math::kUp * agent.baseOffset;
  agent.transform().setPosition(objectPosition);
  agent.lastWritten_ = objectPosition;
  return true;
}

void NavWorld::unplace(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return;
  if (crowd_) crowd_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool NavWorld::requestDestination(NavMeshAgent& agent, Vec3 target) {
  if (!place(agent)) return false;
  NavMesh::Detail& detail = *mesh_.detail();
  const std::optional<Vec3> box = detail.searchBox(target, mesh_.settings().snapExtents);
  if (!box) return false;
  dtPolyRef ref = 0;
  Vec3 onMesh{0.0f};
  detail.query->findNearestPoly(ptr(target), ptr(*box), &detail.filter, &ref, ptr(onMesh));
  if (!ref) return false;
  // The same order again (the game repeats its orders) keeps the path already being walked.
  const int state = targetState(agent);
  if (agent.moving_ && state != DT_CROWDAGENT_TARGET_FAILED && state != DT_CROWDAGENT_TARGET_NONE &&
      glm::length(onMesh - agent.destination_) < 1e-3f)
    return true;
  if (!crowd_->crowd->requestMoveTarget(agent.crowdIndex_, ref, ptr(onMesh))) return false;
  agent.moving_ = true;
  agent.destination_ = onMesh;
  return true;
}

void NavWorld::clearDestination(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
  agent.moving_ = false;
}

bool NavWorld::warp(NavMeshAgent& agent, Vec3 position, bool keepDestination) {
  if (!agent.enlisted_ || !ensureMesh() || mesh_.empty()) return false;
  const std::optional<Vec3> onMesh =
      mesh_.nearestPoint(position - math::kUp * agent.baseOffset, mesh_.settings().snapExtents);
  if (!onMesh) return false;
  const bool wasMoving = agent.moving_;
  const Vec3 destination = agent.destination_;
  unplace(agent);
  agent.moving_ = false;
  if (!placeAt(agent, *onMesh)) return false;
  if (keepDestination && wasMoving) requestDestination(agent, destination);
  return true;
}

int NavWorld::targetState(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) return DT_CROWDAGENT_TARGET_NONE;
  return crowd_->crowd->getAgent(agent.crowdIndex_)->targetState;
}

bool NavWorld::agentHasPath(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !agent.moving_) return false;
  const int state = targetState(agent);
  return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED;
}

bool NavWorld::agentPathPending(const NavMeshAgent& agent) const {
  return agent.crowdIndex_ >= 0 && agent.moving_ && searching(targetState(agent));
}

Vec3 NavWorld::agentVelocity(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) return Vec3(0.0f);
  return vec(crowd_->crowd->getAgent(agent.crowdIndex_)->vel);
}

std::vector<Vec3> NavWorld::agentPath(const NavMeshAgent& agent) const {
  std::vector<Vec3> corners;
  if (agent.crowdIndex_ < 0 || !crowd_ || !agent.moving_ || mesh_.empty()) return corners;
  const dtCrowdAgent& ag = *crowd_->crowd->getAgent(agent.crowdIndex_);
  const dtPathCorridor& corridor = ag.corridor;
  if (corridor.getPathCount() == 0) return corners;
  std::vector<float> straight(static_cast<size_t>(kMaxPathPolys) * 3);
  int count = 0;
  mesh_.detail()->query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(),
                                          corridor.getPathCount(), straight.data(), nullptr, nullptr, &count,
                                          kMaxPathPolys);
  corners.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) corners.push_back(vec(&straight[static_cast<size_t>(i) * 3]));
  return corners;
}

float NavWorld::remainingDistance(const NavMeshAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_ || !agent.moving_) return 0.0f;
  const dtCrowdAgent& ag = *crowd_->crowd->getAgent(agent.crowdIndex_);
  if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED || ag.targetState == DT_CROWDAGENT_TARGET_NONE) return 0.0f;
  // Before the first search the corridor still ends elsewhere: the straight line is the estimate.
  if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING) return glm::length(agent.destination_ - vec(ag.npos));
  const std::vector<Vec3> corners = agentPath(agent);
  float total = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  // While the full path is searched the corridor may stop short: add the rest as the crow flies.
  if (searching(ag.targetState) && !corners.empty()) total += glm::length(agent.destination_ - corners.back());
  return total;
}

void NavWorld::pushParameters(NavMeshAgent& agent) {
  const dtCrowdAgent& ag = *crowd_->crowd->getAgent(agent.crowdIndex_);
  float maxSpeed = agent.stopped_ ? 0.0f : std::max(agent.speed, 0.0f);
  bool dodge = true;
  if (maxSpeed > 0.0f && agent.moving_ && ag.targetState == DT_CROWDAGENT_TARGET_VALID && endInSight(ag)) {
    // Brake so as to come to rest at the stopping distance.
    const float toEnd = cornerDistance(ag);
    const float deceleration = std::max(agent.acceleration, 0.1f);
    maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * deceleration * std::max(0.0f, toEnd - agent.stoppingDistance)));
    // Detour also slows an agent down inside two radii of its path's end, on top of the braking;
    // undo most of that so the last steps do not crawl. The disc of velocities Detour samples for
    // dodging grows by the same factor, so dodging is left out for those few steps.
    const float slowRadius = 2.0f * std::max(agent.radius, 0.05f);
    const float* last = &ag.cornerVerts[(ag.ncorners - 1) * 3];
    const float toLast = dtVdist2D(ag.npos, last);
    if (toLast < slowRadius) {
      maxSpeed /= std::max(toLast / slowRadius, 0.25f);
      dodge = false;
    }
  }
  const dtCrowdAgentParams params = paramsFor(agent, maxSpeed, dodge, agent.nearOthers_);
  crowd_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavWorld::markNeighbours() {
  Crowd& c = *crowd_;
  c.bodies.clear();
  // How far each agent may get within the look-ahead, its body included.
  float farthest = 0.0f;
  for (auto& ref : agents_)
    if (NavMeshAgent* agent = ref.get(); agent->crowdIndex_ >= 0) {
      agent->nearOthers_ = false;
      const dtCrowdAgent& ag = *c.crowd->getAgent(agent->crowdIndex_);
      Crowd::Body body{agent, {ag.npos[0], ag.npos[2]}, {ag.vel[0], ag.vel[2]}, {ag.dvel[0], ag.dvel[2]},
                       std::max(agent->radius, 0.05f), 0.0f,
                       agent->moving_ && !agent->stopped_ && agent->speed > kStandingSpeed};
      body.reach = body.radius + std::max(glm::length(body.velocity), glm::length(body.wish)) * kLookAhead;
      farthest = std::max(farthest, body.reach);
      c.bodies.push_back(body);
    }
  // Two agents can meet only when they are no further apart than their reaches and the room
  // between them: within one cell of each other.
  c.grid.reset(2.0f * farthest + kPersonalSpace, static_cast<int>(c.bodies.size()));
  for (size_t i = 0; i < c.bodies.size(); ++i)
    c.grid.insert(static_cast<int>(i), {c.bodies[i].position.x, 0.0f, c.bodies[i].position.y});
  for (size_t i = 0; i < c.bodies.size(); ++i) {
    Crowd::Body& a = c.bodies[i];
    const Vec3 center{a.position.x, 0.0f, a.position.y};
    c.grid.forEachNear(center, a.reach + farthest + kPersonalSpace, [&](int j) {
      // Each pair once, from its first agent. Only agents under way steer: one standing or
      // halted is something the others walk around.
      if (j <= static_cast<int>(i)) return;
      Crowd::Body& b = c.bodies[static_cast<size_t>(j)];
      if (!(a.walking && !a.agent->nearOthers_) && !(b.walking && !b.agent->nearOthers_)) return;
      const float room = a.radius + b.radius + kPersonalSpace;
      if (passNear(a.position, a.velocity, b.position, b.velocity, room) ||
          passNear(a.position, a.wish, b.position, b.wish, room)) {
        a.agent->nearOthers_ = a.walking;
        b.agent->nearOthers_ = b.walking;
      }
    });
  }
}

void NavWorld::pullPlacement(NavMeshAgent& agent, float seconds) {
  const dtCrowdAgent& ag = *crowd_->crowd->getAgent(agent.crowdIndex_);
  if (ag.state == DT_CROWDAGENT_STATE_INVALID) {
    // The crowd lost the mesh under the agent: it is off the mesh until placed again.
    unplace(agent);
    return;
  }
  const Vec3 position = vec(ag.npos) + math::kUp * agent.baseOffset;
  Transform& transform = agent.transform();
  // An agent whose object already stands there leaves it be: its whole figure and every
  // collider on it would be placed again for nothing.
  if (transform.position() != position) transform.setPosition(position);
  agent.lastWritten_ = position;

  const Vec3 flat{ag.vel[0], 0.0f, ag.vel[2]};
  if (agent.updateRotation && glm::length(flat) > kTurningSpeed) {
    const Vec3 facing = transform.forward();
    const float yaw = std::atan2(facing.x, facing.z) * math::kRad2Deg;
    const float goal = std::atan2(flat.x, flat.z) * math::kRad2Deg;
    const float turned = math::moveTowardsAngle(yaw, goal, std::max(agent.angularSpeed, 0.0f) * seconds);
    transform.setRotation(math::angleAxis(turned, math::kUp));
  }

  if (agent.moving_) {
    if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
      agent.moving_ = false;
    } else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
               (ag.ncorners == 0 ||
                (endInSight(ag) && cornerDistance(ag) <= std::max(agent.stoppingDistance, kArrivalTolerance)))) {
      crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
      agent.moving_ = false;
    }
  }
}

void NavWorld::afterUpdate() { stepAgents(engine_.time().deltaTime()); }

void NavWorld::stepAgents(float seconds) {
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
                agents_.end());
  // No agents, no mesh needed: scenes without any never build one by themselves.
  if (agents_.empty() || !(seconds > 0.0f)) return;
  if (!ensureMesh() || mesh_.empty()) return;

  for (auto& ref : agents_) {
    NavMeshAgent& agent = *ref.get();
    if (agent.crowdIndex_ < 0) {
      place(agent);
      continue;
    }
    const Vec3 objectPosition = agent.transform().position();
    if (glm::length(objectPosition - agent.lastWritten_) > kMovedByHand) {
      // Moved by hand: the agent goes along, keeping its order, or leaves the mesh with it.
      if (!warp(agent, objectPosition, true)) {
        unplace(agent);
        agent.triedHere_ = true;
        agent.lastTried_ = objectPosition;
      }
    }
  }
  if (!crowd_) return;

  const int pieces = std::max(1, static_cast<int>(std::ceil(seconds / kMaxSubstep)));
  const float piece = seconds / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    markNeighbours();
    for (auto& ref : agents_)
      if (NavMeshAgent* agent = ref.get(); agent->crowdIndex_ >= 0) pushParameters(*agent);
    crowd_->crowd->update(piece, nullptr);
    for (auto& ref : agents_)
      if (NavMeshAgent* agent = ref.get(); agent->crowdIndex_ >= 0) pullPlacement(*agent, piece);
  }
}

}  // namespace engine::nav
