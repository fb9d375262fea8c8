#include "cli/options.h"

#include <charconv>
#include <string_view>

#include "cli/quote.h"

namespace lab7::cli {
namespace {

// A whole decimal number, digits only.
bool ParseCount(std::string_view text, std::size_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The number of `name` N or `name`=N at argv[i], which moves past it.
bool CountOption(int argc, const char* const* argv, int& i,
                 std::string_view name, std::size_t& value, std::string& error) {
  const std::string_view arg = argv[i];
  std::string_view text;
  if (arg == name) {
    if (i + 1 == argc) {
      error = std::string(name) + " needs a number";
      return false;
    }
    text = argv[++i];
  } else {
    text = arg.substr(name.size() + 1);
  }
  if (!ParseCount(text, value)) {
    error = std::string(name) + " takes a whole number, not " + QuotedForMessage(text);
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options,
                  std::string& error) {
  bool options_done = false;
  bool mode_given = false;
  bool depth_given = false;
  bool steps_given = false;
  bool input_given = false;  // TEXT, "-" or -f FILE
  bool ascii_given = false;
  auto set_input = [&]() {
    if (input_given) {
      error = "more than one TEXT or -f FILE";
      return false;
    }
    return input_given = true;
  };
  auto set_mode = [&](OutputMode mode, std::string_view name) {
    if (mode_given && options.mode != mode) {
      error = "only one of --dot, --json, --draw and --svg, not also " +
              std::string(name);
      return false;
    }
    mode_given = true;
    options.mode = mode;
    return true;
  };

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool option = !options_done && arg.size() > 1 && arg.front() == '-';
    if (!option) {
      if (!set_input()) return false;
      options.text_given = options_done || arg != "-";
      if (options.text_given) options.text = arg;
      continue;
    }
    if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--lines") {
      options.per_line = true;
    } else if (arg == "--dot") {
      if (!set_mode(OutputMode::kDot, arg)) return false;
    } else if (arg == "--json") {
      if (!set_mode(OutputMode::kJson, arg)) return false;
    } else if (arg == "--draw") {
      if (!set_mode(OutputMode::kDraw, arg)) return false;
    } else if (arg == "--svg") {
      if (!set_mode(OutputMode::kSvg, arg)) return false;
    } else if (arg == "--ascii") {
      options.ascii = ascii_given = true;
    } else if (arg == "-f" || arg == "--file" || arg.starts_with("--file=") ||
               (arg.starts_with("-f") && !arg.starts_with("--"))) {
      std::string_view value;
      if (arg == "-f" || arg == "--file") {
        if (i + 1 == argc) {
          error = std::string(arg) + " needs a file name";
          return false;
        }
        value = argv[++i];
      } else {
        value = arg.substr(arg.starts_with("--") ? arg.find('=') + 1 : 2);
      }
      if (value.empty()) {
        error = "an empty file name";
        return false;
      }
      if (!set_input()) return false;
      // "-f -" is standard input, as no TEXT is.
      if (value != "-") options.file = value;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--max-steps" || arg.starts_with("--max-steps=")) {
      if (!CountOption(argc, argv, i, "--max-steps", options.max_steps, error)) {
        return false;
      }
      steps_given = true;
    } else if (arg == "--step" || arg.starts_with("--step=")) {
      std::size_t step = 0;
      if (!CountOption(argc, argv, i, "--step", step, error)) return false;
      options.step = step;
    } else if (arg == "--max-depth" || arg.starts_with("--max-depth=")) {
      if (!CountOption(argc, argv, i, "--max-depth", options.max_depth, error)) {
        return false;
      }
      depth_given = true;
    } else {
      error = "unknown option " + QuotedForMessage(arg);
      return false;
    }
  }
  if (depth_given && options.mode != OutputMode::kDraw) {
    error = "--max-depth goes with --draw";
    return false;
  }
  if (ascii_given && options.mode != OutputMode::kDraw) {
    error = "--ascii goes with --draw";
    return false;
  }
  if (options.trace && (options.mode == OutputMode::kDot ||
                        options.mode == OutputMode::kDraw ||
                        options.mode == OutputMode::kSvg)) {
    error = "--trace goes with --json or alone, not with --dot, --draw or --svg";
    return false;
  }
  if (options.step && options.mode != OutputMode::kSvg) {
    error = "--step goes with --svg";
    return false;
  }
  if (steps_given && !options.trace) {
    error = "--max-steps goes with --trace";
    return false;
  }
  return true;
}

}  // namespace lab7::cli
