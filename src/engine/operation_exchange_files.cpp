#include "engine/operation_exchange_files.h"

#include <vector>

#include "engine/score_text.h"
#include "runtime/error.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

// The places to look for `name`, in order; folders not given are skipped
// (an empty staging folder must not turn into the file-system root).
std::vector<std::string> Places(const ExchangeFolders& folders, bool with_staging) {
  std::vector<std::string> places;
  for (const std::string* folder : {&folders.program, &folders.examinee}) {
    if (!folder->empty()) places.push_back(*folder);
  }
  if (with_staging && !folders.staging.empty()) places.push_back(folders.staging);
  return places;
}

std::optional<std::string> FindFirst(const Platform& platform,
                                     const std::vector<std::string>& places,
                                     std::string_view name) {
  for (const std::string& folder : places) {
    if (auto path = FindFileNoCase(platform, folder, name)) return path;
  }
  return std::nullopt;
}

std::string ReadAndDelete(Platform& platform, const std::string& path) {
  std::optional<std::string> bytes = platform.ReadFile(path);
  platform.RemoveFile(path);
  if (!bytes) throw Error(err::kPathFileAccess);
  return *bytes;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

// Lines ended by CR LF, LF or CR; a last line without an end counts too.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// A grader's text in the code page; bytes that do not decode become '?'.
std::string DecodeAnsi(std::string_view bytes, const std::string& code_page) {
  if (auto utf8 = textnum::AnsiToUtf8(bytes, code_page)) return *utf8;
  std::string text;
  for (char c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return text;
}

}  // namespace

std::optional<float> TakeGraderScore(Platform& platform, const ExchangeFolders& folders) {
  std::optional<std::string> path = FindFirst(platform, Places(folders, true), kScoreFileName);
  if (!path) return std::nullopt;
  const std::string bytes = ReadAndDelete(platform, *path);
  std::vector<std::string_view> lines = Lines(WithoutByteOrderMark(bytes));
  const std::string first = textnum::Trim(lines.empty() ? std::string_view() : lines.front());
  const double value = textnum::ToNumber(first);
  const float score = textnum::ToSingle(value);
  if (!ScoreFits(score)) throw Error(err::kOverflow);
  return score;
}

std::string TakeGraderNotes(Platform& platform, const ExchangeFolders& folders,
                            const std::string& code_page) {
  std::optional<std::string> path = FindFirst(platform, Places(folders, false), kNotesFileName);
  if (!path) return {};
  const std::string bytes = ReadAndDelete(platform, *path);
  // A byte-order mark says the grader wrote UTF-8 rather than the code page.
  const std::string_view text = WithoutByteOrderMark(bytes);
  const bool utf8 = text.size() != bytes.size();
  std::string notes;
  for (std::string_view line : Lines(text)) {
    notes += utf8 ? std::string(line) : DecodeAnsi(line, code_page);
    notes += "\r\n";
  }
  return notes;
}

void ClearExchangeFiles(Platform& platform, const ExchangeFolders& folders) {
  for (std::string_view name : {kScoreFileName, kNotesFileName}) {
    for (const std::string& folder : Places(folders, true)) {
      while (auto path = FindFileNoCase(platform, folder, name)) {
        if (!platform.RemoveFile(*path)) break;
      }
    }
  }
}

}  // namespace pingfen
