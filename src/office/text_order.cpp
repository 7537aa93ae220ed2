#include "office/text_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>

namespace pingfen::office {
namespace {

// One collator per order, opened on first use (nullptr when ICU has no
// data for it).
const icu::Collator* CollatorFor(TextOrder order) {
  auto open = [](const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(locale), status));
    return U_SUCCESS(status) ? collator.release() : nullptr;
  };
  static const icu::Collator* const pinyin = open("zh@collation=pinyin");
  static const icu::Collator* const strokes = open("zh@collation=stroke");
  return order == TextOrder::kPinyin ? pinyin : order == TextOrder::kStrokes ? strokes : nullptr;
}

}  // namespace

int CompareTexts(std::string_view a, std::string_view b, TextOrder order) {
  if (const icu::Collator* collator = CollatorFor(order)) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
    if (U_SUCCESS(status)) return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
  }
  // UTF-8 bytes compare as their code points do.
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace pingfen::office
