// Test fixture for the results library: the graders' paper fixture plus an
// open question bank and the grid's sources over them.
#pragma once

#include <memory>
#include <string>

#include "results/grid_sources.h"
#include "results/question_detail.h"
#include "session/testing/session_grading_fixture.h"

namespace pingfen::results::testing {

// Opens the question bank once, after the base fixture is constructed, and destroys it before the
// base. The sources it hands out borrow from it, so they must not outlive the fixture.
class ResultsFixture : public session::testing::SessionGradingFixture {
 public:
  explicit ResultsFixture(engine::testing::FixtureOptions options = {})
      : session::testing::SessionGradingFixture(options), bank_(OpenQuestionBank()) {}

  results::GridSources Sources(std::int32_t exam_level = 0) {
    // Positional: the values must follow the member order of GridSources. The deciphering key is
    // copied at the time of the call.
    return {
        grading_db(), bank_.get(),     session().log, settings().Get(runtime::key::kDecipherKey),
        exam_level,   edition_comment, shuffle_active};
  }
  results::DetailSources Details() {
    // The literals only fill places up to the empty demo_available, which means no demonstrations.
    results::DetailSources sources{grading_db(), bank_.get(), session().log,
                                   settings(),   platform(),  session().context.examinee_folder,
                                   true,         0,           0,
                                   false,        {}};
    // Read from the session on each call, so a test changes the context first and calls Details
    // afterwards.
    sources.review_mode = session().context.review_mode;
    sources.subject_no = session().context.subject_no;
    sources.exam_kind = session().context.exam_kind;
    sources.shuffle_active = shuffle_active;
    return sources;
  }
  db::Database& bank() { return *bank_; }

  std::string edition_comment;
  bool shuffle_active = false;

 private:
  std::unique_ptr<db::Database> bank_;
};

// The join lists only questions present in both tables, by type and then by number.
inline constexpr const char* kWholePaper =
    "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC "
    "Where TA.I_QuestionNo=TC.I_QuestionNO   Order By TA.I_TypeID, TA.I_QuestionNO";

}  // namespace pingfen::results::testing
