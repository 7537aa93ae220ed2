// The lower pane `PicChoice`: the caption `LblChoiceTitle` and `RtfChoice`,
// which shows a question's options, its grader's notes or its standard
// answer. While many large options are joined, the mask `PicMaskUnion`
// with the progress bar `PbUnion` covers it.
#pragma once

#include <QWidget>

#include "results/question_detail.h"
#include "richtext/rich_text.h"

class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextDocument;
class QTextEdit;

namespace pingfen::resultswindow {

class QuestionLowerPane : public QWidget {
  Q_OBJECT

 public:
  explicit QuestionLowerPane(QWidget* parent);

  // The caption, which is also the text's accessible name.
  void SetCaption(const QString& caption);
  // Fills the text as `detail.lower` says (kKeep leaves it).
  void Fill(const results::QuestionDetail& detail, const richtext::RichTextOptions& options);
  void Clear();
  QString PlainText() const;
  // The text shown, for a copy (the clipboard is the user's).
  const QTextDocument& Document() const;

 signals:
  void FunctionKeyPressed(int key);

 private:
  void LoadOptions(const results::QuestionDetail& detail, const richtext::RichTextOptions& options);
  void ShowMask(bool unlock, bool mask);

  QLabel* caption_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QTextEdit* text_ = nullptr;
  QWidget* mask_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace pingfen::resultswindow
