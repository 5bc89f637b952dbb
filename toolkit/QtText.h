#pragma once
// Text crosses between the engine and Qt here.  The engine's text is bytes of
// the single-byte code page; Latin-1 maps every byte value to one character
// and back, so a byte survives the round trip (a character beyond U+00FF
// typed into a box comes back as '?').

#include <QString>

#include <string>
#include <string_view>

inline QString fromBytes(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
