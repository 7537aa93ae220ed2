// The results window `frmgrade`: the question list on the left
// (QuestionListPane), the title and lower panes on the right
// (QuestionTitlePane, QuestionLowerPane) between two splitter strips, the
// bottom bar (BottomBar), the view menu and the list's popup menu. A thin
// view: rows and pane contents come from the Qt-free results library; what
// the user asks for leaves as signals, which the window run connects.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/grid_rows.h"
#include "results/question_detail.h"
#include "results/question_export.h"
#include "results/window_layout.h"
#include "resultswindow/function_keys.h"
#include "richtext/rich_text.h"

class QAction;
class QMenu;
class QTextDocument;
class QTimer;

namespace pingfen::resultswindow {

class BottomBar;
class QuestionListPane;
class QuestionLowerPane;
class QuestionTitlePane;
class SplitterStrip;

class ResultsWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ResultsWindow(QWidget* parent = nullptr);
  ~ResultsWindow() override;

 signals:
  // The window only asks; the run decides whether the command is offered.
  void HandInRequested();            // 退出, the close box, the score timer
  void ReturnRequested();            // 返回
  void CreateAnswersRequested();     // 生成答案
  void RegradeRequested();           // 评分
  void FunctionKeyPressed(int key);  // F2 and F5 from the grid, the panes and two buttons
  void DemoRequested(std::int32_t question_no);         // 操作演示
  void UploadRequested();                               // 上传成绩 (hidden)
  void AnalysisRequested(std::int32_t question_no);     // 评析
  void ConventionsRequested(std::int32_t question_no);  // 显示题面和评析字段
  // The question of `row` is to be shown: the receiver answers with
  // ShowQuestionDetail before it returns.
  void DetailRequested(const results::GridRow& row);
  // Ctrl + right button on the total: every question's texts, in list order.
  void ExportRequested(const std::vector<results::ExportEntry>& entries);

 public:
  // --- filled by the window run ---------------------------------------
  void SetGrid(results::QuestionGrid grid);
  const results::QuestionGrid& grid() const;
  void SetLevelLabels(const QString& level1, const QString& level2, const QString& total,
                      bool levels_visible);
  void SetTotalLabel(const QString& total);
  void SetSubtotals(std::optional<QString> theory, std::optional<QString> operation);
  void ShowScoreSummary(float full_total, float earned_total);
  // Before a re-grade: no label and no panel keeps the last run's scores.
  void ClearScores();
  // A button that is not offered is hidden and disabled: neither a click
  // nor the accessibility interface can press it.
  void SetReviewButtons(bool offered);  // 生成答案, 返回, 评析, 评分
  void SetDemoVisible(bool visible);
  void SetUploadVisible(bool visible);  // 上传成绩
  // Code page of stored rich texts that name none (the AnsiCodePage setting).
  void SetTextCodePage(std::string code_page) { text_code_page_ = std::move(code_page); }
  void SetExamineeFolder(const std::string& folder) { examinee_folder_ = folder; }
  void SetStatus(const QString& text);
  // Opens in click mode on the first question (grid row 0).
  void SelectFirstQuestion();
  // The question of the current row; `force` redisplays the one shown.
  void ShowCurrentQuestion(bool force);
  void ClearPanes();
  // Click mode (or pointer mode: pointing at a row shows it).
  void SetClickDisplayMode(bool click);
  // Grid columns 0, 3 and 8 are never shown.
  void HideKeyColumns();
  // Centres the window on its screen.
  void CenterOnScreen();
  // Re-applies the layout to the current size.
  void Relayout();
  // Starts the automatic hand-in `tmrShow` after `ms`; `Timer1` hides the
  // window once shown when `hide` (subjective marking).
  void ArmShowTimer(int ms);
  void StopShowTimer();
  void ArmTimer1(bool hide);
  // The window may close without handing in (after the run handed in).
  void SetHandedIn() { handed_in_ = true; }
  void ExportQuestions();
  // The answer to DetailRequested.
  void ShowQuestionDetail(const results::QuestionDetail& detail);

  // --- what the run and the conventions window read ---------------------
  // The question shown.
  std::int32_t CurrentQuestionNo() const { return current_question_no_; }
  // The list's current row (-1 for none); GoToRow makes `row` current as a
  // click does.
  int CurrentRow() const;
  void GoToRow(int row);
  // The lower pane's text, for a copy.
  const QTextDocument& LowerDocument() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void BuildPanes();
  void ApplyGeometry();
  void ToggleView(int item);
  int InnerWidthTwips() const;
  int InnerHeightTwips() const;
  void ScoresChanged();
  std::int32_t QuestionNoOfCurrentRow() const;
  double Dpi() const;
  richtext::RichTextOptions TextOptions() const;
  int Px(int twips) const;
  QRect PxRect(const results::TwipRect& rect) const;

  results::WindowLayout layout_;
  int bar_height_ = 0;  // pixels; the design height or more (Relayout)
  std::string examinee_folder_;
  std::string text_code_page_;  // the AnsiCodePage setting (SetTextCodePage)
  std::int32_t current_question_no_ = 0;
  bool displaying_ = false;  // a display is under way (it yields)
  bool display_pending_ = false;
  bool handed_in_ = false;
  bool hide_timer_hides_ = false;
  int list_drag_origin_ = 0, title_drag_origin_ = 0;
  int list_drag_pos_ = -1, title_drag_pos_ = -1;

  QWidget* central_ = nullptr;
  QuestionListPane* list_ = nullptr;
  SplitterStrip* list_splitter_ = nullptr;
  QWidget* right_area_ = nullptr;
  QuestionTitlePane* title_ = nullptr;
  SplitterStrip* title_splitter_ = nullptr;
  QuestionLowerPane* lower_ = nullptr;
  BottomBar* bottom_bar_ = nullptr;
  QAction* view_actions_[3] = {nullptr, nullptr, nullptr};
  QMenu* list_menu_ = nullptr;
  QAction* pointer_mode_ = nullptr;
  QAction* click_mode_ = nullptr;
  QTimer* show_timer_ = nullptr;
  QTimer* hide_timer_ = nullptr;
};

}  // namespace pingfen::resultswindow
