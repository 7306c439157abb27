/*
 * Runs a list of timed keys that move objects or switch them on and off. Play() sorts the key
 * indices by time into order_ and gives each key a fresh KeyState; update() then passes the
 * frame's time to advance(), which calls run() for the keys that are due. Skip() drives the same
 * run() with glides forced to their end. Both ways close in finish(), which raises onFinished. The
 * key arrays are public and can change while playing, so advance() and Skip() first compare their
 * number with the state Play() built.
 */
#include "engine/anim/cut_scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"

namespace engine::anim {

// Nested in the class, so it may name the private members; the registration below binds them
// through these pointers.
struct CutScene::Fields {
  static constexpr bool CutScene::*playing = &CutScene::playing_;
  static constexpr float CutScene::*elapsed = &CutScene::elapsed_;
};

TALON_DEFINE_COMPONENT(CutScene) {
  b.field("keyTimes", &CutScene::keyTimes, {.min = 0});
  b.field("keyActions", &CutScene::keyActions);
  b.field("keyTargets", &CutScene::keyTargets);
  b.field("keyPlacements", &CutScene::keyPlacements);
  b.field("keyDurations", &CutScene::keyDurations, {.min = 0});
  b.field("playOnEnable", &CutScene::playOnEnable);
  b.field("skippable", &CutScene::skippable);
  b.field("onFinished", &CutScene::onFinished);
  b.field("playing", CutScene::Fields::playing);
  b.field("elapsed", CutScene::Fields::elapsed);
  b.op("Play", &CutScene::Play);
  b.op("Skip", &CutScene::Skip);
}

namespace {

/// Buttons that skip a cut-scene: the use command, and a tap (the fire button or a click).
constexpr const char* kSkipButtons[] = {"Use", "Fire"};

}  // namespace

void CutScene::onEnable() {
  if (playOnEnable) Play();
}

CutScene::Action CutScene::action(size_t key) const {
  // keyTimes sets the number of keys. The other arrays may be shorter, so their readers check the
  // index first.
  if (key >= keyActions.size()) return Action::Unknown;
  const std::string& word = keyActions[key];
  if (word == "Move") return Action::Move;
  if (word == "Activate") return Action::Activate;
  if (word == "Deactivate") return Action::Deactivate;
  return Action::Unknown;
}

float CutScene::duration(size_t key) const {
  return key < keyDurations.size() ? std::max(0.0f, keyDurations[key]) : 0.0f;
}

GameObject* CutScene::target(size_t key) const { return key < keyTargets.size() ? keyTargets[key].get() : nullptr; }

float CutScene::length() const {
  float end = 0.0f;
  // A duration counts for a Move alone. Keys at 0, 3 and 4 with a 3-second Move at 0 give a length
  // of 4.
  for (size_t k = 0; k < keyTimes.size(); ++k) end = std::max(end, keyTimes[k] + (action(k) == Action::Move ? duration(k) : 0.0f));
  return end;
}

void CutScene::Play() {
  order_.resize(keyTimes.size());
  for (size_t k = 0; k < order_.size(); ++k) order_[k] = k;
  // Stable, so keys of the same time keep their array order: an Activate listed before a Move runs
  // first.
  std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) { return keyTimes[a] < keyTimes[b]; });
  // Must match keyTimes in size before advance() is called, or keysChanged() would call Play()
  // again without end.
  keys_.assign(keyTimes.size(), KeyState{});
  elapsed_ = 0.0f;
  playing_ = true;
  for (size_t k = 0; k < keyTimes.size(); ++k) {
    if (action(k) == Action::Unknown)
      log::warning("CutScene on \"" + gameObject().name() + "\": key " + std::to_string(k) + " has no known action; skipped");
    else if (!target(k))
      log::warning("CutScene on \"" + gameObject().name() + "\": key " + std::to_string(k) + " has no target; skipped");
  }
  // Runs the keys at time 0 within this call. With no keys the length is 0, so the cut-scene also
  // ends here.
  advance(0.0f);
}

void CutScene::update() {
  if (!playing_) return;
  if (skippable) {
    if (const input::Input* in = engine().service<input::Input>()) {
      for (const char* button : kSkipButtons) {
        if (in->buttonDown(button)) {
          Skip();
          return;
        }
      }
    }
  }
  advance(time().deltaTime());
}

void CutScene::Skip() {
  if (!playing_) return;
  keysChanged();
  // A restart in keysChanged() may already have played to its end, and onFinished must not be
  // raised a second time.
  if (!playing_) return;
  for (size_t k : order_) run(k, true);
  finish();
}

bool CutScene::keysChanged() {
  if (keys_.size() == keyTimes.size() && order_.size() == keyTimes.size()) return false;
  log::warning("CutScene on \"" + gameObject().name() + "\": its keys changed while it played; it starts again");
  Play();
  return true;
}

void CutScene::advance(float seconds) {
  if (keysChanged()) return;
  elapsed_ += seconds;
  for (size_t k : order_) {
    if (keyTimes[k] > elapsed_) break;
    run(k, false);
    // A key may end the cut-scene's own object (it switched it off).
    if (!playing_) return;
  }
  if (playing_ && elapsed_ >= length()) finish();
}

void CutScene::run(size_t key, bool toEnd) {
  KeyState& state = keys_[key];
  // advance() goes through the due keys from the first one at each step; this keeps an ended key
  // from acting again.
  if (state.ended) return;
  GameObject* object = target(key);
  const Action what = action(key);
  if (!object || what == Action::Unknown) {
    state.ended = true;
    return;
  }
  if (what != Action::Move) {
    state.ended = true;
    object->setActive(what == Action::Activate);
    return;
  }
  // The start is taken when the key first runs, so a glide sets out from where earlier keys left
  // the target.
  if (!state.begun) {
    state.begun = true;
    state.fromPosition = object->transform().position();
    state.fromRotation = object->transform().rotation();
  }
  GameObject* placement = key < keyPlacements.size() ? keyPlacements[key].get() : nullptr;
  if (!placement) {
    log::warning("CutScene on \"" + gameObject().name() + "\": move key " + std::to_string(key) + " has no placement");
    state.ended = true;
    return;
  }
  const float glide = duration(key);
  // A glide of 0 is caught before the division. A key at 1 s with a 4 s glide has t = 0.5 when 3 s
  // have passed.
  const float t = toEnd || glide <= 0.0f ? 1.0f : math::clamp01((elapsed_ - keyTimes[key]) / glide);
  object->transform().setPositionAndRotation(math::lerp(state.fromPosition, placement->transform().position(), t),
                                             math::slerp(state.fromRotation, placement->transform().rotation(), t));
  if (t >= 1.0f) state.ended = true;
}

void CutScene::finish() {
  // Cleared before the event, so a listener that calls Play() is not undone here.
  playing_ = false;
  onFinished.invoke();
}

}  // namespace engine::anim
