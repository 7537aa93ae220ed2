/*
 * Fills and restyles the QTextDocuments behind the panes, leaving parsing and low-level edits to
 * the richtext library. UnionChoices joins the answer options into one document, sending each
 * through a scratch document that FillDocument loads and SetChoiceFont restyles. SingleLayout
 * holds the whole assembly in one edit block.
 */
#include "resultswindow/rich_documents.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "results/question_detail.h"
#include "resultswindow/qt_text.h"
#include "richtext/document_edit.h"

namespace pingfen::resultswindow {

richtext::RichTextOptions PaneTextOptions(const std::string& fallback_code_page) {
  richtext::RichTextOptions options(fallback_code_page);
  options.max_characters = kMaxShownCharacters;
  return options;
}

// Qt puts off layout until the outermost edit block ends, so many edits cost one layout. The
// document must outlive this guard.
SingleLayout::SingleLayout(QTextDocument& doc) : cursor_(&doc) { cursor_.beginEditBlock(); }

SingleLayout::~SingleLayout() { cursor_.endEditBlock(); }

void FillDocument(QTextDocument& doc, std::string_view stored,
                  const richtext::RichTextOptions& options) {
  richtext::LoadRichText(stored, doc, options);
}

// Only the first marker is replaced; a second %user% stays as text.
bool ReplaceFirstUserMarker(QTextDocument& doc, const std::string& folder) {
  return richtext::ReplaceFirst(doc, QStringLiteral("%user%"), Q(folder));
}

void SetDocumentPointSize(QTextDocument& doc, double points) {
  richtext::FontChange change;
  change.point_size = points;
  richtext::SetDocumentFont(doc, change);
}

void SetChoiceFont(QTextDocument& doc, const QColor& colour) {
  richtext::FontChange change;
  change.family = QString::fromUtf8(kSimSunFamily);
  change.point_size = kChoicePointSize;
  if (colour.isValid()) change.color = colour;
  richtext::SetDocumentFont(doc, change);
}

void UnionChoices(QTextDocument& target, const std::vector<results::OptionEntry>& options,
                  const richtext::RichTextOptions& text_options,
                  const std::function<void(int)>& progress) {
  target.clear();
  const SingleLayout once(target);
  QTextCursor cursor(&target);
  const int count = static_cast<int>(options.size());
  auto step = [&](int value) {
    if (progress) progress(value);
  };
  for (int i = 0; i < count; ++i) {
    const results::OptionEntry& option = options[static_cast<std::size_t>(i)];
    // Progress runs from count + 1 to 6 * count: two options report 3 to 7, then 8 to 12.
    const int base = count + 5 * i;
    const QColor colour = option.marked ? kMarkedOptionColour : QColor(Qt::black);
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(kSimSunFamily)});
    format.setFontPointSize(kChoicePointSize);
    format.setForeground(colour);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(option.label), format);
    step(base + 1);
    step(base + 2);
    QTextDocument scratch;
    FillDocument(scratch, option.content, text_options);
    step(base + 3);
    // Restyled before the append, so the colour reaches this option alone and not those already in
    // target.
    SetChoiceFont(scratch, colour);
    step(base + 4);
    richtext::AppendDocument(target, scratch);
    // AppendDocument added text without this cursor, so it is moved to the end again. Two blocks
    // leave an empty line after each option, including the last.
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertBlock();
    step(base + 5);
  }
}

}  // namespace pingfen::resultswindow
