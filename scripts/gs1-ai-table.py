#!/usr/bin/env python3
"""Writes barcode/Gs1AiTable.cpp, the engine's GS1 AI table.

The facts come from the GS1 Barcode Syntax Dictionary (the text file GS1
publishes: one line per AI or range of AIs, its flags, its components with
their checks, the req=/ex= pairing rules and each AI's part in a GS1
Digital Link: primary key, its qualifiers, data attribute) and from Debian's iso-codes
(ISO 3166-1 country and ISO 4217 currency codes).  The table is checked in,
so the build never needs either; run this again when either changes:

    scripts/gs1-ai-table.py DICTIONARY "gs1/gs1-syntax-dictionary ff2eb4b (2026-07-27)"

Python 3 standard library only.
"""

import argparse
import json
import re
import subprocess
import sys
from pathlib import Path

# The checks the engine knows, by the dictionary's names, and the
# enumerator of Gs1Linter (barcode/Gs1AiTable.h) for each.  A name missing
# here stops the generator: a check nobody wrote is not silently skipped.
LINTERS = {
    "csum": "CheckDigit",
    "csumalpha": "CheckCharacterPair",
    "gcppos1": "CompanyPrefixAt1",
    "gcppos2": "CompanyPrefixAt2",
    "yymmd0": "DateDayMayBeZero",
    "yymmdd": "Date",
    "yyyymmdd": "DateWithCentury",
    "hhmi": "HourMinute",
    "hh": "Hour",
    "mi": "Minute",
    "ss": "Second",
    "iso3166": "CountryNumeric",
    "iso3166999": "CountryNumericOr999",
    "iso3166alpha2": "CountryAlpha2",
    "iso4217": "CurrencyNumeric",
    "iso5218": "SexCode",
    "pcenc": "PercentEncoded",
    "nonzero": "NonZero",
    "zero": "Zero",
    "yesno": "YesNo",
    "winding": "Winding",
    "pieceoftotal": "PieceOfTotal",
    "hyphen": "Hyphen",
    "importeridx": "ImporterIndex",
    "packagetype": "PackageType",
    "mediatype": "MediaType",
    "posinseqslash": "PositionInSequence",
    "latitude": "Latitude",
    "longitude": "Longitude",
    "iban": "Iban",
    "nozeroprefix": "NoZeroPrefix",
    "hasnondigit": "HasNonDigit",
    "couponcode": "CouponCode",
    "couponposoffer": "CouponPositiveOffer",
}
MOST_LINTERS = 3  # a component's checks, at most (Gs1Component::linters)
MOST_COMPONENTS = 5  # an AI's components, at most (Gs1AiEntry::components)

# UN/ECE Recommendation 21, Annexes V and VI (revision 12 and the UN/CEFACT
# code list since): the package type codes, without those marked deleted.
PACKAGE_TYPES = """
1A 1B 1D 1F 1G 1W 2C 3A 3H 43 44 4A 4B 4C 4D 4F 4G 4H 5H 5L 5M 6H 6P 7A 7B 8A 8B 8C
AA AB AC AD AE AF AG AH AI AJ AL AM AP AT AV B4 BA BB BC BD BE BF BG BH BI BJ BK BL BM
BN BO BP BQ BR BS BT BU BV BW BX BY BZ CA CB CC CD CE CF CG CH CI CJ CK CL CM CN CO CP
CQ CR CS CT CU CV CW CX CY CZ DA DB DC DG DH DI DJ DK DL DM DN DP DR DS DT DU DV DW DX
DY EC ED EE EF EG EH EI EN FB FC FD FE FI FL FO FP FR FT FW FX GB GI GL GR GU GY GZ HA
HB HC HG HN HR IA IB IC ID IE IF IG IH IK IL IN IZ JB JC JG JR JT JY KG KI LE LG LT LU
LV LZ MA MB MC ME MR MS MT MW MX NA NE NF NG NS NT NU NV O1 O2 O3 O4 O5 O6 O7 O8 O9 OA
OB OC OD OE OF OG OH OI OJ OK OL OM ON OP OQ OR OS OT OU OV OW OX OY OZ P1 P2 P3 P4 PA
PB PC PD PE PF PG PH PI PJ PK PL PN PO PP PR PT PU PV PX PY PZ QA QB QC QD QF QG QH QJ
QK QL QM QN QP QQ QR QS RD RG RJ RK RL RO RT RZ SA SB SC SD SE SH SI SK SL SM SO SP SS
ST SU SV SW SY SZ T1 TB TC TD TE TG TI TK TL TN TO TR TS TT TU TV TW TY TZ UC UN VA VG
VI VK VL VN VO VP VQ VR VS VY WA WB WC WD WF WG WH WJ WK WL WM WN WP WQ WR WS WT WU WV
WW WX WY WZ XA XB XC XD XF XG XH XJ XK YA YB YC YD YF YG YH YJ YK YL YM YN YP YQ YR YS
YT YV YW YX YY YZ ZA ZB ZC ZD ZF ZG ZH ZJ ZK ZL ZM ZN ZP ZQ ZR ZS ZT ZU ZV ZW ZX ZY ZZ
""".split()

FLAG_CHARACTERS = set("*!?\"$%&'()+,-./:;<=>@[\\]^_`{|}~")
COMPONENT = re.compile(r"^(\[)?([NXYZ])(\d+)?(?:\.\.(\d+))?(\])?((?:,[a-z0-9]+)*)$")
AI_PATTERN = re.compile(r"^[0-9][0-9n]{1,3}$")


def fail(line_number, message):
    sys.exit(f"dictionary line {line_number}: {message}")


def parse_component(token, line_number):
    match = COMPONENT.match(token)
    if not match or bool(match.group(1)) != bool(match.group(5)):
        fail(line_number, f"not a component: {token}")
    optional = bool(match.group(1))
    charset = match.group(2)
    if match.group(4) is not None:
        lowest = int(match.group(3)) if match.group(3) else 1
        highest = int(match.group(4))
    elif match.group(3) is not None:
        lowest = highest = int(match.group(3))
    else:
        fail(line_number, f"a component without a length: {token}")
    linters = [name for name in match.group(6).split(",") if name]
    for name in linters:
        if name not in LINTERS:
            fail(line_number, f"no check written for linter '{name}'")
    if len(linters) > MOST_LINTERS:
        fail(line_number, f"more than {MOST_LINTERS} checks on one component")
    return {"charset": charset, "min": lowest, "max": highest, "optional": optional, "linters": linters}


def parse_rule(value, line_number):
    """req= and ex= values: alternatives by commas, AIs of a group by '+'."""
    alternatives = []
    for alternative in value.split(","):
        group = alternative.split("+")
        for pattern in group:
            if not AI_PATTERN.match(pattern):
                fail(line_number, f"not an AI or AI pattern: {pattern}")
        alternatives.append(group)
    return alternatives


def parse_dlpkey(value, line_number):
    """dlpkey= value: alternative qualifier sequences by '|', AIs in order by ','."""
    sequences = []
    for alternative in value.split("|"):
        sequence = alternative.split(",")
        for ai in sequence:
            if not re.fullmatch(r"[0-9]{2,4}", ai):
                fail(line_number, f"not an AI in dlpkey=: {ai}")
        if len(set(sequence)) != len(sequence):
            fail(line_number, f"an AI twice in one qualifier sequence: {value}")
        sequences.append(sequence)
    return sequences


def check_digital_link(entries):
    """Every qualifier is an AI of the dictionary and no primary key itself."""
    by_ai = {entry["ai"]: entry for entry in entries}
    for entry in entries:
        for sequence in entry["qualifiers"]:
            for ai in sequence:
                if ai not in by_ai:
                    sys.exit(f"AI {entry['ai']}: qualifier {ai} is not in the dictionary")
                if by_ai[ai]["key"]:
                    sys.exit(f"AI {entry['ai']}: qualifier {ai} is a primary key itself")


def parse_dictionary(path):
    entries = []
    for line_number, raw in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        tokens = line.split()
        ais = tokens.pop(0)
        first, _, last = ais.partition("-")
        last = last or first
        if not (first.isdigit() and last.isdigit() and len(first) == len(last) and 2 <= len(first) <= 4):
            fail(line_number, f"not an AI or range of AIs: {ais}")
        flags = ""
        if tokens and all(c in FLAG_CHARACTERS for c in tokens[0]):
            flags = tokens.pop(0)
        components = []
        while tokens and COMPONENT.match(tokens[0]):
            components.append(parse_component(tokens.pop(0), line_number))
        if not components:
            fail(line_number, "no components")
        if len(components) > MOST_COMPONENTS:
            fail(line_number, f"more than {MOST_COMPONENTS} components")
        seen_optional = False
        for i, component in enumerate(components):
            if seen_optional and not component["optional"]:
                fail(line_number, "a mandatory component after an optional one")
            seen_optional = seen_optional or component["optional"]
            if component["min"] != component["max"] and i + 1 != len(components):
                fail(line_number, "a component of variable length that is not the last")
        requires = []
        excludes = []
        is_key = False
        qualifiers = []
        for token in tokens:
            key, _, value = token.partition("=")
            if key == "req":
                requires.append(parse_rule(value, line_number))
            elif key == "ex":
                for alternative in parse_rule(value, line_number):
                    if len(alternative) != 1:
                        fail(line_number, f"a group in ex=: {value}")
                    excludes.append(alternative[0])
            elif key == "dlpkey":
                if is_key:
                    fail(line_number, "dlpkey given twice")
                is_key = True
                qualifiers = parse_dlpkey(value, line_number) if value else []
            else:
                fail(line_number, f"unknown attribute: {token}")
        for number in range(int(first), int(last) + 1):
            entries.append({
                "ai": str(number).zfill(len(first)),
                "predefined": "*" in flags,
                "components": components,
                "requires": requires,
                "excludes": excludes,
                "attribute": "?" in flags,
                "key": is_key,
                "qualifiers": qualifiers,
            })
    entries.sort(key=lambda entry: entry["ai"])
    for previous, entry in zip(entries, entries[1:]):
        if previous["ai"] == entry["ai"]:
            sys.exit(f"AI {entry['ai']} is defined twice")
    check_digital_link(entries)
    return entries


def iso_codes_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "iso-codes"], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown version"


def read_iso_codes(folder):
    countries = json.loads((Path(folder) / "iso_3166-1.json").read_text(encoding="utf-8"))["3166-1"]
    currencies = json.loads((Path(folder) / "iso_4217.json").read_text(encoding="utf-8"))["4217"]
    numeric = sorted({country["numeric"] for country in countries})
    alpha2 = sorted({country["alpha_2"] for country in countries})
    money = sorted({currency["numeric"] for currency in currencies if "numeric" in currency})
    for code in numeric + money:
        if not re.fullmatch(r"[0-9]{3}", code):
            sys.exit(f"iso-codes: not a numeric code: {code}")
    for code in alpha2:
        if not re.fullmatch(r"[A-Z]{2}", code):
            sys.exit(f"iso-codes: not an alpha-2 code: {code}")
    return numeric, alpha2, money


def cpp_string_list(codes, per_line=12):
    lines = []
    for i in range(0, len(codes), per_line):
        lines.append("    " + ", ".join(f'"{code}"' for code in codes[i:i + per_line]) + ",")
    return "\n".join(lines)


def cpp_rule(alternatives):
    return ",".join("+".join(group) for group in alternatives)


def cpp_qualifiers(sequences):
    return "|".join(",".join(sequence) for sequence in sequences)


def cpp_component(component):
    linters = [f"L::{LINTERS[name]}" for name in component["linters"]]
    linters += ["L::None"] * (MOST_LINTERS - len(linters))
    return (f"{{C::{component['charset']}, {component['min']}, {component['max']}, "
            f"{'true' if component['optional'] else 'false'}, {{{', '.join(linters)}}}}}")


def write_table(entries, numeric, alpha2, money, dictionary_version, iso_version, out):
    rules = []  # every distinct req= value, once
    for entry in entries:
        for rule in entry["requires"]:
            text = cpp_rule(rule)
            if text not in rules:
                rules.append(text)
    lines = [
        "// The GS1 AI table: generated by scripts/gs1-ai-table.py, do not edit.",
        f"// AIs, their components, checks and pairing rules: the GS1 Barcode Syntax",
        f"// Dictionary, {dictionary_version}, Apache License 2.0.",
        f"// Country and currency codes: Debian iso-codes {iso_version}.  Package type",
        "// codes: UN/ECE Recommendation 21, Annexes V and VI.",
        "",
        '#include "Gs1AiTable.h"',
        "",
        "namespace halvex {",
        "",
        "// clang-format off",
        "namespace {",
        "",
        "using C = Gs1CharacterSet;",
        "using L = Gs1Linter;",
        "",
        f"constexpr std::array<std::string_view, {len(numeric)}> kCountries = {{{{",
        cpp_string_list(numeric),
        "}};",
        "",
        f"constexpr std::array<std::string_view, {len(alpha2)}> kCountriesAlpha2 = {{{{",
        cpp_string_list(alpha2),
        "}};",
        "",
        f"constexpr std::array<std::string_view, {len(money)}> kCurrencies = {{{{",
        cpp_string_list(money),
        "}};",
        "",
        f"constexpr std::array<std::string_view, {len(PACKAGE_TYPES)}> kPackageTypes = {{{{",
        cpp_string_list(sorted(PACKAGE_TYPES)),
        "}};",
        "",
        "// Each AI's req= rules, as indexes into kRules.",
        f"constexpr std::array<std::string_view, {len(rules)}> kRules = {{{{",
    ]
    lines += [f'    "{rule}",' for rule in rules]
    lines += ["}};", "", f"constexpr std::array<Gs1AiEntry, {len(entries)}> kEntries = {{{{"]
    for entry in entries:
        components = ", ".join(cpp_component(c) for c in entry["components"])
        requires = [rules.index(cpp_rule(rule)) for rule in entry["requires"]]
        if len(requires) > 2:
            sys.exit(f"AI {entry['ai']}: more than two req= rules")
        requires += [-1] * (2 - len(requires))
        lines.append(
            f'    {{"{entry["ai"]}", {"true" if entry["predefined"] else "false"}, '
            f'{len(entry["components"])}, {{{{{components}}}}}, {{{requires[0]}, {requires[1]}}}, '
            f'"{",".join(entry["excludes"])}", {"true" if entry["attribute"] else "false"}, '
            f'{"true" if entry["key"] else "false"}, "{cpp_qualifiers(entry["qualifiers"])}"}},')
    lines += [
        "}};",
        "",
        "}  // namespace",
        "",
        "std::span<const Gs1AiEntry> gs1AiEntries() {",
        "    return kEntries;",
        "}",
        "",
        "std::string_view gs1Rule(int index) {",
        "    return kRules[static_cast<std::size_t>(index)];",
        "}",
        "",
        "std::span<const std::string_view> gs1CountryCodes() {",
        "    return kCountries;",
        "}",
        "",
        "std::span<const std::string_view> gs1CountryAlpha2Codes() {",
        "    return kCountriesAlpha2;",
        "}",
        "",
        "std::span<const std::string_view> gs1CurrencyCodes() {",
        "    return kCurrencies;",
        "}",
        "",
        "std::span<const std::string_view> gs1PackageTypeCodes() {",
        "    return kPackageTypes;",
        "}",
        "// clang-format on",
        "",
        "}  // namespace halvex",
    ]
    Path(out).write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description="Writes the engine's GS1 AI table.")
    parser.add_argument("dictionary", help="the GS1 Barcode Syntax Dictionary text file")
    parser.add_argument("version", help="which dictionary: repository, commit and date")
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json",
                        help="the folder of iso-codes' JSON files")
    parser.add_argument("--out", default=str(Path(__file__).resolve().parent.parent / "barcode" / "Gs1AiTable.cpp"))
    arguments = parser.parse_args()
    entries = parse_dictionary(arguments.dictionary)
    numeric, alpha2, money = read_iso_codes(arguments.iso_codes)
    write_table(entries, numeric, alpha2, money, arguments.version, iso_codes_version(), arguments.out)
    print(f"{arguments.out}: {len(entries)} AIs")


if __name__ == "__main__":
    main()
