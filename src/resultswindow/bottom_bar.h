// The bottom bar `PicBottom`: the score panel `FrameScore`, the level and
// total labels `LblGrade1`, `LblGrade2`, `LblScore`, the subtotals `Label3`
// and `Label6`, the command buttons and the status line `splMsg`. A button
// names its command in the status line while the pointer is on it.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;

namespace pingfen::resultswindow {

class ScorePanel;

class BottomBar : public QWidget {
  Q_OBJECT

 public:
  explicit BottomBar(QWidget* parent);

  void SetLevelLabels(const QString& level1, const QString& level2, const QString& total,
                      bool levels_visible);
  void SetTotalLabel(const QString& total);
  void SetSubtotals(std::optional<QString> theory, std::optional<QString> operation);
  void ShowScoreSummary(float full_total, float earned_total);
  // No label and no panel keeps the last run's scores.
  void ClearScores();
  // A button that is not offered is hidden and disabled: neither a click
  // nor the accessibility interface can press it.
  void SetReviewButtons(bool offered);  // 生成答案, 返回, 评析, 评分
  void SetDemoVisible(bool visible);    // 操作演示
  // The shown question has a demonstration (only where one is offered).
  void EnableDemo(bool enabled);
  void SetUploadVisible(bool visible);  // 上传成绩
  void SetStatus(const QString& text);
  // Lays the score labels out for a bar `width` pixels wide, on as many lines
  // as their whole texts need, and returns the height the bar then needs.
  int ArrangeForWidth(int width);

 signals:
  void HandInClicked();         // 退出
  void ReturnClicked();         // 返回
  void CreateAnswersClicked();  // 生成答案
  void RegradeClicked();        // 评分
  void AnalysisClicked();       // 评析
  void DemoClicked();           // 操作演示
  void UploadClicked();         // 上传成绩
  // Ctrl + right button on the total.
  void ExportRequested();
  // F2 or F5 on 退出 or 返回.
  void FunctionKeyPressed(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The five score labels in their order, and the lines they can take.
  std::array<QLabel*, 5> ScoreLabels() const;
  static constexpr int kScoreLines = 5;

  QGridLayout* bar_ = nullptr;
  std::array<QBoxLayout*, kScoreLines> score_lines_{};
  std::array<int, 5> line_of_label_{};
  ScorePanel* score_panel_ = nullptr;
  QLabel* level1_ = nullptr;
  QLabel* level2_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* theory_subtotal_ = nullptr;
  QLabel* operation_subtotal_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* create_answers_ = nullptr;
  QPushButton* regrade_ = nullptr;
  QPushButton* analysis_ = nullptr;
  QPushButton* demo_ = nullptr;
  QPushButton* return_ = nullptr;
  QPushButton* hand_in_ = nullptr;
  QPushButton* upload_ = nullptr;
  bool demo_offered_ = false;
};

}  // namespace pingfen::resultswindow
