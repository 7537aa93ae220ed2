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
// A path the author gave (--try): links followed, regular files only.
LoadedDocument LoadDocumentFile(const std::string& path, const Limits& limits);
// `relative` inside the examinee folder, never through a link.
LoadedDocument LoadDocumentInFolder(const std::string& folder, const std::string& relative,
                                    const Limits& limits);
LoadedDocument LoadDocumentBytes(std::string bytes, const Limits& limits);

}  // namespace pingfen::office
