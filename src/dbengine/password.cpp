// The access password of a database file, kept the way a Jet file password
// works: a check made when the file is opened. The file stores a salted
// PBKDF2-HMAC-SHA256 hash in the metadata table, never the password itself.
// The check runs through Nettle: its PBKDF2 keeps the two HMAC states on the
// stack, where OpenSSL 3 starts its provider machinery (reading openssl.cnf
// included) and duplicates two digest contexts on the heap every round; at
// the same rounds and hash that was 13 of a small paper's 35 M instructions.
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "crypto/random.h"
#include "dbengine/connection.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(std::string(hex.substr(i, 2)).c_str(), "%2x", &value) != 1) return std::nullopt;
    out.push_back(static_cast<unsigned char>(value));
  }
  return out;
}

std::vector<unsigned char> Derive(const std::string& password,
                                  const std::vector<unsigned char>& salt, int iterations) {
  // Callers bound the count to 1..kMaxPasswordIterations; Nettle's PBKDF2
  // has no failure of its own to report.
  std::vector<unsigned char> hash(kHashBytes);
  pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()),
                     static_cast<unsigned>(iterations), salt.size(), salt.data(), hash.size(),
                     hash.data());
  return hash;
}

std::vector<std::string> SplitDollar(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('$', start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string HashPassword(const std::string& password, int iterations) {
  if (iterations < 1 || iterations > kMaxPasswordIterations) {
    textnum::Fail(textnum::err::kInvalidProcedureCall,
                  "无效的过程调用或参数: 迭代次数 " + std::to_string(iterations));
  }
  std::vector<unsigned char> salt(kSaltBytes);
  if (!crypto::RandomBytes(salt.data(), salt.size())) {
    textnum::Fail(textnum::err::kDatabaseEngine, "数据库引擎错误: 无法取得随机数。");
  }
  std::vector<unsigned char> hash = Derive(password, salt, iterations);
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
         Hex(salt.data(), salt.size()) + "$" + Hex(hash.data(), hash.size());
}

namespace {

// Checks that already succeeded in this process, so that a file opened once
// per question type does not pay the key derivation each time. Only
// successes are kept (a wrong password always costs the full derivation),
// and the password itself is kept only as a salted digest.
class VerifiedPasswords {
 public:
  bool Contains(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return keys_.count(key) != 0;
  }
  void Add(std::string key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keys_.size() < 64) keys_.insert(std::move(key));
  }

 private:
  std::mutex mutex_;
  std::set<std::string> keys_;
};

VerifiedPasswords& Verified() {
  static VerifiedPasswords verified;
  return verified;
}

std::string VerifiedKey(const std::string& password, const std::string& stored) {
  unsigned char digest[SHA256_DIGEST_SIZE];
  const std::string input = stored + '\0' + password;
  struct sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, input.size(), reinterpret_cast<const uint8_t*>(input.data()));
  sha256_digest(&context, sizeof digest, digest);
  return stored + "|" + Hex(digest, sizeof digest);
}

bool PasswordMatchesUncached(const std::string& password, const std::string& stored) {
  std::vector<std::string> parts = SplitDollar(stored);
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  int iterations = std::atoi(parts[1].c_str());
  auto salt = FromHex(parts[2]);
  auto expected = FromHex(parts[3]);
  if (iterations <= 0 || iterations > kMaxPasswordIterations || !salt || !expected ||
      expected->empty()) {
    return false;
  }
  std::vector<unsigned char> hash = Derive(password, *salt, iterations);
  return hash.size() == expected->size() &&
         memeql_sec(hash.data(), expected->data(), hash.size()) != 0;
}

}  // namespace

bool PasswordMatches(const std::string& password, const std::string& stored) {
  std::string key = VerifiedKey(password, stored);
  if (Verified().Contains(key)) return true;
  if (!PasswordMatchesUncached(password, stored)) return false;
  Verified().Add(std::move(key));
  return true;
}

// The connect text is ";pwd=" + password and nothing else; the key is read
// without letter case and everything after it is the password.
std::string PasswordFromConnect(std::string_view connect) {
  std::size_t at = textnum::FindNoCase(connect, "pwd=");
  if (at == std::string_view::npos) return {};
  return std::string(connect.substr(at + 4));
}

std::string StoredPasswordHash(Connection& connection, const std::string& schema) {
  Statement has_meta = connection.Prepare(
      "SELECT 1 FROM " + schema + ".sqlite_master WHERE type='table' AND name=?", schema == "main");
  has_meta.Bind(1, Value(kMetaTable));
  if (!has_meta.Step()) return {};
  Statement read = connection.Prepare(
      "SELECT value FROM " + schema + "." + kMetaTable + " WHERE name='password'",
      schema == "main");
  if (!read.Step()) return {};
  return read.Column(0).ToText();
}

}  // namespace pingfen::db
