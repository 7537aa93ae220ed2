// scores.csv: one row per examinee, UTF-8 with a BOM so that a spreadsheet
// opens it as it is, RFC 4180. Columns: 准考证号, 试卷 (the paper, when the
// room had several), 一级题分, 二级题分, 三级题分, 总分, 得分率(%), one
// column per question number ("第N题"; empty where the examinee's paper has
// no such question), 失败原因.
#pragma once

#include <string>

#include "batch/room_results.h"

namespace pingfen::batch {

std::string ScoreSheetCsv(const RoomResults& room);

}  // namespace pingfen::batch
