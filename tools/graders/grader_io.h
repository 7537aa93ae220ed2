// What every substitute grader shares: reading the grader command line and
// writing the exchange files.
//
// The command line is one argument whose fields are separated by "`":
//
//   target folder ` convention ` share
//   examinee folder ` convention ` share ` judging date ` hand-in date
//
// The convention may itself hold "`" and line breaks: the folder is the text
// before the first "`", the share (and the dates, when the last two fields
// read as dates) are taken from the end, and the convention is what lies
// between. A command line split at blanks (started by hand) is joined again.
//
// The exchange files go into the target folder, where the grading module
// looks for them after the program folder: "score.dat" holds the score on
// its first line, "Err.dat" one note per line, in the ANSI code page
// (GB18030) with CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pingfen::grader {

struct Request {
  std::string folder;  // with its trailing separator, as given
  std::string convention;
  std::string share_text;
  double share = 0;
  std::string judging_date;  // "" unless given (Windows operations)
  std::string handin_date;
};

// The request of argv[1..]; nullopt (and a usage line on stderr) when the
// command line is not a grader command line.
std::optional<Request> ParseRequest(int argc, char** argv, const char* program_name);

// `folder` + `name` with one separator between them.
std::string InFolder(const std::string& folder, const std::string& name);

// Writes "score.dat" with the score as its only line.
bool WriteScore(const Request& request, double score);
// Writes raw bytes as "score.dat" (for graders that misbehave).
bool WriteScoreBytes(const Request& request, const std::string& bytes);
// Writes "Err.dat": each UTF-8 line in the code page (the module's
// AnsiCodePage setting), CR LF after each.
bool WriteNotes(const Request& request, const std::vector<std::string>& lines,
                const std::string& code_page = "GB18030");

// The shortest decimal text of a score ("2.5", "3", "0.3333333").
std::string ScoreText(double score);

}  // namespace pingfen::grader
