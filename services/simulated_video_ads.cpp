/*
 * Answers readiness from stored times instead of running timers: there is one ready time per
 * placement and one flag for a video on screen, and a query compares them with the unscaled clock.
 * Initialising stamps the times, a show raises the flag and gives the screen a closing handler,
 * and that handler lowers the flag and stamps the placement again. Results of named shows pass
 * through the callback queue, which beforeUpdate drains, so they reach the caller from the frame
 * loop.
 */
#include "services/simulated_video_ads.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace services {

SimulatedVideoAds::SimulatedVideoAds(engine::Engine& engine, const VideoBehaviour& behaviour, AdScreen& screen,
                                     const Reachability* network)
    : engine_(engine), behaviour_(behaviour), screen_(screen), network_(network), queue_(engine.time()) {}

void SimulatedVideoAds::note(std::string what, std::string subject) {
  record_.add(std::move(what), std::move(subject), engine_.time().unscaledTime());
}

bool SimulatedVideoAds::knownPlacement(const std::string& placementId) const {
  return std::find(behaviour_.placements.begin(), behaviour_.placements.end(), placementId) !=
         behaviour_.placements.end();
}

void SimulatedVideoAds::initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) {
  note("video-init", gameId);
  if (initialized_) return;
  // A failed attempt leaves initialized_ false, so a later call can still succeed once the network
  // is back.
  if (network_ && !network_->online()) {
    engine::log::warning("video ads: initialisation failed: no internet connection");
    return;
  }
  initialized_ = true;
  engine::log::debug(std::string("video ads: initialised (test mode ") + (testMode ? "on" : "off") +
                     ", per-placement loading " + (enablePerPlacementLoad ? "on" : "off") + ")");
  const int64_t readyAt = engine_.time().unscaledNowNs() + engine::secondsToNanos(behaviour_.readySeconds);
  // A placement without an entry starts at 0 and so takes readyAt; max keeps a stored time that is
  // later.
  for (const std::string& placement : behaviour_.placements)
    readyAtNs_[placement] = std::max(readyAtNs_[placement], readyAt);
}

bool SimulatedVideoAds::isReady(const std::string& placementId) const {
  // One video on screen makes all placements unready, which also stops a second show from opening
  // another card.
  if (!initialized_ || !behaviour_.fill || showing_ || !knownPlacement(placementId)) return false;
  auto it = readyAtNs_.find(placementId);
  return it != readyAtNs_.end() && it->second <= engine_.time().unscaledNowNs();
}

// The first configured placement is the default, so the list must hold at least one.
bool SimulatedVideoAds::isReady() const { return isReady(behaviour_.placements.front()); }

void SimulatedVideoAds::setReady(bool ready) {
  behaviour_.fill = ready;
  if (!ready || !initialized_) return;
  const int64_t now = engine_.time().unscaledNowNs();
  for (const std::string& placement : behaviour_.placements) readyAtNs_[placement] = now;
}

void SimulatedVideoAds::reloadAfterShow(const std::string& placementId) {
  readyAtNs_[placementId] = engine_.time().unscaledNowNs() + engine::secondsToNanos(behaviour_.readySeconds);
}

void SimulatedVideoAds::show() {
  const std::string placement = behaviour_.placements.front();
  note("video-show", placement);
  if (!isReady()) {
    engine::log::debug("video ads: the default placement is not ready");
    return;
  }
  showing_ = true;
  AdScreen::CardHandlers handlers;
  handlers.closed = [this, placement] {
    showing_ = false;
    reloadAfterShow(placement);
  };
  screen_.open("Video ad", behaviour_.showSeconds, std::move(handlers));
}

void SimulatedVideoAds::show(const std::string& placementId, ShowOptions options) {
  note("rewarded-video-show", placementId);
  // Posts the result instead of calling back at once. An empty callback is dropped here, because
  // invoking an empty std::function throws.
  auto report = [this](std::function<void(ShowResult)> callback, ShowResult result) {
    if (!callback) return;
    queue_.post(0.0f, [callback, result] { callback(result); });
  };
  if (!isReady(placementId)) return report(std::move(options.resultCallback), ShowResult::Failed);
  // Fixed before the card opens, so setOutcome during the video affects later shows and not this
  // one.
  const ShowResult outcome = behaviour_.outcome;
  if (outcome == ShowResult::Failed) {
    // A configured failure uses up the loaded video, unlike the unready case above, which leaves
    // the ready time alone.
    reloadAfterShow(placementId);
    return report(std::move(options.resultCallback), ShowResult::Failed);
  }
  showing_ = true;
  AdScreen::CardHandlers handlers;
  // The handler runs after this call has returned, so it holds its own copies. The flag falls and
  // the reload starts before the result is posted.
  handlers.closed = [this, placementId, outcome, report, callback = std::move(options.resultCallback)] {
    showing_ = false;
    reloadAfterShow(placementId);
    report(callback, outcome);
  };
  screen_.open("Rewarded video", behaviour_.showSeconds, std::move(handlers));
}

void SimulatedVideoAds::beforeUpdate() { queue_.deliverDue(); }

}  // namespace services
