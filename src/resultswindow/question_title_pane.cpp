/*
 * Shows the text of one question in a read-out pane. ShowTitle rebuilds the document from the
 * stored text, puts the examinee's folder into it and scrolls to the top, and PlainText gives back
 * the result after that replacement.
 */
#include "resultswindow/question_title_pane.h"

#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "results/question_detail.h"
#include "resultswindow/function_keys.h"
#include "resultswindow/rich_documents.h"
#include "resultswindow/window_widgets.h"

namespace pingfen::resultswindow {

QuestionTitlePane::QuestionTitlePane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicTitle"));
  auto* title_layout = new QVBoxLayout(this);
  title_layout->setContentsMargins(0, 0, TwipsToWidgetPixels(*this, 60),
                                   TwipsToWidgetPixels(*this, 60));
  title_layout->addWidget(NewLabel(this, "LblTitle", QString::fromUtf8(results::kTitleCaption)));
  text_ = NewTextPane(this, "RtfTitle", QStringLiteral("题面"));
  connect(FunctionKeyFilter::Install(text_), &FunctionKeyFilter::Pressed, this,
          &QuestionTitlePane::FunctionKeyPressed);
  title_layout->addWidget(text_, 1);
}

void QuestionTitlePane::ShowTitle(const std::string& stored, const std::string& examinee_folder,
                                  const richtext::RichTextOptions& options) {
  QTextDocument* doc = text_->document();
  {
    // The inner block ends `once` before the widget is made visible and its cursor moved.
    const SingleLayout once(*doc);
    FillDocument(*doc, stored, options);
    // The marker is looked for in the filled document, so filling comes first. The size becomes 10
    // only if the call returns true; otherwise the sizes set by the filling stay.
    if (ReplaceFirstUserMarker(*doc, examinee_folder)) SetDocumentPointSize(*doc, 10);
  }
  text_->setVisible(true);
  text_->moveCursor(QTextCursor::Start);
}

void QuestionTitlePane::Clear() { text_->clear(); }

QString QuestionTitlePane::PlainText() const { return text_->toPlainText(); }

}  // namespace pingfen::resultswindow
