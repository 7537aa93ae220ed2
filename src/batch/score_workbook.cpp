/*
 * Builds an xlsx file in the scratch folder from a room's results. WriteScoreWorkbook opens the
 * book, sets up the shared formats, lets PaperSheet fill one sheet per paper and FailedSheet list
 * the rest, and closes the book, which is when the file gets written. Both sheet writers put the
 * header in row 0 through WriteHeader and then go down row by row, an order the constant-memory
 * mode depends on.
 */
#include "batch/score_workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

#include "batch/cell_text.h"

namespace pingfen::batch {
namespace {

// Text for a cell: valid UTF-8, which libxlsxwriter requires. A text cell
// is never a formula, so nothing else needs neutralising here.
std::string CellText(const std::string& text) { return ValidUtf8(text); }

// The formats belong to the workbook and are freed with it, so they must not be used after
// workbook_close.
struct Formats {
  lxw_format* header;
  lxw_format* text;
  lxw_format* score;
  lxw_format* percent;
};

// Must run before any data row of the sheet: in constant-memory mode a row can no longer be
// written once a later one has begun.
void WriteHeader(lxw_worksheet* sheet, const Formats& formats,
                 const std::vector<std::string>& names) {
  for (std::size_t c = 0; c < names.size(); ++c) {
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), names[c].c_str(), formats.header);
  }
  worksheet_freeze_panes(sheet, 1, 1);
  worksheet_set_column(sheet, 0, 0, 20, formats.text);
}

void PaperSheet(lxw_workbook* book, const Formats& formats, const RoomResults& room,
                const Paper& paper, const std::string& name) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
  std::vector<std::string> header = {"准考证号", "一级题分", "二级题分",
                                     "三级题分", "总分",     "得分率"};
  for (const QuestionResult& question : paper.questions)
    header.push_back("第" + std::to_string(question.number) + "题");
  WriteHeader(sheet, formats, header);
  worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(header.size() - 1), 9, nullptr);
  lxw_row_t row = 1;
  for (std::size_t member : paper.members) {
    const RoomEntry& entry = room.entries[member];
    worksheet_write_string(sheet, row, 0, CellText(entry.admission_no).c_str(), formats.text);
    for (int level = 0; level < 3; ++level)
      worksheet_write_number(sheet, row, static_cast<lxw_col_t>(1 + level),
                             entry.level_scores[level], formats.score);
    worksheet_write_number(sheet, row, 4, entry.total, formats.score);
    // A fraction, since the percent format multiplies by 100 itself: 45 of 60 is stored as 0.75
    // and shown as 75.00%. Without full marks the cell stays blank, which avoids dividing by zero.
    if (paper.full_marks > 0)
      worksheet_write_number(sheet, row, 5, entry.total / paper.full_marks, formats.percent);
    // The sheet holds a single paper, so position q in cents matches header column 6 + q and no
    // lookup by question number is needed.
    for (std::size_t q = 0; q < entry.cents.size(); ++q)
      worksheet_write_number(sheet, row, static_cast<lxw_col_t>(6 + q), entry.Score(q),
                             formats.score);
    ++row;
  }
  // row is one past the last examinee: three members leave it at 4, and the filter ends at row 3.
  // With no members it covers the header alone.
  worksheet_autofilter(sheet, 0, 0, row > 1 ? row - 1 : 0,
                       static_cast<lxw_col_t>(header.size() - 1));
}

void FailedSheet(lxw_workbook* book, const Formats& formats, const RoomResults& room) {
  lxw_worksheet* sheet = workbook_add_worksheet(book, "未能评分");
  WriteHeader(sheet, formats, {"准考证号", "失败原因"});
  worksheet_set_column(sheet, 1, 1, 80, formats.text);
  lxw_row_t row = 1;
  for (const RoomEntry& entry : room.entries) {
    if (entry.graded) continue;
    bool number_valid = true, reason_valid = true;
    const std::string number = ValidUtf8(entry.admission_no, &number_valid);
    std::string reason = ValidUtf8(entry.failure, &reason_valid);
    // Either text being invalid adds the note, so a bad admission number is reported even beside a
    // valid reason.
    if (!number_valid || !reason_valid) reason += "; " + std::string(kNotUtf8Note);
    worksheet_write_string(sheet, row, 0, number.c_str(), formats.text);
    worksheet_write_string(sheet, row, 1, reason.c_str(), formats.text);
    ++row;
  }
}

}  // namespace

platform::StatusOr<std::string> WriteScoreWorkbook(const RoomResults& room,
                                                   const std::string& scratch_folder) {
  const std::string path = scratch_folder + "/scores.xlsx";
  // options.tmpdir is a pointer to non-const char, hence the local copy, which stays alive until
  // after the book is closed.
  std::string tmpdir = scratch_folder;
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;  // rows are written in order: little memory
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (book == nullptr) return platform::Status::Failure(EIO, path, "无法建立 scores.xlsx: " + path);
  Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
                  workbook_add_format(book)};
  format_set_bold(formats.header);
  format_set_bg_color(formats.header, 0xEEF3FA);
  format_set_bottom(formats.header, LXW_BORDER_THIN);
  format_set_num_format(formats.text, "@");
  // The sections are for positive, negative and zero values; the last one shows zero as a plain 0.
  format_set_num_format(formats.score, "0.##;-0.##;0");
  format_set_num_format(formats.percent, "0.00%");
  // Sheet number p + 1 equals RoomEntry::paper, so it agrees with the paper column of the CSV.
  for (std::size_t p = 0; p < room.papers.size(); ++p) {
    PaperSheet(book, formats, room, room.papers[p],
               room.papers.size() == 1 ? "成绩" : "试卷" + std::to_string(p + 1));
  }
  // A room without papers gets this sheet even if nobody failed, so the book then holds at least
  // its header.
  if (room.FailedCount() > 0 || room.papers.empty()) FailedSheet(book, formats, room);
  // Closing frees the book whether or not it succeeds; book must not be touched afterwards.
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    // A failed close may leave a partial file behind, so it is removed before the error is
    // returned.
    std::remove(path.c_str());
    return platform::Status::Failure(EIO, path,
                                     std::string("无法写入 scores.xlsx: ") + lxw_strerror(closed));
  }
  return path;
}

}  // namespace pingfen::batch
