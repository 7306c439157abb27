// The soldier's side of the player's orders: the use command (follow or hold, and the jokes of
// a rapid series), the ordered move, the change of sides, and what the framework's move orders
// and move triggers ask of him through NpcBrain.

#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "framework/combat/damage.hpp"
#include "framework/subtitles.hpp"
#include "game/npc/ai.hpp"

namespace game::npc {

namespace {

/// Seconds between two accepted use commands, and the most between two commands of a series.
constexpr float kCommandGuard = 0.5f;
constexpr float kSeriesGap = 0.5f;
/// The turn to the player on a command or at a move trigger's point.
constexpr float kTurnRate = 10.0f;
constexpr float kTurnTime = 2.0f;
/// The pitch of a reply is drawn from [kReplyPitchLow, 1].
constexpr float kReplyPitchLow = 0.94f;

}  // namespace

void AI::CommandNPC() {
  const float now = time().time();

  // 1. The follow toggle, at most once in 0.5 s.
  if (factionNum == framework::kPlayerFaction && followOnUse && now > commandedTime + kCommandGuard) {
    cancelRotate = false;
    orderedMove = false;
    commandedTime = now;
    if (attackFinished && !turning && playerTransform) {
      stopRoutines("RotateTowards");
      startRoutine("RotateTowards", RotateTowards(playerTransform->transform().position(), kTurnRate, kTurnTime, false));
    }
    const bool joking = jokeStillPlaying(now);
    if (followPlayer) {
      if ((!stayFx1.empty() || !stayFx2.empty()) && !joking) playReply(pickFromPair(stayFx1, stayFx2));
      startPosition = transform().position();
      followPlayer = false;
      logMode("hold", "told to stay by the player");
    } else {
      if ((!followFx1.empty() || !followFx2.empty()) && !joking) playReply(pickFromPair(followFx1, followFx2));
      followPlayer = true;
      logMode("follow", "told to follow by the player");
    }
  }

  // 2. The jokes: a series of commands, each within 0.5 s of the one counted before.
  if (jokeFx.empty() || factionNum != framework::kPlayerFaction || !followOnUse) return;
  float seriesTime = talkedTime;
  if (jokeCount <= 0) {
    seriesTime = now;
    talkedTime = now;
  }
  if (now < seriesTime + kSeriesGap) {
    talkedTime = now;
    ++jokeCount;
    if (jokeCount <= jokeActivate) return;
    playReply(pickFromPair(jokeFx, jokeFx2));
    jokePlaying = now;
    jokeCount = 0;
  } else {
    // A pause ends the series; this command does not count.
    jokeCount = 0;
  }
}

void AI::GoToPosition(engine::Vec3 position, bool runToPos) {
  cancelRotate = true;
  orderedMove = runToPos;
  startPosition = position;
  logMode("ordered move", runToPos ? "running to a point" : "walking to a point");
}

void AI::ChangeFaction(int factionChange) {
  factionNum = factionChange;
  target = nullptr;
  logMode("changed sides", "faction changed");
}

// --- What the framework's orders ask -----------------------------------------------------------

bool AI::npcTakesOrders() const {
  return factionNum == framework::kPlayerFaction && followOnUse && isActiveAndEnabled();
}

void AI::npcMoveOrder(engine::Vec3 point) {
  GoToPosition(point, true);
  followPlayer = false;
}

void AI::npcLedBy() {
  leadPlayer = true;
  followOnUse = false;
}

void AI::npcTurnTowards(engine::Vec3 position) {
  cancelRotate = false;
  startRoutine("RotateTowards", RotateTowards(position, kTurnRate, kTurnTime, false));
}

std::string AI::npcMoveToReply() const { return pickFromPair(moveToFx1, moveToFx2); }

void AI::npcSpeak(const std::string& clip, float volume, bool positional) {
  engine::audio::AudioSource* voice = vocalFx.get();
  if (clip.empty() || !voice || !voice->isActiveAndEnabled()) return;
  if (volume >= 0.0f) voice->volume = volume;
  voice->pitch = engine::random().range(kReplyPitchLow, 1.0f);
  voice->spatialBlend = positional ? 1.0f : 0.0f;
  voice->setClip(clip);
  voice->play();
  framework::showSubtitle(engine(), clip);
}

// --- Steps ---------------------------------------------------------------------------------------

std::string AI::pickFromPair(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return engine::random().value() > 0.5f ? first : second;
}

void AI::playReply(const std::string& clip) { npcSpeak(clip, -1.0f, true); }

bool AI::jokeStillPlaying(float now) const { return !jokeFx.empty() && !(jokePlaying + clipLength(jokeFx) < now); }

float AI::clipLength(const std::string& path) const {
  // Read through the running audio system; a soldier never starts one of his own.
  auto* audio = engine().service<engine::audio::AudioSystem>();
  if (path.empty() || !audio) return 0.0f;
  auto clip = audio->clip(path);
  return clip ? clip->length() : 0.0f;
}

}  // namespace game::npc
