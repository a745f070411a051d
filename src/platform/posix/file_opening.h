// How the POSIX side opens the files in the door's folder, shared by its
// files, locks and log file.
#pragma once

#include <cerrno>
#include <string>

namespace bh {

// Opening only regular files: what the door opens in its folder is never a
// FIFO, a device, a socket or a folder, and opens with O_NONBLOCK never wait
// for one. The errno of such a refusal.
inline constexpr int notAFileErrno = EINVAL;
// What a mode (st_mode) stands for when it is no regular file, as notAFile says it; "" for one.
const char* kindOtherThanFile(unsigned mode);
// The descriptor when it is a regular file; otherwise it is closed, -1.
int onlyIfFile(int fd);
// open(path, flags, 0664), kept only when what it opened is a regular file.
int openFileOnly(const std::string& path, int flags);
// A file root has just made at path (it is still empty), in a folder that belongs to another
// user, is given to the folder's owner and group: a command a sysop runs as
// root in the door's folder must leave no file the door's user cannot write.
// Nothing for other users (they cannot give a file away) or other files.
void giveToFolderOwner(int fd, const std::string& path);

}  // namespace bh
