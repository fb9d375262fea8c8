// Clipboard data for a part of the memo's listing, whose text is made only
// when a program asks for it. It shares the listing's store, so the text is
// the one selected even after the memo has been filled anew.
#pragma once

#include <QMimeData>
#include <memory>

#include "window/front_coded_lines.h"

class ListingMimeData : public QMimeData {
  Q_OBJECT

 public:
  // The text from `from` up to `to`, lines joined by line feeds. A part that
  // runs to the listing's end ends with a line feed too, as every listed
  // line does in lab7-list's output.
  ListingMimeData(std::shared_ptr<const FrontCodedLines> lines, ListingPos from,
                  ListingPos to);

  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  QByteArray Utf8() const;

  std::shared_ptr<const FrontCodedLines> lines_;
  ListingPos from_, to_;
};
