#include "window/missing_faces.h"

#include <QFont>
#include <QStringList>

// First the face that fits every caption in its stored place at the stored
// size (FreeSans: 178 px for the prompt's 183), then the ones of Arial's and
// Courier New's metrics.
void SubstituteMissingFaces() {
  QFont::insertSubstitutions("MS Sans Serif", {"FreeSans", "Liberation Sans", "Arimo"});
  QFont::insertSubstitution("Bookman Old Style", "URW Bookman");
  QFont::insertSubstitutions("Courier New", {"Liberation Mono", "Cousine", "Nimbus Mono PS"});
}
