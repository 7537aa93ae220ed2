// The steps of answer generation, in the order GenerateAnswers runs them.
#pragma once

namespace pingfen::winops {
class WindowsOperations;
}
namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::answers {

class MessageSink;

void GenerateObjectiveAnswers(const engine::GradingContext& run);  // types 1, 11, 26, 27
void GenerateFillInAnswers(const engine::GradingContext& run);     // type 26
void GenerateClientAnswers(const engine::GradingContext& run);     // client.mdb
void GenerateTypingResults(const engine::GradingContext& run);     // types 3, 2, 12
void GenerateWindowsOperations(const engine::GradingContext& run,
                               winops::WindowsOperations& windows);  // type 4
void GenerateResultDocuments(const engine::GradingContext& run, MessageSink& messages);
void GenerateBrowserAndTableItems(const engine::GradingContext& run);

}  // namespace pingfen::answers
