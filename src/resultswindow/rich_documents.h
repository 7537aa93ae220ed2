// Filling the window's text documents. Every stored text (question texts,
// option contents, grader notes) reaches a document through FillDocument,
// so that one reader decides how stored rich text is shown. Options are
// assembled directly in documents; the user's clipboard is never touched.
#pragma once

#include <QColor>
#include <QTextCursor>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/rich_text.h"

class QTextDocument;

namespace pingfen::results {
struct OptionEntry;
}

namespace pingfen::resultswindow {

// The font of option texts and captions; fontconfig falls back to a CJK font
// where "宋体" is not installed.
inline constexpr const char* kSimSunFamily = "宋体";
inline constexpr double kChoicePointSize = 10.5;
inline const QColor kMarkedOptionColour{0, 0, 255};

// Most characters one pane shows of a stored text; the rest is cut ("…").
// Text layout grows faster than linearly with a paragraph's length, so a huge
// text is cut rather than freezing the window.
inline constexpr long long kMaxShownCharacters = 64 * 1024;

// How the panes read stored texts: RTF through the rich-text reader, \'hh
// bytes of a document without \ansicpg in `fallback_code_page` (the
// `AnsiCodePage` setting), at most kMaxShownCharacters.
richtext::RichTextOptions PaneTextOptions(const std::string& fallback_code_page);

// While it lives, the document's changes are laid out once, when it ends,
// rather than after each change: a pane's document is laid out for its view
// on every edit, and one display makes several.
class SingleLayout {
 public:
  explicit SingleLayout(QTextDocument& doc);
  ~SingleLayout();
  SingleLayout(const SingleLayout&) = delete;
  SingleLayout& operator=(const SingleLayout&) = delete;

 private:
  QTextCursor cursor_;
};

// Replaces the document's content by a stored text (RTF or plain).
void FillDocument(QTextDocument& doc, std::string_view stored,
                  const richtext::RichTextOptions& options);

// Replaces the first "%user%" by `folder`; true when one was found.
bool ReplaceFirstUserMarker(QTextDocument& doc, const std::string& folder);

// Sets every character's point size.
void SetDocumentPointSize(QTextDocument& doc, double points);

// Every character in 宋体 10.5 pt, coloured when `colour` is valid.
void SetChoiceFont(QTextDocument& doc, const QColor& colour = QColor());

// One paragraph per option: its label and content in 宋体 10.5 pt, blue for
// the marked ones, each followed by an empty line. `progress(step)` is
// called after each of the five steps of an option (base = count + 5 × i).
void UnionChoices(QTextDocument& target, const std::vector<results::OptionEntry>& options,
                  const richtext::RichTextOptions& text_options,
                  const std::function<void(int)>& progress = nullptr);

}  // namespace pingfen::resultswindow
