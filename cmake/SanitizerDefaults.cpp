// Linked into every program of the sanitizer build.
//
// The leak checker of this compiler's runtime takes a thread's dynamic thread-local block whose
// address is 16 past a page for one of an old C library, and reads its size from the 16 bytes
// before it. This C library mallocs those blocks like any other memory, so that guess reads a
// heap header and the checker scans a range that is not one, and dies. Told not to follow
// __tls_get_addr, it finds those blocks as the heap they are, reached from the thread's own
// static storage, which it still scans.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
