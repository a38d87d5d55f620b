#include "platform/tests/CrashStates.h"
