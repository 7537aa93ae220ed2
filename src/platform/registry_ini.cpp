/*
 * Turns the text of the registry store into sections of lines and back, and looks up or edits
 * values in between. Parse splits the text at line breaks and decodes names and values with
 * Unescape; Serialize writes them again through Escape, so the two must know the same escapes.
 * Lines that are no value travel along in their raw form. Get, Set and Delete go through
 * FindSection and change memory only, so an edit reaches the text with the next Serialize.
 */
#include "platform/registry_ini.h"

#include "platform/linux_util.h"
#include "textnum/textnum.h"

namespace pingfen::platform {

namespace {

// Line breaks must not survive here: Parse cuts at every LF and drops a CR before it. A bare '='
// in a name would end the name too early.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '=':
        out += "\\=";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Decodes text[begin, end); stops early at an unescaped '=' when asked,
// storing its position in `stop`.
std::string Unescape(const std::string& text, std::size_t begin, std::size_t end, bool stop_at_eq,
                     std::size_t* stop) {
  std::string out;
  std::size_t i = begin;
  for (; i < end; ++i) {
    char c = text[i];
    if (c == '=' && stop_at_eq) break;
    // A backslash at the very end, or before a character not listed here, falls through and is
    // copied: "C:\Windows" stays as it is.
    if (c == '\\' && i + 1 < end) {
      char next = text[i + 1];
      if (next == '\\' || next == '=') {
        out += next;
        ++i;
        continue;
      }
      if (next == 'r' || next == 'n') {
        out += next == 'r' ? '\r' : '\n';
        ++i;
        continue;
      }
    }
    out += c;
  }
  // Equals `end` when no unescaped '=' was met, which is how Parse tells a line without a value.
  if (stop != nullptr) *stop = i;
  return out;
}

bool ValidKeyPath(const std::string& key_path) {
  // A line break would split the header over two lines. A ']' is allowed, because Parse looks for
  // the last one.
  return !key_path.empty() && key_path.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

RegistryIni RegistryIni::Parse(const std::string& text) {
  RegistryIni ini;
  // This section without a key path takes the lines before the first header, and it makes back()
  // below valid from the first line on.
  ini.sections_.push_back(Section{});
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Files with CRLF are accepted; Serialize writes them back with LF alone.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t first = raw.find_first_not_of(" \t");
    if (first != std::string::npos && raw[first] == '[') {
      // The last ']' closes the header, so "[a]b]" gives the key path "a]b". Without a ']' the
      // line is read on as an ordinary one.
      std::size_t close = raw.rfind(']');
      if (close != std::string::npos && close > first) {
        ini.sections_.push_back(Section{raw.substr(first + 1, close - first - 1), {}});
        continue;
      }
    }
    Line line;
    line.raw = raw;
    if (first != std::string::npos && raw[first] != ';' && raw[first] != '#') {
      std::size_t eq = 0;
      std::string name = Unescape(raw, 0, raw.size(), true, &eq);
      // "garbage" has no '=' and "=5" has no name: both stay raw lines. Blanks around the '=' are
      // not trimmed and belong to the name or value.
      if (eq < raw.size() && !name.empty()) {
        line.is_value = true;
        line.name = std::move(name);
        line.value = Unescape(raw, eq + 1, raw.size(), false, nullptr);
      }
    }
    ini.sections_.back().lines.push_back(std::move(line));
  }
  return ini;
}

std::string RegistryIni::Serialize() const {
  std::string text;
  for (const Section& section : sections_) {
    if (!section.key_path.empty()) text += "[" + section.key_path + "]\n";
    for (const Line& line : section.lines) {
      text += line.is_value ? Escape(line.name) + "=" + Escape(line.value) : line.raw;
      text += '\n';
    }
  }
  return text;
}

// The pointer leads into sections_ and is good only until a section is added. The unnamed first
// section is never returned.
RegistryIni::Section* RegistryIni::FindSection(const std::string& key_path) {
  for (Section& section : sections_) {
    if (!section.key_path.empty() && textnum::EqualsNoCase(section.key_path, key_path))
      return &section;
  }
  return nullptr;
}

const RegistryIni::Section* RegistryIni::FindSection(const std::string& key_path) const {
  return const_cast<RegistryIni*>(this)->FindSection(key_path);
}

std::optional<std::string> RegistryIni::Get(const std::string& key_path,
                                            const std::string& name) const {
  const Section* section = FindSection(key_path);
  if (section == nullptr) return std::nullopt;
  // The last of duplicate lines wins, as it would after a rewrite.
  std::optional<std::string> found;
  for (const Line& line : section->lines) {
    if (line.is_value && textnum::EqualsNoCase(line.name, name)) found = line.value;
  }
  return found;
}

bool RegistryIni::Set(const std::string& key_path, const std::string& name,
                      const std::string& value) {
  if (!ValidKeyPath(key_path) || name.empty()) return false;
  Section* section = FindSection(key_path);
  if (section == nullptr) {
    sections_.push_back(Section{key_path, {}});
    section = &sections_.back();
  }
  // Get answers with the last duplicate, so that is the one to change; a new value in an earlier
  // line would not be seen.
  Line* last = nullptr;
  for (Line& line : section->lines) {
    if (line.is_value && textnum::EqualsNoCase(line.name, name)) last = &line;
  }
  if (last != nullptr) {
    last->value = value;
    return true;
  }
  Line line;
  line.is_value = true;
  line.name = name;
  line.value = value;
  // Keep the new value before the blank lines that end the section.
  auto at = section->lines.end();
  // is_value has to be tested first: a line made by Set has an empty `raw` and would otherwise
  // pass for a blank one.
  while (at != section->lines.begin() && !std::prev(at)->is_value &&
         std::prev(at)->raw.find_first_not_of(" \t") == std::string::npos) {
    --at;
  }
  section->lines.insert(at, std::move(line));
  return true;
}

bool RegistryIni::Delete(const std::string& key_path, const std::string& name) {
  Section* section = FindSection(key_path);
  if (section == nullptr) return false;
  bool found = false;
  // All duplicates go at once; if only the last went, Get would find the one before it. The
  // section header stays even when no line is left.
  std::erase_if(section->lines, [&](const Line& line) {
    bool match = line.is_value && textnum::EqualsNoCase(line.name, name);
    found = found || match;
    return match;
  });
  return found;
}

}  // namespace pingfen::platform
