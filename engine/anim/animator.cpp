/*
 * Parses an object's text fields into a state machine, advances it in the late-update pass and
 * turns the clips of the playing states into local placements of the parts below the object. The
 * machine is built on first use: public calls reach it through built(), directly or by way of
 * parameterFor and validLayer, and may touch machine_ itself only after that. bindPose resolves
 * clips and parts into indices of bones_ and sizes the per-layer and per-state tables, so it has
 * to run before writePose, which samples, cross-fades and writes. A rebuild replaces the machine
 * and makes the next late update bind again.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_library.hpp"
#include "engine/anim/cut_scene.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::anim {

// Before every ordinary late update, so that cameras and the like read this frame's state.
constexpr int kAnimatorExecutionOrder = -10000;

TALON_DEFINE_COMPONENT(Animator) {
  b.executionOrder(kAnimatorExecutionOrder);
  b.field("parameters", &Animator::parameters);
  b.field("states", &Animator::states);
  b.field("transitions", &Animator::transitions);
  b.field("speed", &Animator::speed);
  // The minimum belongs to the registered field; code can still assign blendTime directly, so
  // writePose clamps it again.
  b.field("blendTime", &Animator::blendTime, {.min = 0});
  b.op("Play", &Animator::playFromStart);
  b.op("SetTrigger", &Animator::setTriggerNamed);
}

void registerComponents(ComponentRegistry& registry) {
  registry.add<Animator>();
  registry.add<CutScene>();
}

namespace {

// currentStateName returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNoName;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void Animator::awake() { built(); }

void Animator::lateUpdate() {
  // A NaN, infinite or negative speed becomes 0, so the machine is never advanced by a negative or
  // undefined step. With a frame step of 0.02 s, speed 2 gives a step of 0.04 and speed -1 gives
  // 0.
  const float factor = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
  const double step = static_cast<double>(time().deltaTime()) * factor;
  const bool first = !poseBound_;
  // Binding comes before advance so that the entry counts are recorded first: a transition fired
  // in this very step then still counts as new and starts its fade.
  if (first) bindPose();
  if (step > 0.0) built().advance(step);
  // A frozen machine holds its pose; the first frame sets it all the same.
  if (step > 0.0 || first) writePose(step);
}

// Only the machine and the binding are renewed. warned_ is kept, so a warning logged before the
// rebuild stays silent afterwards.
bool Animator::rebuild() {
  const bool ok = buildFromFields();
  // Parts found so far keep their rest poses; the new states' clips are bound at the next frame.
  poseBound_ = false;
  return ok;
}

// --- The pose ----------------------------------------------------------------------------------

int Animator::boneFor(Transform& part, const Track& track, const Clip& clip, ClipLibrary& library) {
  // Parts are matched by object, so tracks of several clips that move the same part share one Bone
  // and can fade into each other. The result is an index because push_back may relocate the
  // elements of bones_.
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& known = bones_[i];
    if (known.object.get() != &part.gameObject()) continue;
    // Fading between clips that turn a part about different points would tear it off its joint.
    if (known.pivot != track.pivot)
      library.reportOnce(
          "pivot " + clip.name + " " + track.bone,
          "Animator on " + inQuotes(gameObject().name()) + ": clip " + inQuotes(clip.name) + " turns " +
              inQuotes(track.bone) + " about another pivot than an earlier clip; the earlier one is kept");
    return static_cast<int>(i);
  }
  Bone bone;
  bone.object = Ref<GameObject>(&part.gameObject());
  // The body is looked up once, when the part is first found, while isKinematic is read again on
  // each write, so switching it takes effect at the next pose.
  bone.body = Ref<physics::Rigidbody>(part.gameObject().getComponent<physics::Rigidbody>());
  // The rest placement must be read before writePose first moves the part; otherwise a posed
  // placement would become the base and clip offsets would pile up on it.
  bone.restPosition = part.localPosition();
  bone.restRotation = part.localRotation();
  bone.pivot = track.pivot;
  bones_.push_back(bone);
  return static_cast<int>(bones_.size()) - 1;
}

void Animator::bindPose() {
  // Set before the early returns, so a machine without clips or without a library is not searched
  // again in later frames; only rebuild clears it.
  poseBound_ = true;
  const Definition& d = built().definition();
  seenEntries_.assign(static_cast<size_t>(machine_.layerCount()), 0);
  for (int layer = 0; layer < machine_.layerCount(); ++layer)
    seenEntries_[static_cast<size_t>(layer)] = machine_.entries(layer);
  // Sized even when no state has a clip, because bones_ may still hold parts from before a
  // rebuild. writePose then finds null clips by valid indices and returns those parts to rest.
  stateClips_.assign(d.states.size(), StateClip{});
  const bool anyClip = std::any_of(d.states.begin(), d.states.end(), [](const State& s) { return !s.clip.empty(); });
  if (!anyClip) return;
  ClipLibrary* library = clipLibrary(engine());
  if (!library) {
    log::debug("Animator on " + inQuotes(gameObject().name()) + ": no clip library, so no pose");
    return;
  }
  const std::string owner = "Animator on " + inQuotes(gameObject().name());
  for (size_t i = 0; i < d.states.size(); ++i) {
    const State& state = d.states[i];
    if (state.clip.empty()) continue;
    const Clip* clip = library->find(state.clip);
    if (!clip) {
      library->reportOnce("clip " + state.clip, owner + ": state " + inQuotes(state.name) + " plays clip " +
                                                     inQuotes(state.clip) +
                                                     ", which no animation file holds; it shows no pose");
      continue;
    }
    // The binding keeps pointers to the clip and its tracks, so the library must hold them in
    // place for as long as this binding is used.
    StateClip& bound = stateClips_[i];
    bound.clip = clip;
    for (const Track& track : clip->tracks) {
      Transform* part = transform().find(track.bone);
      if (!part) {
        library->reportOnce("part " + clip->name + " " + track.bone,
                            owner + ": clip " + inQuotes(clip->name) + " moves " + inQuotes(track.bone) + ", which " +
                                inQuotes(gameObject().name()) + " does not have; the clip plays without it");
        continue;
      }
      bound.tracks.push_back({&track, boneFor(*part, track, *clip, *library)});
    }
  }
}

void Animator::writePose(double step) {
  if (bones_.empty()) return;

  // A state entered on any layer starts a cross-fade from the pose as it stands.
  for (int layer = 0; layer < machine_.layerCount(); ++layer) {
    const uint32_t entries = machine_.entries(layer);
    // Entry counts are compared instead of state indices, so entering the state that is already
    // playing also starts a fade.
    if (entries == seenEntries_[static_cast<size_t>(layer)]) continue;
    seenEntries_[static_cast<size_t>(layer)] = entries;
    const std::optional<float> blend = machine_.entryBlend(layer);
    // One fade serves all layers: an entry on any of them restarts it for the whole pose, and if
    // two layers enter in the same frame the higher one's length is used.
    fadeLength_ = blend ? *blend : (std::isfinite(blendTime) ? std::max(0.0f, blendTime) : 0.0f);
    fadeElapsed_ = 0.0f;
    // Starting from the last computed pose lets an interrupted fade carry on from its halfway pose
    // without a jump.
    for (Bone& bone : bones_) bone.from = bone.pose;
  }
  // The entering frame already counts, so a fade of 0.15 s with steps of 0.05 s begins at a third
  // of its length, not at zero. The step includes speed, so fades slow down with the machine.
  if (fadeElapsed_ < fadeLength_) fadeElapsed_ += static_cast<float>(step);

  // This frame's pose: rest, then each layer's clip over the parts it names.
  for (Bone& bone : bones_) bone.target = BonePose{};
  const Definition& d = machine_.definition();
  for (int layer = 0; layer < machine_.layerCount(); ++layer) {
    const int state = machine_.currentState(layer);
    if (state < 0) continue;
    const StateClip& bound = stateClips_[static_cast<size_t>(state)];
    if (!bound.clip) continue;
    const bool loop = d.states[static_cast<size_t>(state)].loop;
    const double passes = machine_.normalizedTime(layer);
    // The fraction of the pass in double, so that a long-playing loop keeps its precision.
    const double into = loop ? passes - std::floor(passes) : std::clamp(passes, 0.0, 1.0);
    // Passes are scaled by the clip's length, not the state's, so a clip is stretched to fit its
    // state. For a 2 s clip, 2.25 passes give 0.5 s when looping, and 1.5 passes of a one-shot
    // state hold the end at 2 s.
    const float time = static_cast<float>(into) * bound.clip->length;
    for (const BoundTrack& t : bound.tracks)
      bones_[static_cast<size_t>(t.bone)].target = t.track->sample(time, bound.clip->length, loop);
  }

  // Blend and write, leaving out the parts physics moves and those that left the object.
  float weight = fadeLength_ > 0.0f ? math::clamp01(fadeElapsed_ / fadeLength_) : 1.0f;
  // Smoothstep eases the fade in and out while keeping 0 and 1 fixed: a quarter of the way gives
  // 0.0625 × 2.5, about 0.156, and halfway stays 0.5.
  weight = weight * weight * (3.0f - 2.0f * weight);
  for (Bone& bone : bones_) {
    GameObject* object = bone.object.get();
    if (!object) continue;
    if (const physics::Rigidbody* body = bone.body.get(); body && !body->isKinematic) continue;
    Transform& part = object->transform();
    if (part.parent() != &transform() && !part.isChildOf(transform())) continue;
    if (weight < 1.0f) {
      // Blended as turns about the pivot, so that a fading limb stays on its joint.
      bone.pose.rotation = turnBetween(bone.from.rotation, bone.target.rotation, weight);
      bone.pose.offset = bone.from.offset + (bone.target.offset - bone.from.offset) * weight;
    } else {
      // A finished fade copies the target exactly, without interpolation rounding, so a still part
      // compares equal below and is not written again.
      bone.pose = bone.target;
    }
    Vec3 position;
    Quat rotation;
    // Computed from the rest placement and not from the current one, so rounding errors do not
    // build up over the frames.
    placeBone(bone.restPosition, bone.restRotation, bone.pose, bone.pivot, position, rotation);
    if (part.localPosition() != position) part.setLocalPosition(position);
    if (part.localRotation() != rotation) part.setLocalRotation(rotation);
  }
}

bool Animator::buildFromFields() const {
  std::vector<std::string> problems;
  machine_ = StateMachine(parseDefinition(parameters, states, transitions, problems));
  // Set even when lines had problems, so the faulty text is not parsed and logged again on each
  // later use.
  built_ = true;
  for (const std::string& p : problems) log::error("Animator on " + inQuotes(gameObject().name()) + ": " + p);
  return problems.empty();
}

StateMachine& Animator::built() const {
  // The fields must be filled in before the first call that gets here; later changes to them are
  // ignored until rebuild.
  if (!built_) buildFromFields();
  return machine_;
}

const StateMachine& Animator::machine() const { return built(); }

void Animator::warnOnce(const std::string& message) const {
  // The whole message is the key, so the same mistake with another name or layer is still logged.
  if (!warned_.insert(message).second) return;
  log::warning("Animator on " + inQuotes(gameObject().name()) + ": " + message);
}

int Animator::parameterFor(std::string_view name, ParameterKind kind) const {
  const Definition& d = built().definition();
  const int index = d.findParameter(name);
  if (index < 0) {
    warnOnce("no parameter " + inQuotes(name));
    return -1;
  }
  const ParameterKind actual = d.parameters[static_cast<size_t>(index)].kind;
  // Bool and Trigger values share the same flag, so without this check setBool could set a
  // trigger.
  if (actual != kind) {
    auto withArticle = [](ParameterKind k) {
      return std::string(k == ParameterKind::Int ? "an " : "a ") + parameterKindName(k);
    };
    warnOnce("parameter " + inQuotes(name) + " is " + withArticle(actual) + ", not " + withArticle(kind));
    return -1;
  }
  return index;
}

bool Animator::validLayer(int layer) const {
  if (layer >= 0 && layer < built().layerCount()) return true;
  warnOnce("no layer " + std::to_string(layer) + " (it has " + std::to_string(built().layerCount()) + ")");
  return false;
}

void Animator::setInteger(std::string_view name, int value) {
  if (const int i = parameterFor(name, ParameterKind::Int); i >= 0) machine_.value(i).integer = value;
}

int Animator::getInteger(std::string_view name) const {
  const int i = parameterFor(name, ParameterKind::Int);
  return i >= 0 ? machine_.value(i).integer : 0;
}

void Animator::setFloat(std::string_view name, float value) {
  if (const int i = parameterFor(name, ParameterKind::Float); i >= 0) machine_.value(i).number = value;
}

float Animator::getFloat(std::string_view name) const {
  const int i = parameterFor(name, ParameterKind::Float);
  return i >= 0 ? machine_.value(i).number : 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
  if (const int i = parameterFor(name, ParameterKind::Bool); i >= 0) machine_.value(i).flag = value;
}

bool Animator::getBool(std::string_view name) const {
  const int i = parameterFor(name, ParameterKind::Bool);
  return i >= 0 && machine_.value(i).flag;
}

void Animator::setTrigger(std::string_view name) {
  // A trigger is a flag, not a count: setting it twice before it is consumed has the effect of
  // setting it once.
  if (const int i = parameterFor(name, ParameterKind::Trigger); i >= 0) machine_.value(i).flag = true;
}

void Animator::resetTrigger(std::string_view name) {
  if (const int i = parameterFor(name, ParameterKind::Trigger); i >= 0) machine_.value(i).flag = false;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (!validLayer(layer)) return;
  const int index = built().definition().findState(state);
  if (index < 0) {
    warnOnce("play: no state " + inQuotes(state));
    return;
  }
  // State names are looked up across the whole machine, so the state found may belong to another
  // layer and must be checked before it is played.
  const int own = machine_.definition().states[static_cast<size_t>(index)].layer;
  if (own != layer) {
    warnOnce("play: state " + inQuotes(state) + " is on layer " + std::to_string(own) + ", not " +
             std::to_string(layer));
    return;
  }
  // The machine switches now, but the parts follow at the next pose write, which does not come
  // while the step is 0 once the first pose has been set.
  machine_.play(index, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

const std::string& Animator::currentStateName(int layer) const {
  if (!validLayer(layer)) return kNoName;
  const int index = machine_.currentState(layer);
  // The name lives in the machine's definition, so a caller that needs it beyond a rebuild must
  // copy it.
  return index < 0 ? kNoName : machine_.definition().states[static_cast<size_t>(index)].name;
}

bool Animator::isInState(std::string_view name, int layer) const {
  if (!validLayer(layer)) return false;
  const int index = machine_.currentState(layer);
  return index >= 0 && machine_.definition().states[static_cast<size_t>(index)].name == name;
}

float Animator::normalizedTime(int layer) const {
  if (!validLayer(layer)) return 0.0f;
  // Narrowing to float costs a long-running loop some of its fraction; the pose itself reads the
  // double.
  return static_cast<float>(machine_.normalizedTime(layer));
}

float Animator::stateLength(std::string_view name) const {
  const int index = built().definition().findState(name);
  if (index < 0) {
    warnOnce("no state " + inQuotes(name));
    return 0.0f;
  }
  return machine_.definition().states[static_cast<size_t>(index)].length;
}

}  // namespace engine::anim
