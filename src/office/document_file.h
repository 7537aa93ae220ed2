// Opening the examinee's document for reading without ever acting through a
// link: the examinee folder is opened once and every folder and the file
// below it are opened relative to it with O_NOFOLLOW, so a link (to another
// examinee's file, or anywhere) is refused with its own note instead of
// being graded. Only regular files are read: a FIFO, a device or a socket
// gets its note at once (the open never waits for a writer).
#pragma once

#include <string>

#include "office/package.h"
#include "platform/linux_util.h"

namespace pingfen::office {

struct OpenedFile {
  platform::UniqueFd fd;
  Problem problem = Problem::kNone;  // kMissing, kLink, kNotRegular, kUnreadable
};

// `relative` ("sub\\Report.docx") below `folder`; each name is found exactly,
// else by ASCII letter case (Windows names), and never followed if a link.
// The name must stay inside the folder (no "..", nothing absolute).
OpenedFile OpenInFolder(const std::string& folder, const std::string& relative);

// A path given on the command line by the author (--try): a link there is
// the author's own choice and is followed, but only a regular file is read.
OpenedFile OpenGivenFile(const std::string& path);

}  // namespace pingfen::office
