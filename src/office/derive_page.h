// --derive on the page's marks (derive_page.cpp): the page border, page
// numbers and their format, watermarks, and a paragraph's drop cap.
#pragma once

#include <string>
#include <vector>

#include "office/derive.h"

namespace pingfen::office {

void DerivePageMarks(const TextDocument& original, const TextDocument& answer,
                     std::vector<Finding>* out);
// The drop cap of a paragraph (`sel` its selector) that stayed.
void DeriveDropCap(const std::string& sel, const Paragraph& original, const Paragraph& answer,
                   std::vector<Finding>* out);

}  // namespace pingfen::office
