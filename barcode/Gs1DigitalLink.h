#pragma once
// GS1 Digital Link URIs: GS1 element strings written as a web address,
// "https://id.gs1.org/01/09520123456788/10/ABC1/21/12345?17=180426": a
// primary key's AI and value in the path, the key's qualifiers after it in
// the order the GS1 AI table gives for that key, the other AIs (data
// attributes) in the query.  Made from elements and read back into them,
// every AI checked by the same table as an element string.  Plain C++, no
// I/O; errors are thrown as EBarcodeError.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Gs1.h"

namespace halvex {

// The longest GS1 Digital Link taken or made: no QR Code holds more than
// 2953 bytes (version 40, level L).
inline constexpr std::size_t kMaxGs1DigitalLink = 2953;

// True when `text` begins with http:// or https:// in any case: a URI,
// not an element string.
bool looksLikeDigitalLink(std::string_view text);

// The GS1 Digital Link URI of `elements` under `domain` ("https://id.gs1.org",
// "https://example.com/some/prefix/"; http or https, a host, an optional
// path, no query or fragment).  The elements are checked first
// (checkGs1Elements); exactly one of them must be a primary key; its
// qualifiers go into the path in the key's order, every other AI into the
// query in the order given.  Values are percent-encoded: every byte but
// A-Z a-z 0-9 - . _ ~ as %XX.  AIs are written as digits, never as the
// older short names (/gtin/).  Throws EBarcodeError naming the fault.
std::string gs1DigitalLinkUri(const std::vector<Gs1Element>& elements, std::string_view domain);

// The elements of a GS1 Digital Link URI: the primary key, its qualifiers
// in path order, then the data attributes in query order.  Query
// parameters whose name is not an AI (linkType=...) and a fragment are
// left out; a GTIN of 8, 12 or 13 digits is padded to 14 with zeros.
// Throws EBarcodeError for a URI that is not http or https, has no host,
// no primary key or two, qualifiers out of the key's order or not the
// key's, a malformed %XX, a URI longer than kMaxGs1DigitalLink, and for
// any AI the element checks refuse (checkGs1Elements).
std::vector<Gs1Element> parseGs1DigitalLink(std::string_view uri);

}  // namespace halvex
