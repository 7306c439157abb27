#include "engine/anim/animator.hpp"

#include <cmath>

#include "engine/anim/cut_scene.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::anim {

// Before every ordinary late update, so that cameras and the like read this frame's state.
constexpr int kAnimatorExecutionOrder = -10000;

TALON_DEFINE_COMPONENT(Animator) {
  b.executionOrder(kAnimatorExecutionOrder);
  b.field("parameters", &Animator::parameters);
  b.field("states", &Animator::states);
  b.field("transitions", &Animator::transitions);
  b.field("speed", &Animator::speed);
  b.op("Play", &Animator::playFromStart);
  b.op("SetTrigger", &Animator::setTriggerNamed);
}

void registerComponents(ComponentRegistry& registry) {
  registry.add<Animator>();
  registry.add<CutScene>();
}

namespace {

const std::string kNoName;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

void Animator::awake() { built(); }

void Animator::lateUpdate() {
  const float factor = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
  const double step = static_cast<double>(time().deltaTime()) * factor;
  if (step > 0.0) built().advance(step);
}

bool Animator::rebuild() { return buildFromFields(); }

bool Animator::buildFromFields() const {
  std::vector<std::string> problems;
  machine_ = StateMachine(parseDefinition(parameters, states, transitions, problems));
  built_ = true;
  for (const std::string& p : problems) log::error("Animator on " + inQuotes(gameObject().name()) + ": " + p);
  return problems.empty();
}

StateMachine& Animator::built() const {
  if (!built_) buildFromFields();
  return machine_;
}

const StateMachine& Animator::machine() const { return built(); }

void Animator::warnOnce(const std::string& message) const {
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
  const int own = machine_.definition().states[static_cast<size_t>(index)].layer;
  if (own != layer) {
    warnOnce("play: state " + inQuotes(state) + " is on layer " + std::to_string(own) + ", not " +
             std::to_string(layer));
    return;
  }
  machine_.play(index, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

const std::string& Animator::currentStateName(int layer) const {
  if (!validLayer(layer)) return kNoName;
  const int index = machine_.currentState(layer);
  return index < 0 ? kNoName : machine_.definition().states[static_cast<size_t>(index)].name;
}

bool Animator::isInState(std::string_view name, int layer) const {
  if (!validLayer(layer)) return false;
  const int index = machine_.currentState(layer);
  return index >= 0 && machine_.definition().states[static_cast<size_t>(index)].name == name;
}

float Animator::normalizedTime(int layer) const {
  if (!validLayer(layer)) return 0.0f;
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
