// Preloaded into a test's process: iconv_open fails as on a system without
// the Windows-1251 converter, so the programs' handling of it can be seen.
#include <cerrno>
#include <iconv.h>

extern "C" iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}
