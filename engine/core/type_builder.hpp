/*
 * Turns a component class into a runtime description that can be used by name. ComponentType::make
 * fills in what follows from the class itself (base, factory, phases) and then runs the describe
 * function, whose calls on TypeBuilder append fields and operations. The traits map each C++ type
 * to its kind at compile time, so an unsupported type stops the build. What is stored are closures
 * over member pointers that take a plain Component and cast it to T, so they may only be given a
 * component that really is a T.
 */
#pragma once
// Declaring a component type's fields and public operations:
//
//   TALON_DEFINE_COMPONENT(GameManager) {
//     b.executionOrder(-50);
//     b.field("LevelNumber", &GameManager::LevelNumber);
//     b.field("Levels", &GameManager::Levels);             // std::vector<Ref<GameObject>>
//     b.field("BulletsPerLevel", &GameManager::BulletsPerLevel, {.min = 0});  // limits: FieldLimits
//     b.op("CountEnemies", &GameManager::CountEnemies);
//   }

#include <type_traits>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

namespace detail {

// The fallback for types without a trait; field() reads kSupported to tell a single value from a
// vector.
template <class V>
struct FieldTraits {
  static constexpr bool kSupported = false;
};
// Defines the trait of a plain value type. The address is handed out untyped, so whoever uses it
// must pick the type by kKind.
#define TALON_FIELD_TRAIT(Type, Kind)                 \
  template <>                                         \
  struct FieldTraits<Type> {                          \
    static constexpr bool kSupported = true;          \
    static constexpr FieldKind kKind = FieldKind::Kind; \
    static const ComponentType* referenceType() { return nullptr; } \
    static void* address(Type& v) { return &v; }      \
  };
TALON_FIELD_TRAIT(bool, Bool)
TALON_FIELD_TRAIT(int, Int)
TALON_FIELD_TRAIT(float, Float)
TALON_FIELD_TRAIT(std::string, String)
TALON_FIELD_TRAIT(Vec2, Vec2)
TALON_FIELD_TRAIT(Vec3, Vec3)
TALON_FIELD_TRAIT(Vec4, Color)
TALON_FIELD_TRAIT(Quat, Quat)
TALON_FIELD_TRAIT(Event, Event)
#undef TALON_FIELD_TRAIT

template <>
struct FieldTraits<Ref<GameObject>> {
  static constexpr bool kSupported = true;
  static constexpr FieldKind kKind = FieldKind::Object;
  static const ComponentType* referenceType() { return nullptr; }
  // Cast to RefBase before the type is lost, so that one reader can turn the void* back into a
  // RefBase* whatever the Ref holds.
  static void* address(Ref<GameObject>& v) { return static_cast<RefBase*>(&v); }
};

// For references to components; Ref<GameObject> matches the full specialization above and never
// meets this assertion.
template <class T>
struct FieldTraits<Ref<T>> {
  static_assert(std::is_base_of_v<Component, T>, "Ref fields hold objects or components");
  static constexpr bool kSupported = true;
  static constexpr FieldKind kKind = FieldKind::Component;
  // Carries the wanted component type along, since the kind alone says only that it is some
  // component.
  static const ComponentType* referenceType() { return &T::staticType(); }
  static void* address(Ref<T>& v) { return static_cast<RefBase*>(&v); }
};

// Left undefined, so an operation with another argument type does not compile.
template <class V>
struct ArgTraits;
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kKind = ArgKind::Int;
  // std::get does not convert: an argument holding a float throws std::bad_variant_access here
  // instead of being cut to an int. The other kinds behave alike.
  static int get(const Arg& a) { return std::get<int>(a); }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kKind = ArgKind::Float;
  static float get(const Arg& a) { return std::get<float>(a); }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kKind = ArgKind::Bool;
  static bool get(const Arg& a) { return std::get<bool>(a); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kKind = ArgKind::String;
  static const std::string& get(const Arg& a) { return std::get<std::string>(a); }
};

// The type of &T::update names the class that declares the method, not T. If A overrides update
// and B derives from A without doing so, &B::update is a member of A, so the result is true for
// both; it is false only while Component's own version is in use.
template <class T, class M>
constexpr bool overrides(M T::*) {
  return !std::is_same_v<M Component::*, M T::*>;
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  TypeBuilder& executionOrder(int order) {
    // Replaces the order that make took over from the base.
    type_.executionOrder_ = order;
    return *this;
  }

  /// Declares a field; `V` is a scalar field type or a std::vector of one. `limits` bounds the
  /// values a scene or a scenario may write into it (see FieldLimits).
  template <class V>
  TypeBuilder& field(std::string name, V T::*member, FieldLimits limits = {}) {
    FieldInfo info;
    info.name = std::move(name);
    info.limits = limits;
    if constexpr (detail::FieldTraits<V>::kSupported) {
      using Traits = detail::FieldTraits<V>;
      info.kind = Traits::kKind;
      info.referenceType = Traits::referenceType();
      info.address = [member](Component& c) { return Traits::address(static_cast<T&>(c).*member); };
    } else {
      using E = typename V::value_type;
      // Other containers are refused here. A std::vector<bool> passes but fails to compile below,
      // as its elements are no real bools with an address.
      static_assert(std::is_same_v<V, std::vector<E>> && detail::FieldTraits<E>::kSupported,
                    "unsupported field type");
      using Traits = detail::FieldTraits<E>;
      info.kind = Traits::kKind;
      info.isArray = true;
      info.referenceType = Traits::referenceType();
      info.size = [member](const Component& c) { return (static_cast<const T&>(c).*member).size(); };
      info.resize = [member](Component& c, size_t n) { (static_cast<T&>(c).*member).resize(n); };
      // The pointer is good until the vector is next resized, and `i` must be below the size.
      info.element = [member](Component& c, size_t i) {
        return Traits::address((static_cast<T&>(c).*member)[i]);
      };
    }
    checkFieldLimits(type_.name(), info);
    type_.fields_.push_back(std::move(info));
    return *this;
  }

  /// Declares a public operation callable by name (bindings, delayed calls, messages).
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    OperationInfo info;
    info.name = std::move(name);
    info.invoke = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
    type_.operations_.push_back(std::move(info));
    return *this;
  }
  template <class A>
  TypeBuilder& op(std::string name, void (T::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    using Traits = detail::ArgTraits<Plain>;
    OperationInfo info;
    info.name = std::move(name);
    info.argument = Traits::kKind;
    // The argument is looked up by its plain type, so a method may take const std::string& as well
    // as std::string.
    info.invoke = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(Traits::get(a)); };
    type_.operations_.push_back(std::move(info));
    return *this;
  }
  /// An operation that is a routine: calling it by name starts the routine under its name.
  TypeBuilder& op(std::string name, Routine (T::*fn)()) {
    OperationInfo info;
    // Copied, not moved: the closure below needs the name too.
    info.name = name;
    info.invoke = [fn, name](Component& c, const Arg&) { c.startRoutine(name, (static_cast<T&>(c).*fn)()); };
    // Creates the routine without starting it, leaving that to the caller; invoke starts it at
    // once.
    info.routine = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
    type_.operations_.push_back(std::move(info));
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
ComponentType ComponentType::make(const char* name, void (*describe)(TypeBuilder<T>&)) {
  ComponentType type;
  type.name_ = name;
  if constexpr (!std::is_same_v<T, Component>) {
    // Asking for the base type first means it is fully described before its order and phases are
    // read.
    type.base_ = &T::Super::staticType();
    type.executionOrder_ = type.base_->executionOrder();
  }
  // Abstract types and those without a default constructor get no factory.
  if constexpr (!std::is_same_v<T, Component> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    type.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  if constexpr (!std::is_same_v<T, Component>) {
    if (detail::overrides(&T::update)) type.phases_ |= kPhaseUpdate;
    if (detail::overrides(&T::lateUpdate)) type.phases_ |= kPhaseLateUpdate;
    if (detail::overrides(&T::fixedUpdate)) type.phases_ |= kPhaseFixedUpdate;
    if (detail::overrides(&T::onDrawGizmos)) type.phases_ |= kPhaseDebugDraw;
    // One flag covers the three trigger callbacks; overriding a single one sets it.
    if (detail::overrides(&T::onTriggerEnter) || detail::overrides(&T::onTriggerStay) ||
        detail::overrides(&T::onTriggerExit))
      type.phases_ |= kPhaseTriggers;
    type.phases_ |= type.base_->phases();
  }
  TypeBuilder<T> builder(type);
  // Runs last, so that what the class declares wins over the inherited values.
  describe(builder);
  return type;
}

}  // namespace engine
