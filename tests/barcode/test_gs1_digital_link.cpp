// GS1 Digital Link URIs: made from GS1 elements and read back into them.
// The primary keys, their qualifier orders and the data attributes are
// those of the GS1 Barcode Syntax Dictionary (its dlpkey attribute and "?"
// flag); the URIs follow the GS1 Digital Link URI syntax standard, whose
// own example the first rows use; percent-encoding is RFC 3986's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Gs1AiTable.h"
#include "Gs1DigitalLink.h"

using namespace halvex;

namespace {

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EBarcodeError& error) {
        return error.what();
    }
    return "(no error)";
}

const Gs1AiEntry* entryOf(std::string_view ai) {
    for (const Gs1AiEntry& entry : gs1AiEntries())
        if (entry.ai == ai)
            return &entry;
    return nullptr;
}

// The standard's example: a GTIN with batch and serial in the path and an
// expiry date in the query.
constexpr const char* kExampleUri = "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426";
constexpr const char* kExampleElements = "(01)09520123456788(10)ABC1(21)12345(17)180426";

}  // namespace

// The generated AI table carries each AI's part in a Digital Link as the
// dictionary's lines give it.
TEST(Gs1DigitalLink, TableHasTheDictionarysRoles) {
    struct Case {
        const char* ai;
        bool primaryKey;
        const char* qualifiers;
        bool dataAttribute;
        const char* why;
    } cases[] = {
        {"01", true, "22,10,21|235", true, "GTIN: dlpkey=22,10,21|235, two alternative sequences"},
        {"00", true, "", true, "SSCC: a bare dlpkey, no qualifiers"},
        {"414", true, "254|7040", true, "GLN: dlpkey=254|7040"},
        {"8006", true, "22,10,21", true, "ITIP: one sequence"},
        {"8004", true, "7040", true, "GIAI: dlpkey=7040"},
        {"10", false, "", true, "batch: a qualifier, and a data attribute (the ? flag)"},
        {"21", false, "", false, "serial: a qualifier only, no ? flag"},
        {"8200", false, "", false, "product URL: neither"},
        {"17", false, "", true, "expiry date: a data attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ai) + " (" + c.why + ")");
        const Gs1AiEntry* entry = entryOf(c.ai);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->dlPrimaryKey, c.primaryKey);
        EXPECT_EQ(entry->dlQualifiers, c.qualifiers);
        EXPECT_EQ(entry->dlDataAttribute, c.dataAttribute);
    }
}

TEST(Gs1DigitalLink, LooksLikeDigitalLink) {
    struct Case {
        const char* text;
        bool expected;
        const char* why;
    } cases[] = {
        {"https://id.gs1.org/01/09520123456788", true, "https"},
        {"http://example.com", true, "http"},
        {"HTTPS://ID.GS1.ORG/01/09520123456788", true, "the scheme in any case"},
        {"hTtP://x", true, "mixed case"},
        {"(01)09520123456788", false, "an element string"},
        {"[01]09520123456788", false, "the bracket form"},
        {"https:/id.gs1.org", false, "one slash"},
        {"ftp://example.com", false, "another scheme"},
        {"http", false, "shorter than a scheme"},
        {"", false, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(looksLikeDigitalLink(c.text), c.expected);
    }
}

// Elements to a URI: the key, its qualifiers in the key's order, the rest
// in the query in the order given.
TEST(Gs1DigitalLink, ElementsMakeTheUri) {
    struct Case {
        const char* elements;
        const char* domain;
        const char* uri;
        const char* why;
    } cases[] = {
        {kExampleElements, "https://id.gs1.org", kExampleUri, "the standard's example"},
        {"(01)09520123456788(17)180426(21)12345(10)ABC1", "https://id.gs1.org", kExampleUri,
         "qualifiers put in the key's order, whatever the element string's"},
        {"(01)09520123456788", "https://example.com/some/prefix/",
         "https://example.com/some/prefix/01/09520123456788", "a path of the domain's own; its '/' once"},
        {"(01)09520123456788", "HTTP://Example.COM:8080", "HTTP://Example.COM:8080/01/09520123456788",
         "the domain kept as written, with a port"},
        {"(01)09520123456788(21)A/B%C", "https://id.gs1.org",
         "https://id.gs1.org/01/09520123456788/21/A%2FB%25C",
         "'/' and '%' in a serial encoded, so the path keeps its segments"},
        {"[01]09520123456788[21]a+b:c!(-._)", "https://id.gs1.org",
         "https://id.gs1.org/01/09520123456788/21/a%2Bb%3Ac%21%28-._%29",
         "RFC 3986's unreserved characters stay, the others as %XX in upper case"},
        {"(01)09520123456788(22)2A(21)S1", "https://id.gs1.org",
         "https://id.gs1.org/01/09520123456788/22/2A/21/S1", "a part of the first sequence, in order"},
        {"(01)09520123456788(235)TPX1(17)261231", "https://id.gs1.org",
         "https://id.gs1.org/01/09520123456788/235/TPX1?17=261231", "the second sequence: (235) alone"},
        {"(01)09520123456788(3103)000750(17)261231", "https://id.gs1.org",
         "https://id.gs1.org/01/09520123456788?3103=000750&17=261231", "data attributes in the order given"},
        {"(00)106141411234567897", "https://id.gs1.org", "https://id.gs1.org/00/106141411234567897",
         "SSCC: a key without qualifiers"},
        {"(414)9520123456788(254)32a%2F", "https://id.gs1.org",
         "https://id.gs1.org/414/9520123456788/254/32a%252F",
         "GLN and its extension; a '%' of the data encoded again"},
        {"(400)PO/1&2(00)106141411234567897", "https://id.gs1.org",
         "https://id.gs1.org/00/106141411234567897?400=PO%2F1%262",
         "the key first although given second; '&' of a query value encoded"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(gs1DigitalLinkUri(splitGs1(c.elements), c.domain), c.uri);
    }
}

// A URI to elements: the key, its qualifiers, then the data attributes.
TEST(Gs1DigitalLink, UriGivesTheElements) {
    struct Case {
        std::string uri;
        const char* elements;
        const char* why;
    } cases[] = {
        {kExampleUri, kExampleElements, "the standard's example"},
        {"https://id.gs1.org/01/09520123456788", "(01)09520123456788", "a GTIN alone"},
        {"https://id.gs1.org/01/9520123456788", "(01)09520123456788", "a GTIN-13 padded to 14 digits"},
        {"https://id.gs1.org/01/036000291452", "(01)00036000291452", "a GTIN-12 padded"},
        {"https://id.gs1.org/01/96385074", "(01)00000096385074", "a GTIN-8 padded"},
        {"https://example.com/some/prefix/01/09520123456788/22/2A?linkType=gs1:pip&context=x",
         "(01)09520123456788(22)2A", "the domain's path and non-AI parameters left out"},
        {"HTTPS://ID.GS1.ORG/01/09520123456788/21/A%2fB%25C", "(01)09520123456788(21)A/B%C",
         "scheme in capitals; %XX in either case"},
        {"https://id.gs1.org/01/09520123456788/10/ABC1/#section", "(01)09520123456788(10)ABC1",
         "a '/' at the end and a fragment"},
        {"http://[2001:db8::1]:8080/01/09520123456788", "(01)09520123456788", "an IPv6 host and a port"},
        {"https://id.gs1.org/01/09520123456788/235/TPX1?17=261231", "(01)09520123456788(235)TPX1(17)261231",
         "(235) in the path, not last: the element string's rule for libzint does not apply"},
        {"https://id.gs1.org/00/106141411234567897?400=PO%2F1%262&&17x=1",
         "(00)106141411234567897(400)PO/1&2",
         "an encoded '&' is data; an empty parameter and a non-AI name are nothing"},
        {"https://id.gs1.org/01/09520123456788/21/01", "(01)09520123456788(21)01",
         "a serial that looks like a key's AI is a value"},
        {"https://example.com/01/shop/x/01/09520123456788", "(01)09520123456788",
         "the key is the last one the path's pairs reach; /01/shop/x before it is the domain's"},
        {"https://id.gs1.org/%30%31/09520123456788", "(01)09520123456788", "an encoded AI"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(gs1HumanReadable(parseGs1DigitalLink(c.uri)), c.elements);
    }
}

// Faulty URIs, each with its own message.
TEST(Gs1DigitalLink, FaultyUrisAreRefused) {
    const std::string keys =
        "(00), (01), (253), (255), (401), (402), (414), (415), (417), (8003), (8004), (8006), "
        "(8010), (8013), (8017), (8018)";
    const std::string gtinRule = "the qualifiers of AI (01) are (22), (10), (21) in this order, or (235)";
    const std::string tooLong = "https://id.gs1.org/01/09520123456788?400=" + std::string(2913, 'x');
    struct Case {
        std::string uri;
        std::string message;
        const char* why;
    } cases[] = {
        {"https://id.gs1.org/10/ABC1",
         "The GS1 Digital Link has no primary key: its path must end in a key's AI and value, such as "
         "/01/09520123456788, and that key's qualifiers; the keys are " +
             keys,
         "a qualifier without its key"},
        {"https://id.gs1.org",
         "The GS1 Digital Link has no primary key: its path must end in a key's AI and value, such as "
         "/01/09520123456788, and that key's qualifiers; the keys are " +
             keys,
         "no path"},
        {"https://id.gs1.org/00/106141411234567897/01/09520123456788",
         "AI (00) and AI (01) are both primary keys; a GS1 Digital Link has one", "two keys in the path"},
        {"https://id.gs1.org/01/x/01/09520123456788",
         "AI (01) given twice; a GS1 Digital Link holds each AI once",
         "the same key twice, right after each other"},
        {"https://id.gs1.org/01/09520123456788?00=106141411234567897",
         "AI (01) and AI (00) are both primary keys; a GS1 Digital Link has one",
         "a second key in the query"},
        {"https://id.gs1.org/01/09520123456788/21/12345/10/ABC1",
         "AI (10) must come before AI (21) in a GS1 Digital Link path", "qualifiers out of the key's order"},
        {"https://id.gs1.org/01/09520123456788/10/ABC1/235/TPX1",
         "AI (235) cannot go with AI (10) in a GS1 Digital Link path: " + gtinRule,
         "qualifiers of two alternative sequences mixed"},
        {"https://id.gs1.org/01/09520123456788/254/A1",
         "AI (254) is not a qualifier of AI (01) in a GS1 Digital Link path: " + gtinRule,
         "the GLN's qualifier after a GTIN"},
        {"https://id.gs1.org/00/106141411234567897/10/A1",
         "AI (10) is not a qualifier of AI (00) in a GS1 Digital Link path: AI (00) takes no qualifiers",
         "a key that takes none"},
        {"https://id.gs1.org/01/09520123456788/10/A/10/A",
         "AI (10) given twice; a GS1 Digital Link holds each AI once", "a qualifier twice"},
        {"https://id.gs1.org/01/09520123456788?10=ABC1",
         "AI (10) qualifies AI (01): it goes into the GS1 Digital Link path, not the query",
         "a qualifier in the query"},
        {"https://id.gs1.org/01/09520123456788?8200=https%3A%2F%2Fexample.com",
         "AI (8200) cannot go into a GS1 Digital Link with AI (01) as its primary key: it is not a data "
         "attribute, "
         "and " +
             gtinRule,
         "an AI without the dictionary's ? flag"},
        {"https://id.gs1.org/01/09520123456788?17=261231&17=261231",
         "AI (17) given twice; a GS1 Digital Link holds each AI once", "a data attribute twice"},
        {"https://id.gs1.org/01/09520123456789", "AI (01): check digit should be 8", "GTIN check digit"},
        {"https://id.gs1.org/01/09520123456788?17=261332", "AI (17): 261332 is not a valid date", "month 13"},
        {"https://id.gs1.org/01/09520123456788?89=1", "AI (89): unknown AI", "an AI nobody assigned"},
        {"https://id.gs1.org/01/09520123456788?17=", "AI (17): no data", "an empty value"},
        {"https://id.gs1.org/00/106141411234567897?17=261231",
         "AI (17) needs one of (01), (02), (03), (255), (8006), (8026) in the same symbol",
         "GS1's pairing rules hold in a link too"},
        {"https://id.gs1.org/01/09520123456788/21/A%2", "", "a '%' with one hex digit"},
        {"https://id.gs1.org/01/09520123456788/21/A%G1B",
         "The GS1 Digital Link has a '%' that is not followed by two hex digits at position 42: %G1 (a '%' "
         "itself is written %25)",
         "not a hex digit"},
        {"https://example.com/a%zz/01/09520123456788",
         "The GS1 Digital Link has a '%' that is not followed by two hex digits at position 22: %zz (a '%' "
         "itself is written %25)",
         "in the domain's path too"},
        {"https://id.gs1.org/01/09520123456788?linkType=%", "", "in a parameter that is not an AI too"},
        {"https://id.gs1.org/01/09520123456788/21/A B",
         "The GS1 Digital Link has a character that a URI cannot hold at position 42: ' ' (write it as %20)",
         "a raw space"},
        {"https://id.gs1.org/01/09520123456788/21/A\xc3\xa9",
         "The GS1 Digital Link has a character that a URI cannot hold at position 42: byte 0xC3 (write it as "
         "%C3)",
         "UTF-8 bytes"},
        {"https://id.gs1.org/01/09520123456788/21/A%20B",
         "AI (21): character ' ' is not allowed (position 2)", "an encoded space is no GS1 character"},
        {"https://id.gs1.org/01/09520123456788/21/A%00B",
         "AI (21): character 0x00 is not allowed in GS1 data", "an encoded control character"},
        {"ftp://id.gs1.org/01/09520123456788",
         "The GS1 Digital Link must begin with http:// or https://: ftp://id.gs1.org/01/09520123456788",
         "another scheme"},
        {"id.gs1.org/01/09520123456788",
         "The GS1 Digital Link must begin with http:// or https://: id.gs1.org/01/09520123456788",
         "no scheme"},
        {"https:///01/09520123456788", "The GS1 Digital Link has no host: https:///01/09520123456788",
         "no host"},
        {"https://:443/01/09520123456788", "The GS1 Digital Link has no host: https://:443/01/09520123456788",
         "a port without a host"},
        {"https://id.gs1.org:x/01/09520123456788",
         "The GS1 Digital Link has a port that is not a number: https://id.gs1.org:x/01/09520123456788",
         "a port"},
        {"https://me@id.gs1.org/01/09520123456788",
         "The GS1 Digital Link cannot have a user name before its host ('@'): "
         "https://me@id.gs1.org/01/09520123456788",
         "user information"},
        {"https://id.gs1.org/01", "AI (01): no value in the GS1 Digital Link path",
         "a key without its value"},
        {"https://id.gs1.org/01/09520123456788/10", "AI (10): no value in the GS1 Digital Link path",
         "a qualifier without its value"},
        {"https://id.gs1.org/01/09520123456788/lot/ABC1",
         "The GS1 Digital Link path has 'lot' after AI (01) and its value where an AI belongs: only the "
         "key's "
         "qualifiers may follow it, each as /AI/value",
         "a short name is not taken: AIs are digits"},
        {"https://id.gs1.org/01/09520123456788/89/X", "AI (89): unknown AI", "an unknown AI in the path"},
        {"https://id.gs1.org/01//10/ABC1", "AI (01): no data", "an empty key value"},
        {tooLong, "The GS1 Digital Link is too long: 2954 characters; no QR Code holds more than 2953",
         "bounded before any other work"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        const std::string message = messageOf([&] { parseGs1DigitalLink(c.uri); });
        if (c.message.empty())
            EXPECT_EQ(
                message.rfind("The GS1 Digital Link has a '%' that is not followed by two hex digits", 0), 0u)
                << message;
        else
            EXPECT_EQ(message, c.message);
    }
}

// Faulty elements or domains for a link.
TEST(Gs1DigitalLink, FaultyElementsOrDomainsAreRefused) {
    const std::string gtinRule = "the qualifiers of AI (01) are (22), (10), (21) in this order, or (235)";
    struct Case {
        const char* elements;
        std::string domain;
        std::string message;
        const char* why;
    } cases[] = {
        {"(400)PO1", "https://id.gs1.org",
         "The GS1 data has no primary key for a GS1 Digital Link: it needs one of (00), (01), (253), (255), "
         "(401), "
         "(402), (414), (415), (417), (8003), (8004), (8006), (8010), (8013), (8017), (8018)",
         "no key"},
        {"(00)106141411234567897(01)09520123456788", "https://id.gs1.org",
         "AI (00) and AI (01) are both primary keys; a GS1 Digital Link has one", "two keys"},
        {"(01)09520123456788(10)ABC1(235)TPX1", "https://id.gs1.org",
         "AI (235) cannot go with AI (10) in a GS1 Digital Link path: " + gtinRule,
         "no one sequence holds both qualifiers"},
        {"(01)09520123456788(7040)1ABC", "https://id.gs1.org",
         "AI (7040) cannot go into a GS1 Digital Link with AI (01) as its primary key: it is not a data "
         "attribute, "
         "and " +
             gtinRule,
         "another key's qualifier, and no data attribute"},
        {"(01)09520123456788(10)A(10)A", "https://id.gs1.org",
         "AI (10) given twice; a GS1 Digital Link holds each AI once",
         "the element string allows it, a link not"},
        {"(01)09520123456789", "https://id.gs1.org", "AI (01): check digit should be 8",
         "the elements checked"},
        {"(01)09520123456788", "ftp://example.com",
         "The GS1 Digital Link domain must begin with http:// or https://: ftp://example.com",
         "another scheme"},
        {"(01)09520123456788", "example.com",
         "The GS1 Digital Link domain must begin with http:// or https://: example.com", "no scheme"},
        {"(01)09520123456788", "https://", "The GS1 Digital Link domain has no host: https://", "no host"},
        {"(01)09520123456788", "https://example.com/?a=1",
         "The GS1 Digital Link domain cannot have a query ('?') or a fragment ('#'): "
         "https://example.com/?a=1",
         "a query"},
        {"(01)09520123456788", "https://example.com#top",
         "The GS1 Digital Link domain cannot have a query ('?') or a fragment ('#'): https://example.com#top",
         "a fragment"},
        {"(01)09520123456788", "https://exa mple.com",
         "The GS1 Digital Link domain has a character that a URI cannot hold at position 12: ' ' (write it "
         "as %20)",
         "a space"},
        {"(01)09520123456788", "https://example.com/a%2",
         "The GS1 Digital Link domain has a '%' that is not followed by two hex digits at position 22: %2 (a "
         "'%' "
         "itself is written %25)",
         "a broken %XX"},
        {"(01)09520123456788", "https://example.com/00/106141411234567897/",
         "The GS1 Digital Link domain's path ends in /00/106141411234567897, which would be read as a second "
         "primary key: https://example.com/00/106141411234567897/",
         "a path a reader would take for a key"},
        {"(01)09520123456788", "https://example.com/" + std::string(2920, 'a'),
         "The GS1 Digital Link would be too long: 2958 characters; no QR Code holds more than 2953",
         "the link, not only the domain, bounded"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.why);
        EXPECT_EQ(messageOf([&] { gs1DigitalLinkUri(splitGs1(c.elements), c.domain); }), c.message);
    }
}

// Elements written as a link and read back are the same elements, for
// every key and several domains; the element strings list the qualifiers
// in the key's order, as the link gives them back.
TEST(Gs1DigitalLink, ElementsRoundTrip) {
    const char* elementStrings[] = {
        kExampleElements,
        "(01)09520123456788",
        "(01)09520123456788(22)2A(10)ABC1(21)12345",
        "(01)09520123456788(21)A/B%C&D=E?F",
        "[01]09520123456788[21]!\"%&'()*+,-./:;<=>?_",
        "(01)09520123456788(235)TPX1(17)261231(3103)000750",
        "(01)09520123456788(10)01(21)00",
        "(00)106141411234567897(400)PO-1(3300)000750",
        "(414)9520123456788(254)32a",
        "(414)9520123456788(7040)1ABC",
        "(8006)095201234567880102(10)ABC1(21)S1",
        "(253)9520123456788X1",
        "(8004)9520123XYZ(7040)1ABC",
        "(8013)1987654Ad4X4bL5ttr2310c2K",
    };
    const char* domains[] = {"https://id.gs1.org", "http://example.com/some/prefix/",
                             "https://[2001:db8::1]:8443"};
    for (const char* text : elementStrings) {
        for (const char* domain : domains) {
            SCOPED_TRACE(std::string(text) + " under " + domain);
            const std::vector<Gs1Element> elements = splitGs1(text);
            const std::string uri = gs1DigitalLinkUri(elements, domain);
            EXPECT_TRUE(looksLikeDigitalLink(uri));
            EXPECT_EQ(parseGs1DigitalLink(uri), elements) << uri;
        }
    }
}
