// scores.xlsx, what spreadsheet users open: one sheet per question set
// ("成绩", or "试卷1", "试卷2", … when the room had several) with the graded
// examinees, and a sheet "未能评分" with those not graded and why.
// Admission numbers are text cells (0012026121500001 keeps its zeros, 19
// digits never become 1.23E+18), the header row and the number column stay
// in view, scores carry number formats. Written with libxlsxwriter.
#pragma once

#include <string>

#include "batch/room_results.h"
#include "platform/status_or.h"

namespace pingfen::batch {

// Writes the workbook to "scores.xlsx" in `scratch_folder`, a private
// folder of the batch's (libxlsxwriter opens its files by name and keeps its
// temporary files there too), and returns its path; the caller moves it into
// place. When it cannot be made, the Status's message is the text
// pingfen-batch shows.
platform::StatusOr<std::string> WriteScoreWorkbook(const RoomResults& room,
                                                   const std::string& scratch_folder);

}  // namespace pingfen::batch
