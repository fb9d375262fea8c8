// Writes, as C++ source, the table of the code points that have no visible
// form of their own by ICU's character classes, so that text/ can name them
// by their code in a build that has no ICU (the browser's) as in one that
// has. Run at build time: char_classes_gen OUTPUT.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// The controls, format characters, line and paragraph separators,
// private-use and unassigned codes, every space but U+0020, the default
// ignorable code points, the combining marks, spacing ones (U+0903) too,
// and the enclosing marks (one alone
// combines with whatever stands before it, a message's own «), and the
// letters and symbols drawn as blanks: the Hangul fillers and the empty
// Braille pattern.
bool HasNoVisibleForm(UChar32 c) {
  constexpr std::uint32_t kInvisible = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_ZL_MASK |
                                       U_GC_ZP_MASK | U_GC_CO_MASK | U_GC_CN_MASK |
                                       U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK;
  const std::uint32_t category = U_GET_GC_MASK(c);
  if ((category & kInvisible) != 0) return true;
  if ((category & U_GC_ZS_MASK) != 0) return c != U' ';
  constexpr UChar32 kBlankLetters[] = {0x115F, 0x1160, 0x3164, 0xFFA0, 0x2800};
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         std::find(std::begin(kBlankLetters), std::end(kBlankLetters), c) !=
             std::end(kBlankLetters);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: char_classes_gen OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Written by text/char_classes_gen from ICU %s (Unicode %s): the\n"
               "// ranges of code points with no visible form, first and last, rising.\n",
               U_ICU_VERSION, U_UNICODE_VERSION);
  UChar32 first = -1;
  for (UChar32 c = 0; c <= 0x110000; ++c) {
    const bool in = c <= 0x10FFFF && HasNoVisibleForm(c);
    if (in && first < 0) first = c;
    if (!in && first >= 0) {
      std::fprintf(out, "{0x%04X, 0x%04X},\n", static_cast<unsigned>(first),
                   static_cast<unsigned>(c - 1));
      first = -1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
