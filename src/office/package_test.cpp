// Documents that cannot be checked: each scores 0 for the checks on it with
// one clear note, and none hangs or brings the grader down.
#include "office/package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "office/grade.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::DocxWithDocument;
using testing::FixtureBytes;
using testing::ZipBytes;

// Writes a zero byte after each ASCII character, which is UTF-16 little-endian, the encoding of
// stream names in an OLE directory. The zero has to be appended as a char: a "\0" literal would
// read as an empty C string and add nothing.
std::string Utf16(const char* ascii) {
  std::string out;
  for (; *ascii; ++ascii) out += std::string(1, *ascii) + '\0';
  return out;
}

// Explicit lengths matter here, since the padding is zero bytes. 8 signature bytes and 504 zeros
// make 512, the size of a compound file's header, so a stream name appended by a test starts right
// behind it.
const std::string kOle =
    std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
// Its one paragraph holds the word that the "contains 正文" check of GradeBytes looks for. Tests
// append spaces to it to inflate the part; white space after the root element leaves the XML
// well-formed.
const std::string kBody =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>正文</w:t></w:r></w:p></w:body></w:document>";

// The result is depth + 2 elements deep, because the document and body elements stand above the
// paragraphs: Nested(200) reaches 202 levels, within the default limit of 256.
std::string Nested(int depth) {
  std::string xml = "<w:document xmlns:w=\"x\"><w:body>";
  for (int i = 0; i < depth; ++i) xml += "<w:p>";
  for (int i = 0; i < depth; ++i) xml += "</w:p>";
  return xml + "</w:body></w:document>";
}

// The caller supplies the element inside office:body, so one wrapper serves both the spreadsheet
// and the text cases; the media type accordingly carries no suffix for either. The short namespace
// names suffice because pugixml does not resolve namespaces and sees just the prefixed names.
std::string Odf(const std::string& body) {
  return ZipBytes({{"mimetype", "application/vnd.oasis.opendocument"},
                   {"content.xml",
                    "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" "
                    "xmlns:table=\"b\"><office:body>" +
                        body + "</office:body></office:document-content>"}});
}

// Runs a two-line check list through the real parser and grader, with the document taken from
// memory. The second check has to suit the kind that the file name promises, or the list itself
// could be at fault instead of the document.
GradeResult GradeBytes(const std::string& file, std::string bytes, const Limits& limits) {
  const Kind kind = ExpectedKind(file);
  const std::string content_check = kind == Kind::kSpreadsheet    ? "sheet 正文"
                                    : kind == Kind::kPresentation ? "slides 1"
                                                                  : "contains 正文";
  auto parsed = ParseChecks("file " + file + "\n1 exists\n1 " + content_check);
  // std::get throws if the list did not parse, so a mistake in the notation above surfaces at
  // once. The loader ignores the path it is asked for and hands out the given bytes.
  return GradeChecks(
      std::get<CheckList>(parsed),
      [&](const std::string&) { return LoadDocumentBytes(bytes, limits); }, 10);
}

TEST(PackageTest, DocumentsThatCannotBeCheckedScoreZeroWithOneNote) {
  // Caps small enough that modest inputs cross them: 8 entries, 1 MiB for a part, 4 MiB unpacked
  // in total and 4 MiB of work. Cases with {} for limits run under the defaults instead.
  Limits small;
  small.max_entries = 8;
  small.max_part_bytes = 1 << 20;
  small.max_total_bytes = 4 << 20;
  small.max_work_bytes = 4 << 20;
  const std::string docx = FixtureBytes("report.docx");
  // lol2 would expand to ten copies of lol. The expected note is about the DTD, so the refusal has
  // to come from the declaration itself and not from the size of the expansion.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
      "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>&lol2;</w:t></w:r></w:p></w:body>"
      "</w:document>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body>"
      "</w:document>";
  // 20 tiny entries against a cap of 8: the bytes are negligible, so the count alone must stop it.
  testing::Entries flood;
  for (int i = 0; i < 20; ++i) flood.push_back({"f" + std::to_string(i), "x"});
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;
    Limits limits;
    const char* note;
  };
  // Each row pairs a broken document with the exact note it must give. The kinds of failure stay
  // apart on purpose: half a package is damaged, while a sound package of another format is merely
  // not a Word document.
  const Case cases[] = {
      {"plain text", "report.docx", "年度工作报告", {}, "文件report.docx不是Word文档，无法评分"},
      {"empty file", "report.docx", "", {}, "文件report.docx不是Word文档，无法评分"},
      {"encrypted",
       "report.docx",
       kOle + Utf16("EncryptedPackage"),
       {},
       "文件report.docx设置了密码，无法评分"},
      {"binary .doc",
       "report.docx",
       kOle + Utf16("WordDocument"),
       {},
       "文件report.docx是旧版格式（.doc/.xls/.ppt），不是要求的Word文档"},
      {"truncated",
       "report.docx",
       docx.substr(0, docx.size() / 2),
       {},
       "文件report.docx已损坏，无法打开"},
      {"bad CRC",
       "report.docx",
       [] {
         std::string bytes = DocxWithDocument(kBody + std::string(5000, ' '));
         // The name is 17 characters long, so offset 40 from its start lies 23 bytes past its end.
         // XOR with a nonzero value is bound to change the byte, whatever it was.
         bytes[bytes.find("word/document.xml") + 40] ^= 0x55;  // inside the deflated data
         return bytes;
       }(),
       {},
       "文件report.docx已损坏，无法打开"},
      {"a workbook named .docx",
       "report.docx",
       FixtureBytes("budget.xlsx"),
       {},
       "文件report.docx不是Word文档，无法评分"},
      {"ODF named .docx",
       "report.docx",
       FixtureBytes("report.odt"),
       {},
       "文件report.docx不是Word文档，无法评分"},
      {"OOXML named .odt", "report.odt", docx, {}, "文件report.odt不是文本文档，无法评分"},
      {"no main part",
       "report.docx",
       ZipBytes({{"[Content_Types].xml", "<Types/>"}}),
       {},
       "文件report.docx已损坏，无法打开"},
      {"XML that does not parse",
       "report.docx",
       DocxWithDocument("<w:document><w:body>"),
       {},
       "文件report.docx已损坏，无法打开"},
      {"entity expansion",
       "report.docx",
       DocxWithDocument(laughs),
       {},
       "文件report.docx含有不允许的DTD声明，无法评分"},
      {"external entity",
       "report.docx",
       DocxWithDocument(external),
       {},
       "文件report.docx含有不允许的DTD声明，无法评分"},
      {"deep nesting",
       "report.docx",
       DocxWithDocument(Nested(100000)),
       {},
       "文件report.docx的结构嵌套过深，无法评分"},
      {"zip bomb", "report.docx", DocxWithDocument(kBody + std::string(3 << 20, ' ')), small,
       "文件report.docx过大或内容过多，无法评分"},
      {"entry flood", "report.docx", ZipBytes(flood), small,
       "文件report.docx过大或内容过多，无法评分"},
      // Repeats that would grow a small file past any memory.
      {"repeated cells", "budget.ods",
       Odf("<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
           "table:number-rows-repeated=\"1048576\"><table:table-cell "
           "table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>" +
           std::string(1000, 'x') +
           "</text:p></table:table-cell></table:table-row></table:table>"
           "</office:spreadsheet>"),
       small, "文件budget.ods过大或内容过多，无法评分"},
      {"repeated spaces", "report.odt",
       Odf("<office:text><text:p>" +
           [] {
             // 5000 elements of 1000 spaces each stand for 5,000,000 characters, above the 4 MiB
             // work budget, though their XML is just 115,000 bytes and fits the part limit.
             std::string spaces;
             for (int i = 0; i < 5000; ++i) spaces += "<text:s text:c=\"1000\"/>";
             return spaces;
           }() +
           "</text:p></office:text>"),
       small, "文件report.odt过大或内容过多，无法评分"},
      {"spanned cells", "report.docx",
       DocxWithDocument(
           "<w:document xmlns:w=\"x\"><w:body><w:tbl>" +
           [] {
             // 10,000 rows spanning 64 columns describe 640,000 grid positions in about 670,000
             // bytes of XML. That is under the 1 MiB part limit, so the refusal must come from the
             // work budget.
             std::string rows;
             for (int i = 0; i < 10000; ++i) {
               rows += "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"64\"/></w:tcPr></w:tc></w:tr>";
             }
             return rows;
           }() +
           "</w:tbl></w:body></w:document>"),
       small, "文件report.docx过大或内容过多，无法评分"},
  };
  // Work, not bytes: a tree of empty elements, cells past the last column
  // read again for each of a million rows, cells that cost what they cost.
  Limits work;
  // The other limits keep their defaults, so the cases below can be stopped by the work budget
  // alone.
  work.max_work_bytes = 16 << 20;
  const Case bounded[] = {
      {"a million empty paragraphs", "report.docx",
       DocxWithDocument("<w:document xmlns:w=\"x\"><w:body>" +
                        [] {
                          std::string paragraphs;
                          // A million of these take 6,000,000 bytes of text, which would fit in 16
                          // MiB. Their tree does not: the budget leaves under 17 bytes for a node,
                          // and a pugixml node holds several pointers.
                          for (int i = 0; i < 1000000; ++i) paragraphs += "<w:p/>";
                          return paragraphs;
                        }() +
                        "</w:body></w:document>"),
       work, "文件report.docx过大或内容过多，无法评分"},
      {"cells past the last column", "budget.ods",
       Odf("<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
           "table:number-rows-repeated=\"1048576\"><table:table-cell office:value-type=\"float\" "
           "office:value=\"1\"/><table:table-cell table:number-columns-repeated=\"16383\"/>" +
           [] {
             // One cell and a repeat of 16383 already fill 16384 columns, so these 1000 lie
             // outside the sheet. Over 1,048,576 rows they would be visited about a billion times
             // without storing anything, which is why such work is charged too.
             std::string past;
             for (int i = 0; i < 1000; ++i)
               past += "<table:table-cell office:value-type=\"float\"/>";
             return past;
           }() +
           "</table:table-row></table:table></office:spreadsheet>"),
       work, "文件budget.ods过大或内容过多，无法评分"},
      {"a hundred thousand cells", "budget.ods",
       Odf("<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
           "table:number-rows-repeated=\"100000\"><table:table-cell office:value-type=\"float\" "
           "office:value=\"1\"/></table:table-row></table:table></office:spreadsheet>"),
       work, "文件budget.ods过大或内容过多，无法评分"},
  };
  for (const Case& c : bounded) {
    const GradeResult result = GradeBytes(c.file, c.bytes, c.limits);
    EXPECT_EQ(result.notes, std::vector<std::string>{c.note}) << c.what;
  }
  // Comparing the whole vector demands exactly one note although two checks were asked. A score of
  // 0 also means that "exists" earns nothing for a file that is present but cannot be read.
  for (const Case& c : cases) {
    const GradeResult result = GradeBytes(c.file, c.bytes, c.limits);
    EXPECT_EQ(result.score, 0) << c.what;
    EXPECT_EQ(result.notes, std::vector<std::string>{c.note}) << c.what;
  }
}

TEST(PackageTest, AHundredMegabytePartStopsAtTheLimit) {
  const std::string bytes = DocxWithDocument(kBody + std::string(100 << 20, ' '));
  // Guards the premise: the file itself is small, so the refusal below is due to its unpacked
  // size. 100 MiB is over the default 64 MiB for a part but under the 256 MiB total.
  ASSERT_LT(bytes.size(), 1u << 20);  // deflated to almost nothing
  const GradeResult result = GradeBytes("report.docx", bytes, Limits{});
  EXPECT_EQ(result.notes, std::vector<std::string>{"文件report.docx过大或内容过多，无法评分"});
}

// Either part fits in 1000 bytes alone, but 600 + 600 = 1200 does not. The second read fails
// because the package keeps its count of unpacked bytes from one call to the next.
TEST(PackageTest, TheUnpackedTotalIsBoundedAcrossParts) {
  Limits limits;
  limits.max_total_bytes = 1000;
  Problem problem;
  auto package = Package::OpenBytes(
      ZipBytes({{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}}), limits, &problem);
  ASSERT_TRUE(package);
  EXPECT_TRUE(package->Read("a", &problem));
  EXPECT_FALSE(package->Read("b", &problem));
  EXPECT_EQ(problem, Problem::kTooLarge);
}

// The counterpart to the refusals: the same helpers with sound input must succeed. The size is
// asserted first because indexing an empty list would be undefined.
TEST(PackageTest, DocumentWithinTheLimitsReads) {
  const LoadedDocument doc = LoadDocumentBytes(DocxWithDocument(kBody), Limits{});
  ASSERT_EQ(doc.problem, Problem::kNone);
  ASSERT_EQ(doc.text.paragraphs.size(), 1u);
  EXPECT_EQ(doc.text.paragraphs[0].text, "正文");
  EXPECT_EQ(ParseXml(Nested(200), 256, *std::make_unique<pugi::xml_document>()), Problem::kNone);
}

TEST(PackageTest, PartNamesResolveAgainstTheirSource) {
  // The source's folder is "ppt/slides/"; the ".." removes "slides" and the rest is appended.
  EXPECT_EQ(ResolvePart("ppt/slides/slide1.xml", "../media/a.png"), "ppt/media/a.png");
  EXPECT_EQ(ResolvePart("word/document.xml", "/word/styles.xml"), "word/styles.xml");
  // An empty source has no folder, so the target is already relative to the package root and comes
  // back unchanged.
  EXPECT_EQ(ResolvePart("", "word/document.xml"), "word/document.xml");
  EXPECT_EQ(ResolvePart("a.xml", "../../../x"), "x");  // never above the package
}

TEST(PackageTest, MissingFileNote) {
  EXPECT_EQ(ProblemNote("report.docx", Problem::kMissing, Kind::kText),
            "考生文件夹中没有文件report.docx");
}

}  // namespace
}  // namespace pingfen::office

namespace pingfen::office {
namespace {

// Files are opened where they lie; what is no package is read only to say
// what it is.
TEST(PackageFileTest, OpensFilesInPlace) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("office-package-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
  // closed before the path is returned to the loader.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  const std::string docx = testing::FixtureBytes("report.docx");
  EXPECT_EQ(LoadDocumentFile(write("good.docx", docx), {}).problem, Problem::kNone);
  EXPECT_EQ(LoadDocumentFile(write("cut.docx", docx.substr(0, 3000)), {}).problem,
            Problem::kDamaged);
  EXPECT_EQ(LoadDocumentFile(write("empty.docx", ""), {}).problem, Problem::kNotPackage);
  EXPECT_EQ(LoadDocumentFile(write("secret.docx", kOle + Utf16("EncryptedPackage")), {}).problem,
            Problem::kEncrypted);
  EXPECT_EQ(LoadDocumentFile((folder / "none.docx").string(), {}).problem, Problem::kMissing);
  // Reached even when a check above failed, since EXPECT_EQ does not leave the test as ASSERT_EQ
  // would.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pingfen::office
