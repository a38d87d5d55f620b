// Classes whose meta-objects live once, in libtellimorui.so, for the program and every library.
#pragma once

#define TELLIMOR_UI_EXPORT __attribute__((visibility("default")))
