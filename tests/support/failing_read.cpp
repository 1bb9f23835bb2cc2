// Preloaded into the program by the fault tests: opening the file named by
// TREVO_FAIL_PATH (a path ending in that name) fails with EACCES when
// TREVO_FAIL_AFTER is "open"; otherwise reading it gives its first
// TREVO_FAIL_AFTER bytes and then an I/O error, as a vanished network drive
// does. Every other file is untouched.
#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct failing {
  FILE* real;
  long left;
};

static ssize_t failing_read(void* cookie, char* buf, size_t size) {
  auto* f = static_cast<failing*>(cookie);
  if (f->left <= 0) {
    errno = EIO;
    return -1;
  }
  if (static_cast<long>(size) > f->left) size = static_cast<std::size_t>(f->left);
  const std::size_t got = std::fread(buf, 1, size, f->real);
  f->left -= static_cast<long>(got);
  if (got == 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

static int failing_close(void* cookie) {
  auto* f = static_cast<failing*>(cookie);
  const int r = std::fclose(f->real);
  std::free(f);
  return r;
}

static FILE* open_real(const char* path, const char* mode) {
  static FILE* (*real)(const char*, const char*);
  if (!real) real = reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen"));
  return real(path, mode);
}

static FILE* open_failing(const char* path, const char* mode) {
  const char* target = getenv("TREVO_FAIL_PATH");
  const char* after = getenv("TREVO_FAIL_AFTER");
  const std::size_t n = path ? std::strlen(path) : 0, t = target ? std::strlen(target) : 0;
  const bool named = target && after && n >= t && std::strcmp(path + n - t, target) == 0 &&
                     (n == t || path[n - t - 1] == '/');
  if (!named || mode[0] != 'r') return open_real(path, mode);
  if (strcmp(after, "open") == 0) {
    errno = EACCES;
    return NULL;
  }
  FILE* real = open_real(path, mode);
  if (!real) return NULL;
  auto* f = static_cast<failing*>(std::malloc(sizeof(failing)));
  f->real = real;
  f->left = std::atol(after);
  cookie_io_functions_t io = {failing_read, NULL, NULL, failing_close};
  return fopencookie(f, mode, io);
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return open_failing(path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return open_failing(path, mode); }
