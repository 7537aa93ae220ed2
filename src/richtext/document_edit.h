// Edits of a whole shown document: the "%user%" replacement of a question
// text, the font changes of the detail panes, and building one document out
// of several (the option list), all without the clipboard.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QTextDocument;

namespace pingfen::richtext {

// Replaces the first occurrence of `marker` (case-sensitive) by
// `replacement`, which takes the marker's character format. True when the
// marker was found.
bool ReplaceFirst(QTextDocument& doc, const QString& marker, const QString& replacement);

// What SetDocumentFont changes; unset members stay as they are.
struct FontChange {
  std::optional<QString> family;
  std::optional<double> point_size;
  std::optional<QColor> color;
};

// Applies the change to every character of the document and to its default
// font, so that an empty document and text typed later look the same.
void SetDocumentFont(QTextDocument& doc, const FontChange& change);

// Appends the whole of `source` at the end of `target`, pictures included.
void AppendDocument(QTextDocument& target, const QTextDocument& source);

}  // namespace pingfen::richtext
