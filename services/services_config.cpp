/*
 * Turns JSON text into a ServicesConfig and offers helpers for checking identifiers and shortening
 * secrets. Loading reads the file, parses it and hands the root to a Reader, which overwrites only
 * the fields the document names, so the rest keep their defaults. Each step returns false at the
 * first fault, and the message travels back through the caller's error string.
 */
#include "services/services_config.hpp"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/scene_io/field_io.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace services {

namespace {

using Json = engine::scene_io::Json;

/// Reads one document into a ServicesConfig, stopping at the first fault.
class Reader {
 public:
  explicit Reader(std::string fileName) : fileName_(std::move(fileName)) {}

  bool read(const Json& root, ServicesConfig& out) {
    if (!object(root, "") || !onlyKeys(root, "", {"identifiers", "network", "mediation", "video"})) return false;
    if (root.contains("identifiers") && !identifiers(root["identifiers"], "/identifiers", out.identifiers))
      return false;
    if (root.contains("network") && !network(root["network"], "/network", out.network)) return false;
    if (root.contains("mediation") && !mediation(root["mediation"], "/mediation", out.mediation)) return false;
    if (root.contains("video") && !video(root["video"], "/video", out.video)) return false;
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Always returns false, so a check can end by returning its result. The place is a
  // slash-separated path such as /video/outcome; the root's empty path is shown as "/".
  bool fail(const std::string& place, const std::string& message) {
    error_ = fileName_ + ": " + (place.empty() ? "/" : place) + ": " + message;
    return false;
  }

  bool object(const Json& v, const std::string& place) {
    return v.is_object() || fail(place, "expected an object, got " + engine::scene_io::describe(v));
  }

  // Refuses a misspelt key instead of silently leaving its default in place. Callers run object()
  // first, and a key added to a section must be put in its caller's list as well as read.
  bool onlyKeys(const Json& v, const std::string& place, std::initializer_list<const char*> keys) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) return fail(place + "/" + it.key(), "unknown key");
    }
    return true;
  }

  bool string(const Json& v, const std::string& place, std::string& out) {
    if (!v.is_string()) return fail(place, "expected a string, got " + engine::scene_io::describe(v));
    out = v.get<std::string>();
    return true;
  }

  // The value is taken as 64 bits and range-checked before the narrowing cast, so 3000000000 is
  // reported rather than wrapped. A number written as 3.0 counts as floating-point and is refused.
  bool integer(const Json& v, const std::string& place, int& out) {
    if (!v.is_number_integer()) return fail(place, "expected a whole number, got " + engine::scene_io::describe(v));
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      return fail(place, "the number is out of range");
    out = static_cast<int>(n);
    return true;
  }

  // Accepts whole and fractional numbers from 0 to one day, checked as a double before narrowing
  // to float.
  bool seconds(const Json& v, const std::string& place, float& out) {
    if (!v.is_number()) return fail(place, "expected seconds (a number), got " + engine::scene_io::describe(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < 0 || d > 86400) return fail(place, "expected seconds in [0, 86400]");
    out = static_cast<float>(d);
    return true;
  }

  // The list in the file replaces the default one rather than adding to it. An element that is not
  // a string is reported by its index, as in /mediation/knownAdUnits/2.
  bool strings(const Json& v, const std::string& place, std::vector<std::string>& out) {
    if (!v.is_array()) return fail(place, "expected an array of strings, got " + engine::scene_io::describe(v));
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      std::string s;
      if (!string(v[i], place + "/" + std::to_string(i), s)) return false;
      out.push_back(std::move(s));
    }
    return true;
  }

  bool identifiers(const Json& v, const std::string& place, AdIdentifiers& out) {
    if (!object(v, place) ||
        !onlyKeys(v, place,
                  {"sdkKey", "interstitialAdUnitId", "bannerAdUnitId", "videoGameId", "consoleRewardedAdUnitId",
                   "consoleRewardedInterstitialAdUnitId", "consoleMRecAdUnitId"}))
      return false;
    // Pairs each key with the field it fills, so one loop reads them all; a key must stand both
    // here and in the list above.
    const std::pair<const char*, std::string*> fields[] = {
        {"sdkKey", &out.sdkKey},
        {"interstitialAdUnitId", &out.interstitialAdUnitId},
        {"bannerAdUnitId", &out.bannerAdUnitId},
        {"videoGameId", &out.videoGameId},
        {"consoleRewardedAdUnitId", &out.consoleRewardedAdUnitId},
        {"consoleRewardedInterstitialAdUnitId", &out.consoleRewardedInterstitialAdUnitId},
        {"consoleMRecAdUnitId", &out.consoleMRecAdUnitId},
    };
    for (auto& [key, target] : fields)
      if (v.contains(key) && !string(v[key], place + "/" + key, *target)) return false;
    return true;
  }

  // Matches the text against reachabilityName() for each state, case included, so "Carrier" is
  // refused.
  bool network(const Json& v, const std::string& place, NetworkReachability& out) {
    std::string name;
    if (!string(v, place, name)) return false;
    for (NetworkReachability r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                                  NetworkReachability::ReachableViaLocalAreaNetwork})
      if (name == reachabilityName(r)) {
        out = r;
        return true;
      }
    return fail(place, "expected \"local-network\", \"carrier\" or \"none\", got \"" + name + "\"");
  }

  bool rule(const Json& v, const std::string& place, FullScreenRule& out) {
    if (!object(v, place) || !onlyKeys(v, place, {"fillRate", "noFillErrorCode", "displayFailCode"})) return false;
    if (v.contains("fillRate")) {
      const Json& f = v["fillRate"];
      if (!f.is_number() || !(f.get<double>() >= 0 && f.get<double>() <= 1))
        return fail(place + "/fillRate", "expected a number in [0, 1], got " + engine::scene_io::describe(f));
      out.fillRate = f.get<float>();
    }
    if (v.contains("noFillErrorCode") && !integer(v["noFillErrorCode"], place + "/noFillErrorCode", out.noFillErrorCode))
      return false;
    // Three cases: a missing key keeps the default, null clears the code, and a whole number sets
    // it.
    if (v.contains("displayFailCode")) {
      if (v["displayFailCode"].is_null()) {
        out.displayFailCode.reset();
      } else {
        int code = 0;
        if (!integer(v["displayFailCode"], place + "/displayFailCode", code)) return false;
        out.displayFailCode = code;
      }
    }
    return true;
  }

  bool mediation(const Json& v, const std::string& place, MediationBehaviour& out) {
    if (!object(v, place) ||
        !onlyKeys(v, place,
                  {"seed", "initSeconds", "loadSeconds", "showSeconds", "knownAdUnits", "interstitial", "rewarded",
                   "rewarded-interstitial", "unknownAdUnitErrorCode", "noNetworkErrorCode"}))
      return false;
    if (v.contains("seed")) {
      const Json& s = v["seed"];
      // The JSON library marks parsed non-negative integers as unsigned, so this refuses -1 and
      // 1.0 and leaves the seed its full 64-bit range.
      if (!s.is_number_unsigned()) return fail(place + "/seed", "expected a whole number >= 0");
      out.seed = s.get<uint64_t>();
    }
    if (v.contains("initSeconds") && !seconds(v["initSeconds"], place + "/initSeconds", out.initSeconds)) return false;
    if (v.contains("loadSeconds") && !seconds(v["loadSeconds"], place + "/loadSeconds", out.loadSeconds)) return false;
    if (v.contains("showSeconds") && !seconds(v["showSeconds"], place + "/showSeconds", out.showSeconds)) return false;
    if (v.contains("knownAdUnits") && !strings(v["knownAdUnits"], place + "/knownAdUnits", out.knownAdUnits))
      return false;
    // These keys come from adFormatName(), while the accepted keys above are literals: the two
    // must agree, or a format's section is refused as unknown.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
      const char* key = adFormatName(format);
      if (v.contains(key) && !rule(v[key], place + "/" + key, out.rule(format))) return false;
    }
    if (v.contains("unknownAdUnitErrorCode") &&
        !integer(v["unknownAdUnitErrorCode"], place + "/unknownAdUnitErrorCode", out.unknownAdUnitErrorCode))
      return false;
    if (v.contains("noNetworkErrorCode") &&
        !integer(v["noNetworkErrorCode"], place + "/noNetworkErrorCode", out.noNetworkErrorCode))
      return false;
    return true;
  }

  bool video(const Json& v, const std::string& place, VideoBehaviour& out) {
    if (!object(v, place) || !onlyKeys(v, place, {"placements", "fill", "readySeconds", "showSeconds", "outcome"}))
      return false;
    if (v.contains("placements")) {
      if (!strings(v["placements"], place + "/placements", out.placements)) return false;
      if (out.placements.empty()) return fail(place + "/placements", "needs at least the default placement");
    }
    if (v.contains("fill")) {
      if (!v["fill"].is_boolean()) return fail(place + "/fill", "expected true or false");
      out.fill = v["fill"].get<bool>();
    }
    if (v.contains("readySeconds") && !seconds(v["readySeconds"], place + "/readySeconds", out.readySeconds))
      return false;
    if (v.contains("showSeconds") && !seconds(v["showSeconds"], place + "/showSeconds", out.showSeconds)) return false;
    if (v.contains("outcome")) {
      std::string name;
      if (!string(v["outcome"], place + "/outcome", name)) return false;
      if (!parseShowResult(name, out.outcome))
        return fail(place + "/outcome", "expected \"Finished\", \"Skipped\" or \"Failed\", got \"" + name + "\"");
    }
    return true;
  }

  std::string fileName_;
  std::string error_;
};

// True for an empty string, so callers test the length separately.
bool allOf(std::string_view s, bool (*ok)(char)) {
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}

}  // namespace

// Starts from defaults and carries over only the identifiers, the seed, the known ad units, two
// error codes and the placements. Delays, fill rules, the network state and the video outcome
// return to their defaults, so a scenario does not inherit them from the file. A new field is
// dropped unless it is copied here.
ServicesConfig ServicesConfig::scenarioStart() const {
  ServicesConfig start;
  start.identifiers = identifiers;
  start.mediation.seed = mediation.seed;
  start.mediation.knownAdUnits = mediation.knownAdUnits;
  start.mediation.unknownAdUnitErrorCode = mediation.unknownAdUnitErrorCode;
  start.mediation.noNetworkErrorCode = mediation.noNetworkErrorCode;
  start.video.placements = video.placements;
  return start;
}

bool parseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::string& error) {
  Json root;
  if (!engine::scene_io::parseJson(text, fileName, root, error)) return false;
  // Filled apart from out, so a document that fails halfway, say in its video section after a good
  // mediation section, leaves the caller's configuration untouched.
  ServicesConfig config;
  Reader reader(fileName);
  if (!reader.read(root, config)) {
    error = reader.error();
    return false;
  }
  out = std::move(config);
  return true;
}

bool loadServicesConfig(const std::filesystem::path& file, ServicesConfig& out, std::string& error) {
  std::string text;
  if (!engine::scene_io::readFile(file, text, error)) return false;
  return parseServicesConfig(text, file.string(), out, error);
}

// Checks only the shape of the identifiers and returns texts rather than failing, so the caller
// decides what to do about odd ones.
std::vector<std::string> identifierWarnings(const AdIdentifiers& ids) {
  // The cast matters: isalnum() on a negative char is undefined behaviour, and bytes above 127 are
  // negative where char is signed.
  auto keyChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; };
  auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<std::string> out;
  // The unary plus turns the lambda into the plain function pointer allOf() takes. The message
  // gives the key's length but not the key.
  if (ids.sdkKey.size() != 86 || !allOf(ids.sdkKey, +keyChar))
    out.push_back("the SDK key is not 86 letters, digits, '-' or '_' (it has " + std::to_string(ids.sdkKey.size()) +
                  " characters)");
  const std::pair<const char*, const std::string*> units[] = {{"interstitialAdUnitId", &ids.interstitialAdUnitId},
                                                              {"bannerAdUnitId", &ids.bannerAdUnitId}};
  // An empty ad unit is warned about too, since its length is 0, while an empty videoGameId below
  // passes without a warning. Capital A to F do not count as hexadecimal here.
  for (auto& [name, unit] : units)
    if (unit->size() != 16 || !allOf(*unit, +hexDigit))
      out.push_back(std::string(name) + " \"" + *unit + "\" is not 16 lower-case hexadecimal digits");
  if (!ids.videoGameId.empty() && (ids.videoGameId.size() != 7 || !allOf(ids.videoGameId, +digit)))
    out.push_back("videoGameId \"" + ids.videoGameId + "\" is not 7 decimal digits");
  return out;
}

// Shortens a secret for display. Up to 8 characters only the length is given, as the first four
// would be half or more of it; an 86-character key becomes its first four characters, an ellipsis
// and "(86 characters)".
std::string maskSecret(std::string_view secret) {
  if (secret.empty()) return "(empty)";
  const std::string length = "(" + std::to_string(secret.size()) + " characters)";
  if (secret.size() <= 8) return length;
  return std::string(secret.substr(0, 4)) + "\u2026 " + length;
}

}  // namespace services
