// Every text the demonstration retrieval shows or logs, in one place.
#pragma once

namespace pingfen::media::demo_text {

// Message-box titles.
inline constexpr const char* kTitleGrading = "评分";
inline constexpr const char* kTitleExam = "等级考试";
inline constexpr const char* kTitleDemo = "操作演示";

// The paper's parameter file names no level folder.
inline constexpr const char* kNoLevel = "请检查所使用的题库是否为等级考试模拟练习系统题库！  ";
// Fetching from the server share.
inline constexpr const char* kShareUnreachable =
    "服务器端共享目录[等级考试]不存在      \r\n或无法访问服务器";
inline constexpr const char* kNoDemo = "此题没有操作演示";
inline constexpr const char* kDiskFull = "磁盘空间已满不能完成复制";
inline constexpr const char* kCopyFailed = "未能从服务器端得到试题的演示文件";
// No local file and no CD holds one.
inline constexpr const char* kWatchFirstBasic = "答题操作请观看第1套基本操作题的演示！";
inline constexpr const char* kWatchFirst = "答题操作请观看第1套题的演示！";
// The player program could not be started.
inline constexpr const char* kPlayerMissing = "无法启动操作演示播放程序：";

// Log prefixes (code 4).
inline constexpr const char* kLogPlay = "[PalyExameDemo]";
inline constexpr const char* kLogLevel = "得到考试等级为:[";
inline constexpr const char* kLogFolder = "PlayExameDemo[演示文件目录]";
inline constexpr const char* kLogUnsafeName = "演示文件路径中含有不允许的名称:";
inline constexpr const char* kLogRecNo = "[GetRecNoAndSubjectName]";
inline constexpr const char* kLogMakePath = "[MakePath]:";
inline constexpr const char* kLogCopy = "[CopyDemoFile]";

inline constexpr int kLogCode = 4;

}  // namespace pingfen::media::demo_text
