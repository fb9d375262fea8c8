// The steps of the reader and of both listings, for whoever watches them.
// Each walk is one loop compiled for an observer type and reports every step
// it takes to it. The plain routines use NoWalkObserver, whose empty steps
// compile to nothing; a watcher derives from WalkObserver and passes itself
// to the routines' overloads that take one.
#pragma once

#include <cstddef>
#include <string_view>

#include "tree/tree.h"

namespace lab7 {

enum class WalkRoutine { kBuildTree, kListInOrder, kListPaths };

// The routine's own name, as the traces show it.
inline std::string_view RoutineName(WalkRoutine routine) {
  switch (routine) {
    case WalkRoutine::kBuildTree: return "BuildTree";
    case WalkRoutine::kListInOrder: return "ListInOrder";
    case WalkRoutine::kListPaths: return "ListPaths";
  }
  return "?";
}

// What a step did. Each is reported once it is done, and concerns the node
// at cur then unless said otherwise.
enum class WalkAction {
  kTokenRead,    // text: the token, as GetToken gave it
  kRootMade,     // the tree is made, cur on its root
  kPushed,       // cur is pushed
  kPopped,       // the top is popped into cur
  kAddedLeft,    // a new node hangs on the left of the node cur was on; cur
  kAddedRight,   //   is the new node
  kLeftEmpty,    // cur's left (right) link is set to EmptyLink
  kRightEmpty,
  kMovedToRoot,  // cur is moved to the root
  kMovedLeft,    // cur is moved to the left (right) child of where it was
  kMovedRight,
  kPathSet,      // text: ListPaths' path, started or grown by a name
  kMarkSet,      // cur's name gets its VisitedMark
  kCutStarts,    // not a step: CutPath is about to run; text: the path
  kPathCut,      // CutPath has run on cur; text: the path it left
  kLineWritten,  // text: the line
};

// The observer of the plain routines.
struct NoWalkObserver {
  void TokenCut(std::size_t, std::size_t) {}
  void Step(WalkRoutine, WalkAction, const Ttree*, const TStack&,
            std::string_view) {}
};

// A watcher of the walks.
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // Called after each step with the tree (nullptr until BuildTree has made
  // it) and the walk's stack; `text` as WalkAction says, else empty.
  virtual void Step(WalkRoutine routine, WalkAction action, const Ttree* tree,
                    const TStack& stack, std::string_view text) = 0;
  // Called by the reader just before each kTokenRead step: the token was cut
  // from the text's 1-based positions [from, to); from == to at the end.
  virtual void TokenCut(std::size_t from, std::size_t to) {
    static_cast<void>(from);
    static_cast<void>(to);
  }
};

}  // namespace lab7
