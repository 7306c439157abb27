#include "framework/weapons/shot_effects.hpp"

#include <algorithm>
#include <string>
#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/player/shooter_player.hpp"

namespace framework {

namespace {

/// The player or a soldier (any part of them): a mark stays where it is laid, and they move on.
bool isCharacter(const engine::GameObject& surface) {
  return surface.getComponentInParent<ShooterPlayer>() || surface.getComponentInParent<CharacterHealth>();
}

}  // namespace

TALON_DEFINE_COMPONENT(ShotEffects) {
  b.field("muzzleOffset", &ShotEffects::muzzleOffset);
  b.field("flashTime", &ShotEffects::flashTime);
  b.field("tracerTime", &ShotEffects::tracerTime);
  b.field("flashSize", &ShotEffects::flashSize);
  b.field("tracerWidth", &ShotEffects::tracerWidth);
  b.field("markPoolSize", &ShotEffects::markPoolSize, {.min = 1});
  b.field("markSize", &ShotEffects::markSize);
  b.field("flashColor", &ShotEffects::flashColor);
  b.field("tracerColor", &ShotEffects::tracerColor);
  b.field("markColor", &ShotEffects::markColor);
}

engine::GameObject& ShotEffects::makeShape(const char* name, engine::Transform* parent, engine::Color color) {
  engine::GameObject& o = gameObject().scene().createObject(gameObject().name() + " " + name, parent);
  o.setLayer(gameObject().layer());
  // Effects are looked at, never aimed at: "NoHitMark" keeps marks off them and the camera from
  // treating them as scenery.
  o.setTag("NoHitMark");
  auto& mesh = o.addComponent<engine::render::MeshRenderer>();
  mesh.shape = "Box";
  mesh.color = color;
  o.setActive(false);
  return o;
}

void ShotEffects::awake() {
  engine::GameObject& flash = makeShape("Flash", &transform(), flashColor);
  flash.transform().setLocalPosition(muzzleOffset);
  flash.transform().setLocalScale(engine::Vec3(flashSize));
  flash_ = &flash;
  tracers_.clear();
  for (int i = 0; i < kTracerCount; ++i) tracers_.emplace_back(&makeShape("Tracer", nullptr, tracerColor));
  marks_.clear();
  const int pool = std::max(1, markPoolSize);
  for (int i = 0; i < pool; ++i) marks_.emplace_back(&makeShape("Mark", nullptr, markColor));
  markSurfaces_.assign(marks_.size(), engine::Ref<engine::GameObject>());
  markShown_.assign(marks_.size(), 0);
  tracersShown_ = false;
}

void ShotEffects::update() {
  const float now = time().time();
  if (flash_ && flash_->activeSelf() && now >= flashUntil_) flash_->setActive(false);
  if (tracersShown_ && now >= tracersUntil_) {
    for (auto& tracer : tracers_)
      if (tracer && tracer->activeSelf()) tracer->setActive(false);
    tracersShown_ = false;
  }
  // Only the marks it laid and has not hidden are looked at: most soldiers' pools are mostly
  // unused or lie on the same surface, and a mark object is not read for nothing.
  const engine::GameObject* lastSurface = nullptr;
  bool lastSurfaceShown = false;
  for (size_t i = 0; i < marks_.size(); ++i) {
    if (!markShown_[i]) continue;
    const engine::GameObject* surface = markSurfaces_[i].get();
    if (surface != lastSurface || !surface) {
      lastSurface = surface;
      lastSurfaceShown = surface && surface->activeInHierarchy();
    }
    if (lastSurfaceShown) continue;
    markShown_[i] = 0;
    if (engine::GameObject* mark = marks_[i].get()) mark->setActive(false);
  }
}

void ShotEffects::onDisable() {
  if (flash_) flash_->setActive(false);
  for (auto& tracer : tracers_)
    if (tracer) tracer->setActive(false);
  tracersShown_ = false;
}

void ShotEffects::shotFired() {
  const float now = time().time();
  flashUntil_ = now + std::max(0.0f, flashTime);
  tracersUntil_ = now + std::max(0.0f, tracerTime);
  nextTracer_ = 0;
  for (auto& tracer : tracers_)
    if (tracer) tracer->setActive(false);
  tracersShown_ = false;
  if (flash_ && flashTime > 0.0f) flash_->setActive(true);
}

void ShotEffects::pelletLanded(engine::Vec3 to, engine::Vec3 normal, engine::GameObject* surface) {
  const engine::Vec3 muzzle = transform().localToWorld() * engine::Vec4(muzzleOffset, 1.0f);
  // The tracer starts at the barrel, not at the aim origin (the camera), so that it is seen.
  const engine::Vec3 path = to - muzzle;
  const float length = glm::length(path);
  if (tracerTime > 0.0f && length > 1.0e-3f && nextTracer_ < static_cast<int>(tracers_.size())) {
    if (engine::GameObject* tracer = tracers_[static_cast<size_t>(nextTracer_++)].get()) {
      tracer->transform().setPositionAndRotation(muzzle + path * 0.5f, engine::math::lookRotation(path));
      tracer->transform().setLocalScale({tracerWidth, tracerWidth, length});
      tracer->setActive(true);
      tracersShown_ = true;
    }
  }
  if (!surface || surface->tag() == "NoHitMark" || marks_.empty() || isCharacter(*surface)) return;
  const auto slot = static_cast<size_t>(marksLaid_ % static_cast<int>(marks_.size()));
  ++marksLaid_;
  engine::GameObject* mark = marks_[slot].get();
  if (!mark) return;
  markSurfaces_[slot] = surface;
  markShown_[slot] = 1;
  const engine::Vec3 n = glm::length(normal) > 1.0e-6f ? glm::normalize(normal) : engine::Vec3(0.0f, 1.0f, 0.0f);
  // Flat along the surface (thin along the normal, its local Z), lifted a hair to stay on top.
  mark->transform().setPositionAndRotation(to + n * 0.005f, engine::math::lookRotation(n));
  mark->transform().setLocalScale({markSize, markSize, 0.005f});
  mark->setActive(true);
}

}  // namespace framework
