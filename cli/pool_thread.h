// A thread of the --lines pool, on a stack of its own mapping that goes
// once the thread is joined. The C library keeps a joined thread's stack
// for the next thread it starts, still address space, which a run that
// is short of it wants back.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace lab7::cli {

class PoolThread {
 public:
  PoolThread() = default;
  PoolThread(const PoolThread&) = delete;
  PoolThread& operator=(const PoolThread&) = delete;
  ~PoolThread() { Join(); }

  // Runs `body` on a new thread with a stack of `stack_bytes`; false, and
  // nothing runs, when the thread or its stack cannot be had.
  bool Start(std::function<void()> body, std::size_t stack_bytes);
  // Waits for the thread, if one runs, and unmaps its stack.
  void Join();

 private:
  static void* Enter(void* self);

  std::function<void()> body_;
  pthread_t thread_{};
  void* mapping_ = nullptr;  // the stack and, below it, its guard page
  std::size_t mapping_bytes_ = 0;
};

}  // namespace lab7::cli
