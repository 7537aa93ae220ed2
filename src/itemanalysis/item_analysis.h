// Statistics of one paper over a room of examinees, as quiz reports show
// them: the summary of the totals, a histogram, and per question the mean,
// the facility index (mean ÷ full score) and the discrimination index (the
// correlation of the question's score with the rest of the paper).
//
// Values that cannot be computed (a standard deviation of one score, a
// correlation with a score that never varies, a facility of a question worth
// nothing) are nullopt, never NaN: a report shows them as "—".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pingfen::itemanalysis {

inline constexpr double kTooEasyAbove = 0.95;  // facility
inline constexpr double kTooHardBelow = 0.2;   // facility
inline constexpr double kWeakBelow = 0.1;      // discrimination

double Mean(const std::vector<double>& values);  // 0 for no values
double Median(std::vector<double> values);       // 0 for no values
// The sample standard deviation (n − 1); nullopt below two values.
std::optional<double> StandardDeviation(const std::vector<double>& values);
// The sample covariance (n − 1) of two equally long series; nullopt for
// fewer than two pairs.
std::optional<double> Covariance(const std::vector<double>& x, const std::vector<double>& y);
// Pearson's correlation of two equally long series; nullopt when either has
// no variance or there are fewer than two pairs.
std::optional<double> Correlation(const std::vector<double>& x, const std::vector<double>& y);

struct Summary {
  std::size_t count = 0;
  double mean = 0;
  double median = 0;
  std::optional<double> standard_deviation;
  double minimum = 0;
  double maximum = 0;
  double pass_rate = 0;  // share of totals at or above the pass mark, 0 to 1
};
Summary Summarize(const std::vector<double>& totals, double pass_mark);

// Counts of totals in `bins` equal bins from 0 to `top`; the top itself
// falls into the last bin, values outside the range into the nearest one.
struct Histogram {
  double bin_width = 0;
  std::vector<std::size_t> counts;
};
Histogram BuildHistogram(const std::vector<double>& totals, double top, std::size_t bins = 10);

// One question of the paper and every examinee's score for it, in the same
// examinee order for every question.
struct QuestionScores {
  int number = 0;
  int type_id = 0;
  std::string type_name;
  int level = 0;
  double full_score = 0;
  std::vector<double> scores;
};

struct QuestionStats {
  double mean = 0;
  std::optional<double> standard_deviation;  // of the question's score, in points (n − 1)
  std::optional<double> facility;            // mean ÷ full score
  // Moodle's discrimination index: the correlation of the question's score
  // with the rest of the paper (R psych's r.drop).
  std::optional<double> discrimination;
  // Moodle's discriminative efficiency: the covariance with the rest of the
  // paper ÷ the largest covariance these two sets of scores could have
  // (both sorted and paired), 0 to 1 for a question that discriminates.
  std::optional<double> discriminative_efficiency;
  std::optional<double> alpha_if_dropped;  // Cronbach's alpha of the paper without it
  // Intended weight: full score ÷ the paper's. Effective weight (Moodle):
  // √cov(score, sum) ÷ Σ √cov(scoreᵢ, sum) over the questions; none for any
  // question when a covariance is negative.
  std::optional<double> intended_weight;
  std::optional<double> effective_weight;
  bool too_easy = false;                 // facility > kTooEasyAbove
  bool too_hard = false;                 // facility < kTooHardBelow
  bool negative_discrimination = false;  // discrimination < 0: check the standard answer
  bool weak_discrimination = false;      // 0 ≤ discrimination < kWeakBelow
};

// Each question's statistics; the rest of the paper is the sum of the other
// questions' scores of the same examinee.
std::vector<QuestionStats> AnalyseQuestions(const std::vector<QuestionScores>& questions);

// The questions' scores added up per examinee.
std::vector<double> QuestionSums(const std::vector<QuestionScores>& questions);

// Mean per group (question type or level): the examinee's sum over the
// group's questions, averaged over the examinees, beside the group's full
// score.
struct GroupMean {
  int key = 0;
  std::string name;
  std::size_t questions = 0;
  double full_score = 0;
  double mean = 0;
};
std::vector<GroupMean> MeansByType(const std::vector<QuestionScores>& questions);
std::vector<GroupMean> MeansByLevel(const std::vector<QuestionScores>& questions);

}  // namespace pingfen::itemanalysis
