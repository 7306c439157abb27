/*
 * Answers mediation requests through a callback queue that beforeUpdate drains, so a listener
 * hears nothing from inside its own load or show call. A load settles its result at once, and its
 * delayed callback enters the format and unit in loaded_. A show takes that entry out, sets
 * showing_ and opens a card; closing the card clears showing_ and queues the reward and hidden
 * reports. Banner and MREC requests bypass the queue: they edit a list of views, and showing or
 * hiding one refreshes the screen's place for that kind.
 */
#include "services/simulated_mediation.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace services {

namespace {

const char* cardTitle(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
  }
  return "Ad";
}

const char* positionName(AdViewPosition position) {
  return position == AdViewPosition::TopCenter ? "top centre" : "bottom centre";
}

// The standard sizes of the two views, in canvas units.
constexpr engine::Vec2 kBannerSize{320.0f, 50.0f};
constexpr engine::Vec2 kMRecSize{300.0f, 250.0f};

// What the simulated rewarded units grant.
const Reward kSimulatedReward{"reward", 1};

}  // namespace

// The behaviour is copied, so the setters below change only this object's copy. The seed and the
// known units are read here once; changing them later through behaviour() has no effect on the
// generator or on knownUnits_.
SimulatedMediation::SimulatedMediation(engine::Engine& engine, const MediationBehaviour& behaviour,
                                       const AdIdentifiers& identifiers, AdScreen& screen, const Reachability* network)
    : engine_(engine),
      behaviour_(behaviour),
      screen_(screen),
      network_(network),
      queue_(engine.time()),
      random_(behaviour.seed) {
  // An empty identifier is skipped, so a load with an empty unit counts as unknown unless
  // knownAdUnits lists it. Rewarded units are known only through knownAdUnits.
  for (const std::string* unit : {&identifiers.interstitialAdUnitId, &identifiers.bannerAdUnitId})
    if (!unit->empty()) knownUnits_.insert(*unit);
  knownUnits_.insert(behaviour.knownAdUnits.begin(), behaviour.knownAdUnits.end());
}

void SimulatedMediation::note(std::string what, std::string subject) {
  record_.add(std::move(what), std::move(subject), engine_.time().unscaledTime());
}

// --- Start-up --------------------------------------------------------------------------------

void SimulatedMediation::addSdkInitializedHandler(const engine::Trackable& owner,
                                                  std::function<void(const SdkConfiguration&)> handler) {
  // A handler added while initialisation is pending is called with the others; one added after it
  // has completed waits for the next initialize().
  initHandlers_.push_back({engine::RefBase(&owner), std::move(handler), false});
}

void SimulatedMediation::setSdkKey(const std::string& key) {
  // The subject stays empty so that the key does not enter the call record; the log line gets only
  // its masked form.
  note("sdk-key", {});
  engine::log::info("mediation: SDK key " + maskSecret(key));
}

void SimulatedMediation::initialize() {
  note("initialize", {});
  if (initialized_) {
    // Handlers added since the first initialisation hear about it now.
    queue_.post(0.0f, [this] { notifyInitialized(); });
    return;
  }
  // A repeated request during the delay is recorded but posts no second completion.
  if (initPending_) return;
  initPending_ = true;
  queue_.post(behaviour_.initSeconds, [this] {
    initialized_ = true;
    initPending_ = false;
    engine::log::debug("mediation: initialised");
    notifyInitialized();
  });
}

void SimulatedMediation::notifyInitialized() {
  // Handlers may add handlers: walk by index over what is there now.
  const size_t count = initHandlers_.size();
  for (size_t i = 0; i < count; ++i) {
    // The flag is set before the call, so each handler is notified at most once however often
    // initialize() is called.
    if (initHandlers_[i].notified || !initHandlers_[i].owner) continue;
    initHandlers_[i].notified = true;
    // Copied because the handler may add another one, and the vector's growth would destroy the
    // function while it runs.
    const auto handler = initHandlers_[i].handler;
    if (handler) handler(SdkConfiguration{});
  }
  // Dead owners are removed only after the walk, since erasing during it would shift the indices.
  std::erase_if(initHandlers_, [](const InitHandler& h) { return !h.owner; });
}

// --- Full-screen ads -------------------------------------------------------------------------

void SimulatedMediation::addCallbacks(AdFormat format, const engine::Trackable& owner, FullScreenAdCallbacks callbacks) {
  listeners_[static_cast<size_t>(format)].push_back({engine::RefBase(&owner), std::move(callbacks)});
}

void SimulatedMediation::broadcast(AdFormat format, const std::function<void(const FullScreenAdCallbacks&)>& deliver) {
  auto& list = listeners_[static_cast<size_t>(format)];
  std::erase_if(list, [](const Listener& l) { return !l.owner; });
  // A copy: a callback may register more listeners, or destroy its owner.
  const std::vector<Listener> listeners = list;
  for (const Listener& l : listeners) {
    // Checked again for each listener, because an earlier callback in this round may have
    // destroyed this owner.
    if (!l.owner) continue;
    // One listener's exception is logged and the remaining listeners still get the event.
    try {
      deliver(l.callbacks);
    } catch (const std::exception& e) {
      engine::log::error(std::string("a mediation callback failed: ") + e.what());
    }
  }
}

bool SimulatedMediation::known(const std::string& adUnitId) const { return knownUnits_.count(adUnitId) > 0; }

bool SimulatedMediation::drawFill(AdFormat format) {
  const float rate = behaviour_.rule(format).fillRate;
  // Rates at or beyond the ends use no random number, so only partial rates advance the seeded
  // sequence. With a rate of 0.3, a draw of 0.25 fills and a draw of 0.3 does not.
  if (rate >= 1.0f) return true;
  if (rate <= 0.0f) return false;
  return random_.value() < rate;
}

void SimulatedMediation::load(AdFormat format, const std::string& adUnitId) {
  note(std::string(adFormatName(format)) + "-load", adUnitId);
  // The answer is settled now, by the rules in force when the load was asked for.
  std::optional<int> error;
  // The order decides which code is reported: an unknown unit loaded while offline gets the
  // no-network code. A fill is drawn only for a known unit that is online.
  if (network_ && !network_->online()) {
    error = behaviour_.noNetworkErrorCode;
  } else if (!known(adUnitId)) {
    error = behaviour_.unknownAdUnitErrorCode;
  } else if (!drawFill(format)) {
    error = behaviour_.rule(format).noFillErrorCode;
  }
  queue_.post(behaviour_.loadSeconds, [this, format, adUnitId, error] {
    if (error) {
      broadcast(format, [&](const FullScreenAdCallbacks& c) {
        if (c.loadFailed) c.loadFailed(adUnitId, *error);
      });
      return;
    }
    // Entered before the broadcast, so isReady is already true inside the loaded callback. This is
    // a set: two loads of the same format and unit finishing before a show leave one ready ad, not
    // two.
    loaded_.insert({format, adUnitId});
    broadcast(format, [&](const FullScreenAdCallbacks& c) {
      if (c.loaded) c.loaded(adUnitId);
    });
  });
}

bool SimulatedMediation::isReady(AdFormat format, const std::string& adUnitId) const {
  return loaded_.count({format, adUnitId}) > 0;
}

void SimulatedMediation::postDisplayFailed(AdFormat format, const std::string& adUnitId, int errorCode) {
  // Even an immediate refusal goes through the queue, so show() returns before the failure is
  // reported.
  queue_.post(0.0f, [this, format, adUnitId, errorCode] {
    broadcast(format, [&](const FullScreenAdCallbacks& c) {
      if (c.displayFailed) c.displayFailed(adUnitId, errorCode);
    });
  });
}

void SimulatedMediation::show(AdFormat format, const std::string& adUnitId) {
  note(std::string(adFormatName(format)) + "-show", adUnitId);
  // Tested before readiness and before the erase below, so an ad refused because another is on
  // show stays loaded for a later attempt.
  if (showing_) return postDisplayFailed(format, adUnitId, mediation_error::kFullscreenAdAlreadyShowing);
  if (!isReady(format, adUnitId)) return postDisplayFailed(format, adUnitId, mediation_error::kFullscreenAdNotReady);
  // A loaded ad is used up by its show, whether it displays or not.
  loaded_.erase({format, adUnitId});
  if (const auto code = behaviour_.rule(format).displayFailCode) return postDisplayFailed(format, adUnitId, *code);

  // Set at once rather than with the displayed callback, so a second show in the same frame is
  // refused.
  showing_ = Showing{format, adUnitId};
  queue_.post(0.0f, [this, format, adUnitId] {
    broadcast(format, [&](const FullScreenAdCallbacks& c) {
      if (c.displayed) c.displayed(adUnitId);
    });
  });
  AdScreen::CardHandlers handlers;
  handlers.clicked = [this, format, adUnitId] {
    queue_.post(0.0f, [this, format, adUnitId] {
      broadcast(format, [&](const FullScreenAdCallbacks& c) {
        if (c.clicked) c.clicked(adUnitId);
      });
    });
  };
  handlers.closed = [this, format, adUnitId] { adClosed(format, adUnitId); };
  screen_.open(cardTitle(format), behaviour_.showSeconds, std::move(handlers));
}

void SimulatedMediation::adClosed(AdFormat format, const std::string& adUnitId) {
  // Cleared before the reports are queued, so a listener can show the next loaded ad from its
  // hidden callback.
  showing_.reset();
  queue_.post(0.0f, [this, format, adUnitId] {
    // Both broadcasts share one queue entry, so every live listener is offered the reward before
    // any hears hidden. Each format other than Interstitial grants it, however the card came to
    // close.
    if (format != AdFormat::Interstitial)
      broadcast(format, [&](const FullScreenAdCallbacks& c) {
        if (c.receivedReward) c.receivedReward(adUnitId, kSimulatedReward);
      });
    broadcast(format, [&](const FullScreenAdCallbacks& c) {
      if (c.hidden) c.hidden(adUnitId);
    });
  });
}

// --- Ad views --------------------------------------------------------------------------------

SimulatedMediation::AdView& SimulatedMediation::view(std::vector<AdView>& views, const std::string& adUnitId) {
  // Finds the unit's view or adds a hidden one at the top centre, so showing a unit that was never
  // created works. The reference holds only until the next view is added to the same list.
  auto it = std::find_if(views.begin(), views.end(), [&](const AdView& v) { return v.adUnitId == adUnitId; });
  if (it != views.end()) return *it;
  views.push_back({adUnitId});
  return views.back();
}

const SimulatedMediation::AdView* SimulatedMediation::findView(const std::vector<AdView>& views,
                                                               const std::string& adUnitId) const {
  for (const AdView& v : views)
    if (v.adUnitId == adUnitId) return &v;
  return nullptr;
}

void SimulatedMediation::refreshView(const char* objectName, const char* kind, engine::Vec2 size,
                                     const std::vector<AdView>& views) {
  // The screen has one place per kind of view; a view of a unit the network does not know
  // never fills, so it never appears.
  const AdView* shown = nullptr;
  // The last match wins: with A and B added in that order and both visible, B is on screen, and
  // hiding B brings A back. Reachability is read only here, so a change of network shows at the
  // next show or hide of that kind.
  for (const AdView& v : views)
    if (v.visible && known(v.adUnitId) && (!network_ || network_->online())) shown = &v;
  const std::string caption = shown ? std::string(kind) + " (" + positionName(shown->position) + ")" : kind;
  screen_.setView(objectName, caption, shown ? shown->position : AdViewPosition::TopCenter, size, shown != nullptr);
}

void SimulatedMediation::createBanner(const std::string& adUnitId, AdViewPosition position) {
  note("banner-create", adUnitId);
  // Only the position is stored; nothing reaches the screen until the banner is shown.
  view(banners_, adUnitId).position = position;
}

void SimulatedMediation::setBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
  note("banner-background", adUnitId);
  view(banners_, adUnitId).background = color;
}

void SimulatedMediation::showBanner(const std::string& adUnitId) {
  note("banner-show", adUnitId);
  view(banners_, adUnitId).visible = true;
  refreshView("AdBanner", "Banner ad", kBannerSize, banners_);
}

void SimulatedMediation::hideBanner(const std::string& adUnitId) {
  note("banner-hide", adUnitId);
  view(banners_, adUnitId).visible = false;
  refreshView("AdBanner", "Banner ad", kBannerSize, banners_);
}

void SimulatedMediation::createMRec(const std::string& adUnitId, AdViewPosition position) {
  note("mrec-create", adUnitId);
  view(mrecs_, adUnitId).position = position;
}

void SimulatedMediation::showMRec(const std::string& adUnitId) {
  note("mrec-show", adUnitId);
  view(mrecs_, adUnitId).visible = true;
  refreshView("AdMRec", "MREC ad", kMRecSize, mrecs_);
}

void SimulatedMediation::hideMRec(const std::string& adUnitId) {
  note("mrec-hide", adUnitId);
  view(mrecs_, adUnitId).visible = false;
  refreshView("AdMRec", "MREC ad", kMRecSize, mrecs_);
}

// Tells whether the banner was asked to be visible, not whether it is on screen: it is also true
// for an unknown unit, while offline, or when a later view holds the place.
bool SimulatedMediation::bannerVisible(const std::string& adUnitId) const {
  const AdView* v = findView(banners_, adUnitId);
  return v && v->visible;
}

bool SimulatedMediation::mrecVisible(const std::string& adUnitId) const {
  const AdView* v = findView(mrecs_, adUnitId);
  return v && v->visible;
}

// --- Behaviour and delivery ------------------------------------------------------------------

void SimulatedMediation::setFill(AdFormat format) { behaviour_.rule(format).fillRate = 1.0f; }

// A zero rate makes drawFill refuse without a draw. Offline and unknown-unit loads keep their own
// codes, and loads already waiting keep the answer they were given.
void SimulatedMediation::setLoadFailure(AdFormat format, int errorCode) {
  FullScreenRule& rule = behaviour_.rule(format);
  rule.fillRate = 0.0f;
  rule.noFillErrorCode = errorCode;
}

void SimulatedMediation::setDisplayFailure(AdFormat format, std::optional<int> errorCode) {
  behaviour_.rule(format).displayFailCode = errorCode;
}

// Queued callbacks are delivered from here, so without this call no load is ever answered and
// initialisation does not complete.
void SimulatedMediation::beforeUpdate() { queue_.deliverDue(); }

}  // namespace services
