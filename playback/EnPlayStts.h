// A study player's state, shared by the players, their button rows and the sound drivers.
#pragma once

enum EnPlayStts {
  kPlayStts_Closed = 0,       // no courseware
  kPlayStts_OpenNoAudio = 1,  // courseware open without its audio
  kPlayStts_Stopped = 2,
  kPlayStts_Playing = 3,
  kPlayStts_Paused = 4,
};
