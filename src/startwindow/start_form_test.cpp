/*
 * Drives the manual start form, the access code dialog and the windowed view through their real
 * widgets, found by object name. The form tests replace folder proposal and folder picking with
 * canned answers and never show the form. The view tests run against a folder layout and block in
 * real modal loops, so each queues its simulated user action before the call that opens the
 * window. Everything here needs the program's QApplication to exist already.
 */
#include "startwindow/start_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "runcontrol/testing/main_fixture.h"
#include "startwindow/access_code_dialog.h"
#include "startwindow/manual_start_windows.h"

namespace pingfen::startwindow {
namespace {

// Searches the whole widget tree below the parent, so nesting does not matter. A missing child is
// reported by name without ending the test, and the null pointer goes back to the caller.
template <typename T>
T* Child(const QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

// Canned services: 1001 has folders, and every other number gets a default-constructed proposal
// with nothing in it. The picker keeps the raw `picks` pointer, so that vector must outlive every
// form built from the result.
StartFormServices Services(std::vector<QString>* picks = nullptr) {
  StartFormServices services;
  services.admission_numbers = {"1001", "1002"};
  services.propose = [](const std::string& number) {
    manualstart::FolderProposal proposal;
    if (number == "1001") {
      // The examinee folder comes first, then the grading folder, then the list offered in both
      // boxes.
      proposal = {"/b/1001.bak", "/b/1001data", {"/b/1001.bak", "/b/1001.old", "/b/1001data"}};
    }
    return proposal;
  };
  services.pick_folder = [picks](QWidget*, const QString& title, const QString&) {
    if (picks) picks->push_back(title);
    // Only the examinee picker's title contains these two characters; the grading title has 考生 but
    // not 考试, so that pick returns empty and counts as cancelled.
    return title.contains(u"考试"_qs) ? u"/picked/ks"_qs : QString();  // the other one is cancelled
  };
  return services;
}

TEST(StartForm, LoadSelectsTheFirstNumberAndProposesItsFolders) {
  StartForm form(Services());
  EXPECT_EQ(form.windowTitle(), u"系统评分模块"_qs);
  EXPECT_EQ(Items(*Child<QComboBox>(form, "cmdID")), (QStringList{u"1001"_qs, u"1002"_qs}));
  auto* examinee_box = Child<QComboBox>(form, "txtKsPath");
  auto* grading_box = Child<QComboBox>(form, "txtPfPath");
  EXPECT_EQ(examinee_box->currentText(), u"/b/1001.bak"_qs);
  EXPECT_EQ(grading_box->currentText(), u"/b/1001data"_qs);
  QStringList all{u"/b/1001.bak"_qs, u"/b/1001.old"_qs, u"/b/1001data"_qs};
  EXPECT_EQ(Items(*examinee_box), all);
  EXPECT_EQ(Items(*grading_box), all);
  EXPECT_FALSE(Child<QCheckBox>(form, "Check1")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form, "Check2")->isChecked());
  EXPECT_EQ(Child<QPushButton>(form, "cmdOk")->text(), u"确         定"_qs);

  // Another number empties both lists before proposing its own folders.
  form.ChooseAdmissionNo(u"1002"_qs);
  // The proposal for 1002 is empty, so anything left in the boxes would be a folder of 1001, and
  // grading could then run on the wrong examinee.
  EXPECT_EQ(examinee_box->count(), 0);
  EXPECT_EQ(examinee_box->currentText(), QString());
  EXPECT_EQ(grading_box->currentText(), QString());
}

TEST(StartForm, EveryFieldIsNamedForAScreenReader) {
  StartForm form(Services());
  for (const char* name : {"cmdID", "txtKsPath", "txtPfPath"}) {
    auto* combo = Child<QComboBox>(form, name);
    EXPECT_FALSE(combo->accessibleName().isEmpty()) << name;
    bool labelled = false;
    // One label whose buddy is this box is enough; the result accumulates because the other labels
    // belong to other fields.
    for (QLabel* label : form.findChildren<QLabel*>()) labelled |= label->buddy() == combo;
    EXPECT_TRUE(labelled) << name;
  }
  for (const char* name : {"cmdKsPath", "cmdPfPath", "cmdOk"})
    EXPECT_FALSE(Child<QPushButton>(form, name)->accessibleName().isEmpty()) << name;
}

TEST(StartForm, BrowsingReplacesAFolderUnlessCancelled) {
  std::vector<QString> titles;
  StartForm form(Services(&titles));
  Child<QPushButton>(form, "cmdKsPath")->click();
  Child<QPushButton>(form, "cmdPfPath")->click();
  EXPECT_EQ(titles, (std::vector<QString>{u"请选择考生考试路径"_qs, u"请选择考生评分库的路径"_qs}));
  EXPECT_EQ(Child<QComboBox>(form, "txtKsPath")->currentText(), u"/picked/ks"_qs);
  // The cancelled pick leaves the folder proposed at load, instead of overwriting it with the
  // empty string.
  EXPECT_EQ(Child<QComboBox>(form, "txtPfPath")->currentText(), u"/b/1001data"_qs);
}

TEST(StartForm, ChoiceTakesWhatTheFormShows) {
  StartForm form(Services());
  // 1009 is not in the list, so this passes only while the box accepts typed text. Setting the
  // text must not trigger a new proposal either: 1009 has no folders, yet the examinee folder of
  // 1001 is expected below.
  Child<QComboBox>(form, "cmdID")->setCurrentText(u"1009"_qs);
  Child<QComboBox>(form, "txtPfPath")->setCurrentText(u"/typed/pf"_qs);
  Child<QCheckBox>(form, "Check1")->setChecked(true);
  manualstart::StartChoice choice = form.Choice();
  EXPECT_EQ(choice.admission_no, "1009");
  EXPECT_EQ(choice.examinee_folder, "/b/1001.bak");
  EXPECT_EQ(choice.grading_folder, "/typed/pf");
  EXPECT_TRUE(choice.subjective_mode);
  EXPECT_FALSE(choice.subjective_only);
}

TEST(StartForm, WithoutNumbersNothingIsProposed) {
  StartFormServices services = Services();
  services.admission_numbers.clear();
  // The form takes its services by value, so the list has to be emptied before this line.
  StartForm form(services);
  EXPECT_EQ(Child<QComboBox>(form, "cmdID")->currentText(), QString());
  EXPECT_EQ(Child<QComboBox>(form, "txtKsPath")->count(), 0);
}

TEST(AccessCodeDialog, AsksWithHiddenCharacters) {
  // The dialog is only built, never run, so no modal loop needs to be answered.
  auto dialog = MakeAccessCodeDialog("请输入使用密码:");
  EXPECT_EQ(dialog->labelText(), u"请输入使用密码:"_qs);
  EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->okButtonText(), u"确定"_qs);
  EXPECT_EQ(dialog->cancelButtonText(), u"取消"_qs);
}

class StartWindowsTest : public runcontrol::testing::MainFixture {};

// The real view over a folder layout: the load proposes the client
// database's first number, and "确定" hands the form's choice back.
TEST_F(StartWindowsTest, FreshFormIsLoadedFromTheBaseFolder) {
  EXPECT_TRUE(platform_.CreateFolders(exam_ + "/1001.bak"));
  EXPECT_TRUE(platform_.CreateFolders(exam_ + "/1001data"));
  // The grading folder starts out hidden, so the last attribute check can show that going through
  // the form made it visible.
  EXPECT_TRUE(platform_.SetAttributes(exam_ + "/1001data", platform::kAttrHidden));
  MakeDatabase(exam_ + "/sysdata/client.mdb", {"create table tbl_restore (c_studentid text)",
                                               "insert into tbl_restore values ('1001')"});
  QtManualStartView view;
  QString shown_examinee_folder;
  // Queued first because ShowStartForm blocks until the form closes; the timer fires inside that
  // modal loop, when the form is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<StartForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    shown_examinee_folder = Child<QComboBox>(*form, "txtKsPath")->currentText();
    Child<QPushButton>(*form, "cmdOk")->click();
  });
  std::optional<manualstart::StartChoice> choice = view.ShowStartForm(session_, true);
  ASSERT_TRUE(choice);
  EXPECT_EQ(shown_examinee_folder, QString::fromStdString(exam_ + "/1001.bak"));
  EXPECT_EQ(choice->admission_no, "1001");
  EXPECT_EQ(choice->grading_folder, exam_ + "/1001data");
  EXPECT_FALSE(*platform_.GetAttributes(exam_ + "/1001data") & platform::kAttrHidden);

  // Closing the form ends the choosing.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  // A closed form yields no choice, unlike one confirmed with empty fields.
  EXPECT_FALSE(view.ShowStartForm(session_, false));
}

// Folder names and database errors reach the form's message boxes as plain
// text: markup in them stays literal.
TEST_F(StartWindowsTest, MessageBoxesShowFoldersAndErrorsAsPlainText) {
  QtManualStartView view;
  const std::string folder = exam_ + "/<b>1001</b>.bak";
  const std::string error = "<h1>Exception</h1><img src=\"file:///etc/hostname\">";
  std::vector<std::pair<Qt::TextFormat, QString>> shown;
  // Call this before each box opens, once per box. The button is captured by value because this
  // lambda has returned by the time the timer fires, whereas `shown` lives until the test ends.
  const auto answer = [&](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&shown, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown.push_back({box->textFormat(), box->text()});
      // The button asked for must be one the box has: Yes for the confirmation, Ok for the
      // message.
      box->button(button)->click();
    });
  };
  answer(QMessageBox::Yes);
  EXPECT_TRUE(view.Confirm(manualstart::kFolderConfirmTitle, "考试路径:\n" + folder));
  answer(QMessageBox::Ok);
  view.ShowMessage(manualstart::kGradingErrorTitle, error);
  // Stops here unless both boxes were seen, since the next lines index into the list.
  ASSERT_EQ(shown.size(), 2u);
  // The format is compared as well as the text: a message box defaults to Qt::AutoText, which
  // keeps the same string but would render its tags.
  EXPECT_EQ(shown[0],
            std::make_pair(Qt::PlainText, QString::fromStdString("考试路径:\n" + folder)));
  EXPECT_EQ(shown[1], std::make_pair(Qt::PlainText, QString::fromStdString(error)));
}

}  // namespace
}  // namespace pingfen::startwindow
