/*
 * Keeps the answers and notes of lost questions in a spool file, then turns a room's results into
 * one HTML page per member of each paper. Keep appends one record per graded result and remembers
 * its offset and size under the examinee's index; Write reads that span back and joins it with the
 * scores held in RoomResults. The index given to Keep must therefore be the one that paper.members
 * uses, and the results must be kept before Write is called. A spool failure, when opening or
 * later, is stored and comes back from Write.
 */
#include "batch/examinee_pages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include "batch/cell_text.h"
#include "batch/html_parts.h"
#include "batch/record_codec.h"
#include "platform/file_system.h"
#include "platform/write_all.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

// The number and order of these fields are shared by Keep, which writes them, and Write, which
// reads them as f + 0 to f + 4; a change has to be made in both.
constexpr std::size_t kLostFields = 5;  // question index, answer, standard, notes, choice bits

// Bytes are made valid UTF-8 first, so the markup escaping works on the text that really goes into
// the page.
std::string Escaped(const std::string& text) { return textnum::EscapeMarkup(ValidUtf8(text)); }

// Notes as lines of a cell.
std::string NotesHtml(const std::string& notes) {
  // A CR LF pair gives an empty piece between its two characters, and empty pieces are skipped, so
  // "a\r\n\r\nb" becomes "a<br>b". The pieces are escaped one by one, which keeps the "<br>"
  // between them as markup.
  std::string html;
  std::size_t start = 0;
  while (start < notes.size()) {
    std::size_t end = notes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = notes.size();
    const std::string line = textnum::Trim(notes.substr(start, end - start));
    if (!line.empty()) html += (html.empty() ? "" : "<br>") + Escaped(line);
    start = end + 1;
  }
  return html;
}

// `full` and `class_sum` are the same for every examinee of a paper; `own` belongs to one page and
// stays 0 in the class's maps.
struct GroupTotal {
  std::string name;
  double full = 0, own = 0, class_sum = 0;
};

// Rows come out in key order, since the groups are in a std::map. The mean is taken over the
// paper's members: a class sum of 27 for 2 examinees gives 13.5, and no examinees give 0 instead
// of a division by zero.
std::string GroupTable(const char* title, const std::map<int, GroupTotal>& groups,
                       std::size_t examinees) {
  std::string html = "<h2>" + std::string(title) +
                     "</h2><table><tr><th class=\"text\"></th><th>得分</th><th>满分</th>"
                     "<th>全班平均</th></tr>";
  for (const auto& [key, group] : groups) {
    html += "<tr><td class=\"text\">" + Escaped(group.name) + "</td><td>" + ScoreText(group.own) +
            "</td><td>" + ScoreText(group.full) + "</td><td>" +
            Fixed(examinees ? group.class_sum / static_cast<double>(examinees) : 0, 2) +
            "</td></tr>";
  }
  return html + "</table>";
}

}  // namespace

std::string PageFileName(const std::string& admission_no, std::size_t index) {
  // Only ASCII letters, digits, "-" and "_" pass, up to 64 bytes, so a number holding "/" or "."
  // can't steer the path out of the folder. The fallback name begins with non-ASCII characters and
  // so never equals a plain number's name.
  const bool plain = !admission_no.empty() && admission_no.size() <= 64 &&
                     std::all_of(admission_no.begin(), admission_no.end(), [](char c) {
                       return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                              (c >= 'a' && c <= 'z') || c == '-' || c == '_';
                     });
  return (plain ? admission_no : "考生" + std::to_string(index + 1)) + ".html";
}

ExamineePages::ExamineePages(std::string spool_path, std::size_t examinees)
    : spool_path_(std::move(spool_path)), spans_(examinees) {
  // Opened for reading too, because Write uses the same descriptor. Old content is truncated, as
  // the offsets count from 0; a symbolic link at the path is refused, and the mode gives access to
  // the owner only.
  spool_ = ::open(spool_path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (spool_ < 0) spool_error_ = errno;
}

ExamineePages::~ExamineePages() {
  if (spool_ >= 0) {
    ::close(spool_);
    ::unlink(spool_path_.c_str());
  }
}

// Ungraded results and indices out of range are ignored. Once the spool has failed, later calls do
// nothing.
void ExamineePages::Keep(std::size_t index, const ExamineeResult& result) {
  if (spool_ < 0 || index >= spans_.size() || !result.graded) return;
  std::vector<std::string> fields;
  for (std::size_t q = 0; q < result.questions.size(); ++q) {
    const QuestionResult& question = result.questions[q];
    // The comparison uses ShownScore on both sides, not the raw doubles, so a question is listed
    // by the score as that function gives it.
    if (ShownScore(question.score) >= ShownScore(question.full_score)) continue;
    // The question goes in by its position q, not its number; Write uses it as an index into
    // paper.questions, so both lists must have the same order.
    fields.insert(fields.end(), {std::to_string(q), question.answer_text, question.standard_text,
                                 question.notes, std::to_string(question.chosen)});
  }
  const std::string record = JoinRecord(fields);
  // A failed write may have put part of the record into the file, after which the file position no
  // longer matches end_. The spool is given up rather than continued with wrong offsets.
  if (!platform::WriteAll(spool_, record.data(), record.size())) {
    // Taken before close, which may change errno.
    spool_error_ = errno;
    ::close(spool_);
    spool_ = -1;
    return;
  }
  spans_[index] = {end_, static_cast<std::uint32_t>(record.size())};
  end_ += record.size();
}

platform::Status ExamineePages::Write(platform::FileSystem& files, const RoomResults& room,
                                      const std::string& folder, const std::string& generated) {
  if (spool_ < 0) return platform::Status::Failure(spool_error_, spool_path_);
  if (const platform::Status made = files.CreateFolders(folder); !made) return made;
  for (std::size_t p = 0; p < room.papers.size(); ++p) {
    const Paper& paper = room.papers[p];
    // Totals of this paper's members only, so ranks are counted within a paper and not over the
    // room.
    std::vector<double> descending;
    for (std::size_t member : paper.members) descending.push_back(room.entries[member].total);
    std::sort(descending.begin(), descending.end(), std::greater<double>());
    // The class's sums per level and type.
    std::map<int, GroupTotal> class_levels, class_types;
    for (std::size_t q = 0; q < paper.questions.size(); ++q) {
      const QuestionResult& question = paper.questions[q];
      GroupTotal& level = class_levels[question.level];
      level.name = question.level > 0 ? std::to_string(question.level) + "级" : "未分级";
      level.full += question.full_score;
      GroupTotal& type = class_types[question.type_id];
      type.name = question.type_name.empty() ? "类型" + std::to_string(question.type_id)
                                             : question.type_name;
      type.full += question.full_score;
      for (std::size_t member : paper.members) {
        const double score = room.entries[member].Score(q);
        level.class_sum += score;
        type.class_sum += score;
      }
    }
    for (std::size_t member : paper.members) {
      const RoomEntry& entry = room.entries[member];
      // Each page starts from a copy of the class's groups, with full marks and class sums filled
      // in and `own` at 0; adding to the shared maps would carry one examinee's points into the
      // next page.
      std::map<int, GroupTotal> levels = class_levels, types = class_types;
      for (std::size_t q = 0; q < paper.questions.size() && q < entry.cents.size(); ++q) {
        levels[paper.questions[q].level].own += entry.Score(q);
        types[paper.questions[q].type_id].own += entry.Score(q);
      }
      // lower_bound finds the first total that is not greater than this one, so equal totals share
      // a rank and the next rank is skipped: 16, 16, 11 give 1, 1, 3.
      const std::size_t rank =
          1 + static_cast<std::size_t>(std::lower_bound(descending.begin(), descending.end(),
                                                        entry.total, std::greater<double>()) -
                                       descending.begin());
      const std::string number = ValidUtf8(entry.admission_no);
      std::string html = PageStart("成绩单 " + number);
      html += "<h1>成绩单</h1><p class=\"meta\">准考证号 " + textnum::EscapeMarkup(number) + " · " +
              textnum::EscapeMarkup(generated) + "</p>";
      html += "<div class=\"cards\">" +
              Card("总分(满分 " + ScoreText(paper.full_marks) + ")", ScoreText(entry.total)) +
              Card("名次", std::to_string(rank) + " / " + std::to_string(paper.members.size())) +
              Card("得分率", paper.full_marks > 0 ? Percent(entry.total / paper.full_marks) : "—") +
              "</div>";
      html += GroupTable("各等级得分", levels, paper.members.size());
      html += GroupTable("各题型得分", types, paper.members.size());

      // The questions that lost points, from the spool.
      const Span span = spans_[member];
      std::string record(span.size, '\0');
      // pread takes the offset from the span and leaves the file position alone, so pages can be
      // read in member order whatever the order of the Keep calls.
      if (span.size > 0 &&
          ::pread(spool_, record.data(), span.size, static_cast<off_t>(span.offset)) !=
              static_cast<ssize_t>(span.size))
        return platform::Status::FromErrno(spool_path_);
      const std::vector<std::string> fields =
          span.size > 0 ? SplitRecord(record) : std::vector<std::string>{};
      html += "<h2>失分的题目</h2>";
      // An empty span gives no fields, which is how a result without lost questions looks here.
      if (fields.size() < kLostFields) {
        html += "<p>全部得满分。</p>";
      } else {
        html +=
            "<table class=\"lost\"><tr><th>题号</th><th class=\"text\">题型</th><th>得分</th>"
            "<th>满分</th><th class=\"text\">标准答案</th><th class=\"text\">考生答案</th>"
            "<th class=\"text\">评分提示</th></tr>";
        for (std::size_t f = 0; f + kLostFields <= fields.size(); f += kLostFields) {
          const std::size_t q = static_cast<std::size_t>(std::stoul(fields[f]));
          if (q >= paper.questions.size()) continue;
          const QuestionResult& question = paper.questions[q];
          std::string standard = Escaped(fields[f + 2]), answer = Escaped(fields[f + 1]);
          // For choice and true/false questions the option bits replace the stored texts: the
          // standard ones come from the paper, the chosen ones from the record's fifth field.
          if (question.objective_choice) {
            const bool true_false = IsTrueFalse(question);
            standard = AnswerName(question.standard, true_false);
            answer = AnswerName(std::stoi(fields[f + 4]), true_false);
          }
          html += "<tr><td>" + std::to_string(question.number) + "</td><td class=\"text\">" +
                  Escaped(question.type_name) + "</td><td>" + ScoreText(entry.Score(q)) +
                  "</td><td>" + ScoreText(question.full_score) + "</td><td class=\"text\">" +
                  standard + "</td><td class=\"text\">" + answer + "</td><td class=\"text\">" +
                  NotesHtml(fields[f + 3]) + "</td></tr>";
        }
        html += "</table>";
      }
      html += "</body></html>\n";
      const std::string path = folder + "/" + PageFileName(entry.admission_no, member);
      // The first page that can't be written ends the run; pages written before it stay in the
      // folder.
      if (const platform::Status written = files.WriteFile(path, html); !written) return written;
    }
  }
  return {};
}

}  // namespace pingfen::batch
