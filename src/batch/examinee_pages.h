// A page per examinee that a teacher hands back ("考生/<number>.html"):
// total, rank and full marks, the level and question-type subtotals beside
// the class's means, and every question that lost points with the standard
// answer, the examinee's answer and the grader's notes.
//
// What only the pages need (answers and notes of the questions that lost
// points) is not kept in memory: each result's part goes into a spool file
// as it arrives, and is read back when the pages are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/room_results.h"
#include "platform/status.h"

namespace pingfen::platform {
class FileSystem;
}

namespace pingfen::batch {

inline constexpr const char* kPagesFolderName = "考生";

class ExamineePages {
 public:
  // The spool is made at `spool_path` (a private folder of the batch's);
  // a spool that cannot be made is said so by Write.
  ExamineePages(std::string spool_path, std::size_t examinees);
  ~ExamineePages();
  ExamineePages(const ExamineePages&) = delete;
  ExamineePages& operator=(const ExamineePages&) = delete;

  // Keeps what examinee `index`'s page needs beyond the room's scores.
  void Keep(std::size_t index, const ExamineeResult& result);

  // Writes the pages of the graded examinees into `folder`.
  platform::Status Write(platform::FileSystem& files, const RoomResults& room,
                         const std::string& folder, const std::string& generated);

 private:
  std::string spool_path_;
  int spool_ = -1;
  int spool_error_ = 0;  // errno of the spool's first failure
  std::uint64_t end_ = 0;
  struct Span {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
  };
  std::vector<Span> spans_;
};

// The page's file name in the pages folder: the admission number when it is
// a plain name (digits, letters, "-", "_"), else "考生<index + 1>".
std::string PageFileName(const std::string& admission_no, std::size_t index);

}  // namespace pingfen::batch
