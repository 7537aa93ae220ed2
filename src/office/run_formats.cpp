// The run formats of a document, a record each, found again by a hash of
// their fields.
#include "office/run_formats.h"

#include <functional>

namespace pingfen::office {
namespace {

// Adding 1 keeps a present value whose hash is 0 apart from an absent one. The shifts of the
// running seed make order count, so the same value in bold and in italic usually hashes
// differently.
template <typename T>
void Mix(std::size_t& seed, const std::optional<T>& value) {
  const std::size_t h = value ? std::hash<T>{}(*value) + 1 : 0;
  seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Formats that compare equal must hash equal, so add only fields that RunFormat's == compares. A
// field missing here costs extra collisions, not wrong sharing.
std::size_t HashOf(const RunFormat& f) {
  std::size_t seed = f.east_asian_hint;
  for (const auto& font : f.fonts) Mix(seed, font);
  Mix(seed, f.size_pt);
  Mix(seed, f.bold);
  Mix(seed, f.italic);
  Mix(seed, f.underline);
  Mix(seed, f.color);
  Mix(seed, f.underline_style);
  Mix(seed, f.strikethrough);
  Mix(seed, f.vertical);
  Mix(seed, f.highlight);
  Mix(seed, f.spacing_pt);
  Mix(seed, f.scale_percent);
  Mix(seed, f.emphasis);
  return seed;
}

}  // namespace

std::shared_ptr<const RunFormat> RunFormats::Share(const RunFormat& format, bool* added) {
  *added = false;
  const std::size_t hash = HashOf(format);
  if (last_ && last_hash_ == hash && *last_ == format) return last_;
  // Both ways out below set last_, so the pair stays in step.
  last_hash_ = hash;
  auto [first, end] = by_hash_.equal_range(hash);
  for (auto it = first; it != end; ++it) {
    // Different formats can share a hash, so only full equality counts as found.
    if (*it->second == format) return last_ = it->second;
  }
  *added = true;
  last_ = std::make_shared<const RunFormat>(format);
  by_hash_.emplace(hash, last_);
  return last_;
}

// Control characters no XML 1.0 text holds mark where names, values and
// elements end.
void AppendMarkupKey(pugi::xml_node node, std::string* key) {
  // Anything but an element is keyed by its value alone.
  if (node.type() != pugi::node_element) {
    *key += '\x04';
    *key += node.value();
    return;
  }
  *key += '\x02';
  *key += node.name();
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    *key += '\x01';
    *key += a.name();
    *key += '=';
    *key += a.value();
  }
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    AppendMarkupKey(child, key);
  *key += '\x03';
}

}  // namespace pingfen::office
