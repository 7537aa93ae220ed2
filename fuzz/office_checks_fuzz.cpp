// libFuzzer target for the office grader's check notation: any text parses
// or is refused with a reason, and a parsed list grades a document without
// a crash whatever its words say.
#include <cstdlib>
#include <variant>

#include "fuzz_input.h"
#include "office/checks.h"
#include "office/grade.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = office::ParseChecks(fuzz::AsText(data, size));
  if (auto* error = std::get_if<office::NotationError>(&parsed)) {
    if (error->message.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const auto& list = std::get<office::CheckList>(parsed);
  for (const auto& check : list.checks) {
    if (check.words.empty() || check.file.empty() || !(check.weight >= 0)) std::abort();
  }
  // Every kind of document, each with a little in it, so the checks reach
  // their element lookups.
  office::LoadedDocument doc;
  office::Paragraph& paragraph = doc.text.paragraphs.emplace_back();
  paragraph.runs.emplace_back("年度", office::RunFormat{});
  paragraph.text = "年度";
  paragraph.style = "Normal";
  paragraph.font_size_pt = 10.5;
  office::Table& table = doc.text.tables.emplace_back();
  table.rows = {{"a"}};
  table.columns = 1;
  office::Sheet& sheet = doc.workbook.sheets.emplace_back();
  sheet.name = "S";
  office::Cell cell;
  cell.text = "1";
  cell.number = 1.0;
  cell.formula = "=A2";
  cell.format = "General";
  sheet.cells.Put(0, 0, cell);
  office::Chart& chart = sheet.charts.emplace_back();
  chart.type = "column";
  chart.ranges = {"S!$A$1:$B$2", "junk"};
  office::Slide& slide = doc.presentation.slides.emplace_back();
  slide.title = "t";
  slide.texts = {"t"};
  slide.layout = "title";
  slide.pictures = 1;
  slide.transition = "fade";
  for (office::Kind kind :
       {office::Kind::kText, office::Kind::kSpreadsheet, office::Kind::kPresentation}) {
    doc.kind = kind;
    const auto result = office::GradeChecks(
        list, [&](const std::string&) { return doc; }, 10);
    if (result.score < 0 || result.score > 10 || result.verdicts.size() != list.checks.size()) {
      std::abort();
    }
  }
  return 0;
}
