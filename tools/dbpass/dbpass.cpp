// pingfen-dbpass: sets, changes or removes the access password of a
// database file, or creates an empty database file, so that other programs
// can make the protected files the module opens.
//
//   pingfen-dbpass FILE NEW          set a password on a file that has none
//   pingfen-dbpass FILE OLD NEW      change it (NEW "" removes it)
//   pingfen-dbpass --create FILE     create an empty database file
//
// --iterations N before FILE sets the PBKDF2 iteration count of the new
// password (default 1000; the count is stored with the hash). A password
// given as "-" is read from the first line of standard input, so that it need
// not appear in the process list.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/standard_options.h"
#include "dbengine/database.h"
#include "dbengine/password.h"

namespace {

constexpr const char* kUsage =
    "usage: pingfen-dbpass [--iterations N] FILE [OLD] NEW   (NEW \"\" removes the password; "
    "\"-\" reads a password from standard input)\n"
    "       pingfen-dbpass --create FILE\n"
    "       pingfen-dbpass --help | --version\n"
    "--iterations N: PBKDF2 iterations of the new password (default 1000).\n"
    "Exit status: 0 done, 1 the file could not be changed (wrong OLD password,\n"
    "not a database), 2 wrong arguments.\n";

std::string Resolve(const std::string& argument) {
  if (argument != "-") return argument;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  using pingfen::textnum::Error;
  if (pingfen::cli::AnswerStandardOption(argc, argv, "pingfen-dbpass", kUsage)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  int iterations = pingfen::db::kDefaultPasswordIterations;
  if (args.size() >= 2 && args[0] == "--iterations") {
    char* end = nullptr;
    const long count = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0' || count < 1 ||
        count > pingfen::db::kMaxPasswordIterations) {
      std::cerr << "pingfen-dbpass: --iterations takes a count from 1 to "
                << pingfen::db::kMaxPasswordIterations << "\n";
      return 2;
    }
    iterations = static_cast<int>(count);
    args.erase(args.begin(), args.begin() + 2);
  }
  try {
    if (args.size() == 2 && args[0] == "--create") {
      pingfen::db::Database::Create(args[1])->Close();
      return 0;
    }
    if (args.size() == 2) {
      pingfen::db::SetDatabasePassword(args[0], "", Resolve(args[1]), iterations);
      return 0;
    }
    if (args.size() == 3) {
      std::string old_password = Resolve(args[1]);
      pingfen::db::SetDatabasePassword(args[0], old_password, Resolve(args[2]), iterations);
      return 0;
    }
    std::cerr << kUsage;
    return 2;
  } catch (const Error& e) {
    std::cerr << "pingfen-dbpass: " << e.number() << " " << e.description() << "\n";
    return 1;
  }
}
