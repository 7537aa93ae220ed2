// A test suite over the reference score service: one service per suite (in
// a test program run, per process), started with the suite's arguments in
// a temporary folder before its first test and stopped after its last.
//
//   class CheckTest : public testing::ScoreServiceTest<CheckTest> {
//    public:
//     static std::vector<std::string> ServiceArguments() { return {"--campaign", "C2026"}; }
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "upload/testing/score_service.h"
#include "upload/testing/upload_fixture.h"

namespace pingfen::upload::testing {

template <typename Suite>
class ScoreServiceTest : public UploadFixture {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<platform::testing::ScopedTempFolder>();
    service_ = std::make_unique<ScoreService>(folder_->path(), Suite::ServiceArguments());
  }
  static void TearDownTestSuite() {
    service_.reset();
    folder_.reset();
  }
  void SetUp() override {
    ASSERT_FALSE(service_->WsdlUrl().empty()) << "the reference score service did not start";
    wsdl_location = service_->WsdlUrl();
  }

 private:
  static inline std::unique_ptr<platform::testing::ScopedTempFolder> folder_;
  static inline std::unique_ptr<ScoreService> service_;
};

}  // namespace pingfen::upload::testing
