// EAN-8, EAN-13, UPC-A, UPC-E (number systems 0 and 1) and the 2- and
// 5-digit add-on symbols.

#include <array>
#include <string_view>

#include "Bcchksum.h"
#include "Digits.h"
#include "EncoderSteps.h"

namespace halvex {

namespace {

using DigitCode = std::array<char, 4>;
using CodeSet = std::array<DigitCode, 10>;

// Module widths of the odd-parity left-hand digit codes (set A), space
// first (ISO/IEC 15420, number set A).  Sets B and C derive from it.
constexpr std::array<std::string_view, 10> kSetAWidths = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
};

// An element k modules wide is width class k - 1; elements alternate
// bar and space.
constexpr CodeSet makeCodeSet(bool barFirst, bool reversed) {
    CodeSet set{};
    for (std::size_t digit = 0; digit < 10; ++digit) {
        for (std::size_t i = 0; i < 4; ++i) {
            const char width = kSetAWidths[digit][reversed ? 3 - i : i];
            const bool bar = (i % 2 == 0) == barFirst;
            set[digit][i] = static_cast<char>((bar ? '5' : '0') + (width - '1'));
        }
    }
    return set;
}

// Set A: left-hand odd parity; set B: left-hand even parity (set C read
// backwards); set C: right-hand, bar first.
constexpr CodeSet EanTableA = makeCodeSet(false, false);
constexpr CodeSet EanTableB = makeCodeSet(false, true);
constexpr CodeSet EanTableC = makeCodeSet(true, false);

static_assert(std::string_view(EanTableA[0].data(), 4) == "2605");
static_assert(std::string_view(EanTableB[0].data(), 4) == "0517");
static_assert(std::string_view(EanTableC[9].data(), 4) == "7051");

constexpr std::string_view kGuard = "505";
constexpr std::string_view kCentreGuard = "05050";
constexpr std::string_view kUpcEEndGuard = "050505";
constexpr std::string_view kAddOnStart = "506";
constexpr std::string_view kAddOnSeparator = "05";

// Sets of the six left-hand digits of EAN-13 by the leading digit
// (ISO/IEC 15420, parity patterns of the implied 13th digit).
constexpr std::array<std::string_view, 10> Ean13Parity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};

// UPC-E parity by check digit for number system 0, E even and o odd
// (ISO/IEC 15420, UPC-E parity patterns); letters 2..6 are the 5-digit
// add-on patterns.
constexpr std::array<std::string_view, 10> UpcEParity = {
    "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo", "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE",
};

// 2-digit add-on parity by value mod 4 (ISO/IEC 15420, add-on symbols).
constexpr std::array<std::string_view, 4> kSupp2Parity = {"oo", "oE", "Eo", "EE"};

void appendDigit(std::string& out, const CodeSet& set, char digit) {
    const DigitCode& code = set[static_cast<std::size_t>(digitValue(digit))];
    out.append(code.data(), code.size());
}

// E draws from set B and o from set A; number system 1 of UPC-E swaps them.
const CodeSet& setOfLetter(char letter, bool swapped) {
    const bool even = letter == 'E';
    return even != swapped ? EanTableB : EanTableA;
}

// EAN-13, EAN-8 and UPC-A bars: the left digits, each from the set its
// parity letter names (A or B), and the right ones from set C, between guards.
std::string eanModules(std::string_view left, std::string_view parity, std::string_view right) {
    std::string out(kGuard);
    for (std::size_t i = 0; i < left.size(); ++i)
        appendDigit(out, parity[i] == 'A' ? EanTableA : EanTableB, left[i]);
    out += kCentreGuard;
    for (char digit : right)
        appendDigit(out, EanTableC, digit);
    out += kGuard;
    return out;
}

// The digits followed by the add-on check digit: counted from the right,
// odd positions weigh 3 and even ones 9.
std::string SuppCheckDigit(std::string_view digits) {
    int sum = 0;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i)
        sum = (sum + digitValue(digits[i]) * ((n - i) % 2 == 1 ? 3 : 9)) % 10;
    std::string result(digits);
    result.push_back(static_cast<char>('0' + sum));
    return result;
}

// The 11-digit UPC-A number that six UPC-E digits stand for, by the rule
// of their last digit (ISO/IEC 15420, zero suppression).
std::string expandUpcE(char numberSystem, std::string_view d) {
    std::string a(1, numberSystem);
    switch (d[5]) {
    case '0':
    case '1':
    case '2': a += {d[0], d[1], d[5], '0', '0', '0', '0', d[2], d[3], d[4]}; break;
    case '3': a += {d[0], d[1], d[2], '0', '0', '0', '0', '0', d[3], d[4]}; break;
    case '4': a += {d[0], d[1], d[2], d[3], '0', '0', '0', '0', '0', d[4]}; break;
    default: a += {d[0], d[1], d[2], d[3], d[4], '0', '0', '0', '0', d[5]}; break;
    }
    return a;
}

// The value padded with zeros in front to n digits, noting the padding.
std::string paddedTo(std::string_view text, std::size_t n, EncodingLog& log) {
    std::string v = zeroPadded(text, n);
    if (v.size() > text.size())
        log.note(TEncodingNote::Padded);
    return v;
}

// The first n digits of v, noting the digits beyond them.
std::string firstDigits(const std::string& v, std::size_t n, EncodingLog& log) {
    if (v.size() <= n)
        return v;
    log.note(TEncodingNote::Cut, std::string_view(v).substr(n));
    return v.substr(0, n);
}

// The last n digits of v, noting the digits before them.
std::string lastDigits(const std::string& v, std::size_t n, EncodingLog& log) {
    if (v.size() <= n)
        return v;
    log.note(TEncodingNote::Cut, std::string_view(v).substr(0, v.size() - n));
    return v.substr(v.size() - n);
}

// The digits followed by the check digit of the method, noting it.
std::string checkDigitNoted(std::string_view digits, TCheckSumMethod method, EncodingLog& log) {
    std::string v = withCheckDigit(digits, method);
    if (v.size() > digits.size())
        log.note(TEncodingNote::CheckDigit, std::string_view(v).substr(digits.size()));
    return v;
}

// A complete number drawn as given: its last digit should be the GS1
// modulo-10 check digit of the others.  Called once the digits are known
// to be digits.
void noteWrongCheckDigit(std::string_view number, EncodingLog& log) {
    if (!log.keeps() || number.empty())
        return;
    const char right = CheckSumModulo10(number.substr(0, number.size() - 1)).back();
    if (right != number.back())
        log.note(TEncodingNote::NotCheckDigit, number.substr(number.size() - 1), std::string(1, right));
}

// UPC-E: only six digits are drawn; number system and check digit are
// carried by the parity row.  The row is chosen by the check digit of the
// UPC-A number the symbol expands to, which is what scanners verify, so
// scanners read that check digit whatever the value says.
std::string upcEModules(std::string& text, const EncoderOptions& options, bool system1, EncodingLog& log) {
    if (options.method == csmNone)
        throw EBarcodeError("Invalid Text len (UPC-E)");
    const char numberSystem = system1 ? '1' : '0';
    // With the check digit the value is the first six digits of the padded
    // value plus the check digit; without it, the value padded to seven.
    const std::string padded = paddedTo(text, options.checksum ? 6 : 7, log);
    const std::string given = firstDigits(padded, options.checksum ? 6 : 7, log);
    const std::string six = given.substr(0, 6);
    for (char c : six)
        digitValue(c);
    const char check = CheckSumModulo10(expandUpcE(numberSystem, six)).back();
    const std::string_view row = UpcEParity[static_cast<std::size_t>(check - '0')];

    std::string modules;
    modules.reserve(33);
    modules += kGuard;
    for (std::size_t i = 0; i < 6; ++i)
        appendDigit(modules, setOfLetter(row[i], system1), six[i]);
    modules += kUpcEEndGuard;

    log.carry(numberSystem + six + check);
    if (!options.checksum && given.back() != check) {
        log.note(TEncodingNote::NotCheckDigit, given.substr(6), std::string(1, check));
        log.intend(numberSystem + given);
    }
    text = options.checksum ? six + check : padded;
    return modules;
}

// The add-ons carry their check digit in the parity alone; scanners read
// the digits only.
std::string addOnDigits(std::string_view text, std::size_t n, EncodingLog& log) {
    const std::string digits = firstDigits(paddedTo(text, n, log), n, log);
    log.carry(digits);
    return digits;
}

}  // namespace

std::string ean8Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    std::string v;
    if (options.checksum)
        v = checkDigitNoted(lastDigits(paddedTo(text, 7, log), 7, log), options.method, log);
    else
        v = paddedTo(text, 8, log);
    if (v.size() != 8)
        throw EBarcodeError("Invalid Text len (EAN8)");
    const std::string_view digits = v;
    std::string out = eanModules(digits.substr(0, 4), "AAAA", digits.substr(4, 4));
    if (!options.checksum)
        noteWrongCheckDigit(v, log);
    log.carry(v);
    return out;
}

std::string ean13Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    const std::string v = options.checksum ? checkDigitNoted(paddedTo(text, 12, log), options.method, log)
                                           : paddedTo(text, 13, log);
    if (v.size() != 13)
        throw EBarcodeError("Invalid Text len (EAN13)");
    const std::string_view row = Ean13Parity[static_cast<std::size_t>(digitValue(v[0]))];
    const std::string_view digits = v;
    std::string out = eanModules(digits.substr(1, 6), row, digits.substr(7, 6));
    if (!options.checksum)
        noteWrongCheckDigit(v, log);
    log.carry(v);
    return out;
}

std::string upcAModules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    std::string v;
    if (options.checksum) {
        // Without a check digit method an 11-digit value cannot fill 12.
        if (options.method == csmNone)
            throw EBarcodeError("Invalid Text len (UPC-A)");
        // Padded to 11, so that an 11-digit value keeps its last digit.
        v = checkDigitNoted(firstDigits(paddedTo(text, 11, log), 11, log), options.method, log);
    } else {
        v = paddedTo(text, 12, log);
    }
    const std::string_view digits = v;
    std::string out = eanModules(digits.substr(0, 6), "AAAAAA", digits.substr(6, 6));
    // Digits beyond the twelfth are kept in the text but not drawn.
    const std::string drawn = firstDigits(v, 12, log);
    if (!options.checksum)
        noteWrongCheckDigit(drawn, log);
    log.carry(drawn);
    text = std::move(v);
    return out;
}

std::string upcE0Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    return upcEModules(text, options, false, log);
}

std::string upcE1Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    return upcEModules(text, options, true, log);
}

std::string upcSupp5Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    std::string padded = zeroPadded(text, 5);
    const std::string w = SuppCheckDigit(addOnDigits(text, 5, log));
    const std::string_view row = UpcEParity[static_cast<std::size_t>(w[5] - '0')];
    std::string out(kAddOnStart);
    for (std::size_t i = 0; i < 5; ++i) {
        if (i > 0)
            out += kAddOnSeparator;
        appendDigit(out, setOfLetter(row[i + 1], false), w[i]);
    }
    text = options.checksum ? w : std::move(padded);
    return out;
}

std::string upcSupp2Modules(std::string& text, const EncoderOptions& options, EncodingLog& log) {
    std::string padded = zeroPadded(text, 2);
    const std::string w = SuppCheckDigit(addOnDigits(text, 2, log));
    const int value = digitValue(w[0]) * 10 + digitValue(w[1]);
    const std::string_view pair = kSupp2Parity[static_cast<std::size_t>(value % 4)];
    std::string out(kAddOnStart);
    appendDigit(out, setOfLetter(pair[0], false), w[0]);
    out += kAddOnSeparator;
    appendDigit(out, setOfLetter(pair[1], false), w[1]);
    text = options.checksum ? w : std::move(padded);
    return out;
}

TEncoding encodeEan8(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, ean8Modules);
}

TEncoding encodeEan13(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, ean13Modules);
}

TEncoding encodeUpcA(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, upcAModules);
}

TEncoding encodeUpcE0(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, upcE0Modules);
}

TEncoding encodeUpcE1(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, upcE1Modules);
}

TEncoding encodeUpcSupp2(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, upcSupp2Modules);
}

TEncoding encodeUpcSupp5(std::string_view value, const EncoderOptions& options) {
    return recordedEncoding(value, options, upcSupp5Modules);
}

}  // namespace halvex
