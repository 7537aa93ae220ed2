// The results window `frmgrade`: the question list on the left, the title
// and lower panes on the right, the bottom bar with the score panel, the
// level and subtotal labels, the command buttons and the status line. A thin
// view: rows and pane contents come from the Qt-free results library; what
// the user asks for leaves as signals, which the window run connects.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/grid_rows.h"
#include "results/question_detail.h"
#include "results/question_export.h"
#include "results/window_layout.h"
#include "richtext/rich_text.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTextEdit;

namespace pingfen::resultswindow {

class QuestionGridModel;
class ScorePanel;
class SplitterStrip;

inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF5 = 116;

class FrmGrade : public QMainWindow {
  Q_OBJECT

 public:
  explicit FrmGrade(QWidget* parent = nullptr);
  ~FrmGrade() override;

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
  void ShowTestTi(bool force);
  void ClearPanes();
  void SetClickDisplayMode(bool click);
  bool ClickDisplayMode() const { return click_display_mode_; }
  // Grid columns 0, 3 and 8 are never shown.
  void HideKeyColumns();
  // Centres the window on its screen.
  void CenterOnScreen();
  // Re-applies the layout to the current size.
  void Relayout();
  // Starts the automatic hand-in after `ms`; `Timer1` hides the window once
  // shown when `hide` (subjective marking).
  void ArmShowTimer(int ms);
  void ArmTimer1(bool hide);
  // The window may close without handing in (after the run handed in).
  void SetHandedIn() { handed_in_ = true; }
  void ExportQuestions();
  // The answer to DetailRequested.
  void ShowQuestionDetail(const results::QuestionDetail& detail);

  // --- state the tests and the run read --------------------------------
  std::int32_t CurrentQuestionNo() const { return current_question_no_; }
  results::WindowLayout& layout() { return layout_; }
  QTableView* gridView() const { return grid_view_; }
  QTextEdit* titlePane() const { return rtf_title_; }
  QTextEdit* choicePane() const { return rtf_choice_; }
  QAction* viewAction(int item) const { return view_actions_[item]; }
  QTimer& showTimer() { return tmr_show_; }
  int innerWidthTwips() const;
  int innerHeightTwips() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildPanes();
  void BuildBottomBar();
  void ApplyGeometry();
  void ToggleView(int item);
  void LoadOptions(const results::QuestionDetail& detail);
  void ShowChoiceMask(bool unlock, bool mask);
  void PointerMoved(const QPoint& viewport_pos);
  std::int32_t QuestionNoOfCurrentRow() const;
  void Yield();
  double Dpi() const;
  richtext::RichTextOptions TextOptions() const;
  int Px(int twips) const;
  QRect PxRect(const results::TwipRect& rect) const;

  results::WindowLayout layout_;
  QuestionGridModel* model_ = nullptr;
  std::string examinee_folder_;
  std::string text_code_page_ = "GB18030";
  std::int32_t current_question_no_ = 0;
  int last_hover_row_ = 1;
  bool click_display_mode_ = true;
  bool displaying_ = false;  // a display is under way (it yields)
  bool display_pending_ = false;
  bool handed_in_ = false;
  bool timer1_hides_ = false;
  bool demo_offered_ = false;
  int list_drag_origin_ = 0, title_drag_origin_ = 0;
  int list_drag_pos_ = -1, title_drag_pos_ = -1;

  QWidget* central_ = nullptr;
  QWidget* frame_left_ = nullptr;
  QLabel* pan_title1_ = nullptr;
  QTableView* grid_view_ = nullptr;
  SplitterStrip* pic_left_right_ = nullptr;
  QWidget* pic_right_ = nullptr;
  QWidget* pic_title_ = nullptr;
  SplitterStrip* pic_top_bottom_ = nullptr;
  QWidget* pic_choice_ = nullptr;
  QLabel* lbl_title_ = nullptr;
  QTextEdit* rtf_title_ = nullptr;
  QLabel* lbl_choice_title_ = nullptr;
  QStackedWidget* choice_stack_ = nullptr;
  QTextEdit* rtf_choice_ = nullptr;
  QWidget* pic_mask_union_ = nullptr;
  QProgressBar* pb_union_ = nullptr;
  QWidget* pic_bottom_ = nullptr;
  ScorePanel* frame_score_ = nullptr;
  QLabel* lbl_grade1_ = nullptr;
  QLabel* lbl_grade2_ = nullptr;
  QLabel* lbl_score_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label6_ = nullptr;
  QLabel* spl_msg_ = nullptr;
  QPushButton* cmd_create_answer_ = nullptr;
  QPushButton* cmd_ping_ = nullptr;
  QPushButton* ss_command1_ = nullptr;
  QPushButton* cmd_demo_ = nullptr;
  QPushButton* retrun_test_ = nullptr;
  QPushButton* hand_up_ = nullptr;
  QPushButton* cmdshow_ = nullptr;
  QAction* view_actions_[3] = {nullptr, nullptr, nullptr};
  QMenu* mnufile_ = nullptr;
  QAction* menu_move_ = nullptr;
  QAction* menu_click_ = nullptr;
  QTimer tmr_show_;
  QTimer timer1_;
};

}  // namespace pingfen::resultswindow
