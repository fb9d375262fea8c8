#include "cli/worker_pool.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/input.h"
#include "cli/pool_thread.h"
#include "tree/tree.h"

namespace lab7::cli {

std::size_t UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The least of the limits on address space and data, in bytes, or
// SIZE_MAX.
std::size_t AddressSpaceLimit() {
  std::size_t least = SIZE_MAX;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit;
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      least = std::min<std::size_t>(least, limit.rlim_cur);
    }
  }
  return least;
}

}  // namespace

bool AddressSpaceIsLimited() { return AddressSpaceLimit() != SIZE_MAX; }

namespace {

using Block = BlockWriter::Block;

// The first line of a batch's `rest`, without its break, which `rest` then
// loses too; only the input's last line may lack one.
std::string_view TakeLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

// Part of a batch's output, in order: bytes for standard output, then the
// message of the refusal that followed them, if any.
struct Piece {
  Block block;
  std::size_t size = 0;
  std::string message;
};

// Bytes read from the input, in memory that is first written by the read:
// a long line's doubled room is in memory only as far as the line goes.
class InputBytes {
 public:
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t capacity() const { return capacity_; }
  // Room for `capacity` bytes, the first `kept` of them as they were.
  void Resize(std::size_t capacity, std::size_t kept) {
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (kept > 0) std::memcpy(bytes.get(), bytes_.get(), kept);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  std::unique_ptr<char[]> Release() {
    capacity_ = 0;
    return std::move(bytes_);
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
};

struct Batch;

// The batches handed out, in input order: a ring of fixed room, so that
// handing one out never needs memory.
class BatchQueue {
 public:
  explicit BatchQueue(std::size_t room) : ring_(room) {}
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  Batch* front() const { return ring_[first_]; }
  Batch* operator[](std::size_t i) const { return ring_[(first_ + i) % ring_.size()]; }
  void push_back(Batch* batch) { ring_[(first_ + size_++) % ring_.size()] = batch; }
  void pop_front() {
    first_ = (first_ + 1) % ring_.size();
    --size_;
  }
  // Keeps the first `size` batches only.
  void truncate(std::size_t size) { size_ = std::min(size_, size); }

 private:
  std::vector<Batch*> ring_;
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

// Whole lines of the input and what their worker made of them.
struct Batch {
  InputBytes input;
  std::size_t size = 0;        // bytes of `input` in the batch
  std::size_t first_line = 0;  // the number of its first line
  std::size_t worker = 0;
  // The pieces not yet written, oldest at `first_piece`: a ring as large as
  // a worker's blocks, since each piece holds one of its worker's blocks.
  std::vector<Piece> pieces;
  std::size_t first_piece = 0;
  std::size_t piece_count = 0;
  bool finished = false;
  bool refused = false;
  std::exception_ptr fault;  // what stopped its worker, after its pieces
  // Its worker ran out of memory in the line that begins at `rest_at`, the
  // line `rest_line`, having handed over the first `rest_written` bytes of
  // that line's output: the writer lists the rest.
  bool left_to_writer = false;
  std::size_t rest_at = 0;
  std::size_t rest_line = 0;
  std::size_t rest_written = 0;
};

class Pool {
 public:
  Pool(const Options& options, std::size_t workers, BlockWriter& out,
       std::FILE* messages, const PoolLimits& limits);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool();

  // Starts the writer and one worker; false when they cannot be had (none
  // then runs). More workers start as the batches wait for them.
  bool Start();
  // Reads `fd` to its end, hands out the batches and waits for the threads.
  void Run(int fd);

  bool refused() const { return refused_; }
  int read_error() const { return read_error_; }
  int write_error() const { return write_error_; }
  std::exception_ptr fault() const { return fault_; }

 private:
  // One thread that lists batches, and the blocks it fills.
  class Worker : public BlockReceiver {
   public:
    Worker(Pool& pool, std::size_t index) : pool_(pool), index_(index) {
      // The writer gives blocks back without making room.
      free.reserve(pool.limits_.blocks_per_worker);
    }
    void Take(Block& block, std::size_t size) override;
    void Run();

    std::vector<Block> free;               // blocks written, to fill again
    std::condition_variable block_back;    // the writer gave one back
    PoolThread thread;
    bool retired = false;                  // gone, its blocks not wanted back

   private:
    // Lists the lines of `batch`; false once the worker must stop.
    bool List(Batch& batch, BlockWriter& sink);
    // Leaves the rest of `batch` to the writer, from the line at `line_at`
    // whose output began at byte `line_began` of the sink's whole output.
    void LeaveToWriter(Batch& batch, BlockWriter& sink, std::size_t line_at,
                       std::size_t number, std::size_t line_began);
    // Leaves the pool, whose other threads go on without it.
    void Retire();

    Pool& pool_;
    const std::size_t index_;
    std::size_t blocks_made_ = 1;  // its sink's own, to begin with
    std::size_t handed_ = 0;       // bytes of output handed over
    Batch* batch_ = nullptr;
    std::string message_;  // goes with the next block handed over
    std::string refusal_;
    KeptTree kept_;
  };

  // The writer thread: writes the oldest batch's pieces as they come, and
  // gives each block back to its worker.
  void Write();
  // Stops every thread; the reader is woken from its wait for input.
  void StopLocked();
  // Memory ran out: every thread hands its lines back within a line, and
  // the reader lists the rest alone once the others are gone.
  void HandBackLocked();
  // Wakes every thread that waits, the reader from its wait for input too.
  void WakeAllLocked();
  // On the reader, once every other thread is joined: frees what they held,
  // lists the batches handed out, then `current`'s bytes and the rest of
  // `fd` as WriteEachLine does. `input_ended` when `fd` has no more.
  void ListAlone(int fd, Batch* current, std::size_t next_line, bool input_ended);
  // A batch to read into, once one is back if all are out; nullptr once the
  // pool stops.
  Batch* FreeBatch();
  // Hands out the first `size` bytes of `*current` as a batch; the rest go
  // to a fresh batch, which becomes `*current`.
  bool Dispatch(Batch*& current, std::size_t size, std::size_t& next_line);
  // Waits until `fd` has input or the pool stops; false once it stops.
  bool WaitForInput(int fd);
  // Lists `batch` on this thread, once the writer has written every batch,
  // and sets `next_line` to the number of the line after it; false, the
  // batch untouched, when memory runs short before it begins.
  bool ListHere(Batch& batch, std::size_t& next_line);
  // Puts a batch listed and written back for the reader.
  void RecycleLocked(Batch& batch);
  // Starts one more worker, if any is left to start; false if none can be.
  bool StartWorker();
  // Starts `thread`; false when no thread can be had.
  bool StartThread(PoolThread& thread, std::function<void()> body);
  // Where the lines of a batch still to be written begin: the byte `at`,
  // the line `number`, of whose output the first `written` bytes are.
  struct Rest {
    std::size_t at = 0;
    std::size_t number = 0;
    std::size_t written = 0;
  };
  // On the writer's thread: lists the rest of `batch` into the output, and
  // sets `refused` once a line is refused, also when memory runs out later
  // on, when `rest` tells where to begin again.
  void ListOnWriter(Batch& batch, Rest& rest, KeptTree& kept, bool& refused);
  // The test's stand-in for memory that runs out listing line `number`.
  void OutOfMemoryIfTold(std::size_t number);

  const Options& options_;
  BlockWriter& out_;
  std::FILE* messages_;
  const PoolLimits limits_;
  const std::size_t max_workers_;
  std::size_t max_batches_;  // fewer once memory for another runs out

  std::mutex mutex_;
  std::condition_variable work_;          // a batch to list, or the end
  std::condition_variable writer_;        // the head batch has news
  std::condition_variable batch_free_;    // a batch is back for the reader
  BatchQueue queue_;                      // in input order, not yet written
  std::size_t taken_ = 0;                 // how many of them have a worker
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<Batch*> spare_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::size_t started_ = 0;               // workers started, the first ones
  std::size_t live_ = 0;                  // of them, those not retired
  std::size_t idle_ = 0;                  // of them, those waiting for a batch
  std::size_t threads_started_ = 0;
  std::atomic<std::size_t> listings_out_of_memory_;
  std::atomic<bool> later_line_ran_out_{false};
  // Memory ran out: every thread hands its lines back to the reader.
  std::atomic<bool> hand_back_{false};
  bool alone_ = false;  // the reader lists on alone, every other thread gone
  bool large_line_next_ = false;  // handed back for the large line `current` begins
  PoolThread writer_thread_;
  KeptTree reader_kept_;  // for the lines listed on the reader's thread
  bool reading_done_ = false;
  std::atomic<bool> stop_{false};
  int wake_[2] = {-1, -1};  // a byte on it stops the reader's wait for input

  bool refused_ = false;
  int read_error_ = 0;
  int write_error_ = 0;
  std::exception_ptr fault_;
};

Pool::Pool(const Options& options, std::size_t workers, BlockWriter& out,
           std::FILE* messages, const PoolLimits& limits)
    : options_(options),
      out_(out),
      messages_(messages),
      limits_(limits),
      max_workers_(workers),
      max_batches_(2 * workers + 2),
      queue_(max_batches_),
      listings_out_of_memory_(limits.listings_out_of_memory) {
  // Whatever is put back later finds its room here.
  batches_.reserve(max_batches_);
  spare_.reserve(max_batches_);
  workers_.reserve(max_workers_);
}

bool Pool::StartThread(PoolThread& thread, std::function<void()> body) {
  if (threads_started_ == limits_.startable_threads) return false;
  if (!thread.Start(std::move(body), kThreadStackBytes)) return false;
  ++threads_started_;
  return true;
}

void Pool::OutOfMemoryIfTold(std::size_t number) {
  if (number != 0 && number == limits_.later_line_out_of_memory &&
      !later_line_ran_out_.exchange(true)) {
    throw std::bad_alloc();
  }
  if (number != limits_.line_out_of_memory) return;
  std::size_t left = listings_out_of_memory_.load();
  while (left > 0 && !listings_out_of_memory_.compare_exchange_weak(left, left - 1)) {
  }
  if (left > 0) throw std::bad_alloc();
}

Pool::~Pool() {
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

bool Pool::Start() {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (!StartThread(writer_thread_, [this] { Write(); })) return false;
  if (StartWorker()) return true;
  {
    std::lock_guard lock(mutex_);
    reading_done_ = true;
    StopLocked();
  }
  writer_thread_.Join();
  return false;
}

bool Pool::StartWorker() {
  if (started_ == max_workers_ || hand_back_.load()) return false;
  {
    std::lock_guard lock(mutex_);
    // A worker's record is made as it starts: under a limit few may.
    if (workers_.size() == started_) {
      try {
        workers_.push_back(std::make_unique<Worker>(*this, started_));
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    // Counted first: it may retire at once.
    ++started_;
    ++live_;
  }
  Worker& worker = *workers_[started_ - 1];
  if (StartThread(worker.thread, [&worker] { worker.Run(); })) return true;
  std::lock_guard lock(mutex_);
  --started_;
  --live_;
  return false;
}

void Pool::StopLocked() {
  stop_.store(true, std::memory_order_relaxed);
  WakeAllLocked();
}

void Pool::HandBackLocked() {
  hand_back_.store(true);
  WakeAllLocked();
}

void Pool::WakeAllLocked() {
  work_.notify_all();
  writer_.notify_all();
  batch_free_.notify_all();
  for (auto& worker : workers_) worker->block_back.notify_all();
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
}

Batch* Pool::FreeBatch() {
  std::unique_lock lock(mutex_);
  batch_free_.wait(lock, [&] {
    return stop_.load(std::memory_order_relaxed) || hand_back_.load() ||
           !spare_.empty() || batches_.size() < max_batches_;
  });
  if (stop_.load(std::memory_order_relaxed) || hand_back_.load()) return nullptr;
  if (spare_.empty()) {
    lock.unlock();
    std::unique_ptr<Batch> batch;
    try {
      batch = std::make_unique<Batch>();
      batch->input.Resize(limits_.batch_bytes, 0);
      batch->pieces.resize(limits_.blocks_per_worker);
    } catch (const std::bad_alloc&) {
      lock.lock();
      // The batches there are will do, but only those handed out come back:
      // with none, the reader has no memory to read on with the pool.
      if (queue_.empty()) throw;
      max_batches_ = batches_.size();
      lock.unlock();
      return FreeBatch();
    }
    lock.lock();
    batches_.push_back(std::move(batch));
    return batches_.back().get();
  }
  Batch* batch = spare_.back();
  spare_.pop_back();
  return batch;
}

bool Pool::Dispatch(Batch*& current, std::size_t size, std::size_t& next_line) {
  const char* const first_break = static_cast<const char*>(
      std::memchr(current->input.data(), '\n', size));
  const bool large = (first_break == nullptr ? size : first_break - current->input.data()) >=
                     limits_.large_line_bytes;
  if (large && limits_.large_lines_alone) {
    // The reader lists from this line on alone, from `current`.
    std::lock_guard lock(mutex_);
    large_line_next_ = true;
    HandBackLocked();
    return false;
  }
  Batch* next = FreeBatch();
  if (next == nullptr) return false;
  Batch& batch = *current;
  const std::size_t rest = batch.size - size;
  if (next->input.capacity() < rest + limits_.batch_bytes / 2) {
    next->input.Resize(rest + limits_.batch_bytes, 0);
  }
  std::memcpy(next->input.data(), batch.input.data() + size, rest);
  next->size = rest;
  batch.size = size;
  batch.first_line = next_line;
  current = next;
  if (large && ListHere(batch, next_line)) {
    std::lock_guard lock(mutex_);
    RecycleLocked(batch);
    return true;
  }
  next_line += static_cast<std::size_t>(
      std::count(batch.input.data(), batch.input.data() + size, '\n'));
  bool wanted;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(&batch);
    wanted = idle_ == 0;
  }
  work_.notify_one();
  // With no worker left, the writer lists it.
  writer_.notify_one();
  // A batch that no worker waits for starts one, while there are CPUs left.
  if (wanted) StartWorker();
  return true;
}

bool Pool::ListHere(Batch& batch, std::size_t& next_line) {
  std::size_t number = batch.first_line;
  {
    std::unique_lock lock(mutex_);
    batch_free_.wait(lock, [&] {
      return queue_.empty() || stop_.load(std::memory_order_relaxed) ||
             hand_back_.load();
    });
    if (stop_.load(std::memory_order_relaxed)) return true;
    // Queued instead, for the reader to list alone with the rest.
    if (hand_back_.load()) return false;
  }
  // The writer waits for a batch: the output is this thread's until the next.
  std::string_view rest(batch.input.data(), batch.size);
  std::string refusal;
  bool refused = false;
  try {
    while (!rest.empty() && !out_.Failed()) {
      const std::string_view line = TakeLine(rest);
      if (line.size() >= kOwnedLineBytes) {
        // The line goes to a string of its own, which its tree keeps, and
        // the batch keeps only the lines after it.
        std::string owned(line);
        const std::size_t left = rest.size();
        std::memmove(batch.input.data(), rest.data(), left);
        batch.size = left;
        batch.input.Resize(std::max(left, limits_.batch_bytes), left);
        rest = std::string_view(batch.input.data(), left);
        if (WriteAndReportLine(std::move(owned), number, options_, out_, messages_, refusal)) {
          refused = true;
        }
      } else if (WriteAndReportLine(line, number, options_, out_, messages_, refusal,
                                    reader_kept_)) {
        refused = true;
      }
      ++number;  // only the input's last line may lack its break
    }
  } catch (const WriteFailed&) {
  } catch (...) {
    // Some of the batch may be written: it cannot be listed again, and the
    // run ends after it.
    std::lock_guard lock(mutex_);
    if (!fault_) fault_ = std::current_exception();
    StopLocked();
  }
  std::lock_guard lock(mutex_);
  refused_ = refused_ || refused;
  if (out_.Failed()) {
    write_error_ = out_.Error();
    StopLocked();
  }
  next_line = number;
  return true;
}

void Pool::RecycleLocked(Batch& batch) {
  batch.finished = batch.refused = false;
  batch.first_piece = 0;
  batch.left_to_writer = false;
  if (alone_) {
    batch.input.Release();  // the reader reads alone from here on
    return;
  }
  if (batch.input.capacity() > 2 * limits_.batch_bytes) {
    // The batch of a long line gives its memory back, if a small one can be
    // had in its place.
    try {
      batch.input.Resize(limits_.batch_bytes, 0);
    } catch (const std::bad_alloc&) {
    }
  }
  spare_.push_back(&batch);
  batch_free_.notify_one();
}

bool Pool::WaitForInput(int fd) {
  pollfd waiting[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  int ready;
  do {
    ready = poll(waiting, 2, -1);
  } while (ready < 0 && errno == EINTR);
  return !stop_.load(std::memory_order_relaxed) && !hand_back_.load();
}

void Pool::Run(int fd) {
  std::size_t next_line = 1;
  Batch* current = nullptr;
  bool input_ended = false;
  try {
    current = FreeBatch();
    // Where the last line break of `current` is, or npos.
    std::size_t last_break = std::string_view::npos;
    while (current != nullptr && !stop_.load(std::memory_order_relaxed) &&
           !hand_back_.load()) {
      Batch& batch = *current;
      const bool ready = ReadWouldAnswer(fd);
      if (!ready && last_break != std::string_view::npos) {
        // Every line read is answered before the reader waits.
        if (!Dispatch(current, last_break + 1, next_line)) break;
        last_break = std::string_view::npos;
        continue;
      }
      if (!ready && !WaitForInput(fd)) break;
      if (batch.size == batch.input.capacity()) {
        batch.input.Resize(2 * batch.input.capacity(), batch.size);
      }
      const ssize_t n = read(fd, batch.input.data() + batch.size,
                             batch.input.capacity() - batch.size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        input_ended = true;
        if (n < 0) {
          // A read error drops the unfinished last line, as LineReader does.
          read_error_ = errno;
          batch.size = last_break == std::string_view::npos ? 0 : last_break + 1;
        }
        if (batch.size > 0) Dispatch(current, batch.size, next_line);
        break;
      }
      const char* const from = batch.input.data() + batch.size;
      batch.size += static_cast<std::size_t>(n);
      if (const void* found = memrchr(from, '\n', static_cast<std::size_t>(n))) {
        last_break = static_cast<std::size_t>(static_cast<const char*>(found) -
                                              batch.input.data());
      }
      if (batch.size >= limits_.batch_bytes && last_break != std::string_view::npos) {
        if (!Dispatch(current, last_break + 1, next_line)) break;
        last_break = std::string_view::npos;
      }
    }
  } catch (const std::bad_alloc&) {
    // No memory for the input: `current` holds what is read and not handed
    // out, and the reader goes on alone.
    std::lock_guard lock(mutex_);
    HandBackLocked();
  } catch (...) {
    // What was handed out is still written.
    std::lock_guard lock(mutex_);
    if (!fault_) fault_ = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    reading_done_ = true;
  }
  work_.notify_all();
  writer_.notify_all();
  writer_thread_.Join();
  for (std::size_t i = 0; i < started_; ++i) workers_[i]->thread.Join();
  if (hand_back_.load() && !stop_.load(std::memory_order_relaxed) && !fault_) {
    ListAlone(fd, current, next_line, input_ended);
  }
}

void Pool::ListAlone(int fd, Batch* current, std::size_t next_line, bool input_ended) {
  {
    std::lock_guard lock(mutex_);
    alone_ = true;
    // From a file, what was read past the head batch is read again when its
    // turn comes, rather than held meanwhile: the reader then holds no more
    // of the input than -j 1 would. (A large line that `current` holds whole
    // is next, and its reading again would cost more than keeping it.)
    std::size_t ahead = current != nullptr ? current->size : 0;
    bool fault_ahead = false;
    for (std::size_t i = 1; i < queue_.size(); ++i) {
      ahead += queue_[i]->size;
      fault_ahead = fault_ahead || queue_[i]->fault != nullptr;
    }
    struct stat file;
    if (ahead > 0 && !fault_ahead && !large_line_next_ && read_error_ == 0 &&
        fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
        lseek(fd, -static_cast<off_t>(ahead), SEEK_CUR) != -1) {
      if (queue_.size() > 1) next_line = queue_[1]->first_line;
      queue_.truncate(1);
      current = nullptr;
      input_ended = false;
    }
    // The batches after the head are listed again from their first line,
    // their blocks freed first; the head goes on from where it stands.
    taken_ = 0;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      Batch& batch = *queue_[i];
      if (i > 0 && !batch.fault) {
        for (Piece& piece : batch.pieces) {
          piece.block.reset();
          std::string().swap(piece.message);
        }
        batch.first_piece = batch.piece_count = 0;
        batch.finished = batch.refused = batch.left_to_writer = false;
      }
      if (batch.finished) ++taken_;
    }
    // Every other batch goes, but the one the reader was reading into.
    std::erase_if(batches_, [&](const std::unique_ptr<Batch>& batch) {
      if (batch.get() == current) return false;
      for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i] == batch.get()) return false;
      }
      return true;
    });
    spare_.clear();
  }
  malloc_trim(0);
  Write();
  if (fault_ || write_error_ != 0) return;

  std::unique_ptr<char[]> read;
  std::size_t room = 0, filled = 0;
  if (current != nullptr) {
    room = current->input.capacity();
    filled = current->size;
    read = current->input.Release();
  }
  batches_.clear();
  malloc_trim(0);
  try {
    std::optional<LineReader> in;
    if (read) {
      in.emplace(fd, std::move(read), room, filled, input_ended);
    } else {
      in.emplace(fd);
    }
    const LinesDone done = WriteEachLine(*in, options_, out_, messages_, next_line);
    refused_ = refused_ || done == LinesDone::kSomeRefused;
    if (in->Error() != 0) read_error_ = in->Error();
  } catch (const WriteFailed&) {
    write_error_ = out_.Error();
  } catch (...) {
    fault_ = std::current_exception();
  }
}

void Pool::Write() {
  KeptTree kept;
  std::unique_lock lock(mutex_);
  // Lists the rest of the head batch here; false once this thread stops.
  // When memory runs out, the head keeps where its lines begin again, and
  // every thread hands its lines back to the reader, which lists alone.
  const auto list_here = [&](Batch& head, Rest rest) {
    lock.unlock();
    std::exception_ptr fault;
    bool refused = false, ran_out = false;
    try {
      ListOnWriter(head, rest, kept, refused);
    } catch (const std::bad_alloc&) {
      ran_out = true;
      fault = std::current_exception();
    } catch (...) {
      fault = std::current_exception();
    }
    lock.lock();
    head.refused = head.refused || refused;
    if (ran_out && !alone_) {
      head.finished = head.left_to_writer = true;
      head.rest_at = rest.at;
      head.rest_line = rest.number;
      head.rest_written = rest.written;
      HandBackLocked();
      return false;
    }
    if (fault && !fault_) fault_ = fault;
    if (out_.Failed()) write_error_ = out_.Error();
    return !fault && write_error_ == 0;
  };
  for (;;) {
    // The reader lists the rest alone.
    if (hand_back_.load() && !alone_) break;
    if (queue_.empty()) {
      if (reading_done_ || stop_.load(std::memory_order_relaxed)) break;
      writer_.wait(lock);
      continue;
    }
    Batch& head = *queue_.front();
    if (head.piece_count > 0) {
      Piece& piece = head.pieces[head.first_piece];
      lock.unlock();
      out_.WriteDirect({piece.block.get(), piece.size});
      if (!piece.message.empty() && out_.Flush()) {
        std::fputs(piece.message.c_str(), messages_);
      }
      lock.lock();
      head.first_piece = (head.first_piece + 1) % head.pieces.size();
      --head.piece_count;
      Worker& owner = *workers_[head.worker];
      // A piece handed over after the worker ran out of memory may have none.
      if (piece.block && !owner.retired) {
        owner.free.push_back(std::move(piece.block));
      } else {
        piece.block.reset();
      }
      owner.block_back.notify_one();
      if (out_.Failed()) {
        write_error_ = out_.Error();
        break;
      }
      continue;
    }
    if (!head.finished) {
      if (live_ == 0) {
        // No worker is left to take it.
        ++taken_;
        if (!list_here(head, {0, head.first_line, 0})) break;
        head.finished = true;
        continue;
      }
      writer_.wait(lock);
      continue;
    }
    if (head.left_to_writer) {
      head.left_to_writer = false;
      if (!list_here(head, {head.rest_at, head.rest_line, head.rest_written})) break;
    }
    refused_ = refused_ || head.refused;
    if (head.fault) {
      if (!fault_) fault_ = head.fault;
      break;
    }
    queue_.pop_front();
    --taken_;
    RecycleLocked(head);
  }
  // A failed write, or a fault that ends the output here.
  if (write_error_ != 0 || fault_) StopLocked();
}

namespace {

// Writes a block's bytes into `out`, less the first `skipped` of all, and
// counts every byte it takes.
class SkippingReceiver : public BlockReceiver {
 public:
  SkippingReceiver(BlockWriter& out, std::size_t skipped) : out_(out), skipped_(skipped) {}
  void Take(Block& block, std::size_t size) override {
    const std::size_t skip = std::min(size, skipped_);
    skipped_ -= skip;
    taken_ += size;
    out_.WriteDirect({block.get() + skip, size - skip});
    if (out_.Failed()) throw WriteFailed(out_.Error());
  }
  std::size_t taken() const { return taken_; }

 private:
  BlockWriter& out_;
  std::size_t skipped_;
  std::size_t taken_ = 0;
};

}  // namespace

void Pool::ListOnWriter(Batch& batch, Rest& rest, KeptTree& kept, bool& refused) {
  std::string_view lines(batch.input.data() + rest.at, batch.size - rest.at);
  std::string refusal;
  // The output goes through a sink of its own, which tells how much of a
  // line's output went out before memory ran out.
  SkippingReceiver tail(out_, rest.written);
  const std::size_t first_written = rest.written;
  std::optional<BlockWriter> sink;
  std::size_t line_began = 0;
  try {
    sink.emplace(tail);
    while (!lines.empty() && !out_.Failed() && !stop_.load(std::memory_order_relaxed)) {
      line_began = tail.taken() + sink->pending();
      if (hand_back_.load(std::memory_order_relaxed) && !alone_) throw std::bad_alloc();
      const std::string_view line = TakeLine(lines);
      const LineDone done = WriteLine(line, rest.number, options_, *sink, refusal, kept);
      OutOfMemoryIfTold(rest.number);
      if (done == LineDone::kRefused) {
        refused = true;
        if (!MessageInOutput(options_)) {
          sink->Flush();
          if (!out_.Flush()) throw WriteFailed(out_.Error());
          std::fputs(LineRefusal(rest.number, refusal).c_str(), messages_);
        }
      }
      rest.at = batch.size - lines.size();
      ++rest.number;
      rest.written = 0;
    }
    sink->Flush();
  } catch (const WriteFailed&) {
  } catch (const std::bad_alloc&) {
    if (sink) {
      // What the lines before made goes out; the line's own bytes are made
      // again.
      sink->DropPendingAfter(line_began > tail.taken() ? line_began - tail.taken() : 0);
      try {
        sink->Flush();
      } catch (const WriteFailed&) {
      }
      rest.written = std::max(tail.taken(), line_began == 0 ? first_written : 0) - line_began;
    }
    throw;
  }
}

void Pool::Worker::Take(Block& block, std::size_t size) {
  std::unique_lock lock(pool_.mutex_);
  if (pool_.stop_.load(std::memory_order_relaxed)) throw WriteFailed(pool_.write_error_);
  Batch& batch = *batch_;
  Piece& piece = batch.pieces[(batch.first_piece + batch.piece_count) % batch.pieces.size()];
  piece.block = std::move(block);
  piece.size = size;
  piece.message.swap(message_);
  message_.clear();
  ++batch.piece_count;
  handed_ += size;
  if (&batch == pool_.queue_.front()) pool_.writer_.notify_one();
  if (free.empty() && blocks_made_ < pool_.limits_.blocks_per_worker) {
    lock.unlock();
    try {
      block = BlockWriter::NewBlock();
      ++blocks_made_;
      return;
    } catch (const std::bad_alloc&) {
      // The blocks it has will do.
      blocks_made_ = pool_.limits_.blocks_per_worker;
    }
    lock.lock();
  }
  block_back.wait(lock, [&] {
    return !free.empty() || pool_.stop_.load(std::memory_order_relaxed) ||
           pool_.hand_back_.load(std::memory_order_relaxed);
  });
  if (pool_.stop_.load(std::memory_order_relaxed)) throw WriteFailed(pool_.write_error_);
  // The writer wants this worker's memory.
  if (free.empty()) throw std::bad_alloc();
  block = std::move(free.back());
  free.pop_back();
}

void Pool::Worker::Run() {
  std::optional<BlockWriter> sink;
  try {
    sink.emplace(*this);
  } catch (const std::bad_alloc&) {
    Retire();
    return;
  }
  for (;;) {
    {
      std::unique_lock lock(pool_.mutex_);
      ++pool_.idle_;
      pool_.work_.wait(lock, [&] {
        return pool_.stop_.load(std::memory_order_relaxed) || pool_.reading_done_ ||
               pool_.hand_back_.load(std::memory_order_relaxed) ||
               pool_.taken_ < pool_.queue_.size();
      });
      --pool_.idle_;
      if (pool_.stop_.load(std::memory_order_relaxed) ||
          pool_.hand_back_.load(std::memory_order_relaxed) ||
          pool_.taken_ == pool_.queue_.size()) {
        break;
      }
      batch_ = pool_.queue_[pool_.taken_++];
      batch_->worker = index_;
    }
    const bool go_on = List(*batch_, *sink);
    {
      std::lock_guard lock(pool_.mutex_);
      batch_->finished = true;
      if (batch_ == pool_.queue_.front()) pool_.writer_.notify_one();
    }
    if (!go_on) break;
  }
  Retire();
}

void Pool::Worker::Retire() {
  kept_.reset();
  std::lock_guard lock(pool_.mutex_);
  retired = true;
  free.clear();
  --pool_.live_;
  // The writer may have a batch that no one else is left to take.
  pool_.writer_.notify_one();
}

void Pool::Worker::LeaveToWriter(Batch& batch, BlockWriter& sink, std::size_t line_at,
                                 std::size_t number, std::size_t line_began) {
  const std::size_t written = handed_ > line_began ? handed_ - line_began : 0;
  // The lines before it go over as they are; the line's own bytes not yet
  // handed over are made again on the writer's thread.
  message_.clear();
  sink.DropPendingAfter(line_began > handed_ ? line_began - handed_ : 0);
  // Only a block with bytes in it: one that the worker's blocks all out
  // would leave no room for in the batch's ring.
  if (sink.pending() > 0) {
    try {
      sink.Flush();
    } catch (...) {
      // Handed over all the same: stopped, or wanted by the writer.
    }
  }
  std::lock_guard lock(pool_.mutex_);
  batch.left_to_writer = true;
  batch.rest_at = line_at;
  batch.rest_line = number;
  batch.rest_written = written;
}

bool Pool::Worker::List(Batch& batch, BlockWriter& sink) {
  std::string_view rest(batch.input.data(), batch.size);
  std::size_t number = batch.first_line;
  // Where the line being listed begins, in the batch and in the output,
  // and its number.
  std::size_t line_at = 0, line_began = 0, line_number = number;
  try {
    for (; !rest.empty() && !pool_.stop_.load(std::memory_order_relaxed); ++number) {
      line_at = batch.size - rest.size();
      line_number = number;
      line_began = handed_ + sink.pending();
      if (pool_.hand_back_.load(std::memory_order_relaxed)) throw std::bad_alloc();
      const std::string_view line = TakeLine(rest);
      const LineDone done = WriteLine(line, number, pool_.options_, sink, refusal_, kept_);
      pool_.OutOfMemoryIfTold(number);
      if (done == LineDone::kRefused) {
        batch.refused = true;
        if (!MessageInOutput(pool_.options_)) {
          // The message goes out after the bytes before it.
          message_ = LineRefusal(number, refusal_);
          // Once handed over with its message, the line is done whatever
          // happens next.
          line_at = batch.size - rest.size();
          line_number = number + 1;
          line_began = handed_ + sink.pending();
          sink.Flush();
        }
      }
    }
    sink.Flush();
    return true;
  } catch (const WriteFailed&) {
    // The output has stopped: nothing more of this batch is wanted.
    return false;
  } catch (const std::bad_alloc&) {
    LeaveToWriter(batch, sink, line_at, line_number, line_began);
    return false;
  } catch (...) {
    // The output ends with this batch, after what its lines before made.
    batch.fault = std::current_exception();
    try {
      message_.clear();
      sink.Flush();
    } catch (...) {
    }
    return false;
  }
}

}  // namespace

namespace {

// Bounds what the threads cost in address space: the C library would make
// a heap arena (64 MiB of address space each) for each CPU's worth of
// threads; all share at most kHeapArenas, and under a limit one for each
// kLimitPerHeapArena of it, the main heap at least. A thread denied an
// arena of its own under a limit would get each allocation by a system
// call of its own, and crawl. (Each thread's stack is kThreadStackBytes,
// PoolThread's.)
void BoundThreadMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::size_t by_limit = AddressSpaceLimit() / kLimitPerHeapArena;
    mallopt(M_ARENA_MAX,
            static_cast<int>(std::clamp<std::size_t>(by_limit, 1, kHeapArenas)));
  });
}

}  // namespace

LinesDone WriteEachLineInPool(int fd, const Options& options, std::size_t workers,
                              BlockWriter& out, std::FILE* messages, int& read_error,
                              const PoolLimits& limits) {
  BoundThreadMemory();
  std::optional<Pool> pool;
  try {
    pool.emplace(options, workers, out, messages, limits);
  } catch (const std::bad_alloc&) {
  }
  if (!pool || !pool->Start()) {
    // No threads to be had: the lines are listed here.
    LineReader in(fd);
    const LinesDone done = WriteEachLine(in, options, out, messages);
    read_error = in.Error();
    return done;
  }
  pool->Run(fd);
  if (pool->fault()) std::rethrow_exception(pool->fault());
  if (pool->write_error() != 0) throw WriteFailed(pool->write_error());
  read_error = pool->read_error();
  if (read_error != 0) return LinesDone::kReadFailed;
  return pool->refused() ? LinesDone::kSomeRefused : LinesDone::kAllBuilt;
}

}  // namespace lab7::cli
