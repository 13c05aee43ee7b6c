// The folders the program finds on the desktop: the user's XDG base
// folders and the running executable's own. Each is looked up here alone,
// with one rule for the home folder: $HOME where it is an absolute path,
// else the user's entry in the password database where that is.
#pragma once

#include <QByteArray>
#include <filesystem>

// $XDG_CONFIG_HOME where it is absolute (a relative one is invalid and
// ignored), else ~/.config; empty without a home folder.
std::filesystem::path ConfigHome();

// $XDG_DATA_HOME, else ~/.local/share, by the same rules.
std::filesystem::path DataHome();

// $XDG_RUNTIME_DIR where it is absolute; empty otherwise (it has no default).
std::filesystem::path RuntimeDir();

// The running executable's real path, links resolved (/proc/self/exe, else
// what Qt makes of the command line); empty when neither tells. Decided at
// the first call that finds it.
std::filesystem::path ExecutablePath();

// The executable's folder as the file system names it (bytes, which need
// not be UTF-8), without a trailing "/" (except "/"); "." when the
// executable's path is unknown.
QByteArray ExecutableDir();

// Makes each missing folder on the way to `folder`, as the XDG rules ask of
// a program that writes into its base folders: mode 0700, so that what the
// program keeps there is private from the start. Folders that exist keep
// their mode. One that cannot be made shows later, as the failure of what
// is written into it.
void MakeMissingFolders(const std::filesystem::path& folder);
