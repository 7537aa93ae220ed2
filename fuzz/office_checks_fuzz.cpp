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
  doc.text.paragraphs.push_back({{{"年度", {}}}, "年度", "Normal", {}, 10.5, false});
  doc.text.tables.push_back({{{"a"}}, 1});
  doc.workbook.sheets.push_back({});
  doc.workbook.sheets[0].name = "S";
  doc.workbook.sheets[0].cells.Put(0, 0, {"1", 1.0, "=A2", "General"});
  doc.workbook.sheets[0].charts.push_back({"column", {"S!$A$1:$B$2", "junk"}});
  doc.presentation.slides.push_back({"t", {"t"}, "title", 1, "fade"});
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
