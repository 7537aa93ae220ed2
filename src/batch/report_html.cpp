/*
 * Builds the report page as one string of HTML and inline SVG. ReportHtml hands the papers one by
 * one to PaperSection, which reads scores and totals out of the room's entries, passes them to the
 * itemanalysis functions and has the builders above it format the results. The vectors are tied by
 * position: stats[i] belongs to questions[i] and paper.questions[i], totals[m] to
 * paper.members[m], so sorting or filtering one of them alone would put figures beside the wrong
 * question or examinee. Notes and failure reasons go through ValidUtf8 and then EscapeMarkup.
 * Builders for optional sections return an empty string when they have no rows.
 */
#include "batch/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "batch/cell_text.h"
#include "batch/examinee_pages.h"
#include "batch/html_parts.h"
#include "itemanalysis/distractors.h"
#include "itemanalysis/item_analysis.h"
#include "itemanalysis/needs_help.h"
#include "itemanalysis/test_statistics.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

namespace ia = itemanalysis;

// Fill of the bars in both charts; the facility chart replaces it with one of the next two colours
// for a question flagged too easy or too hard.
constexpr const char* kBarColour = "#3b6fb6";
constexpr const char* kEasyColour = "#d9822b";
constexpr const char* kHardColour = "#c23b22";

// Draws one bar per bin with its count above and its score range below. The base line lies at y =
// 210 and the layout follows the number of bins: ten of them give a width of 40 + 10 × 62 + 10 =
// 670.
std::string HistogramSvg(const std::vector<double>& totals, double top) {
  const ia::Histogram histogram = ia::BuildHistogram(totals, top, 10);
  // At least 1, so that a histogram with all counts at zero does not divide by zero below.
  // Dereferencing max_element needs counts to hold at least one bin.
  const std::size_t highest =
      std::max<std::size_t>(1, *std::max_element(histogram.counts.begin(), histogram.counts.end()));
  const int left = 40, bottom = 40, bar = 56, gap = 6, height = 200;
  const int width = left + static_cast<int>(histogram.counts.size()) * (bar + gap) + 10;
  std::string svg =
      "<svg class=\"chart histogram\" role=\"img\" aria-label=\"总分分布直方图\" "
      "xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height + bottom + 10) + "\">";
  svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(height + 10) +
         "\" x2=\"" + std::to_string(width) + "\" y2=\"" + std::to_string(height + 10) +
         "\" stroke=\"#555\"/>";
  for (std::size_t i = 0; i < histogram.counts.size(); ++i) {
    const int x = left + static_cast<int>(i) * (bar + gap);
    // The fullest bin gets 180 of the 200 units, which leaves room for its count and the axis
    // title above it. With a highest count of 12, a bin of 3 is 45 high and starts at y = 165; the
    // bin of 12 starts at y = 30 with its count at 26, below the title at 14.
    const int h = static_cast<int>(std::lround(static_cast<double>(histogram.counts[i]) /
                                               static_cast<double>(highest) * (height - 20)));
    const int y = height + 10 - h;
    svg += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(bar) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
           kBarColour + "\"/>";
    svg += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(y - 4) +
           "\" text-anchor=\"middle\">" + std::to_string(histogram.counts[i]) + "</text>";
    // The lower edge is computed from the index, not added up bar by bar, so rounding errors do
    // not build up. With a bin width of 10, bar 3 is labelled 30–40.
    const double from = histogram.bin_width * static_cast<double>(i);
    svg += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(height + 28) +
           "\" text-anchor=\"middle\">" + ScoreText(from) + "–" +
           ScoreText(from + histogram.bin_width) + "</text>";
  }
  svg += "<text x=\"4\" y=\"14\">人数</text><text x=\"" + std::to_string(width / 2) + "\" y=\"" +
         std::to_string(height + bottom + 6) + "\" text-anchor=\"middle\">总分</text></svg>";
  return svg;
}

// One bar per question, labelled with its number below (every label when
// they fit, else every 5th or 10th), the 0.2 and 0.95 limits dashed.
std::string FacilitySvg(const std::vector<ia::QuestionScores>& questions,
                        const std::vector<ia::QuestionStats>& stats) {
  const int left = 40, height = 160, bottom = 44;
  // At least 1, because the bar width is found by dividing by it; a paper without questions still
  // gets a chart with its axes.
  const int count = std::max<int>(1, static_cast<int>(questions.size()));
  // Aims at a chart about 960 wide with a gap of 2 between bars. 60 questions give 960 / 60 − 2 =
  // 14; 20 questions would give 46 and are held to 40. From 121 questions on the minimum of 6
  // applies and the chart grows wider instead.
  const int bar = std::clamp(960 / count - 2, 6, 40);
  const int width = left + count * (bar + 2) + 10;
  // Picks the smallest step that puts the number labels at least 22 units apart. Bars of 14 take
  // 16 units each, so step 1 is too tight and step 2 gives 32; bars of 6 take 8 units and need
  // step 5, which gives 40.
  int step = 1;
  for (int candidate : {1, 2, 5, 10, 20, 50}) {
    step = candidate;
    if (candidate * (bar + 2) >= 22) break;
  }
  // Maps a facility to a y coordinate, which grows downwards in SVG: 1 lies at 10, 0.95 at 18 and
  // 0 at 170. The clamp keeps a value outside 0 to 1 inside the plot, and the limits and the bars
  // share this mapping so that they can be compared by eye.
  auto y_of = [&](double facility) {
    return 10 + static_cast<int>(std::lround((1 - std::clamp(facility, 0.0, 1.0)) * height));
  };
  std::string svg =
      "<svg class=\"chart facility\" role=\"img\" aria-label=\"各题难度系数,按题号\" "
      "xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height + bottom + 10) + "\">";
  // The line at 0 is the solid axis; the middle line at 0.5 is dashed like the two limits.
  for (double mark : {0.0, 0.2, 0.5, 0.95}) {
    const int y = y_of(mark);
    svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
           std::to_string(width) + "\" y2=\"" + std::to_string(y) + "\" stroke=\"#777\"" +
           (mark > 0 ? " stroke-dasharray=\"4 3\"" : "") + "/>";
    svg += "<text x=\"2\" y=\"" + std::to_string(y + 4) + "\">" + Fixed(mark, 2) + "</text>";
  }
  for (std::size_t i = 0; i < questions.size(); ++i) {
    // A question without a facility gets a bar of height 0, while its tooltip below is given the
    // optional itself and not this substitute.
    const double facility = stats[i].facility.value_or(0);
    const int x = left + static_cast<int>(i) * (bar + 2) + 1;
    const int y = y_of(facility);
    // The easy flag is tested first and would win if both were set.
    const char* colour = stats[i].too_easy   ? kEasyColour
                         : stats[i].too_hard ? kHardColour
                                             : kBarColour;
    const std::string number = std::to_string(questions[i].number);
    svg += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(bar) + "\" height=\"" + std::to_string(y_of(0) - y) +
           "\" fill=\"" + colour + "\"><title>第" + number + "题 难度系数 " +
           Optional(stats[i].facility, 2) + "</title></rect>";
    // Goes by position, not by question number: with step 5 the 1st, 6th and 11th bars are
    // labelled, whatever numbers those questions carry.
    if (i % static_cast<std::size_t>(step) == 0 || step == 1) {
      svg += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(y_of(0) + 14) +
             "\" text-anchor=\"middle\">" + number + "</text>";
    }
  }
  svg += "<text x=\"" + std::to_string(left + (width - left) / 2) + "\" y=\"" +
         std::to_string(height + bottom) + "\" text-anchor=\"middle\">题号</text></svg>";
  return svg;
}

// The tests are independent, so one question can show several flags; without any the cell stays
// empty. A missing discrimination has a flag of its own, so that it is not taken for an
// unremarkable one.
std::string Flags(const ia::QuestionStats& stats) {
  std::string flags;
  if (stats.too_easy) flags += "<span class=\"flag easy\">过易</span>";
  if (stats.too_hard) flags += "<span class=\"flag hard\">过难</span>";
  if (stats.negative_discrimination)
    flags += "<span class=\"flag negative\">区分度为负，请检查标准答案</span>";
  if (stats.weak_discrimination) flags += "<span class=\"flag weak\">区分度弱</span>";
  if (!stats.discrimination) flags += "<span class=\"flag none\">区分度无法计算</span>";
  return flags;
}

// Serves both the table by type and the one by level; `level_names` decides how a group is named.
// As a level, key 3 reads 3级 and a key of 0 or less 未分级; as a type, the group's own name is used,
// or 类型 with the key if that is empty. A group with no full score shows a dash instead of dividing
// by zero.
std::string GroupTable(const char* title, const char* key_header,
                       const std::vector<ia::GroupMean>& groups, bool level_names) {
  std::string html = "<h3>" + std::string(title) + "</h3><table><tr><th class=\"text\">" +
                     key_header +
                     "</th><th>题数</th><th>满分</th><th>平均分</th><th>得分率</th></tr>";
  for (const ia::GroupMean& group : groups) {
    const std::string name =
        level_names ? (group.key > 0 ? std::to_string(group.key) + "级" : "未分级")
                    : (group.name.empty() ? "类型" + std::to_string(group.key) : group.name);
    html += "<tr><td class=\"text\">" + textnum::EscapeMarkup(name) + "</td><td>" +
            std::to_string(group.questions) + "</td><td>" + ScoreText(group.full_score) +
            "</td><td>" + Fixed(group.mean, 2) + "</td><td>" +
            (group.full_score > 0 ? Percent(group.mean / group.full_score) : "—") + "</td></tr>";
  }
  return html + "</table>";
}

// A choice question's random-guess score, as a share of its full score;
// "—" for other questions or unknown options.
std::string RandomGuessText(const QuestionResult& question) {
  if (!question.objective_choice) return "—";
  int correct = 0;
  // `standard` has one bit per correct option, and `bits &= bits - 1` clears the lowest bit that
  // is set, so the loop runs once per correct option: 13 is binary 1101 and goes to 1100, 1000 and
  // 0, which makes 3.
  for (int bits = question.standard; bits != 0; bits &= bits - 1) ++correct;
  const std::optional<double> guess = ia::RandomGuessScore(question.options, correct);
  return guess ? Percent(*guess) : "—";
}

// A whole percentage, or a dash when the group is empty: 3 of 12 gives 25%.
std::string Share(std::size_t count, std::size_t of) {
  if (of == 0) return "—";
  return Fixed(100.0 * static_cast<double>(count) / static_cast<double>(of), 0) + "%";
}

// One row per choice or true/false question: each option's count and share,
// and its shares in the top and the bottom 27 %.
std::string DistractorSection(const RoomResults& room, const Paper& paper,
                              const std::vector<double>& totals) {
  // Two passes are needed: the first analyses the choice questions and finds the largest number of
  // option columns, the second prints the rows. The header has to be written before the rows and
  // must already fit the widest of them.
  std::size_t widest = 0;
  // The index is kept with the table because skipping other questions breaks the match between
  // positions here and in paper.questions.
  std::vector<std::pair<std::size_t, ia::DistractorTable>> tables;
  for (std::size_t q = 0; q < paper.questions.size(); ++q) {
    const QuestionResult& question = paper.questions[q];
    if (!question.objective_choice) continue;
    tables.emplace_back(q, ia::AnalyseDistractors(PaperChoices(room, paper, q), totals,
                                                  question.standard, question.options));
    // The last entry of `options` counts the examinees who gave no answer. It has a column of its
    // own at the right, so it is left out of the letter columns.
    widest = std::max(widest, tables.back().second.options.size() - 1);
  }
  if (tables.empty()) return "";
  std::string html =
      "<h3>选项分析(选择题、是非题)</h3><p class=\"meta\">每格:选该项的人数 · 比例,括号内为总分前 "
      "27% / 后 27% 的考生中选该项的比例。<span class=\"key\">绿色</span>为标准答案,"
      "<span class=\"lure\">红色</span>为选的人最多的错误选项;多选题的各选项分别计数。</p>"
      "<table class=\"options\"><tr><th>题号</th><th class=\"text\">标准答案</th>";
  for (std::size_t k = 0; k < widest; ++k) html += "<th>" + OptionName(1 << k, false) + "</th>";
  html += "<th>未答</th></tr>";
  for (const auto& [q, table] : tables) {
    const QuestionResult& question = paper.questions[q];
    const bool true_false = IsTrueFalse(question);
    html += "<tr><td>" + std::to_string(question.number) + "</td><td class=\"text\">" +
            AnswerName(question.standard, true_false) + "</td>";
    // Formats one option: 12 of 40 examinees, with 5 of 11 in the top group and 2 of 11 in the
    // bottom group, reads 12 · 30% (45% / 18%). Bit 0 marks the no-answer entry, which gets no
    // colour even if most_chosen_wrong is 0. The column headers are letters, so a true/false cell
    // has to name its option itself.
    auto cell = [&](const ia::OptionCounts& option) {
      const char* mark = "";
      if (option.bit != 0 && option.standard) mark = " class=\"key\"";
      if (option.bit != 0 && option.bit == table.most_chosen_wrong) mark = " class=\"lure\"";
      return std::string("<td") + mark + ">" +
             (true_false && option.bit != 0 ? OptionName(option.bit, true) + " " : "") +
             std::to_string(option.all) + " · " + Share(option.all, table.examinees) + "<small>(" +
             Share(option.top, table.top_size) + " / " + Share(option.bottom, table.bottom_size) +
             ")</small></td>";
    };
    const std::size_t letters = table.options.size() - 1;
    // Rows with fewer options are padded with empty cells, or their no-answer count would slide
    // under a letter. With four letter columns, a question with two options gets two empty cells.
    for (std::size_t k = 0; k < widest; ++k)
      html += k < letters ? cell(table.options[k]) : std::string("<td></td>");
    html += cell(table.options.back()) + "</tr>";
  }
  return html + "</table>";
}

// The graders' notes per question, most frequent first.
std::string NotesSection(const Paper& paper) {
  // The rest is summed up in one line: 11 different notes show 8 and then say that there are 3
  // more. Cutting the list off is sound because Finish has already put the most frequent notes
  // first.
  constexpr std::size_t kShown = 8;
  std::string rows;
  for (std::size_t q = 0; q < paper.questions.size() && q < paper.notes.size(); ++q) {
    if (paper.notes[q].empty()) continue;
    rows += "<tr><td>" + std::to_string(paper.questions[q].number) + "</td><td class=\"text\">" +
            textnum::EscapeMarkup(ValidUtf8(paper.questions[q].type_name)) +
            "</td><td class=\"text\"><ul class=\"notes\">";
    for (std::size_t k = 0; k < paper.notes[q].size() && k < kShown; ++k) {
      rows += "<li>" + textnum::EscapeMarkup(ValidUtf8(paper.notes[q][k].text)) + " × " +
              std::to_string(paper.notes[q][k].examinees) + "</li>";
    }
    if (paper.notes[q].size() > kShown) {
      rows += "<li>……另有 " + std::to_string(paper.notes[q].size() - kShown) + " 种提示</li>";
    }
    rows += "</ul></td></tr>";
  }
  if (rows.empty()) return "";
  return "<h3>评分提示汇总</h3><p class=\"meta\">评分程序写给各题的提示,按写给的考生人数从多到少;"
         "最常见的一条,多半就是全班最常错的那一步。</p><table><tr><th>题号</th>"
         "<th class=\"text\">题型</th><th class=\"text\">提示 × 人数</th></tr>" +
         rows + "</table>";
}

// The rank of `total` among `descending` (ties share the better rank).
std::size_t RankOf(const std::vector<double>& descending, double total) {
  // With the greater-than order, lower_bound finds the first element that is not above `total`, so
  // its index is the number of better totals. In 90, 85, 85, 70 both 85s rank 2 and 70 ranks 4.
  // The vector must be sorted in descending order.
  return 1 + static_cast<std::size_t>(std::lower_bound(descending.begin(), descending.end(), total,
                                                       std::greater<double>()) -
                                      descending.begin());
}

// The lowest tenth and those far below the class on one type.
std::string HelpSection(const RoomResults& room, const Paper& paper,
                        const std::vector<ia::QuestionScores>& questions,
                        const std::vector<double>& totals) {
  const std::vector<ia::HelpNeeded> help = ia::ExamineesNeedingHelp(totals, questions);
  if (help.empty()) return "";
  // Takes the first name that is not empty among the questions of a type, since a single question
  // may lack it.
  std::map<int, std::string> type_names;
  for (const ia::QuestionScores& question : questions) {
    if (type_names[question.type_id].empty()) type_names[question.type_id] = question.type_name;
  }
  // Sorted as a copy: entry.examinee is a position in `totals`, whose order must stay that of
  // paper.members.
  std::vector<double> descending = totals;
  std::sort(descending.begin(), descending.end(), std::greater<double>());
  std::string html =
      "<h3>需要关注的考生</h3><p class=\"meta\">总分在全班最低的十分之一,或某一题型的得分率比全班"
      "平均低 30 个百分点以上(且超过两个标准差)。</p><table><tr><th class=\"text\">准考证号</th>"
      "<th>总分</th><th>名次</th><th class=\"text\">原因</th></tr>";
  for (const ia::HelpNeeded& entry : help) {
    const double total = totals[entry.examinee];
    std::string reasons = entry.lowest_tenth ? "总分在最低的十分之一" : "";
    for (int type : entry.weak_types) {
      // The separator is added only if a reason already stands there, so a list that begins with a
      // weak type has none in front.
      reasons += (reasons.empty() ? "" : ";") + std::string("“") +
                 textnum::EscapeMarkup(ValidUtf8(type_names[type])) + "”远低于全班";
    }
    // Two steps lead to the examinee: entry.examinee is a position within this paper, and
    // paper.members turns it into an index in room.entries. If members is 0, 2, 5, position 1
    // means entry 2. PageFileName gets this index too, not the position.
    const std::size_t member = paper.members[entry.examinee];
    const std::string& number = room.entries[member].admission_no;
    html += "<tr><td class=\"text\"><a href=\"" + std::string(kPagesFolderName) + "/" +
            textnum::EscapeMarkup(PageFileName(number, member)) + "\">" +
            textnum::EscapeMarkup(ValidUtf8(number)) + "</a></td><td>" + ScoreText(total) +
            "</td><td>" + std::to_string(RankOf(descending, total)) + "</td><td class=\"text\">" +
            reasons + "</td></tr>";
  }
  return html + "</table>";
}

// Reads scores and totals once and shares them among all the sections, so that the cards, charts
// and tables rest on the same rounded values. `number` counts from 1 and is shown only if the room
// has several papers.
std::string PaperSection(const RoomResults& room, const Paper& paper, int number,
                         const PassMark& pass_mark) {
  const std::vector<ia::QuestionScores> questions = PaperScores(room, paper);
  const std::vector<ia::QuestionStats> stats = ia::AnalyseQuestions(questions);
  const std::vector<double> totals = PaperTotals(room, paper);
  const double pass_points = pass_mark.Points(paper.full_marks);
  const ia::Summary summary = ia::Summarize(totals, pass_points);
  const ia::TestStatistics test = ia::AnalyseTest(questions, totals);

  std::string html;
  if (room.papers.size() > 1) {
    html += "<h2>试卷" + std::to_string(number) + "</h2>";
  } else {
    html += "<h2>成绩概况</h2>";
  }
  html += "<p class=\"meta\">" + std::to_string(paper.questions.size()) + " 道题,满分 " +
          ScoreText(paper.full_marks) + " 分," + std::to_string(summary.count) + " 名考生</p>";
  // A small group gets a warning but keeps its figures; nothing below is left out because of it.
  if (summary.count < ia::kReliableRoomSize) {
    html += "<p class=\"warning\" role=\"note\">考生少于 " + std::to_string(ia::kReliableRoomSize) +
            " 人:以下统计(尤其是信度、区分度和分布形状)只作参考,不足以据此判断试题好坏。</p>";
  }
  // The limit is given in points in both cases, since those are what the totals are compared with;
  // a percentage is added when the mark was set as one.
  const std::string pass_label = pass_mark.percent ? "及格率(≥" + ScoreText(pass_points) +
                                                         "分,满分的 " + pass_mark.Text() + ")"
                                                   : "及格率(≥" + ScoreText(pass_points) + "分)";
  html += "<div class=\"cards\">" + Card("人数", std::to_string(summary.count)) +
          Card("平均分", Fixed(summary.mean, 2)) + Card("中位数", Fixed(summary.median, 2)) +
          Card("标准差", Optional(summary.standard_deviation, 2)) +
          Card("最低分", ScoreText(summary.minimum)) + Card("最高分", ScoreText(summary.maximum)) +
          Card(pass_label, Percent(summary.pass_rate)) + "</div>";
  // The first card changes its label but not its value: test.alpha is printed either way. Figures
  // that could not be computed arrive as empty optionals and must not be dereferenced unchecked.
  html += "<div class=\"cards\">" +
          Card(test.right_or_wrong ? "信度 KR-20" : "信度 Cronbach α", Optional(test.alpha, 3)) +
          Card("测量标准误(分)", Optional(test.standard_error, 2)) +
          Card("误差比", test.error_ratio ? Percent(*test.error_ratio) : "—") +
          Card("偏度 G1", Optional(test.skewness, 3)) +
          Card("峰度 G2", Optional(test.kurtosis, 3)) + "</div>";
  html += "<h3>总分分布</h3>" + HistogramSvg(totals, paper.full_marks);
  html += "<h3>各题难度系数</h3>" + FacilitySvg(questions, stats);
  html += "<h3>各题分析</h3>";
  html +=
      "<table class=\"questions\"><tr><th>题号</th><th class=\"text\">题型</th><th>等级</th>"
      "<th>满分</th><th>平均分</th><th>标准差</th><th>难度系数</th><th>区分度</th>"
      "<th>区分效率</th><th>删除后α</th><th>预定权重</th><th>实际权重</th><th>随机猜测得分</th>"
      "<th class=\"text\">提示</th></tr>";
  // One index runs through questions, stats and paper.questions; RandomGuessText needs the last of
  // these, because the score columns do not hold the options and the standard answer.
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const ia::QuestionStats& item = stats[i];
    html += "<tr><td>" + std::to_string(questions[i].number) + "</td><td class=\"text\">" +
            textnum::EscapeMarkup(ValidUtf8(questions[i].type_name)) + "</td><td>" +
            std::to_string(questions[i].level) + "</td><td>" + ScoreText(questions[i].full_score) +
            "</td><td>" + Fixed(item.mean, 2) + "</td><td>" + Optional(item.standard_deviation, 2) +
            "</td><td>" + Optional(item.facility, 2) + "</td><td>" +
            Optional(item.discrimination, 2) + "</td><td>" +
            (item.discriminative_efficiency ? Percent(*item.discriminative_efficiency) : "—") +
            "</td><td>" + Optional(item.alpha_if_dropped, 3) + "</td><td>" +
            (item.intended_weight ? Percent(*item.intended_weight) : "—") + "</td><td>" +
            (item.effective_weight ? Percent(*item.effective_weight) : "—") + "</td><td>" +
            RandomGuessText(paper.questions[i]) + "</td><td class=\"text\">" + Flags(item) +
            "</td></tr>";
  }
  html += "</table>";
  html += DistractorSection(room, paper, totals);
  html += NotesSection(paper);
  html += GroupTable("各题型平均分", "题型", ia::MeansByType(questions), false);
  html += GroupTable("各等级平均分", "等级", ia::MeansByLevel(questions), true);
  html += HelpSection(room, paper, questions, totals);
  return html;
}

// How every figure is computed, in the teacher's words.
constexpr const char* kFormulas =
    "<h2>各项指标的算法</h2><dl class=\"formulas\">"
    "<dt>总分、得分</dt><dd>按成绩表所示(至多两位小数)计算,与考试系统显示的一致。</dd>"
    "<dt>标准差</dt><dd>样本标准差,除以 n − 1。</dd>"
    "<dt>及格率</dt><dd>总分不低于及格分的考生所占比例;及格分默认为满分的 60%,可用 "
    "--pass-mark 改为其他比例或分数。</dd>"
    "<dt>信度</dt><dd>Cronbach α = k ÷ (k − 1) × (1 − 各题得分方差之和 ÷ "
    "各题得分之和的方差),k 为题数;各题只有满分或 0 分时即 KR-20。一般 0.7 以上较好。</dd>"
    "<dt>测量标准误</dt><dd>各题得分之和的标准差 × √(1 − α):一名考生的分数大约有这么多分的误差。"
    "误差比 = √(1 − α)。</dd>"
    "<dt>偏度 G1、峰度 G2</dt><dd>总分分布的调整偏度和调整超额峰度(与 Excel 的 SKEW、KURT 及 "
    "R psych 的 type 2 相同);正态分布均为 0,偏度为负表示高分多。</dd>"
    "<dt>难度系数</dt><dd>该题平均分 ÷ 该题满分;大于 0.95 过易,小于 0.2 过难。</dd>"
    "<dt>区分度</dt><dd>该题得分与其余各题得分之和的相关系数;为负说明高分考生反而答错,"
    "应检查标准答案;0 到 0.1 之间为区分度弱。</dd>"
    "<dt>区分效率</dt><dd>该题得分与其余各题得分之和的协方差 ÷ 两组分数各自排序后配对时的"
    "协方差(可能达到的最大值)。</dd>"
    "<dt>删除后α</dt><dd>去掉该题后整卷的 Cronbach α;明显高于整卷 α 的题拉低了信度。</dd>"
    "<dt>预定权重、实际权重</dt><dd>预定权重 = 该题满分 ÷ 全卷各题满分之和;实际权重 = "
    "√(该题得分与总分的协方差) ÷ 各题此值之和,即该题对总分高低的实际影响。</dd>"
    "<dt>随机猜测得分</dt><dd>选择题、是非题随便选一个答案能期望得到的分数占满分的比例:单选为 1 ÷ "
    "选项数,是非题为 50%,多选(全对才得分)为 1 ÷ (2^选项数 − 1)。难度系数接近它的题,"
    "考生多半是在猜。</dd>"
    "<dt>选项分析</dt><dd>按总分排序后取前 27% 与后 27% 的考生(至少各 1 人)分别统计;"
    "一个错误选项若高分组选得比低分组多,应检查该选项或标准答案。</dd>"
    "</dl>";

}  // namespace

// Puts the page together in reading order: counts, papers, examinees not graded, remarks and
// formulas. PageStart has to leave the body element open, since it is closed here at the very end.
std::string ReportHtml(const RoomResults& room, const ReportHeading& heading) {
  std::string html = PageStart("评分报告");
  html += "<h1>评分报告</h1><p class=\"meta\">考生来源: " +
          textnum::EscapeMarkup(ValidUtf8(heading.source)) +
          " · 生成时间: " + textnum::EscapeMarkup(heading.generated) + "</p>";
  html += "<div class=\"cards\">" + Card("考生", std::to_string(room.entries.size())) +
          Card("已评分", std::to_string(room.GradedCount())) +
          Card("未能评分", std::to_string(room.FailedCount())) +
          Card("试卷", std::to_string(room.papers.size())) + "</div>\n";
  if (room.papers.size() > 1) {
    html += "<p class=\"meta\">本批考生的试题不完全相同,按试卷分别统计。</p>";
  }
  // i + 1 is the same number that Finish stored in the `paper` field of the entries, so the
  // headings agree with it as long as the papers keep their order.
  for (std::size_t i = 0; i < room.papers.size(); ++i) {
    html += PaperSection(room, room.papers[i], static_cast<int>(i + 1), heading.pass_mark) + "\n";
  }
  // Covers examinees whose grading failed as well as those rejected beforehand, which Finish
  // appended to the entries.
  if (room.FailedCount() > 0) {
    html +=
        "<h2>未能评分的考生</h2><table><tr><th class=\"text\">准考证号</th>"
        "<th class=\"text\">原因</th></tr>";
    for (const RoomEntry& entry : room.entries) {
      if (entry.graded) continue;
      html += "<tr><td class=\"text\">" + textnum::EscapeMarkup(ValidUtf8(entry.admission_no)) +
              "</td><td class=\"text\">" + textnum::EscapeMarkup(ValidUtf8(entry.failure)) +
              "</td></tr>";
    }
    html += "</table>\n";
  }
  if (!room.notes.empty()) {
    html += "<h2>说明</h2><ul>";
    for (const std::string& note : room.notes)
      html += "<li>" + textnum::EscapeMarkup(ValidUtf8(note)) + "</li>";
    html += "</ul>\n";
  }
  // The explanations are of use only beside figures, so a room in which nobody was graded goes
  // without them.
  if (!room.papers.empty()) html += kFormulas;
  return html + "</body></html>\n";
}

}  // namespace pingfen::batch
