/*
 * Composes a long and a short version text once, from constants, and returns copies of them.
 */
#include "subtitles/BuildVersion.h"

#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

namespace {

struct SBuildVersion {
  std::wstring versionNumber = L"v2.1.2";
  bool debug = false;
  int revision = 1861;
  std::wstring buildTime = L"2008/02/16 05:47:09";
  std::wstring builder = L"Anonymous";
  bool release = false;
  std::wstring longText;
  std::wstring shortText;

  // The member initialisers have run by now, so the constants can be used. The short text comes
  // out as "v2.1.2 RELEASE PREVIEW SVN r1861M".
  SBuildVersion() {
    const std::wstring rev = revision > 0 ? Format("SVN r%dM", revision) : std::wstring();
    const std::wstring version = versionNumber + (release ? L"" : L" RELEASE PREVIEW");
    // A release without debug shows the bare version in both texts.
    if (release && !debug) {
      longText = shortText = version;
      return;
    }
    longText = version + L" (" + (debug ? L"debug, " : L"") + rev + L", " + builder + L")";
    shortText = version + L" " + rev + (debug ? L" debug" : L"");
  }
};

// Built on the first call and shared afterwards.
const SBuildVersion& Build() {
  static const SBuildVersion build;
  return build;
}

}  // namespace

std::wstring GetLongVersionText() { return Build().longText; }
std::wstring GetShortVersionText() { return Build().shortText; }
