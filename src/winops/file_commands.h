// The file and folder commands of a Windows-operation convention. Each
// handler first tests whether the state the line asks for already holds and
// changes the file system only when it does not. `operands` has "#\" already
// replaced by the examinee folder and every "*" removed; `is_file` says the
// line held a "*".
#pragma once

#include <optional>
#include <string>

namespace pingfen::winops {

class FileOps;

void FileLenCommand(FileOps& ops, const std::string& operands);
void FileTimeCommand(FileOps& ops, const std::string& operands);
void AttribCommand(FileOps& ops, const std::string& operands, bool is_file);
void RdCommand(FileOps& ops, const std::string& path);
void MdCommand(FileOps& ops, const std::string& path);
void DelCommand(FileOps& ops, const std::string& path);
void ReturnCommand(FileOps& ops, const std::string& path, bool is_file);
void RecycleCommand(FileOps& ops, const std::string& path, bool is_file, bool to_recycle_bin);
void RenCommand(FileOps& ops, const std::string& operands, bool is_file);
void MoveCommand(FileOps& ops, const std::string& operands, bool is_file);
void CopyCommand(FileOps& ops, const std::string& operands, bool is_file);
void FileContCommand(FileOps& ops, const std::string& operands);

// The size text of "filelen": "2K" (times 1024) or "300B"; a bare whole
// number counts as bytes. nullopt for any other text.
std::optional<long long> SizeOfText(const std::string& size_text);

}  // namespace pingfen::winops
