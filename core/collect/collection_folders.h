#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkaron {

// Rules of the collection-folder list: which capture files a folder yields,
// where the selection goes after a deletion, and the question asked first.

// A capture file found in a collection folder.
struct CollectedFile {
  std::string path;  // the folder, one separator, the name
  std::string name;
};

// The capture files of folder in the order the collect command lists them:
// the names matching "QVL*.PDB" that pass the database check, then those
// matching "QVL*.BSV" that pass the bare-stream check, each group in name
// order. One separator is put after the folder whatever it ends in. A folder
// that is missing or unreadable, and a file that fails its check or cannot be
// opened, add nothing.
std::vector<CollectedFile> CollectCaptureFiles(const std::string& folder);

// The position of the first of folders equal to folder by the file system's
// rule (see SameFolderName); -1 when none is.
int FindCollectionFolder(const std::vector<std::string>& folders, std::string_view folder);

// The entry selected after the one at deleted was removed and remaining
// entries are left: the one before it, or the new first one; -1 only when
// the list is empty.
int SelectionAfterDelete(int deleted, int remaining);

}  // namespace velkaron
