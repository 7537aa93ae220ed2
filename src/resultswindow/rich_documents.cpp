#include "resultswindow/rich_documents.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "results/question_detail.h"

namespace pingfen::resultswindow {
namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void MergeOverAll(QTextDocument& doc, const QTextCharFormat& format) {
  QTextCursor cursor(&doc);
  cursor.select(QTextCursor::Document);
  cursor.mergeCharFormat(format);
}

}  // namespace

void FillDocument(QTextDocument& doc, std::string_view stored) {
  // Stored rich text is shown as text until the rich-text reader takes over
  // here; no other place fills a document from a stored text. Text layout
  // grows faster than linearly with a paragraph's length, so a huge text is
  // cut rather than freezing the window.
  if (stored.size() > kMaxShownTextBytes) {
    doc.setPlainText(ToQString(stored.substr(0, kMaxShownTextBytes)) + QStringLiteral("……"));
    return;
  }
  doc.setPlainText(ToQString(stored));
}

bool ReplaceFirstUserMarker(QTextDocument& doc, const std::string& folder) {
  QTextCursor found = doc.find(QStringLiteral("%user%"));
  if (found.isNull()) return false;
  found.insertText(ToQString(folder));
  return true;
}

void SetDocumentPointSize(QTextDocument& doc, double points) {
  QTextCharFormat format;
  format.setFontPointSize(points);
  MergeOverAll(doc, format);
  QFont font = doc.defaultFont();
  font.setPointSizeF(points);
  doc.setDefaultFont(font);
}

void SetChoiceFont(QTextDocument& doc, const QColor& colour) {
  QTextCharFormat format;
  format.setFontFamilies({QString::fromUtf8(kSongTi)});
  format.setFontPointSize(kChoicePointSize);
  if (colour.isValid()) format.setForeground(colour);
  MergeOverAll(doc, format);
}

void UnionChoices(QTextDocument& target, const std::vector<results::OptionEntry>& options,
                  const std::function<void(int)>& progress) {
  target.clear();
  QTextCursor cursor(&target);
  const int count = static_cast<int>(options.size());
  auto step = [&](int value) {
    if (progress) progress(value);
  };
  for (int i = 0; i < count; ++i) {
    const results::OptionEntry& option = options[static_cast<std::size_t>(i)];
    const int base = count + 5 * i;
    const QColor colour = option.marked ? kMarkedOptionColour : QColor(Qt::black);
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(kSongTi)});
    format.setFontPointSize(kChoicePointSize);
    format.setForeground(colour);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToQString(option.label), format);
    step(base + 1);
    step(base + 2);
    QTextDocument scratch;
    FillDocument(scratch, option.content);
    step(base + 3);
    SetChoiceFont(scratch, colour);
    step(base + 4);
    cursor.movePosition(QTextCursor::End);
    cursor.insertFragment(QTextDocumentFragment(&scratch));
    cursor.insertBlock();
    cursor.insertBlock();
    step(base + 5);
  }
}

}  // namespace pingfen::resultswindow
