// Refusing to start: the caller reads one plain line, the sysop the reason
// (on the local screen, on standard error when nobody would see that, and in
// the session log). The door's folder is checked before a caller is let in:
// the lock files and new data files are made in it, and the shared data
// files already there are written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bh {

struct DoorStarting;
class FileSystem;

// What a caller of a door that cannot start is told.
inline constexpr std::string_view cannotStartLine = "The door cannot start. Please tell the sysop.";

// " as user NAME" for a message about the door's folder; empty when the
// system does not say who the door runs as.
std::string asUser(FileSystem& files);

// Sends one line to the caller on his link as it stands (the port need not be
// open), after his handshake when his link has one.
void tellCaller(DoorStarting& run, std::string_view line);

// How to mend a file (or for an empty name the folder) the door may not
// write, as a sentence to follow the reason: whom it belongs to and the
// command that gives it to the door's user. Empty when that is not known.
std::string mendingText(FileSystem& files, std::string_view name);

// Why the door cannot make files in its folder, with how to mend it; empty
// when it may.
std::string folderProblem(FileSystem& files);

// The first reason the door cannot keep its files in its folder, as a
// sentence naming the file, the user and the system's words and how to
// mend it; empty when there is none. Checks the folder and the shared
// data files already in it.
std::string doorFolderProblem(FileSystem& files, const std::vector<std::string>& sharedFiles);

// Ends the start when doorFolderProblem finds one: the reason as a start-up
// error, cannotStartLine to a caller (tellCallerToo), exit code 1, the code
// of a data-file error.
void checkDoorFolder(DoorStarting& run, bool tellCallerToo);
[[noreturn]] void refuseStart(DoorStarting& run, std::string_view why, bool tellCallerToo);

}  // namespace bh
