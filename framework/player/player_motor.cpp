/*
 * Turns the player's input into one collision-checked capsule move per frame. update settles
 * facing and stance, picks a target speed, and builds a motion from horizontal and vertical
 * velocity; the physics result then decides the grounded, fall and jump state that the next frame
 * starts from. Footsteps, lean and eye height follow from that move. start has to run first,
 * because it resolves the references and shapes the capsule. Change the stance through setStance,
 * which keeps the crouched and prone flags and the capsule in step with it.
 */
#include "framework/player/player_motor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "framework/player/look_controller.hpp"

namespace framework {

namespace {
// Downward speed kept on the ground so that the capsule follows slopes and steps down.
constexpr float kGroundStick = 2.0f;
// Cap on the fall speed, units per second; with the default gravity of 20 a fall from rest reaches
// it after 2.5 seconds.
constexpr float kTerminalSpeed = 50.0f;
}  // namespace

TALON_DEFINE_COMPONENT(PlayerMotor) {
  b.field("capsule", &PlayerMotor::capsule);
  b.field("input", &PlayerMotor::input);
  b.field("look", &PlayerMotor::look);
  b.field("mainObject", &PlayerMotor::mainObject);
  b.field("leanObject", &PlayerMotor::leanObject);
  b.field("leanCollider", &PlayerMotor::leanCollider);
  b.field("eyeObject", &PlayerMotor::eyeObject);
  b.field("walkSpeed", &PlayerMotor::walkSpeed, {.min = 0});
  b.field("runSpeed", &PlayerMotor::runSpeed, {.min = 0});
  b.field("sprintSpeed", &PlayerMotor::sprintSpeed, {.min = 0});
  b.field("crouchSpeed", &PlayerMotor::crouchSpeed, {.min = 0});
  b.field("proneSpeed", &PlayerMotor::proneSpeed, {.min = 0});
  b.field("acceleration", &PlayerMotor::acceleration, {.min = 0});
  b.field("airControl", &PlayerMotor::airControl, {.min = 0});
  // jumpHeight and gravity are multiplied under a square root at take-off, so neither may be
  // negative.
  b.field("jumpHeight", &PlayerMotor::jumpHeight, {.min = 0});
  b.field("gravity", &PlayerMotor::gravity, {.min = 0});
  b.field("stepHeight", &PlayerMotor::stepHeight, {.min = 0});
  b.field("slopeLimit", &PlayerMotor::slopeLimit, {.min = 0, .max = 90});
  b.field("standingHeight", &PlayerMotor::standingHeight, {.above = 0});
  b.field("crouchedHeight", &PlayerMotor::crouchedHeight, {.above = 0});
  b.field("proneHeight", &PlayerMotor::proneHeight, {.above = 0});
  b.field("standingEyeHeight", &PlayerMotor::standingEyeHeight);
  b.field("crouchedEyeHeight", &PlayerMotor::crouchedEyeHeight);
  b.field("proneEyeHeight", &PlayerMotor::proneEyeHeight);
  b.field("stanceSmoothTime", &PlayerMotor::stanceSmoothTime, {.min = 0});
  b.field("leanDistance", &PlayerMotor::leanDistance, {.above = 0});
  b.field("leanSpeed", &PlayerMotor::leanSpeed, {.min = 0});
  b.field("footstepSounds", &PlayerMotor::footstepSounds);
  b.field("footstepDistance", &PlayerMotor::footstepDistance, {.min = 0});
  b.field("footstepVolume", &PlayerMotor::footstepVolume, {.min = 0});
  b.field("swimming", &PlayerMotor::swimming);
  // State, readable by scenarios and the debug panel.
  b.field("crouched", &PlayerMotor::crouched);
  b.field("prone", &PlayerMotor::prone);
  b.field("sprinting", &PlayerMotor::sprinting);
  b.field("moving", &PlayerMotor::moving);
  b.field("grounded", &PlayerMotor::grounded);
  b.field("jumping", &PlayerMotor::jumping);
  b.field("sidewaysInput", &PlayerMotor::sidewaysInput);
  b.field("leanAmount", &PlayerMotor::leanAmount);
  b.field("leanOffset", &PlayerMotor::leanOffset);
  b.field("eyeHeightTarget", &PlayerMotor::eyeHeightTarget);
  b.field("eyeHeightSmoothTime", &PlayerMotor::eyeHeightSmoothTime);
  b.field("eyeHeight", &PlayerMotor::eyeHeight);
  b.field("fallingDistance", &PlayerMotor::fallingDistance);
  b.field("lastFallDistance", &PlayerMotor::lastFallDistance);
  b.field("dropTime", &PlayerMotor::dropTime);
  b.field("carriedDropTime", &PlayerMotor::carriedDropTime);
  b.field("velocity", &PlayerMotor::velocity);
  b.field("footsteps", &PlayerMotor::footsteps);
}

float PlayerMotor::heightOf(Stance s) const {
  switch (s) {
    case Stance::Crouched: return crouchedHeight;
    case Stance::Prone: return proneHeight;
    default: return standingHeight;
  }
}

float PlayerMotor::eyeHeightOf(Stance s) const {
  switch (s) {
    case Stance::Crouched: return crouchedEyeHeight;
    case Stance::Prone: return proneEyeHeight;
    default: return standingEyeHeight;
  }
}

void PlayerMotor::start() {
  if (!capsule.get()) capsule = gameObject().getComponent<engine::physics::CapsuleCollider>();
  if (!input.get()) input = gameObject().getComponent<InputState>();
  if (!look.get()) look = LookController::instance;
  if (!capsule.get())
    engine::log::warning("PlayerMotor on \"" + gameObject().name() + "\" has no CapsuleCollider; the player cannot move");
  if (capsule.get() && leanCollider.get())
    engine::physics::physicsWorld(engine()).ignoreCollision(*capsule.get(), *leanCollider.get());
  applyStanceShape();
  // Eye heights count from the feet, while the origin lies half a standing height above them. The
  // defaults give 1.6 - 0.9 = 0.7 standing, 0.1 crouched and -0.5 prone. Copying the target into
  // eyeHeight spares the view a glide up from 0 at the start.
  eyeHeightTarget = eyeHeightOf(stance) - 0.5f * standingHeight;
  eyeHeight = eyeHeightTarget;
  fallTop_ = transform().position().y;
  stepTravel_ = 0.5f * std::max(footstepDistance, 0.1f);
}

void PlayerMotor::applyStanceShape() {
  // The flags are set before the capsule check, so they match the stance even on an object without
  // a capsule.
  crouched = stance == Stance::Crouched;
  prone = stance == Stance::Prone;
  auto* cap = capsule.get();
  if (!cap) return;
  // Shrink towards the feet: the origin stays the standing capsule's centre.
  const float h = heightOf(stance);
  cap->height = h;
  // With the defaults, crouching moves the centre to -0.5 * (1.8 - 1.2) = -0.3; half of 1.2 below
  // that is -0.9, the same foot level as the standing capsule.
  cap->center = engine::Vec3(cap->center.x, -0.5f * (standingHeight - h), cap->center.z);
}

// A refusal changes nothing, so the caller may simply ask again later. Asking for the current
// stance succeeds without a check, and shrinking needs none, since only a taller capsule can hit a
// ceiling.
bool PlayerMotor::setStance(Stance s) {
  if (s == stance) return true;
  auto* cap = capsule.get();
  const float grow = heightOf(s) - heightOf(stance);
  if (cap && grow > 0.0f) {
    // Room above the head for the taller capsule? Sweep the top sphere up by the growth.
    const float r = cap->worldRadius();
    const engine::Vec3 top = cap->worldCenter() + engine::Vec3(0.0f, 0.5f * cap->worldHeight() - r, 0.0f);
    auto& world = engine::physics::physicsWorld(engine());
    // The swept sphere is slightly thinner than the capsule, so that a wall the player merely
    // touches does not count as a ceiling.
    if (world.sphereCast(top, r * 0.95f, engine::math::kUp, grow,
                         engine::physics::QueryFilter().forCollider(cap)))
      return false;
  }
  stance = s;
  // setStance can be called from outside update, so the sprint ends here instead of lasting until
  // the next frame.
  if (stance != Stance::Standing) sprinting = false;
  applyStanceShape();
  return true;
}

void PlayerMotor::updateStanceInput(const InputState& in) {
  // Each key toggles between its own stance and standing, but crouch pressed while prone rises
  // only to crouched. With both pressed in one frame from standing, the player ends up prone if
  // nothing refuses.
  if (in.crouchPressed) setStance(crouched ? Stance::Standing : Stance::Crouched);
  if (in.pronePressed) setStance(prone ? Stance::Standing : Stance::Prone);
}

void PlayerMotor::stepSounds(float groundCovered) {
  // The floor of 0.1 keeps a footstepDistance of 0 from reaching fmod as its divisor and from
  // making a step every frame.
  const float stride = std::max(footstepDistance, 0.1f);
  // A tiny slide along a wall or a slope is no step.
  if (groundCovered < 1.0e-4f) {
    // The count goes back to half a stride only when the input has stopped too; in the air or
    // against a wall with the input held, the part of the stride already covered is kept.
    if (!moving) stepTravel_ = 0.5f * stride;
    return;
  }
  stepTravel_ += groundCovered;
  if (stepTravel_ < stride) return;
  // The overshoot carries over to keep the spacing even: with a stride of 2.0, a travel of 2.3
  // leaves 0.3. A move across several strides still makes a single step.
  stepTravel_ = std::fmod(stepTravel_, stride);
  auto* source = gameObject().getComponent<engine::audio::AudioSource>();
  const int count = static_cast<int>(footstepSounds.size());
  // The stride is already used up here, so silent steps do not pile up, and footsteps counts only
  // those handed to the audio source.
  if (!source || !source->isActiveAndEnabled() || count == 0) return;
  // xorshift32; never the same clip twice running.
  stepDraw_ ^= stepDraw_ << 13;
  stepDraw_ ^= stepDraw_ >> 17;
  stepDraw_ ^= stepDraw_ << 5;
  int pick = static_cast<int>(stepDraw_ % static_cast<uint32_t>(count));
  // A repeated draw moves on to the next clip: of three clips, a second draw of clip 2 wraps round
  // to clip 0. A single clip has to repeat.
  if (count > 1 && pick == lastStep_) pick = (pick + 1) % count;
  lastStep_ = pick;
  source->playOneShot(footstepSounds[static_cast<size_t>(pick)], footstepVolume);
  ++footsteps;
}

// Without input, or while sprinting, swimming or prone, the wanted lean is 0 and the player eases
// back upright. Both lean keys held together cancel out in the same way.
void PlayerMotor::updateLean(const InputState* in, float dt) {
  float want = 0.0f;
  if (in && !sprinting && !swimming && stance != Stance::Prone)
    want = (in->leanRightHeld ? 1.0f : 0.0f) - (in->leanLeftHeld ? 1.0f : 0.0f);
  if (want != 0.0f && capsule.get() && leanDistance > 0.0f) {
    // Lean only as far as the wall beside the head allows.
    const float r = leanCollider.get() ? leanCollider->radius : 0.2f;
    const engine::Vec3 head = transform().position() + engine::Vec3(0.0f, eyeHeightTarget, 0.0f);
    auto& world = engine::physics::physicsWorld(engine());
    // The cast starts from the upright head, not the leaned one, so the limit does not shift with
    // the current lean. A wall met after 0.2 of a 0.5 unit lean allows 0.2 / 0.5 = 0.4 of the full
    // lean.
    if (auto hit = world.sphereCast(head, r, transform().right() * want, leanDistance,
                                    engine::physics::QueryFilter().forCollider(capsule.get())))
      want *= std::clamp(hit->distance / leanDistance, 0.0f, 1.0f);
  }
  // At the default rate of 4, a full lean takes a quarter of a second, and so does the way back.
  leanAmount = engine::math::moveTowards(leanAmount, want, leanSpeed * dt);
  leanOffset = leanAmount * leanDistance;
  if (engine::GameObject* lean = leanObject.get()) {
    engine::Vec3 p = lean->transform().localPosition();
    // Only x is replaced; the object's own height and depth are left to whoever else sets them.
    p.x = leanOffset;
    lean->transform().setLocalPosition(p);
  }
}

void PlayerMotor::update() {
  const float dt = time().deltaTime();
  // A frame without elapsed time must stop here, since the wall slide below divides by dt.
  if (dt <= 0.0f) return;
  const InputState* in = input.get();
  // The body faces the look yaw, except while the camera orbits on its own: then the player
  // keeps facing (and walking) where he was, and the camera comes back behind him afterwards.
  if (const LookController* l = look.get(); l && !l->idleOrbit)
    transform().setRotation(engine::math::euler(0.0f, l->horizontalAngle, 0.0f));

  bool jump = false;
  engine::Vec3 wish(0.0f);
  if (in) {
    // The stance keys come before the jump: with crouch and jump pressed together while standing,
    // the player crouches first, and the jump press then only asks him to stand up again.
    updateStanceInput(*in);
    // Jump from crouch or prone stands up first, as players expect.
    if (in->jumpPressed) {
      // The jump request lasts for this frame alone, so a press in mid-air is not remembered for
      // the landing.
      if (stance == Stance::Standing) jump = true;
      else setStance(Stance::Standing);
    }
    wish = engine::Vec3(in->moveX, 0.0f, in->moveY);
    // Only longer inputs are shortened: a diagonal of (1, 1) becomes about (0.71, 0.71), so it is
    // no faster than straight ahead, while a half-pushed stick keeps its smaller length.
    if (const float len = glm::length(wish); len > 1.0f) wish /= len;
  }
  sidewaysInput = wish.x;
  moving = glm::length(wish) > 0.01f;
  // The old value of sprinting appears on the right on purpose: a sprint can begin only on the
  // ground, yet one under way carries on through a jump.
  sprinting = in && in->sprintHeld && stance == Stance::Standing && wish.z > 0.1f && !in->aimHeld &&
              !swimming && (grounded || sprinting);

  // The stance is tested first, so aiming slows only a standing player; crouched and prone speeds
  // stay the same with or without it.
  if (stance == Stance::Prone) targetSpeed_ = proneSpeed;
  else if (stance == Stance::Crouched) targetSpeed_ = crouchSpeed;
  else if (sprinting) targetSpeed_ = sprintSpeed;
  else if (in && in->aimHeld) targetSpeed_ = walkSpeed;
  else targetSpeed_ = runSpeed;
  if (!moving) targetSpeed_ = 0.0f;

  const engine::Vec3 flatForward = engine::math::rotate(transform().rotation(), engine::math::kForward);
  const engine::Vec3 flatRight = engine::math::rotate(transform().rotation(), engine::math::kRight);
  // The length of wish scales the speed here but not targetSpeed_: half input while running aims
  // at 2.25 units per second, while targetSpeed() still reports 4.5.
  const engine::Vec3 desired = (flatRight * wish.x + flatForward * wish.z) * (moving ? targetSpeed_ : 0.0f);
  engine::Vec3 horizontal(velocity.x, 0.0f, velocity.z);
  // With the defaults, reaching the run speed of 4.5 from rest takes 0.15 seconds on the ground
  // and 0.9 in the air.
  horizontal = engine::math::moveTowards(horizontal, desired, (grounded ? acceleration : airControl) * dt);

  // Vertical speed at the start and the end of the frame; the frame moves by their mean, which
  // is exact under constant gravity (jumps reach jumpHeight whatever the frame rate).
  float vyStart = velocity.y;
  // Swimming is tested first, so a swimmer touching the bottom neither jumps nor gets the ground's
  // downward speed.
  if (swimming) {
    vyStart = in && in->jumpHeld ? 2.0f : -0.5f;
    jumping = false;
  } else if (grounded && jump) {
    // The take-off speed whose energy is spent exactly at jumpHeight: the defaults give sqrt(2 *
    // 20 * 1), about 6.32 units per second.
    vyStart = std::sqrt(2.0f * gravity * jumpHeight);
    jumping = true;
  } else if (grounded) {
    vyStart = -kGroundStick;
  }
  float vy = vyStart;
  // Gravity acts from the take-off frame on, as the mean below needs. At dt 0.02 a default jump
  // starts at 6.32, ends the frame at 5.92 and rises about 0.122 units.
  if (!swimming && (!grounded || jump)) vy = std::max(vyStart - gravity * dt, -kTerminalSpeed);

  const engine::Vec3 before = transform().position();
  engine::Vec3 motion = horizontal * dt + engine::Vec3(0.0f, 0.5f * (vyStart + vy) * dt, 0.0f);
  bool nowGrounded = false;
  if (auto* cap = capsule.get()) {
    // No stepping up while rising: a jump clears what it clears by itself.
    const bool rising = motion.y > 0.0f;
    const float steps = rising ? 0.0f : stepHeight;
    const auto move = engine::physics::physicsWorld(engine()).moveCapsule(*cap, motion, steps, slopeLimit,
                                                                          engine::physics::QueryFilter().forCollider(cap));
    motion = move.motion;
    // A rising frame does not count as grounded; otherwise the floor still under the feet at
    // take-off would make the next frame replace the jump with the ground's downward speed.
    nowGrounded = move.grounded && !rising;
    // A bump of the head ends the rise, or the player would hang below the ceiling until gravity
    // had used up the remaining speed.
    if (move.hitAbove && vy > 0.0f) vy = 0.0f;
    // After sliding along a wall the velocity is what was really made, not what was wished.
    if (move.hitSides) horizontal = engine::Vec3(motion.x, 0.0f, motion.z) / dt;
  } else {
    transform().setPosition(before + motion);
  }
  velocity = engine::Vec3(horizontal.x, vy, horizontal.z);

  const float y = transform().position().y;
  if (nowGrounded) {
    if (!grounded) {
      // Measured from the highest point, not from the take-off: a jump of 1 unit that ends 2 units
      // below its start counts as a fall of 3.
      lastFallDistance = std::max(0.0f, fallTop_ - y);
      jumping = false;
      velocity.y = -kGroundStick;
    }
    fallingDistance = 0.0f;
    fallTop_ = y;
  } else {
    if (grounded) {
      dropTime = time().time();
      // Runs once, on the frame the ground is lost. A jump has already risen by then while a step
      // off an edge has sunk, so the higher of the two positions is the top so far.
      fallTop_ = std::max(before.y, y);
    }
    fallTop_ = std::max(fallTop_, y);
    fallingDistance = swimming ? 0.0f : fallTop_ - y;
  }
  // Replaced only now, because the branches above compare it with nowGrounded to notice a landing
  // or a departure.
  grounded = nowGrounded;
  // Uses the motion left after collisions, so walking on the spot against a wall makes no steps.
  stepSounds(grounded && !swimming ? std::hypot(motion.x, motion.z) : 0.0f);

  updateLean(in, dt);
  eyeHeightTarget = eyeHeightOf(stance) - 0.5f * standingHeight;
  eyeHeightSmoothTime = stanceSmoothTime;
  // eyeVelocity_ carries the speed of the glide from frame to frame, so a stance change in the
  // middle of one bends it without a jerk.
  eyeHeight = engine::math::smoothDamp(eyeHeight, eyeHeightTarget, eyeVelocity_, eyeHeightSmoothTime, dt);
  if (engine::GameObject* eye = eyeObject.get()) {
    engine::Vec3 p = eye->transform().localPosition();
    p.y = eyeHeight;
    eye->transform().setLocalPosition(p);
  }
  if (engine::physics::SphereCollider* head = leanCollider.get()) {
    engine::Transform& at = head->transform();
    const engine::GameObject* lean = leanObject.get();
    // A head collider below the lean object already moves with its parent; writing leanOffset to
    // it as well would apply the lean twice.
    if (!lean || !at.isChildOf(lean->transform())) at.setLocalPosition(engine::Vec3(leanOffset, eyeHeight, 0.0f));
  }
}

}  // namespace framework
