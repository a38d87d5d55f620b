// The rule fakes are header-only; this unit checks that the header stands on its own.
#include "playback/tests/support/FakePlayRules.h"
