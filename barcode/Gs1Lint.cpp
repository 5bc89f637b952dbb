#include "Gs1Lint.h"

#include <algorithm>
#include <array>
#include <span>

namespace halvex {

namespace {

using Finding = std::optional<Gs1Finding>;

// The GS1 standard, figure 7.11-1: the 82 characters of CSET 82, in the
// order that gives each its value for the check character pair.
constexpr std::string_view kCset82 = "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                     "abcdefghijklmnopqrstuvwxyz";
// Figure 7.11-2: CSET 39.
constexpr std::string_view kCset39 = "#-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Figure 7.11-3: CSET 64, file- and URI-safe base 64.
constexpr std::string_view kCset64 = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
// Section 7.9.5: the 32 characters a check character pair is written in,
// and the prime weights from the rightmost character leftwards.
constexpr std::string_view kCset32 = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::array<int, 23> kPrimeWeights = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                               41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
// The shortest GS1 Company Prefix (section 1.4.4: 4 to 12 digits).
constexpr std::size_t kShortestCompanyPrefix = 4;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

int number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

Finding found(std::string what, int at = -1) {
    return Gs1Finding{std::move(what), at};
}

bool listed(std::span<const std::string_view> sorted, std::string_view code) {
    return std::binary_search(sorted.begin(), sorted.end(), code);
}

// Section 7.9.1: the mod-10 check digit is the last digit.
Finding checkDigit(std::string_view digits) {
    int sum = 0;
    const std::size_t body = digits.size() - 1;
    for (std::size_t i = 0; i < body; ++i)
        sum += (digits[body - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    const char expected = static_cast<char>('0' + (10 - sum % 10) % 10);
    if (digits.back() == expected)
        return std::nullopt;
    return found(std::string("check digit should be ") + expected);
}

// Section 7.9.5: two check characters over the characters before them.
Finding checkCharacterPair(std::string_view text) {
    if (text.size() < 3)
        return found("too short for its two check characters", 0);
    const std::string_view body = text.substr(0, text.size() - 2);
    if (body.size() > kPrimeWeights.size())
        return found("too long for its two check characters", 0);
    int sum = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        sum += static_cast<int>(kCset82.find(body[body.size() - 1 - i])) * kPrimeWeights[i];
    sum %= 1021;
    const std::string expected = {kCset32[static_cast<std::size_t>(sum / 32)],
                                  kCset32[static_cast<std::size_t>(sum % 32)]};
    if (text.substr(text.size() - 2) == expected)
        return std::nullopt;
    return found("check characters should be " + expected);
}

Finding companyPrefixAt(std::string_view text, std::size_t at) {
    const std::string_view prefix = text.substr(std::min(at, text.size()), kShortestCompanyPrefix);
    if (prefix.size() == kShortestCompanyPrefix && allDigits(prefix))
        return std::nullopt;
    return found("a GS1 Company Prefix (4 digits at least) should begin here", static_cast<int>(at));
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool validDate(int year, int month, int day, bool dayMayBeZero) {
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return false;
    if (day == 0)
        return dayMayBeZero;
    if (month == 2 && day == 29)
        return leapYear(year);
    return day <= kDays[static_cast<std::size_t>(month - 1)];
}

// YYMMDD: section 7.12 puts every two-digit year within 50 years of today,
// so 00 is 2000 and every year divisible by 4 a leap year.
Finding date(std::string_view digits, bool dayMayBeZero) {
    if (validDate(2000 + number(digits.substr(0, 2)), number(digits.substr(2, 2)),
                  number(digits.substr(4, 2)), dayMayBeZero))
        return std::nullopt;
    return found(std::string(digits) + " is not a valid date");
}

Finding dateWithCentury(std::string_view digits) {
    if (validDate(number(digits.substr(0, 4)), number(digits.substr(4, 2)), number(digits.substr(6, 2)),
                  false))
        return std::nullopt;
    return found(std::string(digits) + " is not a valid date");
}

Finding inRange(std::string_view digits, int highest, std::string_view what) {
    if (number(digits) <= highest)
        return std::nullopt;
    return found(std::string(digits) + " is not a valid " + std::string(what));
}

Finding hourMinute(std::string_view digits) {
    if (number(digits.substr(0, 2)) <= 23 && number(digits.substr(2, 2)) <= 59)
        return std::nullopt;
    return found(std::string(digits) + " is not a valid time");
}

Finding code(std::span<const std::string_view> codes, std::string_view value, std::string_view what) {
    if (listed(codes, value))
        return std::nullopt;
    return found("unknown " + std::string(what) + " '" + std::string(value) + "'", 0);
}

Finding oneOf(std::string_view value, std::string_view choices, std::string_view named) {
    if (value.size() == 1 && choices.find(value[0]) != std::string_view::npos)
        return std::nullopt;
    return found(std::string(value) + " should be " + std::string(named), 0);
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

Finding percentEncoded(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])))
            return found("'%' should begin a percent escape such as %2F", static_cast<int>(i));
    return std::nullopt;
}

// A piece number, then the total count, two digits each: neither zero,
// the piece not beyond the total.
Finding pieceOfTotal(std::string_view digits) {
    const int piece = number(digits.substr(0, 2));
    const int total = number(digits.substr(2, 2));
    if (piece >= 1 && total >= 1 && piece <= total)
        return std::nullopt;
    return found("piece " + std::string(digits.substr(0, 2)) + " of " + std::string(digits.substr(2, 2)) +
                     " is not a piece of a total",
                 0);
}

// The AIDC media type code list: 01 to 10 assigned, 80 to 99 company internal.
Finding mediaType(std::string_view digits) {
    const int value = number(digits);
    if ((value >= 1 && value <= 10) || (value >= 80 && value <= 99))
        return std::nullopt;
    return found(std::string(digits) + " is not an AIDC media type", 0);
}

// n/m: the n-th of m (births), 1 <= n <= m.
Finding positionInSequence(std::string_view text) {
    if (text.size() == 3 && isDigit(text[0]) && text[1] == '/' && isDigit(text[2]) && text[0] >= '1' &&
        text[0] <= text[2])
        return std::nullopt;
    return found(std::string(text) + " is not a position in a sequence such as 1/2", 0);
}

// ISO 13616: country letters, two check digits, then letters and digits;
// moved to the end and read with A = 10 .. Z = 35, it leaves 1 modulo 97.
Finding iban(std::string_view text) {
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool fits = i < 2   ? upper(text[i])
                          : i < 4 ? isDigit(text[i])
                                  : upper(text[i]) || isDigit(text[i]);
        if (!fits)
            return found(std::string("character '") + text[i] + "' is not allowed in an IBAN here",
                         static_cast<int>(i));
    }
    if (text.size() < 5)
        return found("too short for an IBAN", 0);
    const std::string moved = std::string(text.substr(4)) + std::string(text.substr(0, 4));
    int rest = 0;
    for (char c : moved)
        rest = isDigit(c) ? (rest * 10 + (c - '0')) % 97 : (rest * 100 + (c - 'A' + 10)) % 97;
    if (rest == 1)
        return std::nullopt;
    return found(std::string(text) + " is not a valid IBAN (its check digits do not match)", 0);
}

// A reader of the digits of a coupon code that names the field where it
// fails.
class CouponReader {
public:
    explicit CouponReader(std::string_view text) : m_text(text) {}

    bool done() const { return m_at >= m_text.size(); }
    std::size_t at() const { return m_at; }

    // `length` digits, or a finding that the code ends in `field`.
    std::optional<std::string_view> take(std::size_t length, std::string_view field, Finding& finding) {
        if (m_at + length > m_text.size()) {
            finding = found("the coupon code ends in its " + std::string(field), static_cast<int>(m_at));
            return std::nullopt;
        }
        const std::string_view digits = m_text.substr(m_at, length);
        m_at += length;
        return digits;
    }

    // One digit that must be one of `allowed`.
    std::optional<int> digit(std::string_view allowed, std::string_view field, Finding& finding) {
        const std::size_t start = m_at;
        const auto digits = take(1, field, finding);
        if (!digits)
            return std::nullopt;
        if (allowed.find((*digits)[0]) == std::string_view::npos) {
            finding = found("coupon " + std::string(field) + " " + std::string(*digits) + " is not allowed",
                            static_cast<int>(start));
            return std::nullopt;
        }
        return (*digits)[0] - '0';
    }

    // A length digit from `allowed` and the field of that length plus `extra`.
    bool lengthAndField(std::string_view allowed, int extra, std::string_view field, Finding& finding) {
        const auto length = digit(allowed, std::string(field) + " length", finding);
        return length && take(static_cast<std::size_t>(*length + extra), field, finding);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// The North American coupon code of AI (8110) (GS1 US coupon application
// guideline): required fields, then optional ones each after its own
// indicator digit, in rising order.
Finding couponCode(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return found(std::string("'") + text[i] + "' is not a digit", static_cast<int>(i));
    CouponReader reader(text);
    Finding finding;
    constexpr std::string_view kRequirementCodes = "012349";
    constexpr std::string_view kPrefixLengths = "0123456";
    constexpr std::string_view kValueLengths = "12345";
    if (!reader.lengthAndField(kPrefixLengths, 6, "GS1 Company Prefix", finding) ||
        !reader.take(6, "offer code", finding) ||
        !reader.lengthAndField(kValueLengths, 0, "save value", finding) ||
        !reader.lengthAndField(kValueLengths, 0, "purchase requirement", finding) ||
        !reader.digit(kRequirementCodes, "purchase requirement code", finding) ||
        !reader.take(3, "family code", finding))
        return finding;
    int previous = 0;
    std::optional<std::string_view> expiry;
    while (!reader.done()) {
        const std::size_t start = reader.at();
        const auto indicator = reader.digit("1234569", "field indicator", finding);
        if (!indicator)
            return finding;
        if (*indicator <= previous)
            return found("coupon field " + std::to_string(*indicator) + " is out of order or given twice",
                         static_cast<int>(start));
        previous = *indicator;
        bool ok = true;
        switch (*indicator) {
        case 1:
        case 2: {
            if (*indicator == 1)
                ok = reader.digit("0123", "additional purchase rules code", finding).has_value();
            ok = ok && reader.lengthAndField(kValueLengths, 0, "purchase requirement", finding) &&
                 reader.digit(kRequirementCodes, "purchase requirement code", finding) &&
                 reader.take(3, "family code", finding);
            if (!ok)
                break;
            // 9: the primary GS1 Company Prefix again, so none follows.
            const auto length = reader.digit("01234569", "GS1 Company Prefix length", finding);
            ok = length && (*length == 9 || reader.take(static_cast<std::size_t>(*length + 6),
                                                        "GS1 Company Prefix", finding));
            break;
        }
        case 3:
        case 4: {
            const std::size_t dateAt = reader.at();
            const auto digits = reader.take(6, *indicator == 3 ? "expiration date" : "start date", finding);
            ok = digits.has_value();
            if (!ok)
                break;
            if (auto bad = date(*digits, false)) {
                bad->at = static_cast<int>(dateAt);
                return bad;
            }
            if (*indicator == 3)
                expiry = digits;
            else if (expiry && *digits > *expiry)
                return found("coupon start date " + std::string(*digits) + " is after its expiration date",
                             static_cast<int>(dateAt));
            break;
        }
        case 5: ok = reader.lengthAndField("0123456789", 6, "serial number", finding); break;
        case 6: ok = reader.lengthAndField("1234567", 6, "retailer identification", finding); break;
        default:
            ok = reader.digit("01256", "save value code", finding) &&
                 reader.digit("012", "save value applies to item", finding) &&
                 reader.take(1, "store coupon flag", finding) &&
                 reader.digit("01", "don't multiply flag", finding);
            break;
        }
        if (!ok)
            return finding;
    }
    return std::nullopt;
}

// The positive offer file coupon code of AI (8112): format, funder,
// offer code and serial number, nothing after.
Finding couponPositiveOffer(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return found(std::string("'") + text[i] + "' is not a digit", static_cast<int>(i));
    CouponReader reader(text);
    Finding finding;
    if (!reader.digit("01", "format", finding) ||
        !reader.lengthAndField("0123456", 6, "funder identification", finding) ||
        !reader.take(6, "offer code", finding) ||
        !reader.lengthAndField("0123456789", 6, "serial number", finding))
        return finding;
    if (!reader.done())
        return found("characters after the coupon's serial number", static_cast<int>(reader.at()));
    return std::nullopt;
}

}  // namespace

bool gs1InCharacterSet(Gs1CharacterSet set, char c) {
    switch (set) {
    case Gs1CharacterSet::N: return isDigit(c);
    case Gs1CharacterSet::X: return kCset82.find(c) != std::string_view::npos;
    case Gs1CharacterSet::Y: return kCset39.find(c) != std::string_view::npos;
    case Gs1CharacterSet::Z: return kCset64.find(c) != std::string_view::npos;
    }
    return false;
}

std::optional<Gs1Finding> gs1Lint(Gs1Linter linter, std::string_view component) {
    using L = Gs1Linter;
    switch (linter) {
    case L::None: return std::nullopt;
    case L::CheckDigit: return checkDigit(component);
    case L::CheckCharacterPair: return checkCharacterPair(component);
    case L::CompanyPrefixAt1: return companyPrefixAt(component, 0);
    case L::CompanyPrefixAt2: return companyPrefixAt(component, 1);
    case L::DateDayMayBeZero: return date(component, true);
    case L::Date: return date(component, false);
    case L::DateWithCentury: return dateWithCentury(component);
    case L::HourMinute: return hourMinute(component);
    case L::Hour: return inRange(component, 23, "hour");
    case L::Minute: return inRange(component, 59, "minute");
    case L::Second: return inRange(component, 59, "second");
    case L::CountryNumeric: return code(gs1CountryCodes(), component, "country code");
    case L::CountryNumericOr999:
        return component == "999" ? std::nullopt : code(gs1CountryCodes(), component, "country code");
    case L::CountryAlpha2: return code(gs1CountryAlpha2Codes(), component, "country code");
    case L::CurrencyNumeric: return code(gs1CurrencyCodes(), component, "currency code");
    case L::SexCode: return oneOf(component, "0129", "0, 1, 2 or 9 (ISO/IEC 5218)");
    case L::PercentEncoded: return percentEncoded(component);
    case L::NonZero:
        if (std::all_of(component.begin(), component.end(), [](char c) { return c == '0'; }))
            return found(std::string(component) + " should not be zero", 0);
        return std::nullopt;
    case L::Zero: return oneOf(component, "0", "0");
    case L::YesNo: return oneOf(component, "01", "0 or 1");
    case L::Winding: return oneOf(component, "019", "0, 1 or 9");
    case L::PieceOfTotal: return pieceOfTotal(component);
    case L::Hyphen: return oneOf(component, "-", "'-'");
    case L::ImporterIndex:
        if (component.size() == 1 && kCset64.find(component[0]) != std::string_view::npos)
            return std::nullopt;
        return found(std::string("'") + std::string(component) + "' is not an importer index", 0);
    case L::PackageType: return code(gs1PackageTypeCodes(), component, "package type code");
    case L::MediaType: return mediaType(component);
    case L::PositionInSequence: return positionInSequence(component);
    case L::Latitude:
        return component <= "1800000000" ? std::nullopt
                                         : found(std::string(component) + " is not a valid latitude", 0);
    case L::Longitude:
        return component <= "3600000000" ? std::nullopt
                                         : found(std::string(component) + " is not a valid longitude", 0);
    case L::Iban: return iban(component);
    case L::NoZeroPrefix:
        if (component.size() > 1 && component[0] == '0')
            return found(std::string(component) + " should not begin with 0", 0);
        return std::nullopt;
    case L::HasNonDigit:
        if (allDigits(component))
            return found(std::string(component) + " needs a character that is not a digit");
        return std::nullopt;
    case L::CouponCode: return couponCode(component);
    case L::CouponPositiveOffer: return couponPositiveOffer(component);
    }
    return std::nullopt;
}

}  // namespace halvex
