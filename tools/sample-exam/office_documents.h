// The sample exam's office question: a Word document, a workbook and a
// presentation, each with a check list for pingfen-office-grader. The
// examinee's documents (made by office libraries, embedded at build time)
// pass some checks and fail others, so the sample shows a partial score
// with its notes.
#pragma once

#include <filesystem>

namespace pingfen::db {
class Database;
}

namespace pingfen::sample {

// Question 10's convention: three parts (flags doc, xls and ppt) over
// report.docx, budget.xlsx and slides.pptx.
extern const char kOfficeConvention[];

// The grader table's rows that send those parts to pingfen-office-grader.
void InsertOfficeGraders(db::Database& grader_table);

// Writes report.docx, budget.xlsx and slides.pptx into the examinee folder.
void WriteOfficeDocuments(const std::filesystem::path& examinee);

}  // namespace pingfen::sample
