// The grading fixture over a whole Session, for the layers above the engine
// whose code takes the session (demonstrations, the results window's run).
#pragma once

#include "engine/testing/grading_fixture.h"
#include "session/session.h"

namespace pingfen::session::testing {

class SessionGradingFixture : public engine::testing::BasicGradingFixture<Session> {
 public:
  explicit SessionGradingFixture(engine::testing::FixtureOptions options = {})
      : BasicGradingFixture(options) {}
  Session& session() { return run(); }
};

}  // namespace pingfen::session::testing
