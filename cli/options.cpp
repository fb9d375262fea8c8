#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "cli/quote.h"

namespace lab7::cli {
namespace {

// The long options' codes, past every short option's character.
enum LongOnly : int {
  kVersion = 256,
  kLines,
  kDot,
  kJson,
  kDraw,
  kSvg,
  kHtml,
  kAscii,
  kTrace,
  kMaxSteps,
  kMaxDepth,
  kStep,
  kCode,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"file", required_argument, nullptr, 'f'},
    {"lines", no_argument, nullptr, kLines},
    {"dot", no_argument, nullptr, kDot},
    {"json", no_argument, nullptr, kJson},
    {"draw", no_argument, nullptr, kDraw},
    {"svg", no_argument, nullptr, kSvg},
    {"html", no_argument, nullptr, kHtml},
    {"ascii", no_argument, nullptr, kAscii},
    {"trace", no_argument, nullptr, kTrace},
    {"max-steps", required_argument, nullptr, kMaxSteps},
    {"max-depth", required_argument, nullptr, kMaxDepth},
    {"step", required_argument, nullptr, kStep},
    {"code", no_argument, nullptr, kCode},
    {"jobs", required_argument, nullptr, 'j'},
    {nullptr, 0, nullptr, 0},
};

// '-': every argument that is not an option comes back in its place, as
// code 1, whatever POSIXLY_CORRECT says; ':': a missing value is told apart.
constexpr char kShortOptions[] = "-:hf:j:";

// The long option of `code`, or nullptr.
const option* LongOptionOf(int code) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == code) return &o;
  }
  return nullptr;
}

// The option of `code` as the messages name it: "-f", "--max-depth".
std::string NameOf(int code, bool as_typed_long) {
  const option* long_option = LongOptionOf(code);
  if ((code < 256 && !as_typed_long) || long_option == nullptr) {
    return std::string{'-', static_cast<char>(code)};
  }
  return std::string("--") + long_option->name;
}

// Why the long option `arg` ("--name" or "--name=value") was not taken: one
// that more than one option begins with, or none.
std::string UnknownLongOption(std::string_view arg) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string candidates;
  int count = 0;
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && std::string_view(o.name).starts_with(name)) {
      candidates += std::string(" '--") + o.name + "'";
      ++count;
    }
  }
  // "--=x" names no option, though every one begins with its empty name.
  if (count > 1 && !name.empty()) {
    return "option " + QuotedForMessage("--" + std::string(name)) +
           " is ambiguous; possibilities:" + candidates;
  }
  return "unknown option " + QuotedForMessage(arg);
}

enum class Count { kTaken, kNotANumber, kTooLarge };

// A whole decimal number, digits only.
Count ParseCount(std::string_view text, std::size_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return Count::kNotANumber;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return Count::kNotANumber;
  return error == std::errc() ? Count::kTaken : Count::kTooLarge;
}

bool CountOption(int code, std::string_view text, std::size_t& value,
                 std::string& error) {
  const Count count = ParseCount(text, value);
  if (count == Count::kTaken) return true;
  // Digits beyond what a number holds are still a whole number: say the limit.
  error = NameOf(code, true) + " takes a whole number" +
          (count == Count::kTooLarge
               ? " up to " + std::to_string(std::numeric_limits<std::size_t>::max())
               : std::string()) +
          ", not " + QuotedForMessage(text);
  return false;
}

// Whether the options given go together: those of a mode only with it.
bool OptionsGoTogether(const Options& options, bool depth_given, bool ascii_given,
                       bool steps_given, bool jobs_given, std::string& error) {
  const bool drawing = options.mode == OutputMode::kDraw;
  if (depth_given && !drawing) {
    error = "--max-depth goes with --draw";
  } else if (ascii_given && !drawing) {
    error = "--ascii goes with --draw";
  } else if (options.trace && (options.mode == OutputMode::kDot || drawing ||
                               options.mode == OutputMode::kSvg ||
                               options.mode == OutputMode::kHtml)) {
    error = "--trace goes with --json or alone, not with --dot, --draw, --svg or --html";
  } else if (options.step && options.mode != OutputMode::kSvg &&
             options.mode != OutputMode::kHtml) {
    error = "--step goes with --svg or --html";
  } else if (options.per_line && options.mode == OutputMode::kHtml) {
    error = "--html writes a page of one tree, not one a line: not with --lines";
  } else if (steps_given && !options.trace) {
    error = "--max-steps goes with --trace";
  } else if (jobs_given && !options.per_line) {
    error = "--jobs goes with --lines";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options,
                  std::string& error) {
  bool mode_given = false;
  bool depth_given = false;
  bool steps_given = false;
  bool input_given = false;  // TEXT, "-" or -f FILE
  bool ascii_given = false;
  bool jobs_given = false;
  auto set_input = [&]() {
    if (input_given) {
      error = "more than one TEXT or -f FILE";
      return false;
    }
    return input_given = true;
  };
  auto set_mode = [&](OutputMode mode, int code) {
    if (mode_given && options.mode != mode) {
      error = "only one of --dot, --json, --draw, --svg and --html, not also " +
              NameOf(code, true);
      return false;
    }
    mode_given = true;
    options.mode = mode;
    return true;
  };
  // "-" is standard input, after "--" too, as in GNU's tools.
  auto set_text = [&](std::string_view arg) {
    if (!set_input()) return false;
    options.text_given = arg != "-";
    if (options.text_given) options.text = arg;
    return true;
  };

  // getopt_long reads, and in this order never moves, the arguments.
  char* const* const args = const_cast<char* const*>(argv);
  optind = 0;  // starts afresh for every call
  opterr = 0;  // the messages are this program's own
  for (;;) {
    const int code = getopt_long(argc, args, kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case 1:
        if (!set_text(optarg)) return false;
        break;
      case 'h': options.help = true; break;
      case kVersion: options.version = true; break;
      case kCode: options.code = true; break;
      case kLines: options.per_line = true; break;
      case kDot:
      case kJson:
      case kDraw:
      case kSvg:
      case kHtml: {
        const OutputMode mode = code == kDot    ? OutputMode::kDot
                                : code == kJson ? OutputMode::kJson
                                : code == kDraw ? OutputMode::kDraw
                                : code == kSvg  ? OutputMode::kSvg
                                                : OutputMode::kHtml;
        if (!set_mode(mode, code)) return false;
        break;
      }
      case kAscii: options.ascii = ascii_given = true; break;
      case kTrace: options.trace = true; break;
      case 'f': {
        const std::string_view value = optarg;
        if (value.empty()) {
          error = "an empty file name";
          return false;
        }
        if (!set_input()) return false;
        // "-f -" is standard input, as no TEXT is.
        if (value != "-") options.file = value;
        break;
      }
      case kMaxSteps:
        if (!CountOption(code, optarg, options.max_steps, error)) return false;
        steps_given = true;
        break;
      case kMaxDepth:
        if (!CountOption(code, optarg, options.max_depth, error)) return false;
        depth_given = true;
        break;
      case kStep: {
        std::size_t step = 0;
        if (!CountOption(code, optarg, step, error)) return false;
        options.step = step;
        break;
      }
      case 'j': {
        const Count count = ParseCount(optarg, options.jobs);
        if (count == Count::kNotANumber) return CountOption(code, optarg, options.jobs, error);
        if (count == Count::kTooLarge || options.jobs == 0 || options.jobs > kMaxJobs) {
          error = "--jobs takes a number from 1 to " + std::to_string(kMaxJobs);
          return false;
        }
        jobs_given = true;
        break;
      }
      case ':': {
        // The option without its value was the last argument, as typed.
        const bool typed_long = std::string_view(argv[optind - 1]).starts_with("--");
        error = NameOf(optopt, typed_long) +
                (optopt == 'f' ? " needs a file name" : " needs a number");
        return false;
      }
      default:  // '?'
        if (optopt == 0) {
          // getopt_long has passed over the long option it could not take.
          error = UnknownLongOption(argv[optind - 1]);
        } else if (LongOptionOf(optopt) != nullptr) {
          // Every short option is known: this is a long one given a value.
          error = "option '" + NameOf(optopt, true) + "' takes no value";
        } else {
          error = "unknown option " + QuotedForMessage(std::string{'-', static_cast<char>(optopt)});
        }
        return false;
    }
  }
  // After "--", every argument is a TEXT, even one that begins with '-', but
  // "-" itself.
  for (int i = optind; i < argc; ++i) {
    if (!set_text(argv[i])) return false;
  }
  return OptionsGoTogether(options, depth_given, ascii_given, steps_given, jobs_given,
                           error);
}

}  // namespace lab7::cli
