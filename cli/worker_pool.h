// lab7-list --lines on several threads: the input is cut into batches of
// whole lines, each batch is listed by one worker into blocks of its own,
// and one writer thread writes the blocks and messages in input order. The
// output is byte for byte that of WriteEachLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cli/block_writer.h"
#include "cli/filter.h"
#include "cli/options.h"

namespace lab7::cli {

// The number of CPUs this process may run on, at least 1.
std::size_t UsableCpus();

// Whether this process has a limit on its address space or data (ulimit -v,
// ulimit -d).
bool AddressSpaceIsLimited();

// How much the pool holds in flight.
struct PoolLimits {
  // Input a batch holds; a longer line is a batch of its own.
  std::size_t batch_bytes = std::size_t{128} << 10;
  // Output blocks (BlockWriter::kBlockSize each) of one worker, written or
  // waiting to be: a worker ahead of the writer by that much waits.
  std::size_t blocks_per_worker = 8;
  // A batch that begins with a line this long is listed on the reader's
  // thread once everything before it is written, as -j 1 lists it: one
  // tree gains nothing from a worker, and the reader's heap serves a large
  // tree best.
  std::size_t large_line_bytes = std::size_t{1} << 20;
  // Whether such a line is listed as -j 1 lists it instead, once every
  // thread has handed its lines back and their memory is free: under a
  // limit on address space, so that the run needs no more than -j 1's.
  bool large_lines_alone = AddressSpaceIsLimited();

  // For tests, stand-ins for a system that has no more to give: threads the
  // pool may start, the writer's among them, past which a start fails; and
  // a line whose listing runs out of memory, just after its output is made,
  // on each of the first `listings_out_of_memory` threads that list it.
  std::size_t startable_threads = SIZE_MAX;
  std::size_t line_out_of_memory = 0;
  std::size_t listings_out_of_memory = 0;
  // And a later line whose first listing runs out too.
  std::size_t later_line_out_of_memory = 0;
};

// What a thread of the pool costs in address space, whatever the jobs: its
// stack, and the heap arenas that the C library may make, all threads
// sharing at most kHeapArenas of them.
inline constexpr std::size_t kThreadStackBytes = std::size_t{1} << 20;
inline constexpr int kHeapArenas = 4;
// Under a limit on address space, the share of it that each heap arena
// stands for: a quarter of the limit at most goes to their reservations.
inline constexpr std::size_t kLimitPerHeapArena = std::size_t{256} << 20;

// Writes what WriteEachLine writes for the lines read from `fd`, with
// `workers` threads listing them, and returns what it returns; a read
// error's errno goes to `read_error`. Whenever the input would keep the
// reader waiting, every answer already made is written before it waits.
// Once a write fails, the workers stop within a line and WriteFailed is
// thrown. A worker that cannot start, or runs out of memory, leaves its
// lines to the others and to the writer's thread, which lists them as
// WriteEachLine does: std::bad_alloc is thrown here only when the writer
// itself runs out, or the reader, once the output of every line before it
// is written. Any other exception met by a worker is thrown the same way.
LinesDone WriteEachLineInPool(int fd, const Options& options, std::size_t workers,
                              BlockWriter& out, std::FILE* messages, int& read_error,
                              const PoolLimits& limits = {});

}  // namespace lab7::cli
