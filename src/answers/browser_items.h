// Results outside ordinary documents: browser favourites (files and folders),
// the browser's start page, lines of a mail-client file, and dBase tables the
// examinee was to delete. Conventions list such items separated by "#B";
// inside an item, fields are separated by "|".
#pragma once

#include <string>

namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::answers {

// Creates or removes the favourites, mail-file lines and start page that the
// convention's items describe. Every failure is ignored.
void MakeBrowserItems(const engine::GradingContext& run, const std::string& examinee_folder,
                      const std::string& convention);

// Deletes the dBase tables that the convention's "checkdeltable" items mark
// for deletion (field 6 "1"). Every failure is ignored. Returns 0.
int CheckDeltable(const engine::GradingContext& run, const std::string& convention);

// Registry key and value of the browser's start page.
inline constexpr const char* kStartPageKey = "HKCU\\Software\\Microsoft\\Internet Explorer\\Main";
inline constexpr const char* kStartPageValue = "Start Page";

}  // namespace pingfen::answers
