// Time limits of the tests: a build under AddressSanitizer runs every call several times slower,
// so a limit written for the plain build is stretched there by one factor; the plain build keeps
// each limit as written.
#pragma once

namespace NmTest {

#if defined(__SANITIZE_ADDRESS__)
#define TELLIMOR_TEST_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELLIMOR_TEST_SLOW_BUILD 1
#endif
#endif

#if defined(TELLIMOR_TEST_SLOW_BUILD)
constexpr int kSlowBuildFactor = 4;
#else
constexpr int kSlowBuildFactor = 1;
#endif

// The limit for this build of one written for the plain build.
constexpr double LimitMs(double plainMs) { return plainMs * kSlowBuildFactor; }

}  // namespace NmTest
