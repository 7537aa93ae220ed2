// The shared setup database "sysdata\info.mdb" in the folder above the
// program's folder: table tbl_setup (C_FLDNAME, C_FLDVALUE) with the base
// score ("basescore") and the automatic score-display time
// ("showpingtime").
#pragma once

#include <string>

namespace pingfen::platform {
class Platform;
}
namespace pingfen::runtime {
struct RunContext;
class Settings;
}  // namespace pingfen::runtime

namespace pingfen::runcontrol {

// Native path of info.mdb in the setup folder "sysdata" (beside the
// program folder of a portable copy; program_files.h).
std::string SetupDatabasePath(const platform::Platform& platform,
                              const runtime::Settings& settings);

// Command-line run: BaseScore = 0 and ShowScoreSeconds from the rows of
// tbl_setup, names without letter case, values by their leading number,
// Null values skipped, a later row winning. A missing file keeps the
// defaults; a file that does not open throws.
void ReadSetupTable(const platform::Platform& platform, const runtime::Settings& settings,
                    runtime::RunContext& context);

// Manual run: BaseScore = 0, then the first "basescore" row when the file
// exists and its value is not Null. ShowScoreSeconds is not touched.
void ReadSetupBaseScore(const platform::Platform& platform, const runtime::Settings& settings,
                        runtime::RunContext& context);

}  // namespace pingfen::runcontrol
