#include "Gs1DigitalLink.h"

#include <algorithm>
#include <set>
#include <utility>

#include "AsciiCase.h"
#include "Gs1AiTable.h"

namespace halvex {

namespace {

const std::string kLink = "The GS1 Digital Link";
const std::string kDomain = "The GS1 Digital Link domain";

[[noreturn]] void fail(std::string message) {
    throw EBarcodeError(message);
}

std::string aiName(std::string_view ai) {
    return "AI (" + std::string(ai) + ")";
}

std::string hexByte(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[c >> 4], kHex[c & 0xF]};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAiText(std::string_view text) {
    return text.size() >= 2 && text.size() <= 4 && std::all_of(text.begin(), text.end(), isDigit);
}

const Gs1AiEntry* entryOf(std::string_view ai) {
    if (!isAiText(ai))
        return nullptr;
    const std::span<const Gs1AiEntry> entries = gs1AiEntries();
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), ai,
                         [](const Gs1AiEntry& entry, std::string_view key) { return entry.ai < key; });
    return found != entries.end() && found->ai == ai ? &*found : nullptr;
}

bool isPrimaryKey(std::string_view ai) {
    const Gs1AiEntry* entry = entryOf(ai);
    return entry && entry->dlPrimaryKey;
}

// RFC 3986, section 2.3.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// What a URI holds as it is (RFC 3986, section 2): the unreserved
// characters, the delimiters, and '%' starting an encoded byte.
bool isUriCharacter(char c) {
    return isUnreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// A URI in a message: whole when short.  Only after its characters have
// been checked, so it is printable ASCII.
std::string shown(std::string_view uri) {
    constexpr std::size_t kLongest = 80;
    return uri.size() <= kLongest ? std::string(uri) : std::string(uri.substr(0, kLongest)) + "...";
}

// A decoded path segment in a message: bytes outside printable ASCII as %XX.
std::string shownSegment(std::string_view segment) {
    std::string text;
    for (char c : segment) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? std::string(1, c) : "%" + hexByte(byte);
    }
    return shown(text);
}

std::string percentEncoded(std::string_view value) {
    std::string text;
    for (char c : value)
        text += isUnreserved(c) ? std::string(1, c) : "%" + hexByte(static_cast<unsigned char>(c));
    return text;
}

// Every %XX of `text` decoded; splitUri has seen that each is well formed.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct UriParts {
    std::string_view path;   // "" or from its first '/'
    std::string_view query;  // after '?', up to '#'
    bool hasQuery = false;
    bool hasFragment = false;
};

// Checks what every GS1 Digital Link and domain must be: URI characters
// only, each '%' starting %XX, http or https, a host; and splits it.
// `what` names it in the messages.
UriParts splitUri(std::string_view uri, const std::string& what) {
    for (std::size_t i = 0; i < uri.size(); ++i) {
        const auto c = static_cast<unsigned char>(uri[i]);
        if (isUnreserved(uri[i]))
            continue;
        const std::string where = " at position " + std::to_string(i + 1);
        if (!isUriCharacter(uri[i])) {
            const std::string character =
                c >= 0x20 && c < 0x7F ? "'" + std::string(1, uri[i]) + "'" : "byte 0x" + hexByte(c);
            fail(what + " has a character that a URI cannot hold" + where + ": " + character +
                 " (write it as %" + hexByte(c) + ")");
        }
        if (c == '%' && (i + 2 >= uri.size() || hexDigit(uri[i + 1]) < 0 || hexDigit(uri[i + 2]) < 0))
            fail(what + " has a '%' that is not followed by two hex digits" + where + ": " +
                 std::string(uri.substr(i, 3)) + " (a '%' itself is written %25)");
    }
    if (!looksLikeDigitalLink(uri))
        fail(what + " must begin with http:// or https://: " + shown(uri));
    const std::size_t hostAt = uri[4] == ':' ? 7 : 8;
    const std::size_t authorityEnd = std::min(uri.find_first_of("/?#", hostAt), uri.size());
    const std::string_view authority = uri.substr(hostAt, authorityEnd - hostAt);
    if (authority.find('@') != std::string_view::npos)
        fail(what + " cannot have a user name before its host ('@'): " + shown(uri));
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {  // an IPv6 address
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            fail(what + " has no ']' after the address of its host: " + shown(uri));
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            fail(what + " has '" + std::string(rest) + "' after the address of its host: " + shown(uri));
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
        if (host.find_first_of("[]") != std::string_view::npos)
            fail(what + " has '[' or ']' in its host: " + shown(uri));
    }
    if (host.empty())
        fail(what + " has no host: " + shown(uri));
    if (!std::all_of(port.begin(), port.end(), isDigit))
        fail(what + " has a port that is not a number: " + shown(uri));

    UriParts parts;
    const std::size_t fragmentAt = std::min(uri.find('#', authorityEnd), uri.size());
    const std::size_t queryAt = std::min(uri.find('?', authorityEnd), fragmentAt);
    parts.path = uri.substr(authorityEnd, queryAt - authorityEnd);
    parts.hasQuery = queryAt < fragmentAt;
    if (parts.hasQuery)
        parts.query = uri.substr(queryAt + 1, fragmentAt - queryAt - 1);
    parts.hasFragment = fragmentAt < uri.size();
    return parts;
}

// The path's segments, decoded: "/01/09520123456788/21/A%2FB" holds
// "01", "09520123456788", "21" and "A/B".  One '/' at the end is taken as
// nothing.
std::vector<std::string> pathSegments(std::string_view path) {
    std::vector<std::string> segments;
    if (!path.empty())
        path.remove_prefix(1);
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty())
        return segments;
    for (std::string_view segment : splitAt(path, '/'))
        segments.push_back(percentDecoded(segment));
    return segments;
}

// "(00), (01), (253), ...": the primary keys, for the messages.
std::string keyList() {
    std::string text;
    for (const Gs1AiEntry& entry : gs1AiEntries())
        if (entry.dlPrimaryKey)
            text += (text.empty() ? "(" : ", (") + std::string(entry.ai) + ")";
    return text;
}

std::string twoKeys(std::string_view first, std::string_view second) {
    return aiName(first) + " and " + aiName(second) + " are both primary keys; a GS1 Digital Link has one";
}

using Sequence = std::vector<std::string_view>;

// The key's qualifier sequences: "22,10,21|235" is {22, 10, 21} or {235}.
std::vector<Sequence> qualifierSequences(const Gs1AiEntry& key) {
    std::vector<Sequence> sequences;
    if (!key.dlQualifiers.empty())
        for (std::string_view alternative : splitAt(key.dlQualifiers, '|'))
            sequences.push_back(splitAt(alternative, ','));
    return sequences;
}

// "the qualifiers of AI (01) are (22), (10), (21) in this order, or (235)".
std::string qualifierRule(const Gs1AiEntry& key) {
    const std::vector<Sequence> sequences = qualifierSequences(key);
    if (sequences.empty())
        return aiName(key.ai) + " takes no qualifiers";
    std::string text = "the qualifiers of " + aiName(key.ai) + " are ";
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        if (i > 0)
            text += ", or ";
        for (std::size_t j = 0; j < sequences[i].size(); ++j)
            text += (j > 0 ? ", (" : "(") + std::string(sequences[i][j]) + ")";
        if (sequences[i].size() > 1)
            text += " in this order";
    }
    return text;
}

bool holds(const Sequence& sequence, std::string_view ai) {
    return std::find(sequence.begin(), sequence.end(), ai) != sequence.end();
}

std::size_t positionIn(const Sequence& sequence, std::string_view ai) {
    return static_cast<std::size_t>(std::find(sequence.begin(), sequence.end(), ai) - sequence.begin());
}

bool isQualifierOf(const Gs1AiEntry& key, std::string_view ai) {
    const std::vector<Sequence> sequences = qualifierSequences(key);
    return std::any_of(sequences.begin(), sequences.end(),
                       [&](const Sequence& sequence) { return holds(sequence, ai); });
}

bool holdsAll(const Sequence& sequence, const std::vector<std::string_view>& ais) {
    return std::all_of(ais.begin(), ais.end(), [&](std::string_view ai) { return holds(sequence, ai); });
}

// Qualifiers, each once, in path order: they must be an ordered part of
// one of the key's sequences.
void checkQualifiers(const Gs1AiEntry& key, const std::vector<std::string_view>& given) {
    if (given.empty())
        return;
    const std::vector<Sequence> sequences = qualifierSequences(key);
    for (std::string_view ai : given)
        if (!isQualifierOf(key, ai))
            fail(aiName(ai) + " is not a qualifier of " + aiName(key.ai) +
                 " in a GS1 Digital Link path: " + qualifierRule(key));
    for (const Sequence& sequence : sequences) {
        if (!holdsAll(sequence, given))
            continue;
        for (std::size_t i = 1; i < given.size(); ++i)
            if (positionIn(sequence, given[i]) < positionIn(sequence, given[i - 1]))
                fail(aiName(given[i]) + " must come before " + aiName(given[i - 1]) +
                     " in a GS1 Digital Link path");
        return;
    }
    for (std::size_t i = 1; i < given.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (std::none_of(sequences.begin(), sequences.end(), [&](const Sequence& s) {
                    return holdsAll(s, {given[j], given[i]});
                }))
                fail(aiName(given[i]) + " cannot go with " + aiName(given[j]) +
                     " in a GS1 Digital Link path: " + qualifierRule(key));
    fail("These qualifiers cannot go together in a GS1 Digital Link path: " + qualifierRule(key));
}

// For an AI that is neither the key's qualifier nor a data attribute.
std::string notInLink(const Gs1AiEntry& key, std::string_view ai) {
    return aiName(ai) + " cannot go into a GS1 Digital Link with " + aiName(key.ai) +
           " as its primary key: it is not a data attribute, and " + qualifierRule(key);
}

void checkEachOnce(const std::vector<Gs1Element>& elements) {
    std::set<std::string_view> seen;
    for (const Gs1Element& element : elements)
        if (!seen.insert(element.ai).second)
            fail(aiName(element.ai) + " given twice; a GS1 Digital Link holds each AI once");
}

// Why a path holds no primary key, as near as the path shows: what
// follows the first key AI in it, else the rule.
[[noreturn]] void failWithoutKey(const std::vector<std::string>& segments) {
    const auto first = std::find_if(segments.begin(), segments.end(),
                                    [](const std::string& segment) { return isPrimaryKey(segment); });
    if (first != segments.end()) {
        const std::size_t at = static_cast<std::size_t>(first - segments.begin());
        if (at + 1 == segments.size())
            fail(aiName(*first) + ": no value in the GS1 Digital Link path");
        for (std::size_t i = at + 2; i < segments.size(); i += 2) {
            if (isAiText(segments[i]) && !entryOf(segments[i]))
                fail(aiName(segments[i]) + ": unknown AI");
            if (!entryOf(segments[i]))
                fail(kLink + " path has '" + shownSegment(segments[i]) + "' after " + aiName(*first) +
                     " and its value where an AI belongs: only the key's qualifiers may follow it, each as "
                     "/AI/value");
            if (i + 1 == segments.size())
                fail(aiName(segments[i]) + ": no value in the GS1 Digital Link path");
        }
    }
    fail(kLink + " has no primary key: its path must end in a key's AI and value, such as " +
         "/01/09520123456788, and that key's qualifiers; the keys are " + keyList());
}

// Where the primary key's AI is among the path's segments: from the end,
// AIs and their values up to the first primary key; what comes before it
// is the domain's own path.
std::size_t keyPosition(const std::vector<std::string>& segments) {
    for (std::size_t end = segments.size(); end >= 2; end -= 2) {
        const Gs1AiEntry* entry = entryOf(segments[end - 2]);
        if (!entry)
            break;
        if (!entry->dlPrimaryKey)
            continue;
        const std::size_t at = end - 2;
        if (at >= 2 && segments[at - 2] == segments[at])
            fail(aiName(segments[at]) + " given twice; a GS1 Digital Link holds each AI once");
        if (at >= 2 && isPrimaryKey(segments[at - 2]))
            fail(twoKeys(segments[at - 2], segments[at]));
        return at;
    }
    failWithoutKey(segments);
}

// A GTIN-8, -12 or -13 is a GTIN-14 with leading zeros.
void padGtin(Gs1Element& key) {
    const std::size_t length = key.data.size();
    if (key.ai == "01" && (length == 8 || length == 12 || length == 13) &&
        std::all_of(key.data.begin(), key.data.end(), isDigit))
        key.data.insert(0, 14 - length, '0');
}

// Bytes a GS1 field never holds, refused as splitGs1 refuses them.
void checkBytes(const Gs1Element& element) {
    if (element.data.empty())
        fail(aiName(element.ai) + ": no data");
    for (char c : element.data) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            fail(aiName(element.ai) + ": character 0x" + hexByte(byte) + " is not allowed in GS1 data");
    }
}

// The domain as the start of a link: checked, one '/' at its end taken off.
std::string_view checkedStem(std::string_view domain) {
    if (domain.size() > kMaxGs1DigitalLink)
        fail(kDomain + " is too long: " + std::to_string(domain.size()) + " characters");
    const UriParts parts = splitUri(domain, kDomain);
    if (parts.hasQuery || parts.hasFragment)
        fail(kDomain + " cannot have a query ('?') or a fragment ('#'): " + shown(domain));
    const std::vector<std::string> segments = pathSegments(parts.path);
    const std::size_t n = segments.size();
    if (n >= 2 && isPrimaryKey(segments[n - 2]))
        fail(kDomain + "'s path ends in /" + segments[n - 2] + "/" + shownSegment(segments[n - 1]) +
             ", which would be read as a second primary key: " + shown(domain));
    if (!parts.path.empty() && domain.back() == '/')
        domain.remove_suffix(1);
    return domain;
}

}  // namespace

bool looksLikeDigitalLink(std::string_view text) {
    return equalIgnoringAsciiCase(text.substr(0, 7), "http://") ||
           equalIgnoringAsciiCase(text.substr(0, 8), "https://");
}

std::string gs1DigitalLinkUri(const std::vector<Gs1Element>& elements, std::string_view domain) {
    const std::string_view stem = checkedStem(domain);
    checkGs1Elements(elements);
    checkEachOnce(elements);

    const Gs1Element* key = nullptr;
    for (const Gs1Element& element : elements) {
        if (!isPrimaryKey(element.ai))
            continue;
        if (key)
            fail(twoKeys(key->ai, element.ai));
        key = &element;
    }
    if (!key)
        fail("The GS1 data has no primary key for a GS1 Digital Link: it needs one of " + keyList());
    const Gs1AiEntry& keyEntry = *entryOf(key->ai);

    std::vector<const Gs1Element*> qualifiers;
    std::vector<const Gs1Element*> attributes;
    std::vector<std::string_view> qualifierAis;
    for (const Gs1Element& element : elements) {
        if (&element == key)
            continue;
        if (isQualifierOf(keyEntry, element.ai)) {
            qualifiers.push_back(&element);
            qualifierAis.push_back(element.ai);
        } else if (entryOf(element.ai)->dlDataAttribute) {
            attributes.push_back(&element);
        } else {
            fail(notInLink(keyEntry, element.ai));
        }
    }
    // The key's order, from the one sequence that holds them all.
    const std::vector<Sequence> sequences = qualifierSequences(keyEntry);
    const auto order = std::find_if(sequences.begin(), sequences.end(), [&](const Sequence& sequence) {
        return holdsAll(sequence, qualifierAis);
    });
    if (order == sequences.end() && !qualifiers.empty())
        checkQualifiers(keyEntry, qualifierAis);  // says which cannot go together
    if (order != sequences.end())
        std::stable_sort(qualifiers.begin(), qualifiers.end(), [&](const Gs1Element* a, const Gs1Element* b) {
            return positionIn(*order, a->ai) < positionIn(*order, b->ai);
        });

    std::string uri(stem);
    uri += "/" + key->ai + "/" + percentEncoded(key->data);
    for (const Gs1Element* qualifier : qualifiers)
        uri += "/" + qualifier->ai + "/" + percentEncoded(qualifier->data);
    for (std::size_t i = 0; i < attributes.size(); ++i)
        uri += (i == 0 ? "?" : "&") + attributes[i]->ai + "=" + percentEncoded(attributes[i]->data);
    if (uri.size() > kMaxGs1DigitalLink)
        fail(kLink + " would be too long: " + std::to_string(uri.size()) +
             " characters; no QR Code holds more than " + std::to_string(kMaxGs1DigitalLink));
    return uri;
}

std::vector<Gs1Element> parseGs1DigitalLink(std::string_view uri) {
    if (uri.size() > kMaxGs1DigitalLink)
        fail(kLink + " is too long: " + std::to_string(uri.size()) +
             " characters; no QR Code holds more than " + std::to_string(kMaxGs1DigitalLink));
    const UriParts parts = splitUri(uri, kLink);
    const std::vector<std::string> segments = pathSegments(parts.path);
    const std::size_t keyAt = keyPosition(segments);
    const Gs1AiEntry& key = *entryOf(segments[keyAt]);

    std::vector<Gs1Element> elements;
    for (std::size_t i = keyAt; i < segments.size(); i += 2)
        elements.push_back({segments[i], segments[i + 1]});
    padGtin(elements.front());
    checkEachOnce(elements);
    std::vector<std::string_view> qualifierAis;
    for (std::size_t i = 1; i < elements.size(); ++i)
        qualifierAis.push_back(elements[i].ai);
    checkQualifiers(key, qualifierAis);

    if (parts.hasQuery) {
        for (std::string_view parameter : splitAt(parts.query, '&')) {
            const std::size_t equals = parameter.find('=');
            std::string ai = percentDecoded(parameter.substr(0, equals));
            if (!isAiText(ai))
                continue;  // linkType=..., context=...: not GS1 data
            const Gs1AiEntry* entry = entryOf(ai);
            if (!entry)
                fail(aiName(ai) + ": unknown AI");
            if (entry->dlPrimaryKey)
                fail(twoKeys(key.ai, ai));
            if (isQualifierOf(key, ai))
                fail(aiName(ai) + " qualifies " + aiName(key.ai) +
                     ": it goes into the GS1 Digital Link path, not the query");
            if (!entry->dlDataAttribute)
                fail(notInLink(key, ai));
            std::string value = equals == std::string_view::npos
                                    ? std::string()
                                    : percentDecoded(parameter.substr(equals + 1));
            elements.push_back({std::move(ai), std::move(value)});
        }
    }
    checkEachOnce(elements);
    for (const Gs1Element& element : elements)
        checkBytes(element);
    checkGs1Elements(elements);
    return elements;
}

}  // namespace halvex
