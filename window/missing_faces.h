// The faces that stand in for the form's Windows faces where those are
// missing, as on any Debian system.
#pragma once

// Tells Qt, for this process only, which installed faces to use for MS Sans
// Serif, Bookman Old Style and Courier New. Call once, before the first
// window is made.
void SubstituteMissingFaces();
