/*
 * Finds the movie for a question and hands it to the player. DemoAvailable and PlayQuestionDemo
 * both go through Resolve, which builds the folder and file names from the paper, fetches from the
 * share in network mode, then searches the local tree and, when stand-alone, the mounted discs.
 * Resolve itself shows nothing: it returns an outcome, and each caller decides which outcomes
 * deserve a message. Nothing is remembered between calls, so playing repeats the whole look-up.
 */
#include "media/demonstration.h"

#include <cerrno>
#include <optional>

#include "media/demo_file_check.h"
#include "media/demo_messages.h"
#include "media/demo_paths.h"
#include "media/demo_records.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen::media {
namespace {

constexpr const char* kMediaFolder = "MediaFile";
constexpr const char* kPlayerName = "pingfen-demo-player";

// `base`/`names`, each existing name taken in the letter case it has on
// disk, the missing rest as written: the folder to create.
std::string FolderToCreate(const platform::Platform& platform, const std::string& base,
                           const std::vector<std::string>& names) {
  // With "mediafile" on disk and no level folder in it, base /opt/exam and the names MediaFile,
  // 1A, Word give /opt/exam/mediafile/1A/Word. Taking the existing spelling avoids a second folder
  // that differs only in letter case.
  std::string path = base;
  // Turns false at the first missing name and stays so: nothing can exist below a missing folder,
  // so the rest is appended without a look-up.
  bool exists = true;
  for (const std::string& name : names) {
    std::optional<std::string> found;
    if (exists) found = FindPathNoCase(platform, path, {name});
    exists = found.has_value();
    path = found ? *found : path + "/" + name;
  }
  return path;
}

}  // namespace

// An empty ShareRoot setting keeps the default of DemoSystem. run_player stays unset, which makes
// Play use RunDemoPlayer.
DemoSystem DefaultDemoSystem(const runtime::Settings& settings,
                             const platform::Environment& environment) {
  DemoSystem system;
  const std::string share_root = settings.Get(runtime::key::kShareRoot);
  if (!share_root.empty()) system.share_root = share_root;
  system.player_program = environment.ProgramFolder() + "/" + kPlayerName;
  return system;
}

Demonstrations::Demonstrations(session::Session& session, DemoSource source, DemoMessageSink& sink,
                               DemoSystem system)
    : session_(session), source_(std::move(source)), sink_(sink), system_(std::move(system)) {
  if (system_.player_program.empty())
    system_.player_program = session_.platform.ProgramFolder() + "/" + kPlayerName;
}

// Not a pure query: Resolve may copy the movie from the share and writes to the run log. A missing
// level gives a quiet false here, while PlayQuestionDemo reports it.
bool Demonstrations::DemoAvailable(int question_no) {
  const Resolution found = Resolve(question_no);
  switch (found.outcome) {
    case Outcome::kFound:
    // In network mode a movie that was not found still counts as available, so a later
    // PlayQuestionDemo may return without playing or showing anything.
    case Outcome::kMissingNetwork:
      return true;
    case Outcome::kFetchFailed:
      sink_.ShowMessage(MessageIcon::kError, demo_text::kTitleGrading, found.message);
      return false;
    case Outcome::kNoLevel:
    case Outcome::kNotFound:
      return false;
  }
  return false;
}

// Trims the grid's text and passes the number to the overload taking an int. The 16-bit conversion
// sets the upper bound: 32767 goes through, 40000 ends in the catch block.
void Demonstrations::PlayQuestionDemo(std::string_view grid_question_no) {
  const std::string text = textnum::Trim(grid_question_no);
  if (!textnum::IsNumeric(text)) return;
  try {
    PlayQuestionDemo(textnum::ToInt16(textnum::LeadingNumber(text)));
  } catch (const textnum::Error&) {
    // A number beyond the question numbers: no such question.
  }
}

void Demonstrations::PlayQuestionDemo(int question_no) {
  const Resolution found = Resolve(question_no);
  switch (found.outcome) {
    case Outcome::kNoLevel:
      sink_.ShowMessage(MessageIcon::kError, demo_text::kTitleGrading, demo_text::kNoLevel);
      return;
    case Outcome::kFetchFailed:
      sink_.ShowMessage(MessageIcon::kError, demo_text::kTitleGrading, found.message);
      return;
    case Outcome::kMissingNetwork:
      return;
    case Outcome::kNotFound:
      // Subject 9 differs only in the title and wording of the message; the outcome is the same.
      if (session_.context.subject_no == 9) {
        sink_.ShowMessage(MessageIcon::kInformation, demo_text::kTitleExam,
                          demo_text::kWatchFirstBasic);
      } else {
        sink_.ShowMessage(MessageIcon::kInformation, demo_text::kTitleDemo, demo_text::kWatchFirst);
      }
      return;
    case Outcome::kFound:
      Play(question_no, found.file);
      return;
  }
}

// The order of steps matters: the level is settled before any database is opened, the names are
// known before the fetch, and the fetch comes before the local search that picks up its result.
Demonstrations::Resolution Demonstrations::Resolve(int question_no) {
  platform::Platform& platform = session_.platform;
  runtime::RunLog& log = session_.log;
  const runtime::RunContext& context = session_.context;
  Resolution result;

  const std::string level = DemoLevelFolder(source_.grade_desc, context.demo_variant);
  log.WriteScoreLog(demo_text::kLogCode,
                    std::string(demo_text::kLogPlay) + demo_text::kLogLevel + level + "]");
  if (level.empty()) {
    result.outcome = Outcome::kNoLevel;
    return result;
  }

  std::string rec_no, type_name;
  // The result is ignored on purpose: without a row both strings stay empty, and the steps below
  // turn that into an outcome. For subject 5 the type folder is known even then.
  ReadDemoRecord(platform, log, context.grading_folder, question_no, rec_no, type_name);
  const std::string type = DemoTypeFolder(type_name, context.subject_no);
  const std::vector<std::string> folders = {kMediaFolder, level, type};
  // A record number that is not a plain name yields no candidates, so the loops over file names in
  // Fetch and FindBelow have nothing to try.
  const std::vector<std::string> file_names =
      platform::IsPlainName(rec_no) ? DemoFileNames(rec_no) : std::vector<std::string>{};
  // Names from the paper and the parameter file that could point outside
  // the tree find nothing; say which one in the log.
  for (const std::string& name : {level, type, rec_no}) {
    if (!name.empty() && !platform::IsPlainName(name))
      log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogPlay) +
                                                 demo_text::kLogUnsafeName + "[" + name + "]");
  }

  const std::string local_root = DemoLocalRoot(platform.NativePath(platform.ProgramFolder()));
  // LocalDemoOnly skips just the fetch. The mode is still network mode below, so a miss in the
  // local tree gives kMissingNetwork and the discs are not searched.
  if (source_.is_net && !context.local_demo_only) {
    if (const platform::Status fetched = Fetch(folders, file_names); !fetched) {
      result.message = fetched.message();
      result.outcome = Outcome::kFetchFailed;
      return result;
    }
  }
  // Logs the Flash name under the local tree in every case, before the search; the file finally
  // played may be a video or come from a disc.
  log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogFolder) + local_root + "/" +
                                             kMediaFolder + "/" + level + "/" + type + "/" +
                                             rec_no + ".Swf");

  // Needed after a successful fetch too, because Fetch returns a status and not the path of the
  // file.
  result.file = FindBelow(local_root, folders, file_names);
  if (result.file.empty() && source_.is_net) {
    result.outcome = Outcome::kMissingNetwork;
    return result;
  }
  if (result.file.empty()) result.file = SearchCdDrives(folders, file_names);
  result.outcome = result.file.empty() ? Outcome::kNotFound : Outcome::kFound;
  return result;
}

// Resolves the folder once, then tries the names in their given order, so the first existing file
// wins. An empty string means nothing was found, whether a folder or the file is missing.
std::string Demonstrations::FindBelow(const std::string& base,
                                      const std::vector<std::string>& folders,
                                      const std::vector<std::string>& file_names) const {
  const platform::Platform& platform = session_.platform;
  const std::optional<std::string> folder = FindPathNoCase(platform, base, folders);
  if (!folder) return "";
  for (const std::string& name : file_names) {
    const std::optional<std::string> file = FindPathNoCase(platform, *folder, {name});
    if (file && platform.FileExists(*file)) return *file;
  }
  return "";
}

// If that drive's tree lacks this question, the answer is "" even when a second disc has it.
std::string Demonstrations::SearchCdDrives(const std::vector<std::string>& folders,
                                           const std::vector<std::string>& file_names) const {
  for (const std::string& drive : session_.platform.MountedDiscs()) {
    // Only the first drive that holds the tree is searched.
    if (FindPathNoCase(session_.platform, drive, {kMediaFolder}))
      return FindBelow(drive, folders, file_names);
  }
  return "";
}

// Success means the movie is in the local tree, either from before or freshly copied. With no
// candidate names the loop does not run and the result is the kNoDemo failure.
platform::Status Demonstrations::Fetch(const std::vector<std::string>& folders,
                                       const std::vector<std::string>& file_names) {
  platform::Platform& platform = session_.platform;
  const std::string program_folder = platform.NativePath(platform.ProgramFolder());
  const std::string local_root = DemoLocalRoot(program_folder);
  // Any of the candidate names will do: a local 17.mp4 keeps 17.Swf from being fetched.
  if (!FindBelow(local_root, folders, file_names).empty()) return {};
  // Checked before the names are joined into a path, since the folders are about to be created and
  // not merely looked up.
  for (const std::string& name : folders) {
    if (!platform::IsPlainName(name))
      return platform::Status::Failure(EINVAL, name, demo_text::kNoDemo);
  }
  // MakePath logs a level it cannot make; its result is not used, and the copy below is tried
  // regardless.
  if (!FindPathNoCase(platform, local_root, folders))
    MakePath(platform, session_.log, FolderToCreate(platform, local_root, folders));

  const DemoCopyPlaces places{program_folder, system_.share_root};
  // Relies on folders holding exactly the three parts Resolve puts there: media folder, level,
  // type.
  const std::string relative = folders[0] + "/" + folders[1] + "/" + folders[2];
  // The Flash movie first, then the video recordings; a failure other than
  // "not on the share" ends the search with its own message.
  for (const std::string& name : file_names) {
    const platform::Status copied =
        CopyDemoFile(platform, session_.log, places, source_.server_name, name, relative);
    // The message text is the signal here: only a failure carrying kNoDemo moves on to the next
    // name, for example from 17.Swf to 17.mp4. If CopyDemoFile worded that case differently, the
    // videos would no longer be tried.
    if (copied || copied.message() != demo_text::kNoDemo) return copied;
  }
  return platform::Status::Failure(ENOENT, relative, demo_text::kNoDemo);
}

void Demonstrations::Play(int question_no, const std::string& file) {
  // A movie too large to start within a moment is refused before the
  // player (and its browser engine) is started; the player checks the rest.
  const long max_bytes = session_.settings.GetInt(runtime::key::kMaxDemoBytes);
  // Zero or a negative setting means the default limit, not "no limit".
  const std::uint64_t limit =
      max_bytes > 0 ? static_cast<std::uint64_t>(max_bytes) : kDefaultMaxDemoBytes;
  // A size that cannot be read counts as 0 and passes, which leaves the decision to the player. A
  // file of exactly the limit is still played.
  if (session_.platform.FileSize(file).value_or(0) > limit) {
    const std::string problem = player_text::kTooLarge + file;
    session_.log.WriteScoreLog(demo_text::kLogCode, std::string(demo_text::kLogPlay) + problem);
    sink_.ShowMessage(MessageIcon::kError, demo_text::kTitleDemo, problem);
    return;
  }
  DemoPlayerRequest request;
  // The limit in force is passed on, default included, so the player works with the same number as
  // the check above.
  request.max_bytes = limit;
  request.player_program = system_.player_program;
  request.movie = file;
  request.title_rtf = GetQuestionTitle(session_.platform, session_.context.grading_folder,
                                       session_.settings.Get(runtime::key::kQuestionBankPassword),
                                       std::to_string(question_no));
  request.examinee_folder = session_.context.examinee_folder;
  request.code_page = session_.settings.Get(runtime::key::kAnsiCodePage);
  const long limit_minutes = session_.settings.GetInt(runtime::key::kMediaTimeoutMinutes);
  // Zero or a negative setting leaves the 100 minutes that DemoPlayerRequest starts with.
  if (limit_minutes > 0) request.limit = std::chrono::minutes(limit_minutes);

  // Either way the call returns only when the run is over; a run_player set by the owner has to
  // keep to that, since its result is read at once.
  const PlayerRunResult result = system_.run_player
                                     ? system_.run_player(request)
                                     : RunDemoPlayer(session_.platform, sink_, request);
  // A player that was closed and one that was ended at the limit both return quietly; only a
  // failed start is logged and shown, with the program's path.
  if (result == PlayerRunResult::kNotStarted) {
    session_.log.WriteScoreLog(
        demo_text::kLogCode,
        std::string(demo_text::kLogPlay) + demo_text::kPlayerMissing + request.player_program);
    sink_.ShowMessage(MessageIcon::kError, demo_text::kTitleGrading,
                      std::string(demo_text::kPlayerMissing) + request.player_program);
  }
}

}  // namespace pingfen::media
