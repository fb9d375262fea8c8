/*
 * Keeps the listing in static storage, so views into it stay valid.
 */
#include "walk/teaching_listing.h"

namespace lab7 {

std::string_view TeachingListing() {
  static constexpr std::string_view kListing =
#include "walk/teaching_listing.inc"
      ;
  return kListing;
}

}  // namespace lab7
