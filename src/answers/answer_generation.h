// Answer generation: writes the correct answers of the examinee's paper into
// the paper table, the examinee client database and the examinee folder, so
// that the examinee (or a teacher) sees a finished paper and a following
// grading run finds it answered correctly. Started by the command-line
// request "create" before the grading run, and by the results window (F2 and
// the "生成答案" button).
#pragma once

namespace pingfen::winops {
class WindowsOperations;
}
namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::answers {

class MessageSink;

// The whole pass, question type by question type: objective answers,
// fill-in answers, the client database, typing results, Windows operations,
// result documents, then browser, mail-client and table-deletion items.
// Reads the examinee and grading folders, the admission number and the
// question filter of `run`, and the open grading database.
//
// An error ends the pass at that point and is thrown (pingfen::Error) for
// the caller to log; the temporary "krxydoc*.zip" packages are removed on
// every path. `windows` is the run's WindowsOperations, whose last date operation
// outlives the pass.
void GenerateAnswers(const engine::GradingContext& run, MessageSink& messages,
                     winops::WindowsOperations& windows);

}  // namespace pingfen::answers
