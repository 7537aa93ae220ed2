// The libzip functions the package extractor calls, loaded on first use.
// Most runs unpack no package: linked, libzip (and the libcrypto, libbz2 and
// libz it needs) would be mapped and relocated at every start, about a
// millisecond of a small paper's whole run.
#pragma once

#include <zip.h>

#include <string>

namespace pingfen::answers {

struct ZipLibrary {
  decltype(&::zip_open) open;
  decltype(&::zip_discard) discard;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
};

// libzip, loaded by the first call and kept; nullptr when it cannot be
// loaded, with the loader's reason in `error`.
const ZipLibrary* LoadZipLibrary(std::string& error);

}  // namespace pingfen::answers
