/*
 * Exposes path following to scenes as a component that forwards its queries and commands to the
 * engine's NavWorld service. Two accessors decide how a call gets there. Calls that need the agent
 * taking part go through liveWorld(), which gives null for an inactive agent and enlists an active
 * one on demand. Path queries and resetPath() use world(), which enlists nothing, and fall back to
 * an empty result when the service is absent.
 */
#include "engine/nav/nav_mesh_agent.hpp"

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_world.hpp"

namespace engine::nav {

TALON_DEFINE_COMPONENT(NavMeshAgent) {
  b.field("speed", &NavMeshAgent::speed, {.min = 0});
  b.field("angularSpeed", &NavMeshAgent::angularSpeed, {.min = 0});
  b.field("acceleration", &NavMeshAgent::acceleration, {.min = 0});
  b.field("stoppingDistance", &NavMeshAgent::stoppingDistance, {.min = 0});
  b.field("radius", &NavMeshAgent::radius, {.above = 0});
  b.field("height", &NavMeshAgent::height, {.above = 0});
  b.field("baseOffset", &NavMeshAgent::baseOffset);
  b.field("updateRotation", &NavMeshAgent::updateRotation);
  b.field("avoidanceQuality", &NavMeshAgent::avoidanceQuality);
  // Scenes call these by their scene names.
  b.op("Stop", &NavMeshAgent::stop);
  b.op("Resume", &NavMeshAgent::resume);
  b.op("ResetPath", &NavMeshAgent::resetPath);
}

NavWorld* NavMeshAgent::world() const { return engine().service<NavWorld>(); }

NavWorld* NavMeshAgent::liveWorld() {
  if (!isActiveAndEnabled()) return nullptr;
  NavWorld& w = navWorld(engine());
  // Another component of the object may ask in its own onEnable, before this one's has run.
  if (!enlisted_) w.enlist(*this);
  return &w;
}

// Runs even when liveWorld() has already enlisted this agent, so NavWorld::enlist has to accept
// the same agent twice.
void NavMeshAgent::onEnable() { navWorld(engine()).enlist(*this); }

void NavMeshAgent::onDisable() {
  if (NavWorld* w = world()) w->withdraw(*this);
}

// Not const, unlike the path queries below: asking may enlist the agent first.
bool NavMeshAgent::isOnNavMesh() {
  NavWorld* w = liveWorld();
  return w && w->place(*this);
}

bool NavMeshAgent::setDestination(Vec3 target) {
  NavWorld* w = liveWorld();
  return w && w->requestDestination(*this, target);
}

bool NavMeshAgent::hasPath() const {
  const NavWorld* w = world();
  return w && w->agentHasPath(*this);
}

bool NavMeshAgent::pathPending() const {
  const NavWorld* w = world();
  return w && w->agentPathPending(*this);
}

// Also 0 when there is no NavWorld, so 0 alone does not prove arrival.
float NavMeshAgent::remainingDistance() const {
  const NavWorld* w = world();
  return w ? w->remainingDistance(*this) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
  const NavWorld* w = world();
  return w ? w->agentVelocity(*this) : Vec3(0.0f);
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
  const NavWorld* w = world();
  return w ? w->agentPath(*this) : std::vector<Vec3>{};
}

void NavMeshAgent::resetPath() {
  if (NavWorld* w = world()) w->clearDestination(*this);
}

bool NavMeshAgent::warp(Vec3 position) {
  NavWorld* w = liveWorld();
  return w && w->warp(*this, position, false);
}

void NavMeshAgent::onDrawGizmos(DebugDraw& draw) {
  const Color pathColor{1.0f, 0.85f, 0.1f, 1.0f};
  const std::vector<Vec3> corners = pathCorners();
  // Starting at 1 pairs each corner with the one before it: three corners give two lines and two
  // spheres, none at the first corner, and an empty path draws nothing.
  for (size_t i = 1; i < corners.size(); ++i) {
    draw.line(corners[i - 1], corners[i], pathColor);
    draw.sphere(corners[i], 0.1f, pathColor);
  }
}

}  // namespace engine::nav
