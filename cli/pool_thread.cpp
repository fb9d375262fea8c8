/*
 * Runs a function on a pthread whose stack is mapped here; a non-null mapping_ marks a thread
 * still to be joined.
 */
#include "cli/pool_thread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace lab7::cli {

bool PoolThread::Start(std::function<void()> body, std::size_t stack_bytes) {
  // Waits out an earlier thread first, since its body_, thread_ and mapping_ are overwritten
  // below.
  Join();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 12288.
  stack_bytes = (stack_bytes + page - 1) / page * page;
  void* mapping = mmap(nullptr, stack_bytes + page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;
  // An overflow meets the guard page rather than other memory.
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    munmap(mapping, stack_bytes + page);
    return false;
  }
  pthread_attr_t attributes;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    // Stored before pthread_create, as the new thread may call body_ at once.
    body_ = std::move(body);
    started = pthread_attr_setstack(&attributes, static_cast<char*>(mapping) + page,
                                    stack_bytes) == 0 &&
              pthread_create(&thread_, &attributes, &PoolThread::Enter, this) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    body_ = nullptr;
    munmap(mapping, stack_bytes + page);
    return false;
  }
  mapping_ = mapping;
  mapping_bytes_ = stack_bytes + page;
  return true;
}

void PoolThread::Join() {
  if (mapping_ == nullptr) return;
  pthread_join(thread_, nullptr);
  // Only after the join, because the thread runs on this memory until it ends.
  munmap(mapping_, mapping_bytes_);
  mapping_ = nullptr;
  body_ = nullptr;
}

void* PoolThread::Enter(void* self) {
  static_cast<PoolThread*>(self)->body_();
  return nullptr;
}

}  // namespace lab7::cli
