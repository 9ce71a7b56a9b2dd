#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velkaron {

// What kind of failure ended an operation. Front ends decide from the kind
// alone: the window's beeps and counts, the page's texts.
enum class FailureKind {
  kNone,
  kNotCaptureName,  // the name does not end in .pdb or .bsv
  kNotCapture,      // the content is no capture of the kind its name offers
  kEmpty,           // the file holds no bytes at all
  kUnreadable,      // the file cannot be found, opened or read
  kTooLarge,        // a file or a picture beyond what is read or made
  kDamaged,         // the capture's database or picture stream is damaged
  kOutOfMemory,
  kCut,    // the screen cut failed
  kFrame,  // the frame could not be drawn
  kWrite,  // the output could not be encoded or written
  kUsage,  // a value the caller gave cannot be used
};

// The exact failure, as libspng's error codes are; Reason() words it in
// English from the values below.
enum class Problem {
  kNone,
  // Names and content.
  kNotCaptureName,
  kNotCaptureDatabase,
  kNotCaptureStream,
  kNotCaptureContent,
  kNameHoldsNul,
  // Files.
  kNoSuchFile,
  kIsFolder,
  kNotRegularFile,
  kCannotOpen,
  kCannotRead,
  kEmptyFile,
  kFileTooLarge,  // first: the size, limit: the most read
  // The database around the stream.
  kDatabaseShort,
  kDatabaseTooSmall,
  kNoDataBlock,     // record
  kRecordMissing,   // record
  kRecordTooLarge,  // record
  kRecordCutShort,  // record
  // The picture stream.
  kStreamShort,
  kNoPictureMagic,
  kNegativeField,             // name: the field, first: its value
  kNegativePictureSize,       // first x second
  kPictureTooWide,            // first x second, limit: the most per side
  kPictureTooManyPixels,      // first x second, limit: the most pixels
  kStreamShortForTiles,       // first: the tiles
  kTileBeyondStream,          // tile
  kNoTileMagic,               // tile
  kRowBeyondPicture,          // tile
  kRowDataBeyondStream,       // tile
  kPaletteEntryBeyondStream,  // tile
  kOutOfMemory,               // name: what for
  // Output.
  kThumbnailSize,
  kNoPngSupport,
  kPngEmptyPicture,
  kPngEncoder,  // name: the encoder's own words
  kCannotCreate,
  kCannotWrite,
  kCannotReplace,
  kCannotPlace,       // the file, complete, could not be given a free name
  kCannotMakeFolder,  // name: the folder
  // Settings.
  kSettingsIsFolder,
  kSettingsCannotOpen,
  kSettingsCannotRead,
  kSettingsNameCannotBeStored,  // name: "section" or "key"
  kSettingsValueHasLineBreak,
  kSettingsNoFile,
  kSettingsKeptUnread,
  kSettingsWriteProtected,
};

// The values a failure speaks of; zero or empty when it names none.
struct FailureValues {
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::int64_t limit = 0;
  std::int32_t tile = 0;    // 1-based
  std::int32_t record = 0;  // 1-based
  int system_error = 0;     // errno of the call that failed
  std::string name;         // a field, a folder or another part's own words
};

// The outcome of a core operation: ok, or a failure with its kind, its
// problem and values, and the English reason built from them. A failure
// may carry the record problem that led to it (a database whose records
// stopped early).
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Fail(Problem problem, FailureValues values = {});

  bool ok() const { return problem_ == Problem::kNone; }
  explicit operator bool() const { return ok(); }

  FailureKind kind() const { return kind_; }
  Problem problem() const { return problem_; }
  const FailureValues& values() const { return values_; }
  Problem cause() const { return cause_; }
  std::int32_t cause_record() const { return cause_record_; }

  // The same failure as the kind of a later step (a picture too large to
  // frame is a frame failure).
  Status AsKind(FailureKind kind) const;
  // The same failure with the record problem that led to it.
  Status CausedBy(const Status& record_problem) const;

  // "tile 3: row data beyond the stream (record 3 does not fit the stream)";
  // a failed system call's reason follows ours: "cannot write the file: No
  // space left on device".
  std::string reason() const;

 private:
  FailureKind kind_ = FailureKind::kNone;
  Problem problem_ = Problem::kNone;
  FailureValues values_;
  Problem cause_ = Problem::kNone;
  std::int32_t cause_record_ = 0;
};

// The system's words for an errno value, as the C library gives them.
std::string SystemErrorText(int error);

// Stable lower-case names for the browser edition ("damaged",
// "row_data_beyond_stream").
std::string_view FailureKindName(FailureKind kind);
std::string_view ProblemName(Problem problem);

}  // namespace velkaron
