#include "upload/login_store.h"

#include "platform/platform.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "upload/scrambler.h"

namespace pingfen::upload {

StoredLogin LoadLogin(const platform::Registry& platform, const runtime::Settings& settings) {
  StoredLogin login;
  login.card = platform.RegistryGet(kLoginStoreKey, "card").value_or("");
  std::string stored = platform.RegistryGet(kLoginStoreKey, "pwd").value_or("");
  if (stored.empty()) return login;
  try {
    login.password = ScrambleString(stored, settings.Get(runtime::key::kPasswordStoreKey), true);
  } catch (const textnum::Error&) {
    // Made under another key or damaged: the user types the password again.
    login.password.clear();
  }
  return login;
}

bool StoreLogin(platform::Registry& platform, const runtime::Settings& settings,
                runtime::RunLog& log, const std::string& card, const std::string& password) {
  std::string enciphered;
  try {
    enciphered = ScrambleString(password, settings.Get(runtime::key::kPasswordStoreKey), false);
  } catch (const textnum::Error&) {
    return false;  // never store the password in the clear
  }
  bool ok = platform.RegistrySet(kLoginStoreKey, "card", card).ok();
  ok = platform.RegistrySet(kLoginStoreKey, "pwd", enciphered) && ok;
  log.NotePlantedEntries();
  return ok;
}

}  // namespace pingfen::upload
