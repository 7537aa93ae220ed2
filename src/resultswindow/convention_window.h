// The question-and-convention window `frmLiLun` ("题面和评分约定"): one
// question of the results grid with everything stored about it — its place
// in the list and record number, the question text, a copy of the results
// window's lower pane, the standard answer (editable and saved back) and the
// explanation with its multimedia piece. The results window is hidden while
// it is open. A thin view over results::LoadConventionContent and
// results::SaveStandardAnswer.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace pingfen::session {
struct Session;
}
namespace pingfen::db {
class Database;
}

namespace pingfen::resultswindow {

class ResultsWindow;

struct ConventionWindowServices {
  // Plays a multimedia explanation and returns when it has ended. Default:
  // RunMediaExplanation with this window's message boxes, repainting and
  // screen-saver state.
  std::function<void(const std::string& media_name)> run_media;
  // An information message box (title, text); default QMessageBox.
  std::function<void(const QString&, const QString&)> inform;
};

class ConventionWindow : public QMainWindow {
  Q_OBJECT

 public:
  // A window of its own, owned by `results_window` (destroyed with it).
  ConventionWindow(session::Session& session, ResultsWindow& results_window,
                   ConventionWindowServices services = {});
  ~ConventionWindow() override;

  // Opens on the question of the results window's current row: hides the
  // results window, loads the question and shows this window over the screen.
  void Open();

  // The commands (also reached through the buttons).
  void Navigate(int button);  // 0 上一题, 1 下一题, 2 第一题, 3 最后一题
  void SaveAnswer();          // cmdOk
  void TogglePanels();        // menuC
  void PlayMedia();           // modif, cmdMedi

  // --- state the tests read -------------------------------------------
  std::int32_t question_no() const { return question_no_; }
  const std::string& media_name() const { return media_name_; }
  bool playing() const { return playing_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void LoadContent();
  void CopyLowerPane();
  void CenterContent();
  void ShowMediaButton();
  void RunMedia(const std::string& media_name);
  int Px(int twips) const;
  QRect PxRect(int left, int top, int width, int height) const;

  session::Session& session_;
  ResultsWindow& results_window_;
  ConventionWindowServices services_;
  std::unique_ptr<db::Database> bank_;  // the window's own question-bank handle
  std::int32_t current_list_no_ = 0;    // running number (grid column 1) shown
  std::int32_t question_no_ = 0;
  std::string media_name_;
  // The standard answer as the box showed it when loaded: a save of the
  // unedited box stores nothing.
  QString shown_answer_;
  bool playing_ = false;  // a multimedia explanation runs

  QWidget* content_ = nullptr;
  QLineEdit* position_box_ = nullptr;
  QLineEdit* question_no_box_ = nullptr;
  std::array<QPushButton*, 4> nav_buttons_{};
  std::array<QPushButton*, 4> nav_picture_buttons_{};
  QTextEdit* question_text_ = nullptr;
  QLabel* lower_title_ = nullptr;
  QTextEdit* lower_pane_ = nullptr;
  QTextDocument* error_copy_ = nullptr;  // the current copy of the lower pane
  QWidget* convention_panel_ = nullptr;
  QPlainTextEdit* convention_edit_ = nullptr;
  QPushButton* save_button_ = nullptr;
  QWidget* explanation_panel_ = nullptr;
  QPushButton* media_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
  QPlainTextEdit* explanation_text_ = nullptr;
  QPushButton* hidden_media_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPushButton* answer_exit_button_ = nullptr;  // 退出 of the convention view
  QAction* toggle_panels_action_ = nullptr;
  QTimer media_button_timer_;
};

// The window's entry from the results window (评析, 显示题面和评析字段):
// opens the question-and-convention window on the current question, making
// it the first time.
ConventionWindow& OpenConventionWindow(session::Session& session, ResultsWindow& results_window,
                                       ConventionWindowServices services = {});

}  // namespace pingfen::resultswindow
