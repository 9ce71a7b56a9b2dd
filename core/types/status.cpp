/*
 * Maps each Problem to its FailureKind and stable name through a table indexed by the enum's
 * value, which compile-time checks keep in step with the enum, and words each Problem in English
 * from its FailureValues. Status::Fail takes its first kind from the table, AsKind later relabels
 * the kind, and CausedBy attaches the record problem that led to a failure. reason() joins three
 * parts in order: the problem's words, the cause's words in parentheses, then the system's words
 * for errno when the problem is a failed system call. FailureKindName and ProblemName index arrays
 * directly, so they need a value that is a real enumerator.
 */
#include "core/types/status.h"

#include <array>
#include <system_error>
#include <utility>

namespace velkaron {

namespace {

// One table row; kind is the kind a failure carries until AsKind changes it.
struct ProblemEntry {
  Problem problem;
  FailureKind kind;
  std::string_view name;
};

using K = FailureKind;
using P = Problem;

// Every problem's kind and stable name, in the enum's order.
constexpr ProblemEntry kProblems[] = {
    {P::kNone, K::kNone, "none"},
    {P::kNotCaptureName, K::kNotCaptureName, "not_capture_name"},
    {P::kNotCaptureDatabase, K::kNotCapture, "not_capture_database"},
    {P::kNotCaptureStream, K::kNotCapture, "not_capture_stream"},
    {P::kNotCaptureContent, K::kNotCapture, "not_capture_content"},
    {P::kNameHoldsNul, K::kUnreadable, "name_holds_nul"},
    {P::kNoSuchFile, K::kUnreadable, "no_such_file"},
    {P::kIsFolder, K::kUnreadable, "is_folder"},
    {P::kNotRegularFile, K::kUnreadable, "not_regular_file"},
    {P::kCannotOpen, K::kUnreadable, "cannot_open"},
    {P::kCannotRead, K::kUnreadable, "cannot_read"},
    {P::kEmptyFile, K::kEmpty, "empty_file"},
    {P::kFileTooLarge, K::kTooLarge, "file_too_large"},
    {P::kDatabaseShort, K::kDamaged, "database_short"},
    {P::kDatabaseTooSmall, K::kDamaged, "database_too_small"},
    {P::kNoDataBlock, K::kDamaged, "no_data_block"},
    {P::kRecordMissing, K::kDamaged, "record_missing"},
    {P::kRecordTooLarge, K::kDamaged, "record_too_large"},
    {P::kRecordCutShort, K::kDamaged, "record_cut_short"},
    {P::kStreamShort, K::kDamaged, "stream_short"},
    {P::kNoPictureMagic, K::kDamaged, "no_picture_magic"},
    {P::kNegativeField, K::kDamaged, "negative_field"},
    {P::kNegativePictureSize, K::kDamaged, "negative_picture_size"},
    {P::kPictureTooWide, K::kTooLarge, "picture_too_wide"},
    {P::kPictureTooManyPixels, K::kTooLarge, "picture_too_many_pixels"},
    {P::kStreamShortForTiles, K::kDamaged, "stream_short_for_tiles"},
    {P::kTileBeyondStream, K::kDamaged, "tile_beyond_stream"},
    {P::kNoTileMagic, K::kDamaged, "no_tile_magic"},
    {P::kRowBeyondPicture, K::kDamaged, "row_beyond_picture"},
    {P::kRowDataBeyondStream, K::kDamaged, "row_data_beyond_stream"},
    {P::kPaletteEntryBeyondStream, K::kDamaged, "palette_entry_beyond_stream"},
    {P::kOutOfMemory, K::kOutOfMemory, "out_of_memory"},
    {P::kThumbnailSize, K::kUsage, "thumbnail_size"},
    {P::kNoPngSupport, K::kWrite, "no_png_support"},
    {P::kPngEmptyPicture, K::kWrite, "png_empty_picture"},
    {P::kPngEncoder, K::kWrite, "png_encoder"},
    {P::kCannotCreate, K::kWrite, "cannot_create"},
    {P::kCannotWrite, K::kWrite, "cannot_write"},
    {P::kCannotReplace, K::kWrite, "cannot_replace"},
    {P::kCannotPlace, K::kWrite, "cannot_place"},
    {P::kCannotMakeFolder, K::kWrite, "cannot_make_folder"},
    {P::kSettingsIsFolder, K::kUnreadable, "settings_is_folder"},
    {P::kSettingsCannotOpen, K::kUnreadable, "settings_cannot_open"},
    {P::kSettingsCannotRead, K::kUnreadable, "settings_cannot_read"},
    {P::kSettingsNameCannotBeStored, K::kUsage, "settings_name_cannot_be_stored"},
    {P::kSettingsValueHasLineBreak, K::kUsage, "settings_value_has_line_break"},
    {P::kSettingsNoFile, K::kUsage, "settings_no_file"},
    {P::kSettingsKeptUnread, K::kWrite, "settings_kept_unread"},
    {P::kSettingsWriteProtected, K::kWrite, "settings_write_protected"},
};

// Proves that row i holds problem i, which is what lets KindOf and ProblemName index the table by
// the enum's value instead of searching it.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(kProblems); ++i) {
    if (static_cast<std::size_t>(kProblems[i].problem) != i) return false;
  }
  return true;
}
// The count check names kSettingsWriteProtected as the last Problem, so a value appended after it
// must also take its place here, or the table can be one row short without the build noticing.
static_assert(InEnumOrder() &&
              std::size(kProblems) == static_cast<std::size_t>(P::kSettingsWriteProtected) + 1);

// Names in FailureKind order; the assertion below ties their count to kUsage being the last kind.
constexpr std::string_view kKindNames[] = {
    "none",    "not_capture_name", "not_capture", "empty", "unreadable", "too_large",
    "damaged", "out_of_memory",    "cut",         "frame", "write",      "usage",
};
static_assert(std::size(kKindNames) == static_cast<std::size_t>(K::kUsage) + 1);

std::string Num(std::int64_t value) {
  return std::to_string(value);
}

std::string RecordText(std::int32_t record) {
  return "record " + Num(record);
}

std::string TileText(std::int32_t tile) {
  return "tile " + Num(tile);
}

// Reads first as the width and second as the height: first 40000 and second 300 give "40000 × 300
// pixels".
std::string SizeText(const FailureValues& v) {
  return Num(v.first) + " × " + Num(v.second) + " pixels";
}

// The English words of one problem.
std::string ProblemText(Problem problem, const FailureValues& v) {
  // Each case reads only the values its enumerator's comment names; the others are ignored, so
  // unset fields do no harm.
  switch (problem) {
    case P::kNone:
      return "";
    case P::kNotCaptureName:
      return "not a .pdb or .bsv file";
    case P::kNotCaptureDatabase:
      return "not a capture database";
    case P::kNotCaptureStream:
      return "not a capture stream";
    case P::kNotCaptureContent:
      return "not a capture";
    case P::kNameHoldsNul:
      return "name holds a NUL byte";
    case P::kNoSuchFile:
      return "no such file";
    case P::kIsFolder:
      return "is a folder";
    case P::kNotRegularFile:
      return "not a regular file";
    case P::kCannotOpen:
      return "cannot open the file";
    case P::kCannotRead:
      return "cannot read the file";
    case P::kEmptyFile:
      return "empty file";
    case P::kFileTooLarge:
      return "file too large for a capture: " + Num(v.first) + " bytes (at most " + Num(v.limit) +
             ")";
    case P::kDatabaseShort:
      return "database shorter than its header";
    case P::kDatabaseTooSmall:
      return "database too small for its records";
    case P::kNoDataBlock:
      return RecordText(v.record) + " has no DBLK block";
    case P::kRecordMissing:
      return RecordText(v.record) + " is missing from the record list";
    case P::kRecordTooLarge:
      return RecordText(v.record) + " does not fit the stream";
    case P::kRecordCutShort:
      return RecordText(v.record) + " is cut short";
    case P::kStreamShort:
      return "stream shorter than a picture header";
    case P::kNoPictureMagic:
      return "no BD header";
    case P::kNegativeField:
      return "negative " + v.name + " " + Num(v.first);
    case P::kNegativePictureSize:
      return "negative picture size: " + SizeText(v);
    case P::kPictureTooWide:
      return "picture too large: " + SizeText(v) + " (at most " + Num(v.limit) + " per side)";
    case P::kPictureTooManyPixels:
      return "picture too large: " + SizeText(v) + " (at most " + Num(v.limit) + " in all)";
    case P::kStreamShortForTiles:
      // Singular only for exactly one: first 1 gives "stream too short for its 1 tile", and 0 or 2
      // give "tiles".
      return "stream too short for its " + Num(v.first) + (v.first == 1 ? " tile" : " tiles");
    case P::kTileBeyondStream:
      return TileText(v.tile) + " lies beyond the stream";
    case P::kNoTileMagic:
      return TileText(v.tile) + " has no BH header";
    case P::kRowBeyondPicture:
      return TileText(v.tile) + ": row beyond the picture";
    case P::kRowDataBeyondStream:
      return TileText(v.tile) + ": row data beyond the stream";
    case P::kPaletteEntryBeyondStream:
      return TileText(v.tile) + ": palette entry beyond the stream";
    case P::kOutOfMemory:
      return "out of memory for the " + v.name;
    case P::kThumbnailSize:
      return "the thumbnail size must be at least one pixel";
    case P::kNoPngSupport:
      return "this build writes no PNG files";
    case P::kPngEmptyPicture:
      return "a picture without pixels cannot be a PNG";
    case P::kPngEncoder:
      return "PNG: " + v.name;
    case P::kCannotCreate:
      return "cannot create the file";
    case P::kCannotWrite:
      return "cannot write the file";
    case P::kCannotReplace:
      return "cannot replace the file";
    case P::kCannotPlace:
      return "cannot put the file in place";
    case P::kCannotMakeFolder:
      return v.name + ": cannot make the folder";
    case P::kSettingsIsFolder:
      return "settings path is a folder";
    case P::kSettingsCannotOpen:
      return "cannot open settings file";
    case P::kSettingsCannotRead:
      return "cannot read settings file";
    case P::kSettingsNameCannotBeStored:
      return v.name + " name cannot be stored";
    case P::kSettingsValueHasLineBreak:
      return "value holds a line break";
    case P::kSettingsNoFile:
      return "no file behind this text";
    case P::kSettingsKeptUnread:
      return "settings file could not be read, so it is kept";
    case P::kSettingsWriteProtected:
      return "settings file is write-protected";
  }
  // Reached only for a value outside the enumerators, which gets no words.
  return "";
}

// The kind a problem is of before any step claims it.
FailureKind KindOf(Problem problem) {
  // Direct index; valid only because InEnumOrder holds and problem is within the table.
  return kProblems[static_cast<std::size_t>(problem)].kind;
}

}  // namespace

// Only the problem, its table kind and the values are set; cause stays kNone until CausedBy.
Status Status::Fail(Problem problem, FailureValues values) {
  Status s;
  s.problem_ = problem;
  s.kind_ = KindOf(problem);
  s.values_ = std::move(values);
  return s;
}

// An ok status keeps kind kNone; a failure keeps its problem, values and cause and changes only
// the kind.
Status Status::AsKind(FailureKind kind) const {
  Status s = *this;
  if (!s.ok()) s.kind_ = kind;
  return s;
}

// Copies only the record problem and its record number, dropping its other values, so the cause's
// words can use nothing but the record; this runs whether or not this status or record_problem is
// ok.
Status Status::CausedBy(const Status& record_problem) const {
  Status s = *this;
  s.cause_ = record_problem.problem_;
  s.cause_record_ = record_problem.values_.record;
  return s;
}

namespace {

// Problems of a system call, whose errno says the rest.
bool SaysTheSystemsReason(Problem problem) {
  // Only these problems come from a call whose errno is worth quoting.
  switch (problem) {
    case P::kCannotOpen:
    case P::kCannotRead:
    case P::kCannotCreate:
    case P::kCannotWrite:
    case P::kCannotReplace:
    case P::kCannotPlace:
    case P::kCannotMakeFolder:
    case P::kSettingsCannotOpen:
    case P::kSettingsCannotRead:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Example: kRowDataBeyondStream with tile 3, caused by kRecordTooLarge with record 3, gives "tile
// 3: row data beyond the stream (record 3 does not fit the stream)". The cause is worded from a
// FailureValues holding only the record.
std::string Status::reason() const {
  std::string text = ProblemText(problem_, values_);
  if (cause_ != Problem::kNone) {
    text += " (" + ProblemText(cause_, FailureValues{.record = cause_record_}) + ")";
  }
  // The system's words follow only when an errno was stored and the problem is one of
  // SaysTheSystemsReason's system-call problems.
  if (values_.system_error != 0 && SaysTheSystemsReason(problem_)) {
    text += ": " + SystemErrorText(values_.system_error);
  }
  return text;
}

std::string SystemErrorText(int error) {
#ifdef __EMSCRIPTEN__
  // The browser edition makes no system calls that fail, and the C
  // library's table of words would weigh on its first load.
  return "error " + std::to_string(error);
#else
  // The C library's own words, as strerror gives them.
  return std::generic_category().message(error);
#endif
}

// Indexes kKindNames directly; kind must be a real enumerator.
std::string_view FailureKindName(FailureKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

// Indexes kProblems directly, relying on InEnumOrder.
std::string_view ProblemName(Problem problem) {
  return kProblems[static_cast<std::size_t>(problem)].name;
}

}  // namespace velkaron
