// pingfen-dbpass: sets, changes or removes the access password of a
// database file, or creates an empty database file, so that other programs
// can make the protected files the module opens.
//
//   pingfen-dbpass FILE NEW          set a password on a file that has none
//   pingfen-dbpass FILE OLD NEW      change it (NEW "" removes it)
//   pingfen-dbpass --create FILE     create an empty database file
//
// A password given as "-" is read from the first line of standard input, so
// that it need not appear in the process list.
#include <iostream>
#include <string>

#include "dbengine/database.h"

namespace {

constexpr const char* kUsage =
    "usage: pingfen-dbpass FILE [OLD] NEW   (NEW \"\" removes the password; \"-\" reads "
    "a password from standard input)\n"
    "       pingfen-dbpass --create FILE\n";

std::string Resolve(const std::string& argument) {
  if (argument != "-") return argument;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  using pingfen::Error;
  try {
    if (argc == 3 && std::string(argv[1]) == "--create") {
      pingfen::db::Database::Create(argv[2])->Close();
      return 0;
    }
    if (argc == 3) {
      pingfen::db::SetDatabasePassword(argv[1], "", Resolve(argv[2]));
      return 0;
    }
    if (argc == 4) {
      std::string old_password = Resolve(argv[2]);
      pingfen::db::SetDatabasePassword(argv[1], old_password, Resolve(argv[3]));
      return 0;
    }
    std::cerr << kUsage;
    return 2;
  } catch (const Error& e) {
    std::cerr << "pingfen-dbpass: " << e.number() << " " << e.description() << "\n";
    return 1;
  }
}
