// Saving the picture: the view as PNG, or the whole tree as SVG (the core's
// own writer) or PDF.
#pragma once

#include <QString>

#include "picture/layout.h"

class TreeView;

// Writes `file` by its extension: .png the view as it is shown, .svg and
// .pdf the whole tree of `layout` in the view's layout. On failure returns
// false with a Russian message in `error`, and `file` is left as it was.
// A PDF too large for one page whose names can be read is a poster of
// pages; then `note`, where given, says so.
bool SaveTreePicture(TreeView& view, const lab7::TreeLayout& layout, const QString& file,
                     QString* error, QString* note = nullptr);
