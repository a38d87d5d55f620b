// What every playback test with fakes sets up: the fake player pool behind the audio objects'
// factory, a scripted prompt and a recording log.
#pragma once

#include <memory>

#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "playback/AudioPlayerFactory.h"
#include "playback/tests/support/FakeAudioFilePlayer.h"

namespace NmPlayTest {

struct CFakeEnv {
  CFakeEnv() : factory([this] { return pool.Create(); }) {}
  CFakePlayerPool pool;
  NmPlaySoundV2::CScopedPlayerFactory factory;
  NmTest::CScriptedPrompt prompt;
  NmTest::CScopedRecordingLog log;
};

}  // namespace NmPlayTest
