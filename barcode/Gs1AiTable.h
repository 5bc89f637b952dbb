#pragma once
// The GS1 AI table: for every AI, whether its field has a predefined length
// (no separator after it), the components its field is made of with the
// checks on each, the rules on which AIs go together, and its part in a
// GS1 Digital Link URI (primary key, key qualifier, data attribute).  The data is
// generated into Gs1AiTable.cpp by scripts/gs1-ai-table.py from the GS1
// Barcode Syntax Dictionary and Debian's iso-codes.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace halvex {

// A component's characters: N digits, X GS1's 82 characters (CSET 82),
// Y its 39 (CSET 39), Z base64url (file- and URI-safe base 64).
enum class Gs1CharacterSet : std::uint8_t { N, X, Y, Z };

// The content checks the table names, one function each in Gs1Lint.cpp.
enum class Gs1Linter : std::uint8_t {
    None,
    CheckDigit,           // GS1 mod-10 check digit, the last digit
    CheckCharacterPair,   // GS1 check character pair, the last two characters
    CompanyPrefixAt1,     // a GS1 Company Prefix begins the component
    CompanyPrefixAt2,     // ... after the first digit
    DateDayMayBeZero,     // YYMMDD, DD 00 meaning the whole month
    Date,                 // YYMMDD
    DateWithCentury,      // YYYYMMDD
    HourMinute,           // HHMI
    Hour,                 // HH
    Minute,               // MI
    Second,               // SS
    CountryNumeric,       // ISO 3166-1 numeric
    CountryNumericOr999,  // ... or 999
    CountryAlpha2,        // ISO 3166-1 alpha-2
    CurrencyNumeric,      // ISO 4217 numeric
    SexCode,              // ISO/IEC 5218
    PercentEncoded,       // every '%' starts %XX
    NonZero,
    Zero,
    YesNo,                // 0 or 1
    Winding,              // 0, 1 or 9
    PieceOfTotal,         // NNMM, 1 <= NN <= MM
    Hyphen,               // '-'
    ImporterIndex,        // one base64url character
    PackageType,          // UN/ECE Recommendation 21
    MediaType,            // AIDC media type
    PositionInSequence,   // n/m
    Latitude,             // 0 to 1800000000
    Longitude,            // 0 to 3600000000
    Iban,                 // ISO 13616
    NoZeroPrefix,         // no leading zero, except "0" itself
    HasNonDigit,          // at least one character that is not a digit
    CouponCode,           // North American coupon code, AI (8110)
    CouponPositiveOffer,  // positive offer file coupon code, AI (8112)
};

struct Gs1Component {
    Gs1CharacterSet set;
    std::uint8_t minLength;
    std::uint8_t maxLength;
    bool optional;
    std::array<Gs1Linter, 3> linters;  // Gs1Linter::None where there are fewer
};

struct Gs1AiEntry {
    std::string_view ai;
    bool predefinedLength;  // the "*" flag: no separator follows the field
    std::uint8_t componentCount;
    std::array<Gs1Component, 5> components;
    // req= rules, indexes for gs1Rule() (-1: none): each rule is satisfied
    // by one of its comma-separated groups, a group by all of its
    // '+'-joined AIs; in a pattern, 'n' stands for any digit.
    std::array<int, 2> needs;
    // ex=: comma-separated AIs or patterns that may not be in the same
    // symbol (an AI never excludes itself).
    std::string_view excludes;
    // GS1 Digital Link: may the AI be a data attribute in the query (the
    // "?" flag); is it a primary key (dlpkey), and the key's qualifiers,
    // e.g. "22,10,21|235": alternative sequences by '|', each an ordered
    // list of optional qualifier AIs ("" when it takes none).
    bool dlDataAttribute;
    bool dlPrimaryKey;
    std::string_view dlQualifiers;
};

// Every AI, sorted by its digits.
std::span<const Gs1AiEntry> gs1AiEntries();
std::string_view gs1Rule(int index);

// Sorted code lists for the checks.
std::span<const std::string_view> gs1CountryCodes();
std::span<const std::string_view> gs1CountryAlpha2Codes();
std::span<const std::string_view> gs1CurrencyCodes();
std::span<const std::string_view> gs1PackageTypeCodes();

}  // namespace halvex
