/*
 * Passes the command line to TellimorMain, whose return value becomes the exit status.
 */
#include "app/AppMain.h"

int main(int argc, char** argv) { return TellimorMain(argc, argv); }
