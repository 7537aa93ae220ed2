/*
 * Assembles the list's SELECT from fixed pieces and numbers, except in the subjective case, which
 * returns a complete query early and ignores the filter.
 */
#include "results/list_query.h"

namespace pingfen::results {

std::string ListQuery(const ListQueryOptions& options) {
  if (options.subjective_mode && options.subjective_only) {
    return "select * from tbl_analysispaper where S_SubjectiveGetScore<>-1 "
           "And S_Score>0 order by I_TypeID,I_QuestionNo asc";
  }
  std::string query = "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC ";
  std::string alternatives;
  for (std::int16_t number : options.question_filter) {
    if (number <= 0) continue;
    if (!alternatives.empty()) alternatives += " or ";
    alternatives += "TA.I_QuestionNo=" + std::to_string(number);
  }
  if (alternatives.empty()) {
    query += "Where TA.I_QuestionNo=TC.I_QuestionNO  ";
  } else {
    // The parentheses matter because And binds tighter than or: without them a filter of 3 and 7
    // would pair question 7 with every score-sheet row.
    query += "Where TA.I_QuestionNo=TC.I_QuestionNO  And (" + alternatives + ") And TA.S_Score>0 ";
  }
  if (!options.is_operation) {
    query += " Order By TA.I_TypeID, TA.I_QuestionNO";
  } else if (options.subject_code == 2 || options.subject_code == 3) {
    query += " Order by TA.I_TypeID,TA.I_QuestionNO";
  } else {
    query += " Order by TA.I_TypeId,I_Distin,TA.I_QuestionNO";
  }
  return query;
}

}  // namespace pingfen::results
