#include "richtext/document_edit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace pingfen::richtext {

bool ReplaceFirst(QTextDocument& doc, const QString& marker, const QString& replacement) {
  if (marker.isEmpty()) return false;
  QTextCursor found = doc.find(marker, 0, QTextDocument::FindCaseSensitively);
  if (found.isNull()) return false;
  found.insertText(replacement);
  return true;
}

void SetDocumentFont(QTextDocument& doc, const FontChange& change) {
  QTextCharFormat format;
  QFont font = doc.defaultFont();
  if (change.family) {
    format.setFontFamilies(QStringList{*change.family});
    font.setFamilies(QStringList{*change.family});
  }
  if (change.point_size && *change.point_size > 0) {
    format.setFontPointSize(*change.point_size);
    font.setPointSizeF(*change.point_size);
  }
  if (change.color) format.setForeground(*change.color);
  doc.setDefaultFont(font);
  QTextCursor all(&doc);
  all.select(QTextCursor::Document);
  all.mergeCharFormat(format);
  // The formats of empty blocks are held by their block char format.
  all.mergeBlockCharFormat(format);
  // Changing a block char format drops the block's line layout without
  // laying it out again: a view would paint the text as nothing at all.
  doc.markContentsDirty(0, doc.characterCount());
}

void AppendDocument(QTextDocument& target, const QTextDocument& source) {
  // Pictures live in the source's resources: bring them along by name.
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      QUrl name(format.toImageFormat().name());
      QVariant image = source.resource(QTextDocument::ImageResource, name);
      if (image.isValid()) target.addResource(QTextDocument::ImageResource, name, image);
    }
  }
  QTextCursor end(&target);
  end.movePosition(QTextCursor::End);
  end.insertFragment(QTextDocumentFragment(&source));
}

}  // namespace pingfen::richtext
