// ICU's C functions, found in its shared libraries when first needed rather
// than linked: a run that needs none never maps ICU (its symbol bindings
// alone are a good part of a short run's start).
#pragma once

#include <unicode/uvernum.h>

// ICU's exported names carry its version ("u_toupper_72"), as the headers'
// macros spell them: PINGFEN_ICU_NAME(u_toupper) is that name as text.
#define PINGFEN_ICU_NAME_TEXT(name) #name
#define PINGFEN_ICU_NAME(name) PINGFEN_ICU_NAME_TEXT(name)

// The library of the ICU the program was built with ("common" for
// libicuuc, "i18n" for libicui18n).
#define PINGFEN_ICU_LIBRARY(part) "libicu" part ".so." U_ICU_VERSION_SHORT

namespace pingfen::textnum {

// The function `name` (PINGFEN_ICU_NAME) of the ICU library `library`,
// which stays loaded; nullptr when either cannot be found, said once on the
// standard error with the loader's reason and `without`, what the program
// does instead.
void* IcuFunction(const char* library, const char* name, const char* without);

}  // namespace pingfen::textnum
