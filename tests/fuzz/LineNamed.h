#pragma once
// The oracle of the fuzz targets of our text files (section files, label
// designs): a refusal names the file and a line the text has, as "NAME,
// line N: what is wrong".

#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzInput.h"

namespace halvex {

// `carriageReturnEndsALine`: as XML counts lines, a CR alone ends one too.
inline void checkNamesALine(const std::string& message, std::string_view fileName, std::string_view text,
                            bool carriageReturnEndsALine = false) {
    const std::string start = std::string(fileName) + ", line ";
    check(message.compare(0, start.size(), start) == 0);
    std::size_t at = start.size();
    long long line = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 1'000'000'000)
        line = line * 10 + (message[at++] - '0');
    check(at > start.size() && message.compare(at, 2, ": ") == 0 && at + 2 < message.size());
    // Lines counted from 1; a text that does not end in a line break has one
    // more line than it has breaks.
    const long long lines = std::count(text.begin(), text.end(), '\n') +
                            (carriageReturnEndsALine ? std::count(text.begin(), text.end(), '\r') : 0) + 1;
    check(line >= 1 && line <= lines);
}

}  // namespace halvex
