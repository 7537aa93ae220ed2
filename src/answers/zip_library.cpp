#include "answers/zip_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace pingfen::answers {
namespace {

struct Loaded {
  ZipLibrary functions{};
  std::string error;  // empty when every function was found
};

Loaded Load() {
  Loaded loaded;
  // RTLD_LOCAL: nothing else looks its symbols up.
  void* handle = ::dlopen(PINGFEN_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loaded.error = reason ? reason : PINGFEN_LIBZIP_SONAME " not loaded";
    return loaded;
  }
  // The first function not found stops the lookups; the handle is kept (a
  // library without one of them is never used, unloading gains nothing).
  auto resolve = [&](const char* name, auto& function) {
    if (!loaded.error.empty()) return;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
    if (!function) {
      const char* reason = ::dlerror();
      loaded.error = reason ? reason : std::string(name) + " not found";
    }
  };
  ZipLibrary& f = loaded.functions;
  resolve("zip_open", f.open);
  resolve("zip_discard", f.discard);
  resolve("zip_strerror", f.strerror);
  resolve("zip_error_init_with_code", f.error_init_with_code);
  resolve("zip_error_strerror", f.error_strerror);
  resolve("zip_error_fini", f.error_fini);
  resolve("zip_get_num_entries", f.get_num_entries);
  resolve("zip_get_name", f.get_name);
  resolve("zip_stat_init", f.stat_init);
  resolve("zip_stat_index", f.stat_index);
  resolve("zip_file_get_external_attributes", f.file_get_external_attributes);
  resolve("zip_fopen_index", f.fopen_index);
  resolve("zip_fread", f.fread);
  resolve("zip_fclose", f.fclose);
  return loaded;
}

}  // namespace

const ZipLibrary* LoadZipLibrary(std::string& error) {
  static const Loaded loaded = Load();  // once, thread-safe
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace pingfen::answers
