/*
 * Reads RTF in one pass and keeps just its text, as UTF-8. Read walks the characters and holds a
 * stack of groups, ReadControl handles what follows a backslash, and both append to text_.
 * Code-page bytes gather in bytes_ first, because a Chinese character takes several of them;
 * FlushBytes must therefore run before anything else is appended to text_, or the order of the
 * text would change.
 */
#include "media/rtf_plain_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "textnum/textnum.h"

namespace pingfen {
namespace {

bool IsSkippedDestination(std::string_view word) {
  static const char* const kSkipped[] = {
      "fonttbl",      "colortbl",  "stylesheet",        "info",      "pict",      "header",
      "footer",       "listtable", "listoverridetable", "themedata", "generator", "xmlnstbl",
      "latentstyles", "rsidtbl",   "datastore",         "object"};
  for (const char* skipped : kSkipped)
    if (word == skipped) return true;
  return false;
}

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class RtfReader {
 public:
  RtfReader(std::string_view rtf, const std::string& code_page)
      : rtf_(rtf), code_page_(code_page) {}

  std::string Read() {
    struct Group {
      bool skip;
      int uc;
    };
    // The base group stays on the stack even when closing braces outnumber opening ones, so back()
    // is valid throughout.
    std::vector<Group> groups{{false, 1}};
    int pending_skip = 0;  // characters to drop after \uN
    while (pos_ < rtf_.size()) {
      const char c = rtf_[pos_++];
      Group& group = groups.back();
      if (c == '{') {
        FlushBytes();
        // The new group starts with a copy of the outer state, and closing it brings the outer
        // state back. The push may move the vector's storage, so group must not be used after it.
        groups.push_back(group);
        if (rtf_.substr(pos_, 2) == "\\*") groups.back().skip = true;
      } else if (c == '}') {
        FlushBytes();
        if (groups.size() > 1) groups.pop_back();
      } else if (c == '\\') {
        ReadControl(groups.back().skip, groups.back().uc, pending_skip);
      } else if (c == '\r' || c == '\n') {
        // Line ends in RTF source are not text.
      } else if (!group.skip) {
        if (pending_skip > 0) {
          --pending_skip;
          continue;
        }
        FlushBytes();
        text_ += c;
      }
    }
    FlushBytes();
    return text_;
  }

 private:
  void ReadControl(bool& skip, int& uc, int& pending_skip) {
    if (pos_ >= rtf_.size()) return;
    const char c = rtf_[pos_];
    if (c == '\'') {  // \'hh: one byte of the code page
      const std::string hex(rtf_.substr(pos_ + 1, 2));
      pos_ += 3;
      if (skip) return;
      if (pending_skip > 0) {
        --pending_skip;
        return;
      }
      bytes_ += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
      return;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) {  // \\ \{ \} \~ \- \*
      ++pos_;
      if (skip) return;
      FlushBytes();
      if (c == '\\' || c == '{' || c == '}') text_ += c;
      if (c == '~') text_ += ' ';
      return;
    }
    std::size_t start = pos_;
    while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    const std::string_view word = rtf_.substr(start, pos_ - start);
    std::size_t number_start = pos_;
    if (pos_ < rtf_.size() && rtf_[pos_] == '-') ++pos_;
    while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    const bool has_number = pos_ > number_start;
    const long number =
        has_number
            ? std::strtol(std::string(rtf_.substr(number_start, pos_ - number_start)).c_str(),
                          nullptr, 10)
            : 0;
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    // skip refers to the current group's flag, so it holds until that group closes: in {\pict
    // 0a0b}after only "after" is kept.
    if (IsSkippedDestination(word)) skip = true;
    if (skip) return;
    if (word == "uc" && has_number) uc = static_cast<int>(number);
    if (word == "u" && has_number) {
      FlushBytes();
      // N is a signed 16-bit number in RTF: -28589 + 65536 = 36947, which is 道.
      AppendUtf8(text_, static_cast<unsigned>(number < 0 ? number + 65536 : number));
      pending_skip = uc;
      return;
    }
    if (word == "par" || word == "line" || word == "row") {
      FlushBytes();
      text_ += '\n';
    } else if (word == "tab" || word == "cell") {
      FlushBytes();
      text_ += '\t';
    }
  }

  // Decodes the gathered run as a whole: \'b4\'f2 is the one character 打 in GB18030, and its first
  // byte means nothing alone. A run that fails to decode is dropped.
  void FlushBytes() {
    if (bytes_.empty()) return;
    text_ += textnum::AnsiToUtf8(bytes_, code_page_).value_or(std::string());
    bytes_.clear();
  }

  std::string_view rtf_;
  // Refers to the caller's string, as rtf_ does, so a reader must not outlive the arguments it was
  // built from.
  const std::string& code_page_;
  std::size_t pos_ = 0;
  std::string bytes_;  // \'hh bytes waiting to be read as one code-page text
  std::string text_;
};

}  // namespace

std::string RtfPlainText(std::string_view rtf, const std::string& code_page) {
  if (rtf.substr(0, 5) != "{\\rtf") return std::string(rtf);
  std::string text = RtfReader(rtf, code_page).Read();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string ReplaceFirstUser(std::string text, std::string_view examinee_folder) {
  const std::size_t at = text.find("%user%");
  // The 6 is the length of %user%; the inserted folder is not searched again.
  if (at != std::string::npos) text.replace(at, 6, examinee_folder);
  return text;
}

}  // namespace pingfen
