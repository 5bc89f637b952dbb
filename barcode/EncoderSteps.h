#pragma once
// How the encoders run inside the engine.  Each one works on the value in
// place, since some normalise it (a leading 0, padding, a check digit
// kept): what is left is the text the symbol shows.  What else it did goes
// into an EncodingLog.  The functions of Encoders.h run an encoder on a
// copy of their value with a log that keeps everything; MakeData and the
// Code_* members run it on the component's Text with a log that keeps
// nothing.  Both run the very same code.

#include <string>
#include <string_view>

#include "BarcodeError.h"
#include "Encoders.h"
#include "EncodingLog.h"

namespace halvex {

using ModulesOf = std::string (*)(std::string& text, const EncoderOptions& options, EncodingLog& log);

std::string interleaved2of5Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string industrial2of5Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string matrix2of5Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string code39Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string code39ExtendedModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string code93Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string code93ExtendedModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string code128Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string msiModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string postNetModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string codabarModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string ean8Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string ean13Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string upcAModules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string upcE0Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string upcE1Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string upcSupp2Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);
std::string upcSupp5Modules(std::string& text, const EncoderOptions& options, EncodingLog& log);

// MakeData's work: the trimming and numeric check, then the encoder of
// options.type.
std::string linearModules(std::string& text, const EncoderOptions& options, EncodingLog& log);

// `encoder` run on a copy of `value`, everything it did kept.
TEncoding recordedEncoding(std::string_view value, const EncoderOptions& options, ModulesOf encoder);

// The text padded with '0' in front up to n characters; never shortened.
std::string zeroPadded(std::string_view text, std::size_t n);

// A fault that the component reports under its own class name, as
// "<ClassName><suffix>"; what() names the engine, "TKelBarcode<suffix>".
class EncoderFault : public EBarcodeError {
public:
    explicit EncoderFault(std::string suffix);
    const std::string& suffix() const { return m_suffix; }

private:
    std::string m_suffix;
};
[[noreturn]] void failEncoder(std::string suffix);

}  // namespace halvex
