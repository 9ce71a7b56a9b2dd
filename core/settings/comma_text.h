#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkaron {

// A list of strings kept as one line of text: items separated by commas, an
// item in double quotes (inner double quotes doubled) when it holds a space, a
// control character, a double quote or a comma. UTF-8 never uses those bytes
// inside a multi-byte character, so items pass through whole.

// No items give the empty text; a single empty item gives "\"\"".
std::string CommaText(const std::vector<std::string>& items);

// Splits a comma text back into its items. Blanks and control characters
// around items are skipped; a comma that ends the text adds one empty item.
// Hand-made text is read leniently: an unterminated quote takes the rest of the
// text as the last item, text right after a closing quote starts the next item,
// and the text ends at a zero byte.
std::vector<std::string> ParseCommaText(std::string_view text);

// The form in which a comma text is stored as a settings value. The settings
// reader takes one pair of enclosing quotes off a value, so a comma text that
// begins and ends with the same quote character gets one more double quote at
// each end; any other text is stored unchanged.
std::string StoredCommaText(std::string_view comma_text);

}  // namespace velkaron
