#include "tree/pages.h"

#include <cerrno>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lab7 {
namespace {

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

#if defined(__linux__)

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems refuse it
#endif

// Whether the address `at` lies in the `length` bytes from `start`.
bool Holds(const char* start, std::size_t length, const void* at) {
  const auto from = reinterpret_cast<std::uintptr_t>(start);
  const auto where = reinterpret_cast<std::uintptr_t>(at);
  return where >= from && where - from < length;
}

// The thread of PagingAhead. Each block's first large page is written by
// the program itself, and the thread writes in the next one at once; then,
// each time the program notes that it has gone on into a page, the thread
// writes in the one after it. A note it misses (two blocks noted between
// two looks) only leaves a page for the program to touch itself. The thread
// never touches memory that has been given back: FreePages waits until the
// thread has let the block go.
class AheadPager {
 public:
  // The pager at work, or nullptr.
  static AheadPager* Get() { return pager_.load(std::memory_order_acquire); }
  static void Start();
  static void Stop();

  void Add(char* block, std::size_t length);
  void Forget(char* block, std::size_t length);

 private:
  struct Block {
    char* start;
    std::size_t length;
    std::size_t next;     // the offset of the next large page to write in
    std::size_t reached;  // the offset of the page the program is in
  };

  static void ForgetNoteIn(const char* block, std::size_t length);
  void Run();
  // Takes in the last note, and picks the next page to write in, if any.
  char* NextPage();

  static std::atomic<AheadPager*> pager_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Block> blocks_;
  char* busy_ = nullptr;  // the block whose page is being written in
  bool refused_ = false;  // the system cannot: the pager stays idle
  bool stop_ = false;
  std::thread thread_;
};

std::atomic<AheadPager*> AheadPager::pager_{nullptr};

void AheadPager::Start() {
  if (Get() != nullptr) return;
  auto pager = std::make_unique<AheadPager>();
  try {
    pager->thread_ = std::thread([p = pager.get()] { p->Run(); });
  } catch (const std::system_error&) {
    return;
  }
  pager_.store(pager.release(), std::memory_order_release);
}

void AheadPager::Stop() {
  AheadPager* pager = Get();
  if (pager == nullptr) return;
  pager_.store(nullptr, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(pager->mutex_);
    pager->stop_ = true;
  }
  pager->changed_.notify_all();
  pager->thread_.join();
  delete pager;
}

void AheadPager::Add(char* block, std::size_t length) {
  if (length <= kLargePageSize) return;
  ForgetNoteIn(block, length);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (refused_) return;
    try {
      blocks_.push_back({block, length, kLargePageSize, 0});
    } catch (const std::bad_alloc&) {
      return;  // only a hint
    }
  }
  changed_.notify_all();
}

// A note left in memory given back would tell of a new block made there.
void AheadPager::ForgetNoteIn(const char* block, std::size_t length) {
  const void* note = pages_internal::large_page_reached.load(std::memory_order_relaxed);
  if (Holds(block, length, note)) {
    pages_internal::large_page_reached.compare_exchange_strong(note, nullptr,
                                                               std::memory_order_relaxed);
  }
}

void AheadPager::Forget(char* block, std::size_t length) {
  ForgetNoteIn(block, length);
  std::unique_lock<std::mutex> lock(mutex_);
  std::erase_if(blocks_, [&](const Block& b) { return b.start == block; });
  changed_.wait(lock, [&] { return busy_ != block; });
}

void AheadPager::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !blocks_.empty(); });
    if (stop_) return;
    char* const page = NextPage();
    if (page == nullptr) {
      // The program fills a large page in milliseconds: looking this often
      // costs the thread little and keeps it a page ahead.
      lock.unlock();
      const timespec pause{0, 100'000};
      nanosleep(&pause, nullptr);
      lock.lock();
      continue;
    }
    lock.unlock();
    const bool written = madvise(page, kLargePageSize, MADV_POPULATE_WRITE) == 0 ||
                         errno == EINTR || errno == EAGAIN;
    lock.lock();
    busy_ = nullptr;
    std::erase_if(blocks_, [](const Block& b) { return b.next >= b.length; });
    if (!written) {
      refused_ = true;
      blocks_.clear();
    }
    changed_.notify_all();
  }
}

char* AheadPager::NextPage() {
  const auto* reached = static_cast<const char*>(
      pages_internal::large_page_reached.load(std::memory_order_relaxed));
  for (Block& block : blocks_) {
    if (Holds(block.start, block.length, reached)) {
      const auto offset = static_cast<std::size_t>(reached - block.start);
      block.reached = std::max(block.reached, offset / kLargePageSize * kLargePageSize);
    }
  }
  for (Block& block : blocks_) {
    // A page the program is already in or past is its own to touch.
    block.next = std::max(block.next, block.reached + kLargePageSize);
    if (block.next < block.length && block.next <= block.reached + kLargePageSize) {
      busy_ = block.start;
      char* const page = block.start + block.next;
      block.next += kLargePageSize;
      return page;
    }
  }
  return nullptr;
}

// A block mapped on its own: untouched until written, and of large pages
// where the system has them.
void* AllocatePages(std::size_t size) {
  // Large pages need a block aligned to their size: map one page more and
  // give back what lies before and after the aligned part.
  const std::size_t length = RoundUp(size, kLargePageSize);
  void* mapped = mmap(nullptr, length + kLargePageSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start, kLargePageSize);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::size_t tail = kLargePageSize - (aligned - start); tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + length), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without large pages the block works the same.
  madvise(block, length, MADV_HUGEPAGE);
  if (AheadPager* pager = AheadPager::Get()) pager->Add(static_cast<char*>(block), length);
  return block;
}

void FreePages(void* block, std::size_t size) {
  if (AheadPager* pager = AheadPager::Get()) {
    pager->Forget(static_cast<char*>(block), RoundUp(size, kLargePageSize));
  }
  munmap(block, RoundUp(size, kLargePageSize));
}

#else

void* AllocatePages(std::size_t size) { return ::operator new(size); }

void FreePages(void* block, std::size_t) { ::operator delete(block); }

#endif

}  // namespace

void* AllocateBlock(std::size_t size) {
  return size >= kLargePageSize ? AllocatePages(size) : ::operator new(size);
}

void FreeBlock(void* block, std::size_t size) {
  if (size >= kLargePageSize) {
    FreePages(block, size);
  } else {
    ::operator delete(block);
  }
}

void PreferLargePages(void* start, std::size_t size) {
#if defined(__linux__)
  const auto from = RoundUp(reinterpret_cast<std::uintptr_t>(start), kLargePageSize);
  const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) / kLargePageSize *
                  kLargePageSize;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(size);
#endif
}

PagingAhead::PagingAhead() {
#if defined(__linux__)
  AheadPager::Start();
#endif
}

PagingAhead::~PagingAhead() {
#if defined(__linux__)
  AheadPager::Stop();
#endif
}

void GrowHeapInLargePages() {
#if defined(__linux__) && defined(__GLIBC__)
  // malloc keeps this much room at the top of its heap whenever it grows it
  // or gives memory back: one step, asked for large pages at once.
  constexpr std::size_t kStep = std::size_t{64} << 20;
  if (mallopt(M_TOP_PAD, static_cast<int>(kStep)) == 0) return;
  // Takes small pieces until the heap grows by one step (it has less than
  // a few pieces' room left of its first growth), then gives them back.
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  char* const top = static_cast<char*>(sbrk(0));
  std::vector<void*> pieces;
  while (static_cast<char*>(sbrk(0)) == top && pieces.size() < 64) {
    void* piece = std::malloc(kPiece);
    if (piece == nullptr) break;
    pieces.push_back(piece);
  }
  char* const end = static_cast<char*>(sbrk(0));
  for (void* piece : pieces) std::free(piece);
  if (end > top) PreferLargePages(top, static_cast<std::size_t>(end - top));
#endif
}

void GiveFreeHeapBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

BlockShelf& BlockShelf::ThisThread() {
  thread_local BlockShelf shelf;
  return shelf;
}

void BlockShelf::Put(void* block, std::size_t size) noexcept {
  // Called as a stack goes: with no room to keep the block, it goes back.
  try {
    kept_.push_back({block, size});
  } catch (const std::bad_alloc&) {
    FreeBlock(block, size);
  }
}

bool BlockShelf::Take(void*& block, std::size_t& size) {
  if (kept_.empty()) return false;
  block = kept_.back().block;
  size = kept_.back().size;
  kept_.pop_back();
  return true;
}

void BlockShelf::Clear() {
  for (const Kept& kept : kept_) FreeBlock(kept.block, kept.size);
  kept_.clear();
}

}  // namespace lab7
