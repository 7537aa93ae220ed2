#include "startwindow/start_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pingfen {
namespace {

QComboBox* EditableCombo(const char* name, const QString& accessible_name) {
  auto* combo = new QComboBox;
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setAccessibleName(accessible_name);
  combo->setMinimumContentsLength(32);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return combo;
}

QPushButton* Button(const char* name, const QString& text, const QString& accessible_name) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(accessible_name);
  button->setAutoDefault(false);
  return button;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);  // a screen reader names the field by its label
  return label;
}

}  // namespace

QString PickFolderWithDialog(QWidget* owner, const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

StartForm::StartForm(StartFormServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("frmStart"));
  setWindowTitle(QString::fromUtf8(kStartFormCaption));
  if (!services_.pick_folder) services_.pick_folder = PickFolderWithDialog;

  cmdID_ = EditableCombo("cmdID", QStringLiteral("考生考号"));
  txtKsPath_ = EditableCombo("txtKsPath", QStringLiteral("考试路径"));
  txtPfPath_ = EditableCombo("txtPfPath", QStringLiteral("评分库路径"));
  cmdKsPath_ = Button("cmdKsPath", QStringLiteral(".."), QStringLiteral("选择考试路径"));
  cmdPfPath_ = Button("cmdPfPath", QStringLiteral(".."), QStringLiteral("选择评分库路径"));
  Check1_ = new QCheckBox(QStringLiteral("是主观题"));
  Check1_->setObjectName(QStringLiteral("Check1"));
  Check2_ = new QCheckBox(QStringLiteral("只显示主观题"));
  Check2_->setObjectName(QStringLiteral("Check2"));
  cmdOk_ = Button("cmdOk", QStringLiteral("确         定"), QStringLiteral("确定"));
  cmdOk_->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BuddyLabel(QStringLiteral("考生考号:"), cmdID_), 0, 0);
  grid->addWidget(cmdID_, 0, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("考试路径"), txtKsPath_), 1, 0);
  grid->addWidget(txtKsPath_, 1, 1);
  grid->addWidget(cmdKsPath_, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("评分库路径"), txtPfPath_), 2, 0);
  grid->addWidget(txtPfPath_, 2, 1);
  grid->addWidget(cmdPfPath_, 2, 2);
  grid->addWidget(Check1_, 3, 1);
  grid->addWidget(Check2_, 4, 1);
  grid->addWidget(cmdOk_, 5, 1, Qt::AlignHCenter);
  grid->setColumnStretch(1, 1);

  for (const std::string& number : services_.admission_numbers)
    cmdID_->addItem(QString::fromStdString(number));
  connect(cmdID_, &QComboBox::textActivated, this,
          [this](const QString& text) { ChooseAdmissionNo(text); });
  // A number typed by hand proposes its folders too, once the field is left.
  connect(cmdID_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { ChooseAdmissionNo(cmdID_->currentText()); });
  connect(cmdKsPath_, &QPushButton::clicked, this, [this] { BrowseExamineeFolder(); });
  connect(cmdPfPath_, &QPushButton::clicked, this, [this] { BrowseGradingFolder(); });
  connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);

  if (cmdID_->count() > 0) {
    cmdID_->setCurrentIndex(0);
    ChooseAdmissionNo(cmdID_->itemText(0));
  }
}

void StartForm::ChooseAdmissionNo(const QString& admission_no) {
  txtKsPath_->clear();
  txtPfPath_->clear();
  if (!services_.propose) return;
  FolderProposal proposal = services_.propose(admission_no.toStdString());
  for (const std::string& folder : proposal.folders) {
    txtKsPath_->addItem(QString::fromStdString(folder));
    txtPfPath_->addItem(QString::fromStdString(folder));
  }
  txtKsPath_->setCurrentText(QString::fromStdString(proposal.examinee_folder));
  txtPfPath_->setCurrentText(QString::fromStdString(proposal.grading_folder));
}

namespace {

// Starts the picker in the folder the field names when it exists.
QString StartFolder(const QComboBox* field) {
  QString text = field->currentText();
  return !text.isEmpty() && QFileInfo(text).isDir() ? text : QString();
}

}  // namespace

void StartForm::BrowseExamineeFolder() {
  QString folder =
      services_.pick_folder(this, QStringLiteral("请选择考生考试路径"), StartFolder(txtKsPath_));
  if (!folder.isEmpty()) txtKsPath_->setCurrentText(folder);
}

void StartForm::BrowseGradingFolder() {
  QString folder = services_.pick_folder(this, QStringLiteral("请选择考生评分库的路径"),
                                         StartFolder(txtPfPath_));
  if (!folder.isEmpty()) txtPfPath_->setCurrentText(folder);
}

StartChoice StartForm::Choice() const {
  StartChoice choice;
  choice.admission_no = cmdID_->currentText().toStdString();
  choice.examinee_folder = txtKsPath_->currentText().toStdString();
  choice.grading_folder = txtPfPath_->currentText().toStdString();
  choice.subjective_mode = Check1_->isChecked();
  choice.subjective_only = Check2_->isChecked();
  return choice;
}

}  // namespace pingfen
