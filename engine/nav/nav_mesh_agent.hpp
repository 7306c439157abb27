#pragma once
// A path-finding agent: walks its object over the navigation mesh to a destination, steering
// around walls and the other agents of the crowd. The object's position follows the agent every
// frame; moving the object by hand takes the agent along (it keeps its destination).
//
// The agent's point is on the mesh, at the object's position less `baseOffset` along world up.

#include <vector>

#include "engine/core/component.hpp"

namespace engine::nav {

class NavWorld;

class NavMeshAgent : public Component {
  TALON_COMPONENT(NavMeshAgent, Component)
 public:
  // Settings, read every frame (scene files set them too).
  /// Top speed in metres per second (>= 0; 0 stands still but keeps the path).
  float speed = 3.5f;
  /// Turn rate in degrees per second while `updateRotation` is set.
  float angularSpeed = 120.0f;
  /// Largest change of velocity in metres per second squared (> 0).
  float acceleration = 8.0f;
  /// The agent brakes to a stop this many metres short of its destination (>= 0).
  float stoppingDistance = 0.0f;
  /// Body radius in metres, used to keep agents apart (walls keep the mesh's agent radius).
  float radius = 0.4f;
  /// Body height in metres.
  float height = 1.8f;
  /// Height of the object's origin above the mesh, in metres.
  float baseOffset = 0.0f;
  /// Turn the object about world up toward its direction of travel.
  bool updateRotation = true;
  /// How hard the agent looks ahead to dodge the others: 0 not at all, 1 low, 2 medium, 3 high
  /// (each step costs more per frame).
  int avoidanceQuality = 2;

  /// True when the agent stands on the navigation mesh (within the mesh's snap extents of its
  /// object), is enabled and active. An agent off the mesh does not move and takes no orders.
  bool isOnNavMesh();
  /// Sends the agent to the point of the mesh nearest `target` (within the snap extents).
  /// Returns false, changing nothing, when the agent is off the mesh or `target` is. An
  /// unreachable target still succeeds: the agent walks as near as it can get. A stopped agent
  /// stays stopped until resume().
  bool setDestination(Vec3 target);
  /// The point on the mesh the agent was last sent to (its position before any order).
  Vec3 destination() const { return destination_; }
  /// True from a successful setDestination until the agent arrives (within `stoppingDistance`,
  /// or 5 cm), resetPath(), warp() or a failed search. Stopping keeps the path.
  bool hasPath() const;
  /// True while the crowd is still searching the full path (the agent already walks the part
  /// it has).
  bool pathPending() const;
  /// Length in metres of the rest of the path; 0 without a path.
  float remainingDistance() const;
  /// Current velocity in metres per second; zero off the mesh.
  Vec3 velocity() const;
  /// The straight lines still to walk: the agent's point, then each corner to the path's end.
  /// Empty without a path.
  std::vector<Vec3> pathCorners() const;

  /// Halts the agent (it brakes at `acceleration`) but keeps its path.
  void stop() { stopped_ = true; }
  /// Walks on along the kept path.
  void resume() { stopped_ = false; }
  bool isStopped() const { return stopped_; }
  void setStopped(bool stopped) { stopped_ = stopped; }
  /// Forgets the path; the agent brakes to a halt where it is.
  void resetPath();
  /// Moves the agent and its object at once to the point of the mesh nearest `position`, with no
  /// velocity and no path. Returns false, leaving all as it was, when `position` is off the mesh.
  bool warp(Vec3 position);

  void onEnable() override;
  void onDisable() override;
  void onDrawGizmos(DebugDraw& draw) override;

 private:
  friend class NavWorld;
  NavWorld* world() const;
  NavWorld* liveWorld();

  int crowdIndex_ = -1;        // slot in the crowd, -1 when not on it
  bool enlisted_ = false;
  bool moving_ = false;        // has an order it has not finished
  bool stopped_ = false;
  Vec3 destination_{0.0f};
  Vec3 lastWritten_{0.0f};     // object position the crowd last set
  Vec3 lastTried_{0.0f};       // object position of the last failed placement
  bool triedHere_ = false;
  bool nearOthers_ = false;    // another agent may come within reach soon: steer around it
};

}  // namespace engine::nav
