#pragma once
// Text crosses between the program's strings and Qt here.  The program's
// text is UTF-8, the system's code page, so every character typed into a
// box survives the round trip.  Bytes that are not UTF-8 (which nothing of
// ours makes) are shown as the replacement character.

#include <QString>

#include <string>
#include <string_view>

namespace halvex {

inline QString fromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toBytes(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace halvex
