// Random names of digits and ASCII letters, drawn from the 15-bit generator.
#pragma once

// Writes n - 1 characters from 0-9, A-Z, a-z and a terminating zero; returns 0.
// Returns -1 and writes nothing when buffer is null or n is below 1.
int MakeRandomName(char* buffer, int n);
