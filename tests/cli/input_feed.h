// A file descriptor to read a test's input from, as lab7-list reads its
// standard input: a file, or a pipe filled in pieces.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace lab7::cli {

// A descriptor to read `input` from: a file, or a pipe that a thread fills
// in pieces of random size, 1 to `largest_piece` bytes, so that the reader
// often finds nothing there, or part of a line.
class InputFeed {
 public:
  InputFeed(const std::string& input, bool through_pipe, unsigned seed,
            std::size_t largest_piece = 700) {
    if (!through_pipe) {
      std::FILE* file = std::tmpfile();
      std::fwrite(input.data(), 1, input.size(), file);
      std::fflush(file);
      fd_ = dup(fileno(file));
      lseek(fd_, 0, SEEK_SET);
      std::fclose(file);
      return;
    }
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fd_ = ends[0];
    feeder_ = std::thread([input, seed, largest_piece, to = ends[1]] {
      std::mt19937 random(seed);
      for (std::size_t at = 0; at < input.size();) {
        const std::size_t piece = std::min<std::size_t>(
            input.size() - at, std::uniform_int_distribution<std::size_t>(1, largest_piece)(random));
        const ssize_t n = write(to, input.data() + at, piece);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(to);
    });
  }
  InputFeed(const InputFeed&) = delete;
  InputFeed& operator=(const InputFeed&) = delete;
  ~InputFeed() {
    close(fd_);
    if (feeder_.joinable()) feeder_.join();
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::thread feeder_;
};

}  // namespace lab7::cli
