/*
 * Fills the lower text from a QuestionDetail, whose `lower` value picks between keeping, emptying,
 * plain text, stored text and joined options. A stack holds the text and a progress mask, of which
 * one is visible at a time. Joining large options yields to the event loop along the way, so other
 * code can run before Fill returns, and callers have to guard against a second Fill starting
 * meanwhile.
 */
#include "resultswindow/question_lower_pane.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "resultswindow/function_keys.h"
#include "resultswindow/rich_documents.h"
#include "resultswindow/window_widgets.h"
#include "windowtext/event_yield.h"

namespace pingfen::resultswindow {

QuestionLowerPane::QuestionLowerPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicChoice"));
  auto* choice_layout = new QVBoxLayout(this);
  choice_layout->setContentsMargins(0, 0, TwipsToWidgetPixels(*this, 60),
                                    TwipsToWidgetPixels(*this, 60));
  caption_ = NewLabel(this, "LblChoiceTitle", QString::fromUtf8(results::kOptionsCaption));
  choice_layout->addWidget(caption_);
  stack_ = new QStackedWidget(this);
  // The filter is installed on the text widget because that is where the keyboard focus, and so
  // the key press, arrives.
  text_ = NewTextPane(stack_, "RtfChoice", QString::fromUtf8(results::kOptionsCaption));
  connect(FunctionKeyFilter::Install(text_), &FunctionKeyFilter::Pressed, this,
          &QuestionLowerPane::FunctionKeyPressed);
  stack_->addWidget(text_);
  mask_ = new QWidget(stack_);
  mask_->setObjectName(QStringLiteral("PicMaskUnion"));
  auto* mask_layout = new QVBoxLayout(mask_);
  mask_layout->addStretch();
  mask_layout->addWidget(NewLabel(mask_, "LblUnion", QStringLiteral("正在加载选项...")));
  progress_ = new QProgressBar(mask_);
  progress_->setObjectName(QStringLiteral("PbUnion"));
  progress_->setAccessibleName(QStringLiteral("选项加载进度"));
  mask_layout->addWidget(progress_);
  mask_layout->addStretch();
  stack_->addWidget(mask_);
  choice_layout->addWidget(stack_, 1);
}

void QuestionLowerPane::SetCaption(const QString& caption) {
  caption_->setText(caption);
  // Both names are taken from the label, so a screen reader announces the text with the caption
  // currently displayed.
  caption_->setAccessibleName(caption_->text());
  text_->setAccessibleName(caption_->text());
}

void QuestionLowerPane::Fill(const results::QuestionDetail& detail,
                             const richtext::RichTextOptions& options) {
  switch (detail.lower) {
    case results::LowerPane::kKeep:
      break;
    case results::LowerPane::kEmpty:
      text_->clear();
      break;
    case results::LowerPane::kPlainText: {
      // The braces of this case keep `once` alive over both the filling and the size change, and
      // end it before the cursor moves below.
      const SingleLayout once(*text_->document());
      text_->setPlainText(QString::fromStdString(detail.lower_text));
      SetDocumentPointSize(*text_->document(), 10);
      break;
    }
    case results::LowerPane::kStoredText: {
      const SingleLayout once(*text_->document());
      FillDocument(*text_->document(), detail.lower_text, options);
      SetDocumentPointSize(*text_->document(), 10);
      break;
    }
    case results::LowerPane::kOptions:
      LoadOptions(detail, options);
      break;
  }
  // This runs for every case, so even kKeep brings the unchanged text back to its beginning.
  text_->moveCursor(QTextCursor::Start);
}

void QuestionLowerPane::Clear() { text_->clear(); }

QString QuestionLowerPane::PlainText() const { return text_->toPlainText(); }

const QTextDocument& QuestionLowerPane::Document() const { return *text_->document(); }

void QuestionLowerPane::ShowMask(bool unlock, bool mask) {
  // The two flags are independent: the text can be writable without being masked, as it is while
  // small options are joined.
  text_->setReadOnly(!unlock);
  stack_->setCurrentWidget(mask ? mask_ : static_cast<QWidget*>(text_));
}

void QuestionLowerPane::LoadOptions(const results::QuestionDetail& detail,
                                    const richtext::RichTextOptions& options) {
  const int count = static_cast<int>(detail.options.size());
  ShowMask(true, detail.large_options);
  // The bar counts 6 steps for each option, so 4 options give a range of 0 to 24.
  progress_->setRange(0, 6 * count);
  progress_->setValue(0);
  // The mask and the empty bar are set up before this yield, so the event loop has its turn with
  // them already in place.
  if (detail.large_options) windowtext::YieldExceptUserInput();
  UnionChoices(*text_->document(), detail.options, options, [this, &detail](int step) {
    progress_->setValue(step);
    // Yielding at multiples of 5 limits the event handling: of the steps 1 to 24, only 5, 10, 15
    // and 20 yield. Small options never yield, so they are joined in one go.
    if (detail.large_options && step % 5 == 0) windowtext::YieldExceptUserInput();
  });
  // Brings the text back in front and makes it read-only again once the joining has returned.
  ShowMask(false, false);
  text_->setReadOnly(true);
}

}  // namespace pingfen::resultswindow
