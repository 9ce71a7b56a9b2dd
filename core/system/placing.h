#pragma once

#include <string>

namespace velkaron {

// The system calls that give a complete temporary file its name. Each
// answers 0 or the errno of its failure. Tests replace them to run the
// fall-backs of file systems that lack a call (FAT, exFAT and NTFS through
// FUSE, sshfs and SMB shares have neither a rename that replaces nothing
// nor hard links).
struct PlacingCalls {
  // Renames from to to unless something is called to: EEXIST then.
  int (*rename_no_replace)(const char* from, const char* to);
  // A second name to for the file from: EEXIST when to is taken.
  int (*link)(const char* from, const char* to);
  // Makes an empty file to, failing with EEXIST when to is taken.
  int (*reserve)(const char* to);
  // Renames from to to, replacing what is there.
  int (*rename)(const char* from, const char* to);
  // Removes the name.
  int (*remove)(const char* path);
};

// The calls in use: the system's unless a test put others in.
PlacingCalls& ActivePlacingCalls();
PlacingCalls SystemPlacingCalls();

// Gives the complete file temp_path the name path unless something has that
// name, without a race with other writers: a rename that replaces nothing,
// else a hard link (the temporary name then removed), else the name
// reserved by creating it exclusively and the file renamed over that
// reservation, which is ours. Answers 0, or the errno of the failure:
// EEXIST when the name is taken. temp_path is gone once the answer is 0.
int PlaceWithoutReplacing(const std::string& temp_path, const std::string& path);

// Makes what was written into folder, and the names given in it, survive a
// power cut. Answers 0 or the errno of the failure.
int SyncFolder(const std::string& folder);

}  // namespace velkaron
