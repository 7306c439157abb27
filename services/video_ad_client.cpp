/*
 * Turns show results into names and back, the parser searching with the naming function so that
 * both directions agree.
 */
#include "services/video_ad_client.hpp"

namespace services {

const char* showResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

bool parseShowResult(const std::string& name, ShowResult& out) {
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
    if (name == showResultName(r)) {
      out = r;
      return true;
    }
  // No name matched, and out keeps its earlier value.
  return false;
}

}  // namespace services
