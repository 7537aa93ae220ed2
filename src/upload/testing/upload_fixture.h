// A run to upload from, on the fake platform: an examinee folder and a
// grading folder with a few files, settings with short time-outs, the return
// log, a configuration reader that points at a given WSDL and counts its
// reads, and a scripted user interface.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "network/curl_network.h"
#include "platform/testing/fake_platform.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "upload/testing/fake_upload_ui.h"
#include "upload/upload_run.h"

namespace pingfen::upload::testing {

class UploadFixture : public ::testing::Test {
 protected:
  UploadFixture() : log(platform, context, settings) {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    settings.Set(runtime::key::kUploadConnectTimeoutSeconds, "2");
    settings.Set(runtime::key::kUploadTimeoutSeconds, "5");
    run.examinee_folder = platform.Root() + "/exam/ks/";
    run.grading_folder = platform.Root() + "/exam/pf";
    run.admission_no = "2026001";
    run.campaign_id = "C2026";
    run.command_line = "1,ks,pf,2026001";
    run.subject_no = 3;
    run.exam_kind = 1;
    run.earned_score_total = 87.5f;
    run.window_run = true;
    EXPECT_TRUE(platform.CreateFolders(run.examinee_folder));
    EXPECT_TRUE(platform.CreateFolders(run.grading_folder));
    for (const char* name : {"answer.doc", "KRScore.log", "noext"})
      EXPECT_TRUE(platform.WriteFile(run.examinee_folder + name, "x"));
    EXPECT_TRUE(platform.CreateFolders(run.examinee_folder + "sub"));
    EXPECT_TRUE(platform.WriteFile(run.examinee_folder + "sub/kept.txt", "x"));
    EXPECT_TRUE(platform.WriteFile(run.grading_folder + "/analysis.mdb", "x"));
  }

  UploadServices Services() {
    return {platform, settings, log, [this](const std::string& xpath) {
              config_reads.push_back(xpath);
              return wsdl_location;
            }};
  }

  bool ExamineeFile(const std::string& name) const {
    return platform.FileExists(run.examinee_folder + name);
  }
  bool GradingFile(const std::string& name) const {
    return platform.FileExists(run.grading_folder + "/" + name);
  }

  // "code text" of every return-log record, in order.
  std::vector<std::string> ReturnLog() const {
    std::vector<std::string> records;
    std::string text = platform.ReadFile(platform.ProgramFolder() + "/sReturn.Log").value_or("");
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      if (!line.empty() && line[0] != '[') records.push_back(line);
      pos = end + 2;
    }
    return records;
  }
  bool LoggedWithCode(int code) const {
    for (const std::string& record : ReturnLog())
      if (record.rfind(std::to_string(code) + " ", 0) == 0) return true;
    return false;
  }

  // Exchanges reach the test's score service through libcurl.
  static platform::LinuxPlatformOptions WithCurl() {
    platform::LinuxPlatformOptions options;
    options.network = std::make_shared<network::CurlNetwork>();
    return options;
  }

  platform::testing::FakePlatform platform{WithCurl()};
  runtime::Settings settings;
  runtime::RunContext context;
  runtime::RunLog log;
  UploadRun run;
  FakeUploadUi ui;
  std::string wsdl_location;
  std::vector<std::string> config_reads;
};

}  // namespace pingfen::upload::testing
