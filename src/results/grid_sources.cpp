/*
 * Looks up a field group's cipher mode in the grading database for each value and deciphers only
 * when it is not 0; otherwise the text passes through and `mode` is unused.
 */
#include "results/grid_sources.h"

#include "gradingdb/field_cipher.h"
#include "gradingdb/field_group_cipher_mode.h"

namespace pingfen::results {

bool GroupEnciphered(const GridSources& sources, std::string_view group) {
  return gradingdb::FieldGroupCipherMode(sources.grading, sources.log, group) != 0;
}

std::string ReadGroupText(const GridSources& sources, std::string text, std::string_view group,
                          std::int32_t mode) {
  if (!GroupEnciphered(sources, group)) return text;
  return gradingdb::FieldDecipher(text, sources.decipher_key, mode);
}

}  // namespace pingfen::results
