// The 15-bit random generator of the Windows C runtime (0 to 32767), for names and
// formulas that depend on that range. Each deliverable keeps its own state.
#pragma once

namespace NmPlatform {

constexpr int kRand15Max = 32767;

void SeedRand15(unsigned int seed);
int Rand15();

}  // namespace NmPlatform
