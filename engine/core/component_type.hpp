#pragma once
// Component types: the one registry of every component type's name, base, fields and public
// operations. The scene loader, UI bindings, delayed calls, messages and the scenario driver all
// reach components through it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Component;
class ComponentType;
class Event;
class GameObject;
class Routine;

/// Argument of a public operation called by name: none, int, float, bool or string.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind kind);
/// Converts `arg` to `kind` where that is lossless enough for a call by name (an int where a
/// float is wanted, 0/1 where a bool is wanted). Returns false when it cannot.
bool convertArg(const Arg& arg, ArgKind kind, Arg& out);

/// Which per-frame entries a component type overrides; types without one are never listed.
enum Phase : uint32_t {
  kPhaseUpdate = 1u << 0,
  kPhaseLateUpdate = 1u << 1,
  kPhaseFixedUpdate = 1u << 2,
  kPhaseDebugDraw = 1u << 3,
  /// Any of the trigger entries (enter, stay, exit): the collision world tells only such
  /// components, and tracks only the trigger pairs one of them can hear.
  kPhaseTriggers = 1u << 4,
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Quat, Object, Component, Event };
const char* fieldKindName(FieldKind kind);

/// The values a field may take, declared where a value outside would break the component:
///   b.field("fireRate", &Firearm::fireRate, {.above = 0});
///   b.field("magazineSize", &Firearm::magazineSize, {.min = 1});
///   b.field("sceneName", &LoadLevel::sceneName, {.notEmpty = true});
/// `min`, `above` and `max` bound a number (an int or float field, or each element of an array of
/// them); `notEmpty` refuses an empty string, an empty array or an empty reference. Values are
/// checked when they are written from a scene, a template or a scenario's `set`; what code writes
/// is its own business.
struct FieldLimits {
  std::optional<double> min = std::nullopt;    ///< lowest value allowed
  std::optional<double> above = std::nullopt;  ///< the value must be greater than this
  std::optional<double> max = std::nullopt;    ///< highest value allowed
  bool notEmpty = false;
};

/// A declared field. `address` gives the value itself for scalars: bool*, int*, float*,
/// std::string*, Vec2*, Vec3*, Color*, Quat*, RefBase* (objects and components) or Event*.
/// Arrays are std::vector of those, reached element by element.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool isArray = false;
  /// For component references: the declared type the target must be (or derive from).
  const ComponentType* referenceType = nullptr;
  FieldLimits limits;
  std::function<void*(Component&)> address;                    // scalars
  std::function<size_t(const Component&)> size;                // arrays
  std::function<void(Component&, size_t)> resize;              // arrays
  std::function<void*(Component&, size_t)> element;            // arrays; index < size
};

/// Throws std::logic_error when `field` declares limits its kind cannot have (a range on a
/// string, "not empty" on a number, a lowest value above the highest): a mistake in the type's
/// declaration, found when the type is first built.
void checkFieldLimits(const std::string& typeName, const FieldInfo& field);

/// Checks a number against `limits`; on a value outside, sets `problem` to the bound it breaks
/// ("expected at least 1", "expected more than 0", "expected at most 10") and returns false.
bool withinLimits(const FieldLimits& limits, double value, std::string& problem);

struct OperationInfo {
  std::string name;
  ArgKind argument = ArgKind::None;
  /// Calls the operation; `arg` has already been converted to `argument`.
  std::function<void(Component&, const Arg&)> invoke;
  /// For operations that are routines: makes the routine (not yet started).
  std::function<Routine(Component&)> routine;
};

template <class T>
class TypeBuilder;

class ComponentType {
 public:
  const std::string& name() const { return name_; }
  const ComponentType* base() const { return base_; }
  /// Start steps run in ascending order of this number (ties: creation order). Default 0.
  int executionOrder() const { return executionOrder_; }
  uint32_t phases() const { return phases_; }
  bool isA(const ComponentType& other) const;
  bool isAbstract() const { return !factory_; }
  /// A new default-constructed component, or nullptr for an abstract type.
  std::unique_ptr<Component> create() const;

  /// Field or operation by name, searching base types too; nullptr when absent.
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  const std::vector<OperationInfo>& ownOperations() const { return operations_; }
  /// Every field, base types' first.
  std::vector<const FieldInfo*> allFields() const;

  template <class T>
  static ComponentType make(const char* name, void (*describe)(TypeBuilder<T>&));

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  const ComponentType* base_ = nullptr;
  int executionOrder_ = 0;
  uint32_t phases_ = 0;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
};

/// Name → type, for every type the program registers at start-up.
class ComponentRegistry {
 public:
  /// Registers `type` (and its base chain). Registering the same type twice is harmless.
  void add(const ComponentType& type);
  template <class T>
  void add() {
    add(T::staticType());
  }
  const ComponentType* find(std::string_view name) const;
  std::vector<const ComponentType*> all() const;

 private:
  std::map<std::string, const ComponentType*, std::less<>> types_;
};

}  // namespace engine

// Declares the type hooks inside a component class: `TALON_COMPONENT(GameManager, engine::Component)`.
#define TALON_COMPONENT(Type, Base)                              \
 public:                                                         \
  using Super = Base;                                            \
  static const ::engine::ComponentType& staticType();            \
  const ::engine::ComponentType& type() const override { return staticType(); }

// Defines the type in a source file, followed by the body that declares fields and operations:
//   TALON_DEFINE_COMPONENT(GameManager) { b.field("LevelNumber", &GameManager::LevelNumber); }
// Use it inside the component's namespace.
#define TALON_DEFINE_COMPONENT(Type)                                                                   \
  static void talonDescribe_##Type(::engine::TypeBuilder<Type>& b);                                    \
  const ::engine::ComponentType& Type::staticType() {                                                  \
    static const ::engine::ComponentType type = ::engine::ComponentType::make<Type>(#Type, &talonDescribe_##Type); \
    return type;                                                                                       \
  }                                                                                                    \
  static void talonDescribe_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& b)
