#include "office_documents.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "dbengine/database.h"
#include "sample_documents.h"

namespace pingfen::sample {

// Shares: 2, 2 and 1 of 5 parts of the question's 10 points. Each check
// weighs 1 within its part. The examinee's documents fail the size of the
// title, the header, the sort order, the pie chart and the last slide's
// transition: 3 + 2 + 1.5 = 6.5 points.
const char kOfficeConvention[] =
    "[*doc$2*]\n"
    "file report.docx\n"
    "paragraph 1 text 年度工作报告\n"
    "text 年度工作报告 bold\n"
    "text 年度工作报告 font 黑体\n"
    "text 年度工作报告 size 22\n"
    "paragraph 1 align center\n"
    "text 稳步增长 italic\n"
    "header 年度报告\n"
    "table 1 rows 3\n"
    "[*xls$2*]\n"
    "file budget.xlsx\n"
    "sheet 1 name 预算\n"
    "cell B7 formula =SUM(B2:B6)\n"
    "range A2:B6 sorted B ascending\n"
    "chart 饼图 A2:B6\n"
    "[*ppt$1*]\n"
    "file slides.pptx\n"
    "slides 3\n"
    "slide 1 title 年度工作汇报\n"
    "slide 2 transition\n"
    "slide 3 transition\n";

void InsertOfficeGraders(db::Database& grader_table) {
  for (const char* flag : {"doc", "xls", "ppt"}) {
    grader_table.Execute("insert into tbl_pinginfo values (?, 'pingfen-office-grader')", {flag});
  }
}

void WriteOfficeDocuments(const std::filesystem::path& examinee) {
  for (const auto& document : kSampleDocuments) {
    const std::filesystem::path path = examinee / document.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(document.bytes),
              static_cast<std::streamsize>(document.size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace pingfen::sample
