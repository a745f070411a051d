// The words for the door's exit codes ("Carrier Lost") and run-time errors
// ("I/O ERROR      :Disk write error"), as the error log and the session log
// write them.
#pragma once

#include <string>

namespace bh {

std::string exitReasonText(int code);
std::string runTimeErrorText(int code);

}  // namespace bh
