// A paper on the fake platform with a demonstration tree beside the
// program (<root>/MediaFile), a server share folder (<root>/net) and CD
// mount points (<root>/cdN) the fake platform reports as mounted discs.
//
//   DemoFixture demo;
//   demo.AddOperationQuestion(3, 2, "Word", 17);
//   demo.AddLocalFile("MediaFile/1A/Word/17.Swf");
//   EXPECT_TRUE(demo.Make({.grade_desc = "1A"}).DemoAvailable(3));
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/demo_message_sink.h"
#include "media/demonstration.h"
#include "session/testing/session_grading_fixture.h"

namespace pingfen::media::testing {

struct ShownMessage {
  MessageIcon icon;
  std::string title;
  std::string text;
  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

class RecordingDemoSink : public DemoMessageSink {
 public:
  void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
    shown.push_back({icon, std::string(title), std::string(text)});
  }
  void YieldToMessages() override { ++yields; }
  std::vector<ShownMessage> shown;
  int yields = 0;
};

class DemoFixture {
 public:
  DemoFixture() {
    system_.share_root = Root() + "/net";
    paper.platform().SetFreeSpace(1'000'000ull * 1024);
    system_.player_program = Root() + "/Program/pingfen-demo-player";
    system_.run_player = [this](const DemoPlayerRequest& request) {
      played.push_back(request);
      return player_result;
    };
  }

  std::string Root() { return paper.platform().Root(); }
  session::Session& session() { return paper.session(); }
  runtime::RunContext& context() { return paper.session().context; }

  // An operation question: paper row, type name and record number.
  void AddOperationQuestion(int number, int type, std::string_view type_name, int rec_no) {
    paper.AddType(type, type_name);
    engine::testing::NewQuestion question;
    question.number = number;
    question.type = type;
    question.record_no = rec_no;
    paper.AddQuestion(question);
  }

  // A file below the root ("MediaFile/1A/Word/17.Swf"), holding `bytes`.
  std::string AddFile(const std::string& relative, const std::string& bytes = "FWS movie") {
    const std::string path = Root() + "/" + relative;
    EXPECT_TRUE(paper.platform().CreateFolders(path.substr(0, path.rfind('/'))));
    EXPECT_TRUE(paper.platform().WriteFile(path, bytes));
    return path;
  }
  // A mounted disc <root>/<name>, after those added before.
  std::string AddCdDrive(const std::string& name) {
    const std::string path = Root() + "/" + name;
    EXPECT_TRUE(paper.platform().CreateFolders(path));
    discs_.push_back(path);
    paper.platform().SetMountedDiscs(discs_);
    return path;
  }

  Demonstrations Make(DemoSource source) {
    return Demonstrations(paper.session(), std::move(source), sink, system_);
  }
  std::string Log() const { return paper.Log(); }

  session::testing::SessionGradingFixture paper;
  RecordingDemoSink sink;
  std::vector<DemoPlayerRequest> played;
  PlayerRunResult player_result = PlayerRunResult::kClosed;

 private:
  DemoSystem system_;
  std::vector<std::string> discs_;
};

}  // namespace pingfen::media::testing
