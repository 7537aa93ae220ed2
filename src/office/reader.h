// Opens a document file and reads it into the model of its kind, whichever
// format (OOXML or ODF) it is in.
#pragma once

#include <string>

#include "office/document.h"
#include "office/package.h"

namespace pingfen::office {

enum class Format { kUnknown, kOoxml, kOdf };

struct LoadedDocument {
  Problem problem = Problem::kNone;
  Kind kind = Kind::kUnknown;
  Format format = Format::kUnknown;
  TextDocument text;
  Workbook workbook;
  Presentation presentation;
};

LoadedDocument LoadDocument(Package& package);
LoadedDocument LoadDocumentFile(const std::string& path, const Limits& limits);
LoadedDocument LoadDocumentBytes(std::string bytes, const Limits& limits);

}  // namespace pingfen::office
