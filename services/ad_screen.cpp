#include "services/ad_screen.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace services {

namespace {

constexpr int kUiLayer = 5;
// Above every canvas of the game's own scenes, as an SDK's views lie over the app.
constexpr int kCardSortOrder = 1000;
constexpr int kViewSortOrder = 900;
const engine::Color kCardColor{0.05f, 0.05f, 0.08f, 1.0f};

engine::ui::RectTransform& place(engine::GameObject& object, engine::Vec2 anchor, engine::Vec2 offset,
                                 engine::Vec2 size) {
  auto& rect = object.addComponent<engine::ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
  rect.anchoredPosition = offset;
  rect.sizeDelta = size;
  return rect;
}

}  // namespace

engine::GameObject& AdScreen::createUiObject(const std::string& name, engine::Transform* parent) {
  // The last scene is the one of objects kept across loads: an ad outlives the scene it was
  // asked for in, and stays on screen while the game loads the next one.
  engine::Scene& kept = *engine_.scenes().back();
  engine::GameObject& object = kept.createObject(name, parent);
  object.setLayer(kUiLayer);
  return object;
}

AdScreen::CardId AdScreen::open(const std::string& title, float timeoutSeconds, CardHandlers handlers) {
  const CardId id = nextId_++;
  // The card is a canvas of its own, so it covers the whole screen over the game's UI.
  engine::GameObject& card = createUiObject("AdCard", nullptr);
  card.addComponent<engine::ui::Canvas>().sortOrder = kCardSortOrder + id;
  card.addComponent<engine::ui::Image>().color = kCardColor;
  auto& body = card.addComponent<engine::ui::Button>();
  engine::GameObject& caption = createUiObject("AdCardTitle", &card.transform());
  caption.addComponent<engine::ui::RectTransform>().stretchToParent();
  auto& text = caption.addComponent<engine::ui::Text>();
  text.text = title;
  text.fontSize = 48;
  engine::GameObject& closeObject = createUiObject("AdCardClose", &card.transform());
  place(closeObject, {1.0f, 1.0f}, {-24.0f, -24.0f}, {160.0f, 64.0f});
  closeObject.addComponent<engine::ui::Image>().color = engine::Color{0.3f, 0.3f, 0.3f, 1.0f};
  auto& closeButton = closeObject.addComponent<engine::ui::Button>();
  engine::GameObject& label = createUiObject("Label", &closeObject.transform());
  label.addComponent<engine::ui::RectTransform>().stretchToParent();
  label.addComponent<engine::ui::Text>().text = "Close";

  body.onClick.addListener([this, id] {
    std::function<void()> clicked;
    for (const Card& c : cards_)
      if (c.id == id) clicked = c.handlers.clicked;
    // A copy: the handler may close the card.
    if (clicked) clicked();
  });
  closeButton.onClick.addListener([this, id] { close(id); });

  const int64_t deadline =
      timeoutSeconds > 0 ? engine_.time().unscaledNowNs() + engine::secondsToNanos(timeoutSeconds) : 0;
  cards_.push_back({id, engine::Ref<engine::GameObject>(&card), deadline, std::move(handlers)});
  // The game beneath stands still while a card covers it, as an app does under a phone's ad.
  engine_.time().setHeld(true);
  engine::log::debug("ads: showing \"" + title + "\"");
  return id;
}

void AdScreen::remove(size_t index) {
  Card card = std::move(cards_[index]);
  cards_.erase(cards_.begin() + static_cast<long>(index));
  if (cards_.empty()) engine_.time().setHeld(false);
  if (engine::GameObject* object = card.object.get()) {
    // Off the screen at once; the object itself goes at the end of the frame.
    object->setActive(false);
    engine_.destroy(*object);
  }
  if (card.handlers.closed) card.handlers.closed();
}

bool AdScreen::close(CardId id) {
  for (size_t i = 0; i < cards_.size(); ++i)
    if (cards_[i].id == id) {
      remove(i);
      return true;
    }
  return false;
}

bool AdScreen::closeTop() {
  if (cards_.empty()) return false;
  remove(cards_.size() - 1);
  return true;
}

void AdScreen::beforeUpdate() {
  const int64_t now = engine_.time().unscaledNowNs();
  for (size_t i = 0; i < cards_.size();) {
    const Card& c = cards_[i];
    // A card whose object something else destroyed has left the screen too.
    if ((c.deadlineNs > 0 && c.deadlineNs <= now) || !c.object) {
      remove(i);
    } else {
      ++i;
    }
  }
}

void AdScreen::setView(const std::string& objectName, const std::string& caption, AdViewPosition position,
                       engine::Vec2 size, bool visible) {
  auto it = std::find_if(views_.begin(), views_.end(), [&](const View& v) { return v.name == objectName; });
  if (it == views_.end()) it = views_.insert(views_.end(), View{objectName, {}});
  engine::GameObject* object = it->object.get();
  if (!object) {
    object = &createUiObject(objectName, nullptr);
    object->addComponent<engine::ui::Canvas>().sortOrder = kViewSortOrder;
    it->object = object;
  }
  engine::GameObject* frame = nullptr;
  for (engine::Transform* child : object->transform().children()) frame = &child->gameObject();
  if (!frame) {
    frame = &createUiObject(objectName + "View", &object->transform());
    frame->addComponent<engine::ui::RectTransform>();
    frame->addComponent<engine::ui::Image>().color = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    frame->addComponent<engine::ui::Text>();
  }
  auto* rect = frame->getComponent<engine::ui::RectTransform>();
  const bool top = position == AdViewPosition::TopCenter;
  rect->anchorMin = rect->anchorMax = rect->pivot = engine::Vec2{0.5f, top ? 1.0f : 0.0f};
  rect->sizeDelta = size;
  frame->getComponent<engine::ui::Text>()->text = caption;
  object->setActive(visible);
}

bool AdScreen::viewVisible(const std::string& objectName) const {
  for (const View& v : views_)
    if (v.name == objectName) {
      const engine::GameObject* object = v.object.get();
      return object && object->activeSelf();
    }
  return false;
}

}  // namespace services
