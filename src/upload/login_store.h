// The remembered login of the upload form: the per-user settings store of
// application "kairo", section "trelk", keeps "card" as typed and "pwd"
// enciphered with the key text of the setting PasswordStoreKey. The store
// file is readable by its owner only.
#pragma once

#include <string>

namespace pingfen::platform {
class Registry;
}
namespace pingfen::runtime {
class RunLog;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::upload {

// Where the per-user settings store keeps application "kairo", section "trelk".
inline constexpr const char* kLoginStoreKey =
    "HKCU\\Software\\VB and VBA Program Settings\\kairo\\trelk";

struct StoredLogin {
  std::string card;
  std::string password;  // deciphered; empty when missing or not decipherable
};

StoredLogin LoadLogin(const platform::Registry& platform, const runtime::Settings& settings);
// False when the store could not be written; never throws. What the store
// found planted in its place (a link, a folder) goes to `log`.
bool StoreLogin(platform::Registry& platform, const runtime::Settings& settings,
                runtime::RunLog& log, const std::string& card, const std::string& password);

}  // namespace pingfen::upload
