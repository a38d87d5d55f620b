// A library loaded at run time with thread-local storage of its own, as FFmpeg's TLS library is.
thread_local void* t_held = nullptr;

extern "C" __attribute__((visibility("default"))) void** TlsHeldSlot() { return &t_held; }
