#include "office/text_order.h"

#include <unicode/ucol.h>

#include <cstdint>

#include "textnum/icu_functions.h"

namespace pingfen::office {
namespace {

// ICU's collation library is loaded on the first text sort, not linked: it
// is the largest the grader would load at every start (over 1,600 symbols
// bound at once), and only sort checks use it.
struct Collation {
  decltype(&ucol_open) open = nullptr;
  decltype(&ucol_strcollUTF8) compare = nullptr;
};

const Collation& LoadCollation() {
  static const Collation collation = [] {
    Collation loaded;
    constexpr char kWithout[] = "texts are sorted by their character codes only";
    loaded.open = reinterpret_cast<decltype(&ucol_open)>(
        textnum::IcuFunction(PINGFEN_ICU_LIBRARY("i18n"), PINGFEN_ICU_NAME(ucol_open), kWithout));
    if (loaded.open) {
      loaded.compare = reinterpret_cast<decltype(&ucol_strcollUTF8)>(textnum::IcuFunction(
          PINGFEN_ICU_LIBRARY("i18n"), PINGFEN_ICU_NAME(ucol_strcollUTF8), kWithout));
    }
    if (!loaded.open || !loaded.compare) loaded = {};
    return loaded;
  }();
  return collation;
}

// One collator per order, opened on first use (nullptr when ICU or its data
// for the order is missing).
const UCollator* CollatorFor(TextOrder order) {
  if (order == TextOrder::kCode) return nullptr;
  auto open = [](const char* locale) -> const UCollator* {
    const Collation& collation = LoadCollation();
    if (!collation.open) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = collation.open(locale, &status);
    return U_SUCCESS(status) ? collator : nullptr;  // a failed open returns none
  };
  static const UCollator* const pinyin = open("zh@collation=pinyin");
  static const UCollator* const strokes = open("zh@collation=stroke");
  return order == TextOrder::kPinyin ? pinyin : strokes;
}

}  // namespace

int CompareTexts(std::string_view a, std::string_view b, TextOrder order) {
  if (const UCollator* collator = CollatorFor(order)) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        LoadCollation().compare(collator, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                                static_cast<std::int32_t>(b.size()), &status);
    if (U_SUCCESS(status)) return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
  }
  // UTF-8 bytes compare as their code points do.
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace pingfen::office
