#pragma once
// What the player sees of the simulated ads: one full-screen card per ad on show, and the small
// ad views (banner, medium rectangle). They are UI objects kept across scene loads, so a window
// draws them over the game, as a real SDK's views lie over the app.
//
//   AdCard            Canvas over every other, Image filling the screen, Button: pressing the
//                     ad itself (the "clicked" callback)
//     AdCardTitle     Text: what is showing
//     AdCardClose     Button at the top right: the player closes the ad
//       Label         Text "Close"
//   AdBanner, AdMRec  Canvas holding one black box with a Text, active while the view shows

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "services/mediation_client.hpp"

namespace services {

class AdScreen : public engine::EngineSystem {
 public:
  using CardId = int;
  struct CardHandlers {
    std::function<void()> clicked;  // the player pressed the ad
    std::function<void()> closed;   // the card went (closed by the player, or timed out); runs once
  };

  /// `engine` must outlive the screen; add the screen as a system of it for the timeouts.
  explicit AdScreen(engine::Engine& engine) : engine_(engine) {}

  /// Puts a card titled `title` on screen until the player closes it or `timeoutSeconds` of
  /// unscaled time pass (0: no timeout). Returns its id (> 0).
  CardId open(const std::string& title, float timeoutSeconds, CardHandlers handlers);
  /// Closes card `id` as the player would; false when it is not on screen.
  bool close(CardId id);
  /// Closes the card opened last; false when no card is on screen.
  bool closeTop();
  /// Cards on screen.
  size_t cardCount() const { return cards_.size(); }

  /// Shows or hides the ad view `objectName` ("AdBanner", "AdMRec"): `caption` in a black box
  /// of `size` canvas units at the top or bottom centre of the screen.
  void setView(const std::string& objectName, const std::string& caption, AdViewPosition position, engine::Vec2 size,
               bool visible);
  /// True when the view `objectName` is on screen.
  bool viewVisible(const std::string& objectName) const;

  /// Closes the cards whose time is up.
  void beforeUpdate() override;

 private:
  struct Card {
    CardId id;
    engine::Ref<engine::GameObject> object;
    int64_t deadlineNs;  // unscaled; 0: none
    CardHandlers handlers;
  };
  struct View {
    std::string name;
    engine::Ref<engine::GameObject> object;
  };
  engine::GameObject& createUiObject(const std::string& name, engine::Transform* parent);
  void remove(size_t index);

  engine::Engine& engine_;
  std::vector<Card> cards_;
  std::vector<View> views_;
  CardId nextId_ = 1;
};

}  // namespace services
