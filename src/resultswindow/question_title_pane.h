// The title pane `PicTitle`: the caption `LblTitle` and the question's text
// in `RtfTitle`, with the first %user% marker replaced by the examinee's
// folder.
#pragma once

#include <QWidget>
#include <string>

#include "richtext/rich_text.h"

class QTextEdit;

namespace pingfen::resultswindow {

class QuestionTitlePane : public QWidget {
  Q_OBJECT

 public:
  explicit QuestionTitlePane(QWidget* parent);

  // Shows a stored title (RTF or plain).
  void ShowTitle(const std::string& stored, const std::string& examinee_folder,
                 const richtext::RichTextOptions& options);
  void Clear();
  QString PlainText() const;

 signals:
  void FunctionKeyPressed(int key);

 private:
  QTextEdit* text_ = nullptr;
};

}  // namespace pingfen::resultswindow
