// Test-only: XML output read back with a real XML parser (libxml2) into a plain tree, so
// that tests can say what a picture or report holds as elements, attributes and text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pictures::testing {

struct XmlNode {
  std::string name;  // the element's local name
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own character data (not its children's), decoded
  std::vector<XmlNode> children;
};

// True when the tests were built with libxml2; otherwise the tests that parse skip.
bool HaveXmlParser();

// Skips the test, saying why, when the tests were built without libxml2.
#define REQUIRE_XML_PARSER()               \
  if (!pictures::testing::HaveXmlParser()) \
  GTEST_SKIP() << "built without libxml2 (Debian libxml2-dev)"

// Parses XML (network access and entity loading refused). False with ERROR set when it
// is not well-formed XML.
bool ParseXml(const std::string& xml, XmlNode& root, std::string& error);

// The tree of XML; a test failure showing the parser's error and XML when it is not
// well-formed.
XmlNode ParseOrFail(const std::string& xml);

// The elements named NAME in the tree under ROOT (ROOT included), in the order they appear.
std::vector<const XmlNode*> FindAll(const XmlNode& root, std::string_view name);

// The first element under ROOT (ROOT included) whose class attribute is NAME; nullptr when
// there is none.
const XmlNode* FindByClass(const XmlNode& root, std::string_view name);

// Every element of the tree under ROOT (ROOT included).
std::size_t CountElements(const XmlNode& root);

// The text of ROOT followed by the text of each of its children, depth first.
std::string AllText(const XmlNode& root);

// The text of a listing whose lines are the children of LISTING (a report's <pre>), each
// followed by a line feed.
std::string ListingText(const XmlNode& listing);

}  // namespace pictures::testing
