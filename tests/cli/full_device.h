// A stream for the writers' tests that takes a given number of bytes and
// then fails, as a full device does.
#pragma once

#include <cerrno>
#include <cstdio>

#include <atomic>
#include <string>

namespace lab7::cli {

// It notes how much the test had made when the first write failed.
struct FullDevice {
  std::size_t room = 0;
  std::string taken = {};
  const std::atomic<std::size_t>* made = nullptr;
  std::size_t made_at_failure = 0;
  bool failed = false;
};

inline ssize_t WriteToDevice(void* cookie, const char* bytes, std::size_t size) {
  auto& device = *static_cast<FullDevice*>(cookie);
  if (device.taken.size() + size > device.room) {
    if (!device.failed && device.made != nullptr) device.made_at_failure = device.made->load();
    device.failed = true;
    errno = ENOSPC;
    return 0;  // a cookie's write says "error" so, never with -1
  }
  device.taken.append(bytes, size);
  return static_cast<ssize_t>(size);
}

inline std::FILE* Open(FullDevice& device) {
  return fopencookie(&device, "w", {nullptr, WriteToDevice, nullptr, nullptr});
}

}  // namespace lab7::cli
