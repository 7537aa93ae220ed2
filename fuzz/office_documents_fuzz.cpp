// libFuzzer target for the office document readers: any bytes load as a
// document or give a problem, within small limits, and a list of every
// check grades what was read without a crash. An input that is no zip is
// taken as XML parts (split at NUL bytes) that go into a package of the
// format its first byte chooses, so that the XML readers are reached
// without the fuzzer having to forge checksums.
#include <cstdlib>
#include <variant>

#include "fuzz_input.h"
#include "office/grade.h"
#include "office/testing/zip_builder.h"

using namespace pingfen;

namespace {

// Turns the input into document bytes, loads them under small limits and grades the result with
// one fixed list of checks. Bytes that start like a zip go to the loader as they are; others pass
// through Package, which wraps up to three parts in fixed relationship files so the loader can
// find them. Grading runs even when loading reported a problem, so a half-filled document is
// exercised too. This text is the list: one check per line, all applying to the file named on its
// first line.
const char kEveryCheck[] =
    "file d\nexists\ncontains 年度\nparagraph 1 text x\nparagraph 2 style \"Heading 1\"\n"
    "paragraph x align center\nparagraph 1 indent-first 2ch\nparagraph 1 hanging 1cm\n"
    "paragraph 1 indent-left 1cm\nparagraph 1 line-spacing 1.5\nparagraph 1 line-spacing 12pt\n"
    "paragraph 1 space-before 6pt\ntext a bold\ntext a italic no\ntext a underline\n"
    "text a font 黑体\ntext a size 12\ntext a color FF0000\npage size A4\n"
    "page size 10cm 20cm\npage orientation landscape\npage margin-top 2cm\nheader a\nfooter a\n"
    "table 1 rows 1\ntable 1 columns 1\ntable 1 cell 1 1 a\npicture\nsheet a\nsheet 1 name a\n"
    "cell A1 value 1\ncell A1 formula =SUM(A1:A2)\ncell A1 format 0.00\nrange A1:B9 sorted B\n"
    "merged A1:B1\ncolumn A width 9\nchart column A1:B2\nslides 1\nslide 1 title a\n"
    "slide 1 text a\nslide 1 layout title\nslide 1 picture\nslide 1 transition fade\n"
    "slide 1 text-bold a\nslide 1 text-font a 黑体\nslide 1 position a 1cm 1cm\n"
    "slide 1 size picture2 1cm 1cm\nslide 1 animation a fly-in\nslide 1 animation-order a 2\n"
    "slide 1 animation-trigger picture on-click\nslide 1 transition-speed slow\n"
    "slide 1 transition-duration 1\nslide 1 advance-on-click no\nslide 1 hyperlink a 1\n"
    "slide 1 action-button next\ntheme a\nslide 1 theme a\nmaster text a\nmaster picture\n"
    "master title-size 40\n";

const char kRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// The arguments go into the XML unescaped, so pass only literals without quotes, ampersands or
// angle brackets.
std::string Rel(const char* id, const char* type, const char* target) {
  return std::string("<Relationship Id=\"") + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
         "\" Target=\"" + target + "\"/>";
}

// The bytes after the first become up to three parts. Missing parts are stored as empty entries,
// and the third keeps any further NUL bytes.
std::string Package(std::string_view input) {
  if (input.empty()) return "";
  // The remainder picks the format: byte 7 gives 1, a workbook. Remainders 3 to 5 fall to the
  // default case, as do negative ones, which bytes from 0x80 up can give where char is signed.
  const char format = static_cast<char>(input[0] % 6);
  auto parts = fuzz::Pieces(input.substr(1), 3);
  // The "%s" is a plain marker that main_rel swaps for the main part's path; no printf formatting
  // is involved. It must stay in the text, since replace throws when find returns npos.
  const std::string root =
      std::string(kRels) + Rel("rId1", "officeDocument", "%s") + "</Relationships>";
  auto main_rel = [&](const char* target) {
    std::string rels = root;
    rels.replace(rels.find("%s"), 2, target);
    return rels;
  };
  const std::string types = "<Types/>";
  switch (format) {
    // The main part, the styles and one header come from the input. The relationship file is
    // fixed, so the last two are linked whatever the document text says.
    case 0:
      return office::testing::ZipBytes(
          {{"[Content_Types].xml", types},
           {"_rels/.rels", main_rel("word/document.xml")},
           {"word/document.xml", parts[0]},
           {"word/_rels/document.xml.rels",
            std::string(kRels) + Rel("rId1", "styles", "styles.xml") +
                Rel("rId2", "header", "header1.xml") + "</Relationships>"},
           {"word/styles.xml", parts[1]},
           {"word/header1.xml", parts[2]}});
    // The workbook part is fixed and lists one sheet, whose r:id must match the rId1 relationship
    // for sheet1.xml to be found. The input supplies the sheet, the shared strings and the styles.
    case 1:
      return office::testing::ZipBytes(
          {{"[Content_Types].xml", types},
           {"_rels/.rels", main_rel("xl/workbook.xml")},
           {"xl/workbook.xml",
            "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" "
            "r:id=\"rId1\"/></sheets></workbook>"},
           {"xl/_rels/workbook.xml.rels",
            std::string(kRels) + Rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                Rel("rId2", "sharedStrings", "sharedStrings.xml") +
                Rel("rId3", "styles", "styles.xml") + "</Relationships>"},
           {"xl/worksheets/sheet1.xml", parts[0]},
           {"xl/sharedStrings.xml", parts[1]},
           {"xl/styles.xml", parts[2]}});
    // The fixed relationships form a chain from presentation to slide, layout and master, and the
    // input supplies the last three. Targets are relative to the folder of the part that owns
    // them, hence the "../" steps.
    case 2:
      return office::testing::ZipBytes(
          {{"[Content_Types].xml", types},
           {"_rels/.rels", main_rel("ppt/presentation.xml")},
           {"ppt/presentation.xml",
            "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldIdLst><p:sldId id=\"256\" "
            "r:id=\"rId1\"/></p:sldIdLst></p:presentation>"},
           {"ppt/_rels/presentation.xml.rels",
            std::string(kRels) + Rel("rId1", "slide", "slides/slide1.xml") + "</Relationships>"},
           {"ppt/slides/slide1.xml", parts[0]},
           {"ppt/slides/_rels/slide1.xml.rels",
            std::string(kRels) + Rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                "</Relationships>"},
           {"ppt/slideLayouts/slideLayout1.xml", parts[1]},
           {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
            std::string(kRels) + Rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml") +
                "</Relationships>"},
           {"ppt/slideMasters/slideMaster1.xml", parts[2]}});
    default:  // ODF: content.xml, styles.xml and an embedded chart
      return office::testing::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument"},
                                        {"content.xml", parts[0]},
                                        {"styles.xml", parts[1]},
                                        {"Object 1/content.xml", parts[2]}});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office::Limits limits;
  // These caps keep a small zip that unpacks to something huge, or deeply nested XML, from using
  // up the fuzzer's time and memory: 1 MiB per part, 4 MiB in total.
  limits.max_entries = 64;
  limits.max_part_bytes = 1 << 20;
  limits.max_total_bytes = 4 << 20;
  limits.max_xml_depth = 64;
  const std::string_view input = fuzz::AsText(data, size);
  // 'P' is 80 and 80 % 6 is 2, so an input starting with 'P' but not "PK" still builds a
  // presentation.
  const std::string bytes = input.substr(0, 2) == "PK" ? std::string(input) : Package(input);
  const office::LoadedDocument doc = office::LoadDocumentBytes(bytes, limits);
  // A load that reports no problem must also have recognised the kind of document.
  if (doc.problem == office::Problem::kNone && doc.kind == office::Kind::kUnknown) std::abort();
  // Parsed once and kept for all inputs. If a line of kEveryCheck stops parsing, std::get throws
  // on the first input, so a change in the notation shows up at once.
  static const office::CheckList list =
      std::get<office::CheckList>(office::ParseChecks(kEveryCheck));
  // The loader callback ignores the file name and hands back a copy of the same document, so the
  // name in the list need not exist. The 10 is the full score, which bounds the check below.
  const auto result = office::GradeChecks(
      list, [&](const std::string&) { return doc; }, 10);
  if (result.score < 0 || result.score > 10) std::abort();
  return 0;
}
