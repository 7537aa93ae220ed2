// frmStart, the manual start form: admission number, examinee and grading
// folders (proposed from the folder layout, or browsed for), the two
// subjective-marking switches and "确定". The form only collects; what a
// choice means is decided by RunManualStart.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "manualstart/manual_start.h"
#include "manualstart/start_folders.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace pingfen::startwindow {

struct StartFormServices {
  std::vector<std::string> admission_numbers;  // the cmdID list
  // Folders proposed for an admission number.
  std::function<manualstart::FolderProposal(const std::string& admission_no)> propose;
  // The desktop's folder picker: the chosen folder, empty when cancelled.
  std::function<QString(QWidget* owner, const QString& title, const QString& start)> pick_folder;
};

// The desktop's folder picker (QFileDialog), folders only.
QString PickFolderWithDialog(QWidget* owner, const QString& title, const QString& start);

class StartForm : public QDialog {
 public:
  explicit StartForm(StartFormServices services, QWidget* parent = nullptr);

  manualstart::StartChoice Choice() const;

  // The cmdID Click handler: lists and proposes the folders of the number.
  void ChooseAdmissionNo(const QString& admission_no);
  void BrowseExamineeFolder();  // cmdKsPath
  void BrowseGradingFolder();   // cmdPfPath

 private:
  QComboBox* admission_number_box_;
  QComboBox* examinee_folder_box_;
  QComboBox* grading_folder_box_;
  QPushButton* browse_examinee_button_;
  QPushButton* browse_grading_button_;
  QCheckBox* subjective_check_;
  QCheckBox* subjective_only_check_;
  QPushButton* ok_button_;
  StartFormServices services_;
};

}  // namespace pingfen::startwindow
