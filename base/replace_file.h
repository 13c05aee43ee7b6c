// Replacing a file whole: the one way the program writes the files it keeps
// (the saved background and the placement file), so that a crash, a kill or
// a full disk never leaves half a file where the old one was.
//
// The rules:
// - Only a regular file is ever replaced. Anything else at the path (a
//   folder, a FIFO, a device) is refused and left alone.
// - An existing file that may not be written is refused and left as it is.
//   The rename would get past its mode, so the mode is tested itself; root,
//   who may write any file, is still refused one without any write bit.
// - Symbolic links: a link at the path is followed to the file it names,
//   which is replaced under the same rules; the link itself stays. A link
//   that names nothing is replaced by the new file.
// - The replacement keeps the old file's permission bits; a new file gets
//   0666 less the umask.
// - The content goes to a temporary file in the target's folder: one without
//   a name (O_TMPFILE) where the file system allows, so that a process
//   killed while writing leaves nothing behind, else a hidden file
//   ".<name>.<pid>.<n>.tmp", removed on every failure. It is written whole
//   and synced, then renamed over the target; the folder is synced last.
// - SIGXFSZ is ignored while the file is written, so a write past the file
//   size limit fails instead of killing the program.
//
// Standard library and POSIX only: each caller turns a failure into its own
// message.
#pragma once

#include <string>
#include <string_view>

enum class ReplaceError {
  reNone,
  reNotAFile,      // something other than a regular file is at the path
  reReadOnly,      // the existing file may not be written
  reCannotCreate,  // no temporary file in the folder (missing, not writable, full)
  reWriteFailed,   // writing, syncing or closing the content failed (disk full, size limit)
  reCannotRename,  // the complete file could not be put in the target's place
};

struct ReplaceResult {
  ReplaceError Error = ReplaceError::reNone;
  int Errno = 0;  // the system's error number; 0 for the refusals above
  bool Ok() const { return Error == ReplaceError::reNone; }
};

// Replaces the file at path (as the file system takes it) with content, or
// creates it. On any failure the old file is as it was and no temporary
// file is left behind.
ReplaceResult ReplaceFile(const std::string& path, std::string_view content);
