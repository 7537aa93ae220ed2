// report.html: one self-contained page (inline CSS and SVG, no script, no
// network) in Chinese: the room's counts, and per paper the summary of the
// totals, a histogram, each question's facility and discrimination with
// their flags, and the means per question type and per level; then the
// examinees that were not graded, with the reasons.
#pragma once

#include <string>

#include "batch/pass_mark.h"
#include "batch/room_results.h"

namespace pingfen::batch {

struct ReportHeading {
  std::string source;     // the base folder or the list the examinees came from
  std::string generated;  // date and time of the batch
  PassMark pass_mark;
};

std::string ReportHtml(const RoomResults& room, const ReportHeading& heading);

}  // namespace pingfen::batch
