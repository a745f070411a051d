#include "door/start/start_refusal.h"

#include <cstring>
#include <optional>

#include "door/start/door_starting.h"
#include "door/config/startup_notices.h"
#include "door/run/program_exit.h"
#include "door/dropfiles/server_caller.h"
#include "platform/connection.h"
#include "platform/console_view.h"
#include "platform/files.h"

namespace bh {

std::string asUser(FileSystem& files) {
  const std::string user = files.userName();
  return user.empty() ? std::string() : " as user " + user;
}

void tellCaller(DoorStarting& run, std::string_view line) {
  Connection* caller = run.connection();
  if (caller == nullptr) return;
  // An rlogin caller hears nothing until his handshake is answered.
  awaitLinkHandshake(run.reading);
  for (const char c : std::string(line) + "\r\n") caller->writeByte(static_cast<std::uint8_t>(c));
  caller->flush();
}

std::string mendingText(FileSystem& files, std::string_view name) {
  const std::optional<FileOwner> owner = files.owner(name);
  const std::string user = files.userName();
  if (!owner || user.empty()) return {};
  const std::string path = files.resolve(name);
  const std::string writable = owner->mayWrite ? std::string() : "; chmod u+w " + path;
  if (owner->user != user)
    return " It belongs to " + owner->user + ": give it to the door's user (chown " + user + ": " + path + writable +
           ").";
  return owner->mayWrite ? std::string() : " It is " + user + "'s own, without write access: chmod u+w " + path + ".";
}

std::string folderProblem(FileSystem& files) {
  if (const int error = files.writeError(""); error != 0)
    return "The door cannot make files in its folder " + files.resolve("") + asUser(files) + ": " +
           std::strerror(error) + "." + mendingText(files, "");
  return {};
}

std::string doorFolderProblem(FileSystem& files, const std::vector<std::string>& sharedFiles) {
  if (std::string why = folderProblem(files); !why.empty()) return why;
  for (const std::string& name : sharedFiles) {
    // A link, a FIFO or a device at the name is refused where the file is opened.
    if (!files.exists(name) || !files.notAFile(name).empty()) continue;
    if (const int error = files.writeError(name); error != 0)
      return "The door cannot write " + files.resolve(name) + asUser(files) + ": " + std::strerror(error) + "." +
             mendingText(files, name);
  }
  return {};
}

void checkDoorFolder(DoorStarting& run, bool tellCallerToo) {
  const std::string why = doorFolderProblem(run.files(), run.start.sharedFiles);
  if (!why.empty()) refuseStart(run, why, tellCallerToo);
}

void refuseStart(DoorStarting& run, std::string_view why, bool tellCallerToo) {
  if (tellCallerToo) tellCaller(run, cannotStartLine);
  // Standard error leads to that screen and the log may be what cannot be
  // written: a sysop trying the door on his own terminal reads why there.
  ConsoleView* view = run.view;
  if (tellCallerToo && view != nullptr && view->callerOnLoginTerminal()) tellCaller(run, why);
  run.reading.startupNotices.failure(why);
  endProgram(dataFileErrorCode);
}

}  // namespace bh
