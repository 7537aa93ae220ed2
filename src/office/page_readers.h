// The page's marks as both formats keep them: the page border, the page
// numbering, PAGE fields and watermarks in headers and footers, drop caps.
// Hooks of the Word and ODF text readers (docx_page.cpp, odt_page.cpp).
#pragma once

#include <optional>
#include <pugixml.hpp>

#include "office/document.h"

namespace pingfen::office {

class OdfStyles;

// Word: a section's w:pgBorders and w:pgNumType.
void ReadWordPageMarks(pugi::xml_node section, PageSetup& page);
// The drop cap a paragraph's w:framePr makes (none for other frames).
std::optional<DropCap> ReadWordDropCap(pugi::xml_node paragraph_properties);
// Word keeps the dropped letters in a framed paragraph of their own before
// the paragraph they start: each such pair becomes the one paragraph users
// see, with the drop cap (and the letter's font) on it.
void JoinWordDropCaps(TextDocument& doc);
// PAGE fields (w:fldSimple, w:instrText) and watermarks of a header or
// footer part.
void ReadWordHeaderFooterMarks(pugi::xml_node root, bool header, TextDocument& doc);

// ODF: a page layout's border and number format.
void ReadOdfPageMarks(pugi::xml_node page_layout_properties, PageSetup& page);
// The drop cap of a paragraph style through its parents; `text` is the
// paragraph's (for the font of its first letter), `base` its own format.
std::optional<DropCap> OdfDropCap(const OdfStyles& styles, const std::string& paragraph_style,
                                  const std::string& text, const RunFormat& base);
// A text watermark's shape (its text is not the header's).
bool IsOdfTextWatermark(pugi::xml_node shape);
// text:page-number fields and watermarks of a master page's headers and
// footers; the number the first paragraph restarts the pages at.
void ReadOdfMasterPageMarks(const OdfStyles& styles, pugi::xml_node master, TextDocument& doc);
std::optional<int> OdfFirstPageNumber(const OdfStyles& styles, pugi::xml_node office_text);

// The first letter's font of a text in a run format ("" when none is set).
std::string FirstLetterFont(const std::string& text, const RunFormat& format);

}  // namespace pingfen::office
