/*
 * Lays out the start form and keeps its fields filled. The constructor creates the widgets, places
 * them, lists the numbers, connects the signals and last proposes folders for the first number.
 * Picking or typing a number refills both folder fields through the propose callback, while a
 * browse button changes one of them. Choice reads the widgets when asked, so no second copy of the
 * entries has to be kept in step.
 */
#include "startwindow/start_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pingfen::startwindow {
namespace {

// The combo starts without a parent; adding it to the form's grid gives it to the form, which then
// deletes it. NoInsert keeps typed text out of the list, and the fixed contents length stops a
// long path from widening the form.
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
  // Push buttons in a dialog are auto-default, so a focused browse button would take the Enter key
  // from the default button.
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
  setWindowTitle(QString::fromUtf8(manualstart::kStartFormCaption));
  // With the desktop picker filled in here, the browse methods can call pick_folder without
  // testing it. A missing propose is allowed and is tested where it is used.
  if (!services_.pick_folder) services_.pick_folder = PickFolderWithDialog;

  admission_number_box_ = EditableCombo("cmdID", QStringLiteral("考生考号"));
  examinee_folder_box_ = EditableCombo("txtKsPath", QStringLiteral("考试路径"));
  grading_folder_box_ = EditableCombo("txtPfPath", QStringLiteral("评分库路径"));
  browse_examinee_button_ =
      Button("cmdKsPath", QStringLiteral(".."), QStringLiteral("选择考试路径"));
  browse_grading_button_ =
      Button("cmdPfPath", QStringLiteral(".."), QStringLiteral("选择评分库路径"));
  subjective_check_ = new QCheckBox(QStringLiteral("是主观题"));
  subjective_check_->setObjectName(QStringLiteral("Check1"));
  subjective_only_check_ = new QCheckBox(QStringLiteral("只显示主观题"));
  subjective_only_check_->setObjectName(QStringLiteral("Check2"));
  ok_button_ = Button("cmdOk", QStringLiteral("确         定"), QStringLiteral("确定"));
  ok_button_->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BuddyLabel(QStringLiteral("考生考号:"), admission_number_box_), 0, 0);
  grid->addWidget(admission_number_box_, 0, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("考试路径"), examinee_folder_box_), 1, 0);
  grid->addWidget(examinee_folder_box_, 1, 1);
  grid->addWidget(browse_examinee_button_, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("评分库路径"), grading_folder_box_), 2, 0);
  grid->addWidget(grading_folder_box_, 2, 1);
  grid->addWidget(browse_grading_button_, 2, 2);
  grid->addWidget(subjective_check_, 3, 1);
  grid->addWidget(subjective_only_check_, 4, 1);
  grid->addWidget(ok_button_, 5, 1, Qt::AlignHCenter);
  // Extra width goes to the fields; labels and browse buttons keep their size.
  grid->setColumnStretch(1, 1);

  for (const std::string& number : services_.admission_numbers)
    admission_number_box_->addItem(QString::fromStdString(number));
  // textActivated follows a choice by the user, not a change made by code.
  connect(admission_number_box_, &QComboBox::textActivated, this,
          [this](const QString& text) { ChooseAdmissionNo(text); });
  // A number typed by hand proposes its folders too, once the field is left.
  connect(admission_number_box_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { ChooseAdmissionNo(admission_number_box_->currentText()); });
  connect(browse_examinee_button_, &QPushButton::clicked, this, [this] { BrowseExamineeFolder(); });
  connect(browse_grading_button_, &QPushButton::clicked, this, [this] { BrowseGradingFolder(); });
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);

  // Setting the index from code does not emit textActivated, so the proposal is asked for
  // directly. Without any number the folder fields stay empty.
  if (admission_number_box_->count() > 0) {
    admission_number_box_->setCurrentIndex(0);
    ChooseAdmissionNo(admission_number_box_->itemText(0));
  }
}

// Both fields are emptied first, so a number without a proposal does not keep the folders of the
// previous one. Folders typed or browsed before are dropped as well.
void StartForm::ChooseAdmissionNo(const QString& admission_no) {
  examinee_folder_box_->clear();
  grading_folder_box_->clear();
  if (!services_.propose) return;
  manualstart::FolderProposal proposal = services_.propose(admission_no.toStdString());
  for (const std::string& folder : proposal.folders) {
    examinee_folder_box_->addItem(QString::fromStdString(folder));
    grading_folder_box_->addItem(QString::fromStdString(folder));
  }
  // Adding the first item to an empty combo selects it, so the proposed folders are set after the
  // loop. With the items a.bak and adata, the grading field would otherwise show a.bak even when
  // adata is proposed.
  examinee_folder_box_->setCurrentText(QString::fromStdString(proposal.examinee_folder));
  grading_folder_box_->setCurrentText(QString::fromStdString(proposal.grading_folder));
}

namespace {

// Starts the picker in the folder the field names when it exists.
QString StartFolder(const QComboBox* field) {
  QString text = field->currentText();
  // An empty result leaves the starting place to the picker.
  return !text.isEmpty() && QFileInfo(text).isDir() ? text : QString();
}

}  // namespace

void StartForm::BrowseExamineeFolder() {
  QString folder = services_.pick_folder(this, QStringLiteral("请选择考生考试路径"),
                                         StartFolder(examinee_folder_box_));
  // A cancelled picker returns an empty string and the field keeps its text. A picked folder
  // replaces the shown text but is not added to the list.
  if (!folder.isEmpty()) examinee_folder_box_->setCurrentText(folder);
}

void StartForm::BrowseGradingFolder() {
  QString folder = services_.pick_folder(this, QStringLiteral("请选择考生评分库的路径"),
                                         StartFolder(grading_folder_box_));
  if (!folder.isEmpty()) grading_folder_box_->setCurrentText(folder);
}

// The text of an editable combo is what stands in its edit field, so a typed value counts even
// when it is not in the list. Nothing is trimmed or checked for existence here.
manualstart::StartChoice StartForm::Choice() const {
  manualstart::StartChoice choice;
  choice.admission_no = admission_number_box_->currentText().toStdString();
  choice.examinee_folder = examinee_folder_box_->currentText().toStdString();
  choice.grading_folder = grading_folder_box_->currentText().toStdString();
  choice.subjective_mode = subjective_check_->isChecked();
  choice.subjective_only = subjective_only_check_->isChecked();
  return choice;
}

}  // namespace pingfen::startwindow
