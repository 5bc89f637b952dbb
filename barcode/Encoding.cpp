#include "Encoding.h"

#include "EncodingLog.h"

#include <algorithm>

std::vector<TEncodingNote> completionNotes(std::string_view typed, std::string_view completed) {
    if (typed == completed || completed.empty())
        return {};
    const std::string_view core = completed.substr(0, completed.size() - 1);
    std::vector<TEncodingNote> notes;
    if (typed.size() > core.size()) {
        if (!typed.starts_with(core))
            return {};
        notes.push_back({TEncodingNote::Cut, std::string(typed.substr(core.size())), {}});
    } else if (typed.size() < core.size()) {
        const std::string_view zeros = core.substr(0, core.size() - typed.size());
        if (!core.ends_with(typed) ||
            !std::all_of(zeros.begin(), zeros.end(), [](char c) { return c == '0'; }))
            return {};
        notes.push_back({TEncodingNote::Padded, {}, {}});
    } else if (typed != core) {
        return {};
    }
    notes.push_back({TEncodingNote::CheckDigit, std::string(1, completed.back()), {}});
    return notes;
}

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
