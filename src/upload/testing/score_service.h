// The reference score service (tools/score-service) as a child process of
// a test: started on a free port of 127.0.0.1 with its own database in a
// temporary folder, stopped (SIGTERM, then SIGKILL) when destroyed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace pingfen::upload::testing {

class ScoreService {
 public:
  // `arguments` go after --port 0 --db <folder>/service.sqlite. The tests'
  // clock is fake: the service takes request times from any year.
  ScoreService(const std::string& folder, std::vector<std::string> arguments) {
    std::vector<std::string> argv = {
        PINGFEN_PYTHON, PINGFEN_SCORE_SERVICE,      "--port",           "0",
        "--db",         folder + "/service.sqlite", "--max-clock-skew", "100000000"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // First line: "listening on http://127.0.0.1:PORT/?wsdl".
    std::string line;
    char c;
    while (pid_ != 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    std::size_t at = line.find("http://");
    if (at != std::string::npos) wsdl_url_ = line.substr(at);
  }
  ~ScoreService() { Stop(); }
  ScoreService(const ScoreService&) = delete;
  ScoreService& operator=(const ScoreService&) = delete;

  // Empty when the service did not start.
  const std::string& WsdlUrl() const { return wsdl_url_; }

  void Stop() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      ::usleep(100000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  std::string wsdl_url_;
};

}  // namespace pingfen::upload::testing
