#include "office/text_order.h"

#include <dlfcn.h>
#include <unicode/ucol.h>
#include <unicode/uvernum.h>

#include <cstdint>

namespace pingfen::office {
namespace {

// ICU's C functions carry its version in their names (ucol_open_72): the
// names the headers give them, as text.
#define PINGFEN_ICU_SYMBOL_TEXT(name) #name
#define PINGFEN_ICU_SYMBOL(name) PINGFEN_ICU_SYMBOL_TEXT(name)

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
    // The library of the ICU the grader was built with; never closed.
    void* library = dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    if (!library) return loaded;
    loaded.open =
        reinterpret_cast<decltype(&ucol_open)>(dlsym(library, PINGFEN_ICU_SYMBOL(ucol_open)));
    loaded.compare = reinterpret_cast<decltype(&ucol_strcollUTF8)>(
        dlsym(library, PINGFEN_ICU_SYMBOL(ucol_strcollUTF8)));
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
