// Rich texts as the exam's authoring tools store them (question texts,
// option texts, grader notes): RTF, or plain text when the stored text does
// not start with "{\rtf". The reader is a parser of outside input: nesting,
// sizes and pictures are bounded, and any byte string gives a document
// without crashing or hanging. The result depends only on the bytes and the
// options.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class QTextDocument;

namespace pingfen::richtext {

struct RichTextOptions {
  // Code page of \'hh bytes when the document names none (\ansicpg): the
  // `AnsiCodePage` setting, which every reader passes.
  explicit RichTextOptions(std::string fallback_code_page)
      : fallback_code_page(std::move(fallback_code_page)) {}

  std::string fallback_code_page;
  // Picture sizes are given in twips; 1440 twips make an inch, shown at the
  // screen's logical DPI (96: 15 twips a pixel).
  double logical_dpi = 96.0;
  // Pixels of all pictures of one document together (four bytes each once
  // decoded); pictures past the budget are left out.
  long long max_picture_pixels = 32ll << 20;
  // What one pane shows at most; a longer text ends with "…" (U+2026) so
  // the display stays responsive. The stored text is not changed.
  long long max_characters = 1'000'000;
  long long max_paragraphs = 50'000;
};

// True when the stored text is RTF (starts with "{\rtf").
bool IsRtf(std::string_view stored);

// Replaces the content of `doc` by the stored text. Unreadable parts are
// left out; what can be read is shown.
void LoadRichText(std::string_view stored, QTextDocument& doc, const RichTextOptions& options);

}  // namespace pingfen::richtext
