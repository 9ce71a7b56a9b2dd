/*
 * Turns a list of strings into one comma-separated line and back. CommaText quotes an item only
 * when NeedsQuotes finds a gap byte, a double quote or a comma, and doubles any inner quotes.
 * ParseCommaText walks the text with one position that its helpers advance: it skips gaps, reads a
 * quoted item with ReadQuotedItem or a bare item up to a gap or comma, then steps over a single
 * separating comma. StoredCommaText adds the extra quote pair a settings value needs.
 */
#include "core/settings/comma_text.h"

#include <cstddef>

namespace velkaron {

namespace {

// Bytes 0x01 to 0x20: skipped between items.
bool IsGap(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x01 && u <= 0x20;
}

// Bytes that end an item written without quotes.
bool EndsBareItem(char c) {
  return static_cast<unsigned char>(c) <= 0x20 || c == ',';
}

bool NeedsQuotes(std::string_view item) {
  for (char c : item) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 0x01 && u <= 0x20) || c == '"' || c == ',') return true;
  }
  return false;
}

void AppendQuoted(std::string& out, std::string_view item) {
  out += '"';
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void SkipGaps(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsGap(text[pos])) ++pos;
}

// The quoted item whose opening quote is at pos; pos ends after the closing
// quote, or at the end of the text when the quote is never closed.
std::string ReadQuotedItem(std::string_view text, std::size_t& pos) {
  std::string item;
  ++pos;
  while (pos < text.size()) {
    // pos moves past each character before it is examined, so on the closing quote it already
    // points just after it.
    const char c = text[pos++];
    if (c != '"') {
      item += c;
    } else if (pos < text.size() && text[pos] == '"') {
      item += '"';
      ++pos;
    } else {
      break;
    }
  }
  return item;
}

}  // namespace

std::string CommaText(const std::vector<std::string>& items) {
  // A lone empty item must be quoted, because the empty text parses back to no items at all; two
  // empty items give "," and need no quotes.
  if (items.size() == 1 && items.front().empty()) return "\"\"";
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    if (NeedsQuotes(items[i])) {
      AppendQuoted(text, items[i]);
    } else {
      text += items[i];
    }
  }
  return text;
}

std::vector<std::string> ParseCommaText(std::string_view text) {
  // Everything from the first zero byte on is dropped; with no zero byte find gives npos and
  // substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> items;
  std::size_t pos = 0;
  SkipGaps(text, pos);
  while (pos < text.size()) {
    if (text[pos] == '"') {
      items.push_back(ReadQuotedItem(text, pos));
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !EndsBareItem(text[pos])) ++pos;
      items.emplace_back(text.substr(start, pos - start));
    }
    SkipGaps(text, pos);
    if (pos < text.size() && text[pos] == ',') {
      // Example: "a," reads "a", then this final comma adds "" so two items come back; a comma
      // with more text after it leaves the next item to the loop.
      if (pos + 1 == text.size()) items.emplace_back();
      ++pos;
      SkipGaps(text, pos);
    }
  }
  return items;
}

std::string StoredCommaText(std::string_view comma_text) {
  // Example: the comma text "x y" (one quoted item) begins and ends with '"', so it is stored as
  // ""x y""; the reader strips the outer pair and gets the comma text back.
  if (!comma_text.empty() && (comma_text.front() == '"' || comma_text.front() == '\'') &&
      comma_text.back() == comma_text.front()) {
    std::string stored(1, '"');
    stored += comma_text;
    stored += '"';
    return stored;
  }
  return std::string(comma_text);
}

}  // namespace velkaron
