#include "office/package.h"

#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "office/zip_archive.h"

namespace pingfen::office {
namespace {

constexpr char kOleMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool StartsWith(const std::string& text, const char* prefix, std::size_t size) {
  return text.size() >= size && std::memcmp(text.data(), prefix, size) == 0;
}

// The stream name as an OLE directory entry spells it (UTF-16LE).
std::string Utf16Le(const char* ascii) {
  std::string out;
  for (; *ascii; ++ascii) {
    out += *ascii;
    out += '\0';
  }
  return out;
}

// What pugixml's tree of a part at most takes: a node per "<" and an
// attribute per "=" (text counts too: an estimate from above), at the sizes
// of its node and attribute records on a 64-bit machine.
constexpr std::uint64_t kNodeBytes = 64;
constexpr std::uint64_t kAttributeBytes = 40;

#if defined(__SSE2__)
std::uint64_t TreeBytes(const char* text, std::uint64_t size) {
  // Sixteen bytes at a time: this runs over every part before it is parsed.
  // Each byte lane counts its matches; the lanes are summed before they
  // can overflow (255 rounds).
  std::uint64_t nodes = 0, attributes = 0, at = 0;
  const __m128i open = _mm_set1_epi8('<'), equals = _mm_set1_epi8('=');
  const __m128i zero = _mm_setzero_si128();
  auto sum = [&](__m128i lanes) {
    const __m128i halves = _mm_sad_epu8(lanes, zero);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
  };
  while (at + 16 <= size) {
    __m128i node_lanes = zero, attribute_lanes = zero;
    for (int round = 0; round < 255 && at + 16 <= size; ++round, at += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      node_lanes = _mm_sub_epi8(node_lanes, _mm_cmpeq_epi8(chunk, open));
      attribute_lanes = _mm_sub_epi8(attribute_lanes, _mm_cmpeq_epi8(chunk, equals));
    }
    nodes += sum(node_lanes);
    attributes += sum(attribute_lanes);
  }
  for (; at < size; ++at) {
    nodes += text[at] == '<';
    attributes += text[at] == '=';
  }
  return nodes * kNodeBytes + attributes * kAttributeBytes;
}
#else
// How many bytes of an 8-byte word equal `byte` (each match marked in its
// byte's low bit, then summed by one multiplication).
inline std::uint64_t Matches(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = word ^ (kOnes * byte);
  const std::uint64_t marks = (~(((x & kLow7) + kLow7) | x | kLow7)) >> 7;
  return (marks * kOnes) >> 56;
}

std::uint64_t TreeBytes(const char* text, std::uint64_t size) {
  // Eight bytes at a time: this runs over every part before it is parsed.
  std::uint64_t nodes = 0, attributes = 0, at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    nodes += Matches(word, '<');
    attributes += Matches(word, '=');
  }
  for (; at < size; ++at) {
    nodes += text[at] == '<';
    attributes += text[at] == '=';
  }
  return nodes * kNodeBytes + attributes * kAttributeBytes;
}
#endif

// parse_doctype keeps a declaration as a node so that it can be refused;
// pugixml never expands entities beyond the predefined and numeric ones.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype;

}  // namespace

Package::Package(std::unique_ptr<ZipArchive> archive, const Limits& limits)
    : archive_(std::move(archive)),
      limits_(limits),
      budget_(std::make_unique<WorkBudget>(limits.max_work_bytes)) {}

Package::~Package() = default;

Problem ClassifyNonPackage(const std::string& head) {
  if (!StartsWith(head, kOleMagic, 8)) return Problem::kNotPackage;
  return head.find(Utf16Le("EncryptedPackage")) != std::string::npos ? Problem::kEncrypted
                                                                     : Problem::kLegacy;
}

std::unique_ptr<Package> Package::OpenBytes(std::string bytes, const Limits& limits,
                                            Problem* problem) {
  *problem = Problem::kNone;
  if (!StartsWith(bytes, "PK", 2)) {
    *problem = ClassifyNonPackage(bytes);
    return nullptr;
  }
  auto archive = ZipArchive::OpenBytes(std::move(bytes), limits.max_entries, problem);
  if (!archive) return nullptr;
  return std::unique_ptr<Package>(new Package(std::move(archive), limits));
}

std::unique_ptr<Package> Package::OpenFd(int fd, const Limits& limits, Problem* problem) {
  *problem = Problem::kNone;
  std::string head(8, '\0');
  ssize_t got;
  do {
    got = ::read(fd, head.data(), head.size());  // the rest follows it, if it is no zip
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    ::close(fd);
    *problem = Problem::kUnreadable;
    return nullptr;
  }
  head.resize(static_cast<std::size_t>(got));
  if (!StartsWith(head, "PK", 2)) {
    // Not a package: what it is decides the note. An OLE file's directory
    // may lie anywhere in it; read it within the budget.
    std::vector<char> buffer(1 << 16);
    bool failed = false;
    while (head.size() <= limits.max_total_bytes) {
      got = ::read(fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      failed = got < 0;
      if (got <= 0) break;
      head.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    *problem = failed ? Problem::kUnreadable : ClassifyNonPackage(head);
    return nullptr;
  }
  // A package is read where it lies: only the parts the checks ask for are
  // ever unpacked, never its pictures. The archive owns the file from here.
  auto archive = ZipArchive::OpenFd(fd, limits.max_entries, problem);
  if (!archive) return nullptr;
  return std::unique_ptr<Package>(new Package(std::move(archive), limits));
}

namespace {

std::string_view PartKey(const std::string& name) {
  std::string_view key = name;
  if (!key.empty() && key[0] == '/') key.remove_prefix(1);
  return key;
}

}  // namespace

bool Package::Has(const std::string& name) const { return archive_->Find(PartKey(name)); }

const ZipArchiveEntry* Package::OpenPart(const std::string& name, Problem* problem) {
  const ZipArchiveEntry* entry = archive_->Find(PartKey(name));
  if (!entry) {
    *problem = Problem::kNoPart;
    return nullptr;
  }
  if (entry->encrypted()) {
    *problem = Problem::kEncrypted;
    return nullptr;
  }
  // The declared size may lie: the limits hold for the bytes that come out
  // (unpacking never writes more than it, and a part that holds more is
  // damaged).
  const std::uint64_t budget =
      std::min(limits_.max_part_bytes, limits_.max_total_bytes - unpacked_);
  if (entry->size > budget) {
    *problem = Problem::kTooLarge;
    return nullptr;
  }
  return entry;
}

Problem Package::Unpack(const ZipArchiveEntry& entry, char* out) {
  const Problem problem = archive_->Unpack(entry, out);
  if (problem == Problem::kNone) unpacked_ += entry.size;
  return problem;
}

std::optional<std::string> Package::Read(const std::string& name, Problem* problem) {
  const ZipArchiveEntry* entry = OpenPart(name, problem);
  if (!entry) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(entry->size), '\0');
  *problem = Unpack(*entry, bytes.data());
  if (*problem != Problem::kNone) return std::nullopt;
  return bytes;
}

bool Package::ReadXml(const std::string& name, pugi::xml_document& document, Problem* problem) {
  Bytes bytes = ReadBytes(name, problem);
  return bytes.data && ParseBytes(std::move(bytes), document, problem);
}

Package::Bytes Package::ReadBytes(const std::string& name, Problem* problem) {
  Bytes bytes;
  const ZipArchiveEntry* entry = OpenPart(name, problem);
  if (!entry) return bytes;
  const std::uint64_t declared = entry->size;
  // Unpacked straight into memory the document takes over: parsed in place,
  // a part is held once, not twice.
  bytes.data.reset(static_cast<char*>(
      pugi::get_memory_allocation_function()(static_cast<std::size_t>(declared) + 1)));
  if (!bytes.data) {
    *problem = Problem::kTooLarge;
    return bytes;
  }
  *problem = Unpack(*entry, bytes.data.get());
  if (*problem == Problem::kNone && !budget_->Spend(declared)) *problem = Problem::kTooLarge;
  if (*problem != Problem::kNone) {
    bytes.data.reset();
    return bytes;
  }
  bytes.size = static_cast<std::size_t>(declared);
  return bytes;
}

bool Package::ParseBytes(Bytes bytes, pugi::xml_document& document, Problem* problem) {
  const std::string_view text(bytes.data.get(), bytes.size);
  // Only a part that says "AlternateContent" can hold any (looked for in
  // the bytes, which is cheaper than looking at every element's name).
  const bool alternates = text.find("AlternateContent") != std::string_view::npos;
  // The tree costs what its nodes take, counted before it is built: a part
  // of empty elements must not become gigabytes of nodes.
  if (!budget_->Spend(TreeBytes(text.data(), text.size()))) {
    *problem = Problem::kTooLarge;
    return false;
  }
  const pugi::xml_parse_result result = document.load_buffer_inplace_own(
      bytes.data.release(), text.size(),
      embed_text_ ? kParseOptions | pugi::parse_embed_pcdata : kParseOptions, pugi::encoding_auto);
  *problem = result ? PrepareParsed(document, limits_.max_xml_depth, alternates)
             : result.status == pugi::status_out_of_memory ? Problem::kTooLarge
                                                           : Problem::kBadXml;
  return *problem == Problem::kNone;
}

bool Package::ChargeTree(const char* text, std::size_t size) {
  return budget_->Spend(TreeBytes(text, size));
}

bool Package::ParseFragment(char* text, std::size_t size, int depth, pugi::xml_document& document,
                            Problem* problem) {
  if (depth >= limits_.max_xml_depth) {
    *problem = Problem::kTooDeep;
    return false;
  }
  const unsigned options =
      kParseOptions | pugi::parse_fragment | (embed_text_ ? pugi::parse_embed_pcdata : 0u);
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(text, size, options, pugi::encoding_utf8);
  // The caller has looked for markup-compatibility alternatives in the part.
  *problem = result ? PrepareParsed(document, limits_.max_xml_depth - depth, false)
             : result.status == pugi::status_out_of_memory ? Problem::kTooLarge
                                                           : Problem::kBadXml;
  return *problem == Problem::kNone;
}

Problem ParseXml(const std::string& bytes, int max_depth, pugi::xml_document& document) {
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
  return result ? PrepareParsed(document, max_depth,
                                bytes.find("AlternateContent") != std::string::npos)
                : Problem::kBadXml;
}

namespace {

constexpr const char* kMarkupCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The namespaces whose markup the readers understand in an mc:Choice: what
// Office 2010 and later put there (shapes, groups, canvases, drawing and
// chart extensions, transitions) and VML.
constexpr const char* kUnderstood[] = {
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing",
    "http://schemas.microsoft.com/office/word/2010/wordml",
    "http://schemas.microsoft.com/office/word/2012/wordml",
    "http://schemas.microsoft.com/office/drawing/2010/main",
    "http://schemas.microsoft.com/office/powerpoint/2010/main",
    "http://schemas.microsoft.com/office/powerpoint/2012/main",
    "http://schemas.microsoft.com/office/drawing/2007/8/2/chart",
    "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main",
    "urn:schemas-microsoft-com:vml",
};

const char* LocalPart(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// The namespace a prefix stands for where `node` is.
std::string NamespaceOf(pugi::xml_node node, const std::string& prefix) {
  const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  for (; node; node = node.parent()) {
    if (pugi::xml_attribute a = node.attribute(attribute.c_str())) return a.value();
  }
  return "";
}

std::string PrefixOf(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string(name, static_cast<std::size_t>(colon - name)) : "";
}

bool IsMarkupCompatibility(pugi::xml_node node, const char* local) {
  return node.type() == pugi::node_element && std::strcmp(LocalPart(node.name()), local) == 0 &&
         NamespaceOf(node, PrefixOf(node.name())) == kMarkupCompatibility;
}

bool Understood(pugi::xml_node choice) {
  const std::string needed = choice.attribute("Requires").value();
  std::size_t start = 0;
  while (start < needed.size()) {
    std::size_t end = needed.find(' ', start);
    if (end == std::string::npos) end = needed.size();
    if (end > start) {
      const std::string uri = NamespaceOf(choice, needed.substr(start, end - start));
      if (std::none_of(std::begin(kUnderstood), std::end(kUnderstood),
                       [&](const char* known) { return uri == known; })) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

// Puts in place of an mc:AlternateContent what Office shows: the first
// mc:Choice whose requirements are understood, else the mc:Fallback, else
// nothing. Returns the first node put in its place (empty when none).
pugi::xml_node Unwrap(pugi::xml_node alternate) {
  pugi::xml_node chosen;
  for (pugi::xml_node branch = alternate.first_child(); branch && !chosen;
       branch = branch.next_sibling()) {
    if (IsMarkupCompatibility(branch, "Choice") && Understood(branch)) chosen = branch;
  }
  for (pugi::xml_node branch = alternate.first_child(); branch && !chosen;
       branch = branch.next_sibling()) {
    if (IsMarkupCompatibility(branch, "Fallback")) chosen = branch;
  }
  pugi::xml_node parent = alternate.parent();
  pugi::xml_node first;
  // The branch's own namespace declarations go with its children.
  if (chosen) {
    for (pugi::xml_attribute a = chosen.first_attribute(); a; a = a.next_attribute()) {
      if (std::strncmp(a.name(), "xmlns", 5) != 0) continue;
      for (pugi::xml_node child = chosen.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && !child.attribute(a.name())) {
          child.append_attribute(a.name()) = a.value();
        }
      }
    }
    while (pugi::xml_node child = chosen.first_child()) {
      pugi::xml_node moved = parent.insert_move_before(child, alternate);
      if (!first) first = moved;
    }
  }
  parent.remove_child(alternate);
  return first;
}

}  // namespace

namespace {

// The depth check of a part without alternatives to resolve, as the
// library's own walk (one call per node, not one per step).
class DepthWalker : public pugi::xml_tree_walker {
 public:
  explicit DepthWalker(int max_depth) : max_depth_(max_depth) {}
  bool for_each(pugi::xml_node& node) override {
    if (depth() < max_depth_) return true;  // nearly every node: no call into the node
    // Text kept in its element stands one level below it.
    const int below = node.type() == pugi::node_element && *node.value() ? 1 : 0;
    too_deep_ = depth() + below > max_depth_;
    return !too_deep_;
  }
  bool too_deep() const { return too_deep_; }

 private:
  int max_depth_;
  bool too_deep_ = false;
};

}  // namespace

Problem PrepareParsed(pugi::xml_document& document, int max_depth, bool alternates) {
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) return Problem::kDtd;
  }
  if (!alternates) {
    DepthWalker walker(max_depth);
    document.traverse(walker);
    return walker.too_deep() ? Problem::kTooDeep : Problem::kNone;
  }
  // One walk without recursion: depth, and mc:AlternateContent resolved
  // where it stands (the readers recurse only below the depth limit).
  pugi::xml_node node = document.first_child();
  int depth = 0;
  // Moves to the next node in document order that is not below `node`.
  auto climb = [&](pugi::xml_node from) {
    while (from && from != document) {
      if (pugi::xml_node next = from.next_sibling()) return next;
      from = from.parent();
      --depth;
    }
    return pugi::xml_node();
  };
  while (node) {
    if (alternates && IsMarkupCompatibility(node, "AlternateContent")) {
      pugi::xml_node parent = node.parent();
      pugi::xml_node after = node.next_sibling();
      pugi::xml_node first = Unwrap(node);
      if (first || after) {
        node = first ? first : after;
      } else {
        --depth;
        node = climb(parent);
      }
      continue;
    }
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      if (++depth > max_depth) return Problem::kTooDeep;
      continue;
    }
    // Text kept in its element stands one level below it, as a text node.
    if (*node.value() && node.type() == pugi::node_element && depth + 1 > max_depth) {
      return Problem::kTooDeep;
    }
    node = climb(node);
  }
  return Problem::kNone;
}

std::string ResolvePart(const std::string& source, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> parts;
  const std::size_t slash = source.rfind('/');
  std::string path = (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + target;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

}  // namespace pingfen::office
