#pragma once
// The outside services of talon: read their configuration, create the local clients, hand them
// to the engine, and the scenario commands that steer and check them.

#include <filesystem>
#include <string>

#include "app/game_app.hpp"
#include "app/scenario.hpp"

namespace app {

/// The services configuration of a run: the --services file when given, else
/// content/config/services.json of the content folder `content`.
std::filesystem::path servicesConfigFile(const Options& options, const std::filesystem::path& content);

/// Reads the services configuration and provides the local services to the app's engine
/// (services/simulated_services.hpp), analytics going to analytics.jsonl in the data folder.
/// A scenario run starts them online with every kind filling after the default delays, whatever
/// the file says of their behaviour; its identifiers always apply. A missing default file only
/// warns (the services then run without identifiers); a missing --services file or a malformed
/// one makes this return false with `error` saying what and where.
bool setUpServices(GameApp& app, const std::filesystem::path& content, std::string& error);

/// The services' rows of the scenario driver's command table (see docs/scenarios.md): online, ads,
/// video, ad-close, expect-ad-count, expect-analytics, expect-audio-paused.
ScenarioCommands servicesScenarioCommands();

}  // namespace app
