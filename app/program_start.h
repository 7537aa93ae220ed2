// What pingfen and pingfen-window share around main's start order: the
// command line as one text, the session over the Linux platform, and the
// exit status every end of the run becomes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/network.h"
#include "runcontrol/run_main.h"
#include "runtime/settings.h"

namespace pingfen::app {

// argv[1..] joined by blanks: the exam shell's comma-separated command line
// arrives in one piece or split at its blanks.
std::string ArgumentText(int argc, char** argv);

// --help, --version and an unknown option ("--..."), for pingfen and
// pingfen-window alike: the status to end with, after printing the answer;
// nullopt for a command line to run.
std::optional<int> AnswerOption(const char* program, const std::string& arguments);

// Builds the platform the settings configure, with `network` as its
// transport (none in a silent run), reports the settings' problems on
// standard error, and runs main's start order in a session.
int RunGradingSession(const runtime::Settings& settings, const std::string& arguments,
                      runcontrol::MainHooks& hooks,
                      std::shared_ptr<platform::Network> network = nullptr);

// Runs `run` and turns every way the run ends into the process's exit
// status: a requested end keeps its code, anything unexpected is reported
// under the program's name and ends with the fatal status.
int GuardedMain(const char* program, int (*run)(int, char**), int argc, char** argv);

}  // namespace pingfen::app
