/*
 * Unpacks a fixture into a list of entries, replaces texts in the named parts and packs the list
 * as a new zip. Edits run in the given order, each on what the earlier ones left, and one that
 * matches nothing throws, so a mistyped edit cannot pass unnoticed.
 */
#include "office/testing/zip_edit.h"

#include <zip.h>

#include <stdexcept>

#include "office/testing/zip_builder.h"

namespace pingfen::office::testing {

std::string EditedFixture(const std::string& name, const std::vector<Edit>& edits,
                          const Entries& added) {
  std::string bytes = FixtureBytes(name);
  zip_error_t error;
  zip_error_init(&error);
  // The source reads straight from `bytes`, which must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!zip) throw std::runtime_error("cannot open fixture " + name);
  Entries entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    std::string data(stat.size, '\0');
    if (!file || zip_fread(file, data.data(), data.size()) != static_cast<zip_int64_t>(data.size()))
      throw std::runtime_error("cannot read " + std::string(stat.name));
    zip_fclose(file);
    entries.push_back({stat.name, data});
  }
  zip_close(zip);
  zip_error_fini(&error);
  for (const Edit& edit : edits) {
    bool found = false;
    for (auto& [entry, data] : entries) {
      if (entry != edit.part) continue;
      // The search goes on behind the inserted text, so a replacement that contains `from` is not
      // replaced again: "a" to "aa" turns "aba" into "aabaa" and ends.
      for (std::size_t at = data.find(edit.from); at != std::string::npos;
           at = data.find(edit.from, at + edit.to.size())) {
        data.replace(at, edit.from.size(), edit.to);
        found = true;
      }
    }
    if (!found) throw std::runtime_error("edit finds no " + edit.from + " in " + edit.part);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return ZipBytes(entries);
}

}  // namespace pingfen::office::testing
