/*
 * Turns a grader's command line into a Request and writes its results as files in the request's
 * folder. ParseRequest splits the line at the separator, picks the outer fields from both ends and
 * joins the rest back into the convention. Both writers build their path with InFolder and end in
 * WriteBytes, whose result tells the caller whether the file was written.
 */
#include "grader_io.h"

#include <cstdio>
#include <fstream>

#include "textnum/textnum.h"

namespace pingfen::grader {
namespace {

constexpr char kSeparator = '`';

// Empty fields are kept, so "a``b" gives "a", "" and "b", and an empty text gives one empty field.
// Join can therefore restore the exact original text.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(kSeparator, start);
    fields.push_back(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// Joins the half-open range from..to; equal bounds give an empty text.
std::string Join(const std::vector<std::string>& fields, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) text += kSeparator;
    text += fields[i];
  }
  return text;
}

// Tests the shape and simple ranges only. Both separators must match, and text after the day is
// not looked at, so "2026-12-15 09:30" passes.
bool LooksLikeDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char s1 = 0, s2 = 0;
  return std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &year, &s1, &month, &s2, &day) == 5 &&
         (s1 == '-' || s1 == '/') && s2 == s1 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the state is read makes errors from buffered output count; a failed open also
  // ends here as false.
  return static_cast<bool>(out.flush());
}

}  // namespace

std::optional<Request> ParseRequest(int argc, char** argv, const char* program_name) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  const std::vector<std::string> fields = Split(line);
  if (fields.size() < 3) {
    std::fprintf(stderr, "usage: %s 'folder`convention`share[`judging date`hand-in date]'\n",
                 program_name);
    return std::nullopt;
  }
  Request request;
  request.folder = fields.front();
  std::size_t share_index = fields.size() - 1;
  // Five fields are the least that hold folder, convention, share and two dates. For
  // "D`a`b`5`2026-12-15`2026-12-16" there are six, so the share index is 3, the share "5" and the
  // convention "a`b".
  if (fields.size() >= 5 && LooksLikeDate(fields[fields.size() - 1]) &&
      LooksLikeDate(fields[fields.size() - 2])) {
    share_index = fields.size() - 3;
    request.judging_date = fields[fields.size() - 2];
    request.handin_date = fields[fields.size() - 1];
  }
  request.convention = Join(fields, 1, share_index);
  request.share_text = fields[share_index];
  request.share = textnum::LeadingNumber(request.share_text);
  return request;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, relative to the current directory, where adding "/" would
  // point at the root.
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string ScoreText(double score) { return textnum::SingleText(textnum::ToSingle(score)); }

bool WriteScore(const Request& request, double score) {
  return WriteScoreBytes(request, ScoreText(score) + "\r\n");
}

bool WriteScoreBytes(const Request& request, const std::string& bytes) {
  return WriteBytes(InFolder(request.folder, "score.dat"), bytes);
}

// An empty list still creates an empty file, so callers that want none must check their notes
// first.
bool WriteNotes(const Request& request, const std::vector<std::string>& lines,
                const std::string& code_page) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += textnum::Utf8ToAnsiLossy(line, code_page);
    bytes += "\r\n";
  }
  return WriteBytes(InFolder(request.folder, "Err.dat"), bytes);
}

}  // namespace pingfen::grader
