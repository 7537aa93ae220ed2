#include "engine/operation_exchange_files.h"

#include <cerrno>
#include <vector>

#include "engine/operation_messages.h"
#include "engine/score_text.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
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

std::optional<std::string> FindFirst(const platform::FileSystem& platform,
                                     const std::vector<std::string>& places,
                                     std::string_view name) {
  for (const std::string& folder : places) {
    if (auto path = platform::FindFileNoCase(platform, folder, name)) return path;
  }
  return std::nullopt;
}

std::string ReadAndDelete(platform::FileSystem& platform, const std::string& path) {
  // A grader writes its files; a link in their place was planted. What it
  // points at is never read: the notes are shown to the examinee.
  if (platform.IsSymlink(path)) {
    // Ignoring errors on purpose: the error thrown below is the record; a
    // link that stays is removed by the next ClearExchangeFiles.
    (void)platform.RemoveFile(path);
    throw textnum::Error(
        textnum::err::kPathFileAccess,
        platform::WithReason(textnum::err::Description(textnum::err::kPathFileAccess),
                             platform::Status::Failure(ELOOP, path)));
  }
  std::optional<std::string> bytes = platform.ReadFile(path);
  // Ignoring errors on purpose: before the next grader starts,
  // ClearExchangeFiles removes a file that stayed, or fails that question.
  (void)platform.RemoveFile(path);
  if (!bytes) throw textnum::Error(textnum::err::kPathFileAccess);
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

// True when `bytes` decode without a broken character at their end.
bool Decodes(std::string_view bytes, bool utf8, const std::string& code_page) {
  return textnum::AnsiToUtf8(bytes, utf8 ? "UTF-8" : code_page).has_value();
}

// The first `max_bytes` of `text`: up to its last line end when there is
// one, otherwise without the bytes of a character cut in two.
std::string_view Capped(std::string_view text, std::uint64_t max_bytes, bool utf8,
                        const std::string& code_page) {
  if (text.size() <= max_bytes) return text;
  std::string_view kept = text.substr(0, static_cast<std::size_t>(max_bytes));
  const std::size_t line_end = kept.find_last_of("\r\n");
  if (line_end != std::string_view::npos) return kept.substr(0, line_end + 1);
  // A character is at most 4 bytes in UTF-8 and in GB18030.
  for (std::size_t drop = 0; drop < 4 && drop < kept.size(); ++drop) {
    std::string_view shorter = kept.substr(0, kept.size() - drop);
    if (Decodes(shorter, utf8, code_page)) return shorter;
  }
  return kept;
}

}  // namespace

float ScoreFromFile(std::string_view bytes) {
  std::vector<std::string_view> lines = Lines(WithoutByteOrderMark(bytes));
  const std::string first = textnum::Trim(lines.empty() ? std::string_view() : lines.front());
  const double value = textnum::ToNumber(first);
  const float score = textnum::ToSingle(value);
  if (!ScoreFits(score)) throw textnum::Error(textnum::err::kOverflow);
  return score;
}

std::string NotesFromFile(std::string_view bytes, const std::string& code_page,
                          std::uint64_t max_bytes) {
  // A byte-order mark says the grader wrote UTF-8 rather than the code page.
  const std::string_view whole = WithoutByteOrderMark(bytes);
  const bool utf8 = whole.size() != bytes.size();
  const std::string_view text = Capped(whole, max_bytes, utf8, code_page);
  std::string notes;
  for (std::string_view line : Lines(text)) {
    notes += utf8 ? std::string(line) : DecodeAnsi(line, code_page);
    notes += "\r\n";
  }
  if (text.size() < whole.size()) {
    notes += opmsg::NotesCutNote(bytes.size(), text.size()) + "\r\n";
  }
  return notes;
}

std::optional<float> TakeGraderScore(platform::FileSystem& platform,
                                     const ExchangeFolders& folders) {
  std::optional<std::string> path = FindFirst(platform, Places(folders, true), kScoreFileName);
  if (!path) return std::nullopt;
  return ScoreFromFile(ReadAndDelete(platform, *path));
}

std::string TakeGraderNotes(platform::FileSystem& platform, const ExchangeFolders& folders,
                            const std::string& code_page, std::uint64_t max_bytes) {
  std::optional<std::string> path = FindFirst(platform, Places(folders, false), kNotesFileName);
  if (!path) return {};
  return NotesFromFile(ReadAndDelete(platform, *path), code_page, max_bytes);
}

void ClearExchangeFiles(platform::FileSystem& platform, const ExchangeFolders& folders) {
  // Links (dangling ones too, through which a grader would write elsewhere)
  // and other non-folders named like an exchange file go as well.
  platform::Status failure;
  for (const std::string& folder : Places(folders, true)) {
    for (const platform::DirEntry& entry : platform.ListFolder(folder)) {
      if (entry.is_folder && !entry.is_symlink) continue;
      if (textnum::EqualsNoCase(entry.name, kScoreFileName) ||
          textnum::EqualsNoCase(entry.name, kNotesFileName)) {
        const platform::Status removed =
            platform.RemoveFile(platform::JoinPath(folder, entry.name));
        if (!removed && failure.ok()) failure = removed;
      }
    }
  }
  // A leftover that stays would be read as the next grader's result.
  if (!failure.ok()) {
    throw textnum::Error(
        textnum::err::kPathFileAccess,
        platform::WithReason(textnum::err::Description(textnum::err::kPathFileAccess), failure));
  }
}

}  // namespace pingfen::engine
