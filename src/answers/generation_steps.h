// The steps of answer generation, in the order GenerateAnswers runs them.
#pragma once

namespace pingfen {

class MessageSink;
class WinCls;
struct Session;

void GenerateObjectiveAnswers(Session& session);                    // types 1, 11, 26, 27
void GenerateFillInAnswers(Session& session);                       // type 26
void GenerateClientAnswers(Session& session);                       // client.mdb
void GenerateTypingResults(Session& session);                       // types 3, 2, 12
void GenerateWindowsOperations(Session& session, WinCls& windows);  // type 4
void GenerateResultDocuments(Session& session, MessageSink& messages);
void GenerateBrowserAndTableItems(Session& session);

}  // namespace pingfen
