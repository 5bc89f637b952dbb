#include "Encoding.h"

#include "EncodingLog.h"
#include "Utf8.h"

#include <algorithm>

namespace halvex {

void EncodingLog::addNote(TEncodingNote::Kind kind, std::string_view text, std::string_view other) {
    m_target->notes.push_back({kind, std::string(text), std::string(other)});
}

void EncodingLog::setCarried(std::string_view data) {
    m_target->carried.assign(data);
    m_target->intended.assign(data);
}

void EncodingLog::setIntended(std::string_view data) {
    m_target->intended.assign(data);
}

void EncodingLog::appendCarried(char c) {
    m_target->carried.push_back(c);
}

void EncodingLog::noteCharacter(TEncodingNote::Kind kind, char c) {
    for (TEncodingNote& note : m_target->notes) {
        if (note.kind == kind) {
            if (note.text.find(c) == std::string::npos)
                note.text.push_back(c);
            return;
        }
    }
    m_target->notes.push_back({kind, std::string(1, c), {}});
}

TEncoding encodingAsText(TEncoding encoding) {
    encoding.text = latin1ToUtf8(encoding.text);
    encoding.carried = latin1ToUtf8(encoding.carried);
    encoding.intended = latin1ToUtf8(encoding.intended);
    for (TEncodingNote& note : encoding.notes) {
        note.text = latin1ToUtf8(note.text);
        note.other = latin1ToUtf8(note.other);
    }
    return encoding;
}

}  // namespace halvex
