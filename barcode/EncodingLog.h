#pragma once
// Where an encoder tells what it did to the value: the data the symbol
// carries and the notes of TEncoding.  Encode and the functions of
// Encoders.h give the encoders a log that writes into their result;
// MakeData gives them one that keeps nothing, so all run the very same
// encoder code.  Each call costs MakeData one test
// of a pointer; the work is out of line.

#include <string_view>

#include "Encoding.h"

namespace halvex {

class EncodingLog {
public:
    EncodingLog() = default;  // keeps nothing
    explicit EncodingLog(TEncoding* target) : m_target(target) {}

    // Whether anything is kept; work done only for the notes can be left
    // out when not.
    bool keeps() const { return m_target != nullptr; }

    void note(TEncodingNote::Kind kind, std::string_view text = {}, std::string_view other = {}) {
        if (m_target)
            addNote(kind, text, other);
    }

    // The data the symbol carries, which is also what the value asks for.
    void carry(std::string_view data) {
        if (m_target)
            setCarried(data);
    }
    // What the value asks for, where the encoder carries less or other.
    void intend(std::string_view data) {
        if (m_target)
            setIntended(data);
    }

    // The data carried, built one character at a time after intend().
    void carryCharacter(char c) {
        if (m_target)
            appendCarried(c);
    }
    // A character the symbology has no code for, left out.
    void skip(char c) {
        if (m_target)
            noteCharacter(TEncodingNote::Skipped, c);
    }
    // A character outside the code set, drawn and read as a space.
    void carryAsSpace(char c) {
        if (m_target) {
            noteCharacter(TEncodingNote::AsSpaces, c);
            appendCarried(' ');
        }
    }

private:
    void addNote(TEncodingNote::Kind kind, std::string_view text, std::string_view other);
    void setCarried(std::string_view data);
    void setIntended(std::string_view data);
    void appendCarried(char c);
    // One note of the kind lists each character once, as they first occur.
    void noteCharacter(TEncodingNote::Kind kind, char c);

    TEncoding* m_target = nullptr;
};

}  // namespace halvex
