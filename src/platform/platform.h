// The one door to the operating system. Every service the grading module
// needs from Windows goes through the roles Platform brings together, each
// in its own header with the contract of each of its methods, the way
// LevelDB's Env states it; a new implementation must keep every line of it:
//
//   FileSystem    files and folders, attributes and times   file_system.h
//   Environment   program folder, special folders, variables environment.h
//   RecycleBin    the recycle bin                           recycle_bin.h
//   FolderLocks   one run at a time in a folder             folder_locks.h
//   SystemClock   date, monotonic time, waits               system_clock.h
//   Processes     child processes, process list, priority   processes.h
//   Desktop       windows and messages, clipboard, keyboard desktop.h
//   Registry      the per-user settings store               registry.h
//   Volumes       free space, mounted discs                 volumes.h
//   Network       HTTP(S) exchanges                         network.h
//
// LinuxPlatform maps them onto Linux; FakePlatform (in the platform_testing
// library, which the product never links) serves tests. A function that
// needs one service takes that role; one that needs many may take the
// Platform. Implementations are used from one thread at a time.
#pragma once

#include "platform/date_time.h"
#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/folder_locks.h"
#include "platform/network.h"
#include "platform/processes.h"
#include "platform/recycle_bin.h"
#include "platform/registry.h"
#include "platform/status.h"
#include "platform/system_clock.h"
#include "platform/volumes.h"

namespace pingfen::platform {

class Platform : public FileSystem,
                 public Environment,
                 public RecycleBin,
                 public FolderLocks,
                 public SystemClock,
                 public Processes,
                 public Desktop,
                 public Registry,
                 public Volumes,
                 public Network {
 public:
  ~Platform() override = default;
};

}  // namespace pingfen::platform
