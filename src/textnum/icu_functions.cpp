#include "textnum/icu_functions.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

namespace pingfen::textnum {

void* IcuFunction(const char* library, const char* name, const char* without) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* function = handle ? ::dlsym(handle, name) : nullptr;
  if (function == nullptr) {
    // The bottom layer has no log of its own: the standard error is the
    // program's (the run's output file for graders and batch workers).
    const char* reason = ::dlerror();
    std::fprintf(stderr, "%s: %s cannot be loaded (%s): %s\n", program_invocation_short_name,
                 library, reason ? reason : name, without);
  }
  return function;
}

}  // namespace pingfen::textnum
