/*
 * Drives the menu from its first panel to the loading of the game scene. start() picks the opening
 * panel and opens the level buttons up to the stored unlock; the button operations then swap
 * panels and store the chosen level and weapon in the settings. openWeaponPanel() preselects an
 * owned weapon whenever a weapon panel opens. StartGame() shows the loading panel and schedules
 * startt(), which starts the Loading() routine that brings the scene in.
 */
#include "game/menu/canvas_main_menu.hpp"

#include <array>
#include <variant>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/image.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/menu/weapon_shop.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"
#include "services/platform_screen.hpp"

namespace game::menu {

namespace keys = progress::keys;
using services::CursorLockMode;
using services::PlatformScreen;

// The operation names are used as strings elsewhere: "Cursor2" and "startt" by invoke, "Loading"
// by startRoutine, and "WeaponSelect" by weaponOfCard() to recognise a card's binding. Renaming
// one here means changing those uses too.
TALON_DEFINE_COMPONENT(CanvasMainMenu) {
  b.field("MainMenu", &CanvasMainMenu::MainMenu);
  b.field("ModeSelection", &CanvasMainMenu::ModeSelection);
  b.field("WeaponSelectionSurvival", &CanvasMainMenu::WeaponSelectionSurvival);
  b.field("LevelSelection", &CanvasMainMenu::LevelSelection);
  b.field("LoadingPanel", &CanvasMainMenu::LoadingPanel);
  b.field("WeaponSelection", &CanvasMainMenu::WeaponSelection);
  b.field("QuitPanel", &CanvasMainMenu::QuitPanel);
  b.field("LoadingSlider", &CanvasMainMenu::LoadingSlider);
  b.field("BtnImage", &CanvasMainMenu::BtnImage);
  b.field("LevelButtons", &CanvasMainMenu::LevelButtons);
  b.field("HighScoreText", &CanvasMainMenu::HighScoreText);
  b.op("LevelsButtons", &CanvasMainMenu::LevelsButtons);
  b.op("MainMenuButtons", &CanvasMainMenu::MainMenuButtons);
  b.op("WeaponSelect", &CanvasMainMenu::WeaponSelect);
  b.op("StartGame", &CanvasMainMenu::StartGame);
  b.op("SoundOn", &CanvasMainMenu::SoundOn);
  b.op("SoundOff", &CanvasMainMenu::SoundOff);
  b.op("Cursor2", &CanvasMainMenu::Cursor2);
  b.op("startt", &CanvasMainMenu::startt);
  b.op("Loading", &CanvasMainMenu::Loading);
}

namespace {

// Shows or hides a panel. A panel the scene left unbound is skipped with a warning, so that one
// missing panel does not stop the rest of a menu step.
void setShown(const engine::Ref<engine::GameObject>& panel, bool shown, const char* field) {
  if (engine::GameObject* object = panel.get()) {
    object->setActive(shown);
    return;
  }
  engine::log::warning(std::string("CanvasMainMenu: ") + field + " is not set; it cannot be " +
                       (shown ? "shown" : "hidden"));
}

// The weapon index a weapon card passes to WeaponSelect when clicked, or -1 when it passes none.
int weaponOfCard(const engine::ui::Button& card) {
  for (const engine::PersistentCall& bound : card.onClick.persistentCalls()) {
    if (bound.operation != "WeaponSelect") continue;
    // A binding whose argument is not an int is passed over and the search goes on.
    if (const int* index = std::get_if<int>(&bound.argument)) return *index;
  }
  return -1;
}

// Every level button's number reads the right way up, however far its button has turned.
void keepNumberUpright(engine::ui::Button& button) {
  // The number is a child of the button and turns with it, so the opposite local angle cancels the
  // turn: a button at 30 degrees gives its number -30.
  const float turn = button.transform().localEulerAngles().z;
  for (engine::Transform* child : button.transform().children())
    if (child->gameObject().getComponent<engine::ui::Text>()) child->setLocalEulerAngles({0.0f, 0.0f, -turn});
}

}  // namespace

void CanvasMainMenu::awake() {
  if (PlatformScreen* screen = engine().service<PlatformScreen>()) {
    screen->requestResolution(1280, 800, true, 0);
    screen->setSleepTimeout(PlatformScreen::kNeverSleep);
  } else {
    engine::log::debug("CanvasMainMenu: no platform screen; the screen mode is left as it is");
  }
}

void CanvasMainMenu::start() {
  // A level can leave game time frozen, so the menu sets it running again.
  engine().time().setTimeScale(1.0f);
  setCursorFree();
  // The cursor is freed at once and again a second later, which undoes a lock set in between.
  invoke("Cursor2", 1.0f);

  // Both branches set all seven panels, so the opening view does not depend on which ones the
  // scene left active. Mainpanel false opens the main menu, true the level selection.
  if (!Mainpanel) {
    setShown(MainMenu, true, "MainMenu");
    setShown(LevelSelection, false, "LevelSelection");
    setShown(LoadingPanel, false, "LoadingPanel");
    setShown(WeaponSelection, false, "WeaponSelection");
    setShown(ModeSelection, false, "ModeSelection");
    setShown(WeaponSelectionSurvival, false, "WeaponSelectionSurvival");
    setShown(QuitPanel, false, "QuitPanel");
  } else {
    setShown(MainMenu, false, "MainMenu");
    setShown(LoadingPanel, false, "LoadingPanel");
    setShown(ModeSelection, false, "ModeSelection");
    setShown(WeaponSelectionSurvival, false, "WeaponSelectionSurvival");
    setShown(WeaponSelection, false, "WeaponSelection");
    setShown(QuitPanel, false, "QuitPanel");
    setShown(LevelSelection, true, "LevelSelection");
  }

  // Buttons 0 to Unlock open; the menu never locks a button the scene left open, and any open
  // button shows its level number.
  for (size_t j = 0; j < LevelButtons.size(); ++j) {
    engine::ui::Button* button = levelButton(static_cast<int>(j));
    if (!button) {
      engine::log::warning("CanvasMainMenu: LevelButtons[" + std::to_string(j) + "] is empty");
      continue;
    }
    if (storedUnlock() >= static_cast<int>(j)) button->interactable = true;
    if (!button->interactable) continue;
    for (engine::Transform* child : button->transform().children()) {
      if (auto* label = child->gameObject().getComponent<engine::ui::Text>()) {
        // Both the text component and its object are switched on, as either may have been left
        // off. Only the first child with a text is treated as the number.
        label->setEnabled(true);
        child->gameObject().setActive(true);
        break;
      }
    }
  }

  // The stored unlock is also the index of the newest open level: with 3 stored, buttons 0 to 3
  // are open and button 3 gets the highlight sprite.
  const int next = storedUnlock();
  if (engine::ui::Button* button = levelButton(next)) {
    if (engine::ui::Image* image = button->gameObject().getComponent<engine::ui::Image>()) {
      image->sprite = BtnImage;
    } else {
      engine::log::warning("CanvasMainMenu: level button " + std::to_string(next) + " has no image to highlight");
    }
  } else {
    // Every mission done (Unlock = the button count) leaves no next level: nothing is
    // highlighted or spun, and the buttons that exist are all open.
    engine::log::info("CanvasMainMenu: \"Unlock\" is " + std::to_string(next) + " and there are " +
                      std::to_string(LevelButtons.size()) + " level buttons; no level button is highlighted");
  }

  if (engine::ui::Text* text = HighScoreText.get()) {
    text->text = std::to_string(engine().settings().getInt(keys::kHighScore, 0));
  } else {
    engine::log::warning("CanvasMainMenu: HighScoreText is not set; the balance is not shown");
  }
}

void CanvasMainMenu::update() {
  // The unlock is read afresh each frame, so the spin moves to another button if the stored value
  // changes. The turn is a fixed step per frame, so its speed follows the frame rate. The number
  // is straightened after the turn because it needs the new angle.
  if (engine::ui::Button* button = levelButton(storedUnlock())) {
    button->transform().rotate(engine::Vec3{0.0f, 0.0f, kSpinDegreesPerFrame});
    keepNumberUpright(*button);
  }
  const auto* input = engine().service<engine::input::Input>();
  if (input && input->buttonDown("Sound")) engine::audio::audioSystem(engine()).togglePaused();
}

// The level is stored first, whatever its value. A mission replaces the level selection with the
// weapon panel, the survival level opens its own weapon panel and leaves the level selection as it
// is, and any other number opens nothing.
void CanvasMainMenu::LevelsButtons(int x) {
  engine().settings().setInt(keys::kLevel, x);
  if (x <= progress::kLastMission) {
    openWeaponPanel(WeaponSelection, "WeaponSelection");
    setShown(LevelSelection, false, "LevelSelection");
  } else if (x == progress::kSurvivalLevel) {
    openWeaponPanel(WeaponSelectionSurvival, "WeaponSelectionSurvival");
  }
}

// Names are matched exactly, so at most one block runs per call and an unknown name does nothing.
void CanvasMainMenu::MainMenuButtons(std::string ButtonName) {
  if (ButtonName == "Play") {
    setShown(MainMenu, false, "MainMenu");
    setShown(ModeSelection, true, "ModeSelection");
    if (ads::AdsManager* ads = ads::AdsManager::Instance(engine())) ads->Showapplovininterstitial();
  }
  if (ButtonName == "Quit") {
    setShown(MainMenu, false, "MainMenu");
    setShown(QuitPanel, true, "QuitPanel");
    if (ads::AdsManager* ads = ads::AdsManager::Instance(engine())) ads->ShowOvaroAds();
  }
  if (ButtonName == "Yes") {
    if (PlatformScreen* screen = engine().service<PlatformScreen>()) {
      screen->quit();
    } else {
      engine::log::info("CanvasMainMenu: the player quit; this run has no platform screen to end the app");
    }
  }
  if (ButtonName == "No") {
    setShown(QuitPanel, false, "QuitPanel");
    setShown(MainMenu, true, "MainMenu");
  }
  if (ButtonName == "Survival") {
    openWeaponPanel(WeaponSelectionSurvival, "WeaponSelectionSurvival");
    setShown(ModeSelection, false, "ModeSelection");
  }
}

void CanvasMainMenu::openWeaponPanel(const engine::Ref<engine::GameObject>& panel, const char* field) {
  setShown(panel, true, field);
  engine::GameObject* panelObject = panel.get();
  WeaponShop* shop = panelObject ? panelObject->getComponent<WeaponShop>() : nullptr;
  // A panel without a WeaponShop is shown as it stands, with no weapon preselected.
  if (!shop) return;

  // A card is owned unless it is a priced weapon whose purchase is not stored.
  constexpr std::array<const char*, 4> kPricedKeys{keys::kBuyAK47, keys::kBuyM16, keys::kBuySniper, keys::kBuyMiniGun};
  // lockSlot(k) and kPricedKeys[k] must describe the same weapon, so the key order matters: a slot
  // equal to lockSlot(2) is checked against kBuySniper. Only the key's presence counts, not its
  // value, and a slot that matches no lock is owned.
  auto owned = [&](int slot) {
    for (int k = 0; k < static_cast<int>(kPricedKeys.size()); ++k)
      if (slot == shop->lockSlot(k)) return engine().settings().hasKey(kPricedKeys[static_cast<size_t>(k)]);
    return true;
  };
  auto cardFor = [&](int weapon) -> engine::ui::Button* {
    for (size_t slot = 0; slot < shop->WeaponsButton.size(); ++slot) {
      engine::GameObject* card = shop->WeaponsButton[slot].get();
      auto* button = card ? card->getComponent<engine::ui::Button>() : nullptr;
      if (button && weaponOfCard(*button) == weapon && owned(static_cast<int>(slot))) {
        // A successful search also moves the shop's own index to the card, so that it agrees with
        // the card shown below. A failed search leaves it unchanged.
        shop->i = static_cast<int>(slot);
        return button;
      }
    }
    return nullptr;
  };

  // The stored weapon's card, else weapon 0's: the player's inventory starts with weapon 0 when
  // it does not hold the stored one.
  const int stored = engine().settings().getInt(keys::kWeapon, 0);
  engine::ui::Button* chosen = cardFor(stored);
  if (!chosen) chosen = cardFor(0);
  if (!chosen) {
    engine::log::warning("CanvasMainMenu: " + std::string(field) + " has no card for weapon " + std::to_string(stored) +
                         " or weapon 0; nothing is chosen");
    // The panel stays open with its cards as they were, and the stored weapon is kept.
    return;
  }

  // The carousel shows the chosen card alone, pressable; a chosen weapon is owned, so no lock
  // is up. Then what a click on it does: the choice stored (when it changes) and GO shown.
  for (const engine::Ref<engine::GameObject>& card : shop->WeaponsButton)
    if (engine::GameObject* o = card.get()) o->setActive(o == &chosen->gameObject());
  for (const auto* lock : {&shop->LockandBuyBtnAK47, &shop->LockandBuyBtnM16, &shop->LockandBuyBtnSniper,
                           &shop->LockandBuyBtnMiniGun})
    if (engine::GameObject* o = lock->get()) o->setActive(false);
  chosen->interactable = true;
  // This matters when the fallback was taken: with weapon 3 stored but not owned, weapon 0's card
  // is chosen and 0 replaces 3 in the settings.
  if (const int weapon = weaponOfCard(*chosen); weapon != stored) WeaponSelect(weapon);
  if (engine::GameObject* go = shop->GO_Btn.get()) go->setActive(true);
}

void CanvasMainMenu::WeaponSelect(int x) { engine().settings().setInt(keys::kWeapon, x); }

void CanvasMainMenu::StartGame() {
  setShown(WeaponSelection, false, "WeaponSelection");
  setShown(WeaponSelectionSurvival, false, "WeaponSelectionSurvival");
  engine().time().setTimeScale(1.0f);
  setShown(LoadingPanel, true, "LoadingPanel");
  // The load starts only after this delay, so the loading panel is already up when it begins.
  invoke("startt", kLoadDelaySeconds);
  if (ads::AdsManager* ads = ads::AdsManager::Instance(engine())) ads->Showapplovininterstitial();
}

// The delayed call names a plain operation, and this one starts the coroutine.
void CanvasMainMenu::startt() { startRoutine("Loading"); }

engine::Routine CanvasMainMenu::Loading() {
  // Loading is registered as an operation of its own, so it sets its panels itself instead of
  // relying on StartGame() having done so.
  setShown(WeaponSelection, false, "WeaponSelection");
  setShown(WeaponSelectionSurvival, false, "WeaponSelectionSurvival");
  setShown(LoadingPanel, true, "LoadingPanel");
  async = engine().loadSceneAsync(progress::kGameScene);
  // Activation is held back so that the scene does not take over before the loop below lets it in.
  async->setAllowSceneActivation(false);
  while (true) {
    if (async->isDone()) co_return;
    if (async->failed()) {
      // The engine has logged why; the player gets the menu back rather than a bar that never
      // fills.
      engine::log::error("CanvasMainMenu: the game scene could not be loaded; back to the main menu");
      setShown(LoadingPanel, false, "LoadingPanel");
      setShown(MainMenu, true, "MainMenu");
      co_return;
    }
    if (engine::ui::Slider* slider = LoadingSlider.get()) slider->setValue(async->progress());
    // Held back, the load stops at exactly 0.9: the scene is ready and only waits to be let in.
    if (async->progress() == 0.9f) async->setAllowSceneActivation(true);
    // Gives the frame back between polls; without it the loop would spin inside a single frame.
    // After activation is allowed, polling continues until the load reports done or failed.
    co_await engine::NextFrame();
  }
}

void CanvasMainMenu::SoundOn() { engine::audio::audioSystem(engine()).setPaused(true); }

void CanvasMainMenu::SoundOff() { engine::audio::audioSystem(engine()).setPaused(false); }

void CanvasMainMenu::Cursor2() { setCursorFree(); }

void CanvasMainMenu::setCursorFree() {
  if (PlatformScreen* screen = engine().service<PlatformScreen>()) screen->setCursorLock(CursorLockMode::None);
}

// With nothing stored this reads 0, so a new player has the first level button open.
int CanvasMainMenu::storedUnlock() const { return engine().settings().getInt(keys::kUnlock, 0); }

// Returns null both for an index outside the list and for an empty entry, so callers need one
// check. With 10 buttons and an unlock of 10, there is no button to highlight or spin.
engine::ui::Button* CanvasMainMenu::levelButton(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= LevelButtons.size()) return nullptr;
  return LevelButtons[static_cast<size_t>(index)].get();
}

}  // namespace game::menu
