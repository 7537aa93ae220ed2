// The steps of answer generation, in the order GenerateAnswers runs them.
#pragma once

namespace pingfen {

class MessageSink;
class WindowsOperations;
struct GradingContext;

void GenerateObjectiveAnswers(const GradingContext& run);  // types 1, 11, 26, 27
void GenerateFillInAnswers(const GradingContext& run);     // type 26
void GenerateClientAnswers(const GradingContext& run);     // client.mdb
void GenerateTypingResults(const GradingContext& run);     // types 3, 2, 12
void GenerateWindowsOperations(const GradingContext& run, WindowsOperations& windows);  // type 4
void GenerateResultDocuments(const GradingContext& run, MessageSink& messages);
void GenerateBrowserAndTableItems(const GradingContext& run);

}  // namespace pingfen
