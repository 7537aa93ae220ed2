/*
 * Works out a package's format from the parts it holds and its kind from an element of the main
 * XML, then hands the parsed tree to the reader for that pair. The path, folder and byte entry
 * points differ only in how they open the package; once open, all of them go through LoadDocument.
 * Failures travel in the `problem` field of the returned LoadedDocument, not as exceptions or
 * null, so a caller has to look there before using a model. Only the model that matches `kind` is
 * filled.
 */
#include "office/reader.h"

#include "office/document_file.h"
#include "office/readers.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

LoadedDocument LoadOoxml(Package& package) {
  LoadedDocument loaded;
  loaded.format = Format::kOoxml;
  package.EmbedLoneText(true);  // no OOXML reader walks text nodes
  // The empty part name asks for the package's own relationships, which name the main part; its
  // path is not fixed in OOXML.
  const auto root_rels = ReadRelationships(package, "", &loaded.problem);
  if (loaded.problem != Problem::kNone) return loaded;
  const std::string main_part = RelationshipOfType(root_rels, "officeDocument");
  pugi::xml_document main;
  if (main_part.empty()) {
    loaded.problem = Problem::kNoPart;
    return loaded;
  }
  // A Word body (the part every suite names "document.xml") is parsed after
  // the document's styles and theme, whose trees are freed by then: a long
  // document's peak memory holds one large tree, not two. Whatever stops
  // the main part still has the say, as when it is read first.
  DocxPartsPtr word_parts;
  // Kept apart from loaded.problem so that a failure of the main part, parsed later, is reported
  // ahead of one in the styles or theme.
  Problem word_problem = Problem::kNone;
  // For "word/document.xml" the slash is at 4 and "document.xml" is compared. Without a slash,
  // rfind gives npos, npos + 1 wraps to 0 and the whole name is compared.
  if (textnum::EqualsNoCase(main_part.substr(main_part.rfind('/') + 1), "document.xml")) {
    word_parts = ReadDocxParts(package, main_part, &word_problem);
  }
  if (!package.ReadXml(main_part, main, &loaded.problem)) return loaded;
  pugi::xml_node root = main.document_element();
  // The file name was only a hint; the root element decides. A Word body under another part name
  // has no word_parts and takes the one-step ReadDocx below.
  if (word_parts && Is(root, "document")) {
    loaded.kind = Kind::kText;
    loaded.problem = word_problem != Problem::kNone
                         ? word_problem
                         : ReadDocxBody(package, *word_parts, main, loaded.text);
  } else if (Is(root, "document")) {
    loaded.kind = Kind::kText;
    loaded.problem = ReadDocx(package, main_part, main, loaded.text);
  } else if (Is(root, "workbook")) {
    loaded.kind = Kind::kSpreadsheet;
    loaded.problem = ReadXlsx(package, main_part, main, loaded.workbook);
  } else if (Is(root, "presentation")) {
    loaded.kind = Kind::kPresentation;
    loaded.problem = ReadPptx(package, main_part, main, loaded.presentation);
  } else {
    loaded.problem = Problem::kNoPart;
  }
  return loaded;
}

LoadedDocument LoadOdf(Package& package) {
  LoadedDocument loaded;
  loaded.format = Format::kOdf;
  pugi::xml_document content;
  if (!package.ReadXml("content.xml", content, &loaded.problem)) return loaded;
  // ODF names the kind by the element inside the body, not by the root as OOXML does.
  pugi::xml_node body = Child(content.document_element(), "body");
  if (Child(body, "text")) {
    loaded.kind = Kind::kText;
    loaded.problem = ReadOdt(package, content, loaded.text);
  } else if (Child(body, "spreadsheet")) {
    loaded.kind = Kind::kSpreadsheet;
    loaded.problem = ReadOds(package, content, loaded.workbook);
  } else if (Child(body, "presentation")) {
    loaded.kind = Kind::kPresentation;
    loaded.problem = ReadOdp(package, content, loaded.presentation);
  } else {
    loaded.problem = Problem::kNoPart;
  }
  return loaded;
}

LoadedDocument Failed(Problem problem) {
  LoadedDocument loaded;
  loaded.problem = problem;
  return loaded;
}

}  // namespace

LoadedDocument LoadDocument(Package& package) {
  // Order matters: a package holding both parts is read as OOXML.
  if (package.Has("[Content_Types].xml")) return LoadOoxml(package);
  if (package.Has("content.xml")) return LoadOdf(package);
  return Failed(Problem::kNoPart);
}

namespace {

LoadedDocument LoadOpened(OpenedFile opened, const Limits& limits) {
  if (opened.problem != Problem::kNone) return Failed(opened.problem);
  Problem problem;
  // Release gives up the descriptor, so `opened` no longer owns it once OpenFd has it.
  auto package = Package::OpenFd(opened.fd.Release(), limits, &problem);
  return package ? LoadDocument(*package) : Failed(problem);
}

}  // namespace

LoadedDocument LoadDocumentFile(const std::string& path, const Limits& limits) {
  return LoadOpened(OpenGivenFile(path), limits);
}

LoadedDocument LoadDocumentInFolder(const std::string& folder, const std::string& relative,
                                    const Limits& limits) {
  return LoadOpened(OpenInFolder(folder, relative), limits);
}

LoadedDocument LoadDocumentBytes(std::string bytes, const Limits& limits) {
  Problem problem;
  auto package = Package::OpenBytes(std::move(bytes), limits, &problem);
  return package ? LoadDocument(*package) : Failed(problem);
}

}  // namespace pingfen::office
