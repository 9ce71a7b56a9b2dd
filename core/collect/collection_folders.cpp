/*
 * Lists a collection folder's capture files, finds a folder in the list by the file system's name
 * rule, and picks the selection left after a deletion. The table's order of mask and content check
 * sets the order of the result, databases before bare captures.
 */
#include "core/collect/collection_folders.h"

#include "core/capture/capture_file.h"
#include "core/system/file_search.h"
#include "core/system/paths.h"

namespace velkaron {
namespace {

struct CapturePattern {
  const char* mask;
  bool (*check)(const std::string& path);
};

// Databases first, then bare captures.
constexpr CapturePattern kCapturePatterns[] = {
    {"QVL*.PDB", IsPicturePdb},
    {"QVL*.BSV", IsPictureBsv},
};

}  // namespace

std::vector<CollectedFile> CollectCaptureFiles(const std::string& folder) {
  const std::string base = folder + SeparatorAfter(folder);
  std::vector<CollectedFile> found;
  for (const CapturePattern& pattern : kCapturePatterns) {
    for (std::string& name : FindFiles(base, pattern.mask)) {
      std::string path = base + name;
      // The check is given the full path, since the name alone cannot be opened.
      if (pattern.check(path)) found.push_back({std::move(path), std::move(name)});
    }
  }
  return found;
}

int FindCollectionFolder(const std::vector<std::string>& folders, std::string_view folder) {
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (SameFolderName(folders[i], folder)) return static_cast<int>(i);
  }
  return -1;
}

int SelectionAfterDelete(int deleted, int remaining) {
  if (remaining <= 0) return -1;
  // Deleting entry 3 with 4 left selects 2; deleting entry 0 selects the new entry 0.
  return deleted == 0 ? 0 : deleted - 1;
}

}  // namespace velkaron
