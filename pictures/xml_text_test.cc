/*
 * Checks the escaping from two sides: a table pins the exact output bytes, and a real parser then
 * confirms that hostile text comes back as one value in element content and in both kinds of
 * attribute quotes.
 */
#include "pictures/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "pictures/test_scenes.h"
#include "pictures/test_xml.h"

namespace pictures {
namespace {

struct EscapeCase {
  std::string bytes;
  std::string expected;
};

TEST(AppendXmlText, ShowsEveryByteAsSafeText) {
  // Input that already looks escaped is escaped again, and the case with a NUL gives its length
  // because the literal alone would end there.
  const EscapeCase cases[] = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"<svg>", "&lt;svg&gt;"},
      {"a&b", "a&amp;b"},
      {"&amp;", "&amp;amp;"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\n\r\x1B", "\\x09\\x0A\\x0D\\x1B"},
      {"~\x7F", "~\\x7F"},
      {"\x80\x9F\xA0\xE9\xFF", "\\x80\\x9F\\xA0\\xE9\\xFF"},
      {"back\\slash", "back\\slash"},
      {"]]>", "]]&gt;"},
  };
  for (const EscapeCase& c : cases) {
    // The text put in first shows that the function appends and does not overwrite.
    std::string out = "kept:";
    AppendXmlText(out, c.bytes);
    EXPECT_EQ(out, "kept:" + c.expected) << "bytes: " << c.bytes;
  }
}

TEST(AppendXmlText, IsCharacterDataAndAttributeValueToAParser) {
  REQUIRE_XML_PARSER();
  std::string hostile = testing::HostileText();
  std::string shown;
  AppendXmlText(shown, hostile);
  // One attribute per kind of quote, since either kind could end its own value early.
  std::string xml = "<r a=\"" + shown + "\" b='" + shown + "'>" + shown + "</r>";
  testing::XmlNode root;
  std::string error;
  ASSERT_TRUE(testing::ParseXml(xml, root, error)) << error << "\n" << xml;
  const std::string expected = testing::HostileTextShown();
  EXPECT_EQ(root.text, expected);
  EXPECT_EQ(root.attributes["a"], expected);
  EXPECT_EQ(root.attributes["b"], expected);
  // With no child and no third attribute, nothing in the text was read as markup.
  EXPECT_TRUE(root.children.empty());
  EXPECT_EQ(root.attributes.size(), 2u);
}

}  // namespace
}  // namespace pictures
