// scores.xlsx, what spreadsheet users open: one sheet per question set
// ("成绩", or "试卷1", "试卷2", … when the room had several) with the graded
// examinees, and a sheet "未能评分" with those not graded and why.
// Admission numbers are text cells (0012026121500001 keeps its zeros, 19
// digits never become 1.23E+18), the header row and the number column stay
// in view, scores carry number formats. Written with libxlsxwriter.
#pragma once

#include <optional>
#include <string>

#include "batch/room_results.h"

namespace pingfen::batch {

// The workbook's bytes; nullopt (and the reason in `error`) when it cannot
// be made. `scratch_folder` is a private folder for libxlsxwriter's
// temporary files.
std::optional<std::string> ScoreWorkbook(const RoomResults& room, const std::string& scratch_folder,
                                         std::string& error);

}  // namespace pingfen::batch
