// Texts the operation grader writes into a question's notes (m_error), the
// ping log and the wait screen. The examinee and the exam shell read them
// as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::engine::opmsg {

// The grader did not finish in time; followed by the convention and CR LF.
inline constexpr std::string_view kHangPrefix = "*严重错误：评分时出现死机！此题约定为";
// The grader could not be started: prefix + program + suffix.
inline constexpr std::string_view kCannotStartPrefix = "*错误：无法调用";
inline constexpr std::string_view kCannotStartSuffix = "评分程序！";
// The grader ended without a score file.
inline constexpr std::string_view kNoScoreFile = "错误：没有生成评分文件！";
// An error while running the grader: prefix + number + middle + description.
inline constexpr std::string_view kRunErrorPrefix = "*错误：评分时出现错误！错误号为";
inline constexpr std::string_view kRunErrorMiddle = "错误内容：";
// The convention (or one of its parts) names no grader program.
inline constexpr std::string_view kNoGrader = "没有在约定中标识使用哪个标志约定。";

// Ping-log records.
inline constexpr std::string_view kHandInDateLog = "TORVEX获得的考生交卷时间为";
inline constexpr std::string_view kHangReportPrefix = "死机|";

inline constexpr std::string_view kCrLf = "\r\n";

inline std::string HangNote(std::string_view convention) {
  return std::string(kHangPrefix) + std::string(convention) + std::string(kCrLf);
}
inline std::string CannotStartNote(std::string_view program) {
  return std::string(kCannotStartPrefix) + std::string(program) + std::string(kCannotStartSuffix);
}
inline std::string RunErrorNote(int number, std::string_view description) {
  return std::string(kRunErrorPrefix) + std::to_string(number) + std::string(kRunErrorMiddle) +
         std::string(description);
}

// Ends the notes of a grader whose "Err.dat" was longer than the cap.
inline std::string NotesCutNote(std::uint64_t file_bytes, std::uint64_t kept_bytes) {
  return "*注意：评分说明文件Err.dat过长(" + std::to_string(file_bytes) + "字节)，只保留了前" +
         std::to_string(kept_bytes) + "字节。";
}

}  // namespace pingfen::engine::opmsg
