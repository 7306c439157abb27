#pragma once
// The video-ad service as the game sees it: initialised with the game's identifier, then
// placements become ready on the service's own schedule; the default placement is shown as it
// is, a named placement with options whose result callback reports how the video ended.

#include <functional>
#include <string>

namespace services {

/// How a shown video ended.
enum class ShowResult { Failed, Skipped, Finished };

/// "Failed", "Skipped", "Finished".
const char* showResultName(ShowResult result);
/// The result named `name` (exactly as showResultName gives it); false when there is none.
bool parseShowResult(const std::string& name, ShowResult& out);

/// Options of a named show. `resultCallback` is invoked once, on the main thread from the frame
/// loop, when the video ends or cannot be shown.
struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class VideoAdClient {
 public:
  virtual ~VideoAdClient() = default;
  /// Starts the service for `gameId`. `testMode` shows test videos; `enablePerPlacementLoad`
  /// leaves loading to the game (off: the service loads every placement itself). Calling it
  /// again once initialised changes nothing.
  virtual void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) = 0;
  /// True when the default placement can be shown now.
  virtual bool isReady() const = 0;
  /// True when the placement `placementId` can be shown now.
  virtual bool isReady(const std::string& placementId) const = 0;
  /// Shows the default placement full screen (nothing when it is not ready).
  virtual void show() = 0;
  /// Shows `placementId`; the result callback of `options` reports how it ended (Failed when it
  /// could not be shown).
  virtual void show(const std::string& placementId, ShowOptions options) = 0;
};

}  // namespace services
