// Who asked a study player for a play step.
#pragma once

enum EnPlayCtrlReason {
  kPlayCtrlReason_Seek = 0,       // the screen, without play
  kPlayCtrlReason_SeekPlay = 1,   // the screen, with play
  kPlayCtrlReason_Open = 2,       // opening: back to the stored position
  kPlayCtrlReason_Bttn = 3,       // a play button or hot key
  kPlayCtrlReason_Thumbnail = 4,  // a click on the strip
  kPlayCtrlReason_PlayEnded = 5,  // the previous step played out, or the audio ended
};
