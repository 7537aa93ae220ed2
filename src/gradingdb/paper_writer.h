// A paper's rows as the exam shell writes them: the question types and
// questions of the grading database and the titles and options of the
// question bank, with the score and answer fields enciphered when the paper
// says so. The one paper builder of the sample exam, the tests and the
// benchmarks (beside the tables of shell_tables.h); the module itself only
// reads such rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbengine/database.h"

namespace pingfen::gradingdb {

// One question. Texts are given plain; nullopt stores Null. Every member has
// an initialiser, so a designated initialiser may leave any of them out.
struct PaperQuestion {
  int number = 1;
  int type = 1;
  std::optional<std::string> full_score = "2";             // S_Score of both tables
  std::optional<std::string> convention = std::nullopt;    // M_TopicAns
  std::optional<std::string> answer = std::nullopt;        // M_StudentAnswer
  int level = 1;                                           // tbl_Account.I_Distin
  std::optional<std::string> subjective = std::nullopt;    // C_IsSubjective (with that column)
  std::optional<std::string> score = std::nullopt;         // S_GetScore before grading
  std::optional<std::string> media = std::nullopt;         // C_Media
  std::optional<std::string> current_date = std::nullopt;  // d_currentdate
  std::optional<std::string> analysis = std::nullopt;      // m_analysis
  int record_no = 0;                                       // tbl_Account.I_RecNo
  std::optional<int> difficulty = std::nullopt;            // tbl_Account.I_Difficult
};

// Which field groups the paper enciphers (tbl_encrypt says so to the
// module) and the key the shell enciphers with (the EncipherKey setting).
struct PaperCipher {
  bool scores = false;   // "s_score": S_Score and S_GetScore
  bool answers = false;  // "m_answer": M_TopicAns and M_StudentAnswer
  std::string key;
};

// A row of tbl_QuestionType.
void AddQuestionType(db::Database& grading, int type, std::string_view style,
                     const std::optional<std::string>& grader);

// The question's row in tbl_AnalysisPaper (C_IsSubjective only when the
// table has that column) and its row in tbl_Account, enciphered as `cipher`
// says.
void AddPaperQuestion(db::Database& grading, const PaperQuestion& question,
                      const PaperCipher& cipher, bool subjective_flag_column = false);

// Sets i_encryptno of a field group in tbl_encrypt, replacing its row.
void SetGroupEnciphered(db::Database& grading, std::string_view group, int encrypt_no);

// A question's text in the question bank's tbl_Title, and a choice
// question's option in tbl_ChoiceVice.
void AddBankTitle(db::Database& bank, int number, std::string_view title, int type, int level);
void AddBankOption(db::Database& bank, int number, std::string_view letter, std::string_view text);

}  // namespace pingfen::gradingdb
