// The Linux mount table: the mounted ISO 9660 and UDF file systems (CD-ROM
// drives), in mount order, as Volumes::MountedDiscs reports them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pingfen::platform {

// Mount points of the iso9660 and udf entries of a /proc/self/mountinfo
// text, in the order they appear. Octal escapes (\040 for a blank) are
// decoded; malformed lines are skipped.
std::vector<std::string> ListCdDrives(std::string_view mountinfo);

// The text of /proc/self/mountinfo ("" when it cannot be read).
std::string ReadMountTable();

}  // namespace pingfen::platform
