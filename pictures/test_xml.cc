/*
 * Turns XML into a tree of plain values and answers questions about it by walking that tree depth
 * first. ParseXml lets libxml2 build its document, Convert copies it into XmlNode, and the
 * document is freed before the return, so the rest of the code needs no libxml2. Without the
 * library the same functions exist, but parsing fails with a message.
 */
#include "pictures/test_xml.h"

#ifdef PICTURES_HAVE_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

namespace pictures::testing {
namespace {

#ifdef PICTURES_HAVE_LIBXML2
std::string Chars(const xmlChar* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Fills NODE, which must be empty, since text and children are added to what it holds.
void Convert(const xmlNode* element, XmlNode& node) {
  node.name = Chars(element->name);
  for (const xmlAttr* attribute = element->properties; attribute != nullptr;
       attribute = attribute->next) {
    // libxml2 allocates this string for the caller, so it is freed below once copied.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
    std::string name = Chars(attribute->name);
    if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) {
      // The prefix becomes part of the key, as in xlink:href, so it cannot collide with a plain
      // href.
      name = Chars(attribute->ns->prefix) + ":" + name;
    }
    node.attributes[name] = Chars(value);
    xmlFree(value);
  }
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      node.children.emplace_back();
      // The recursion adds to the new child's own list and not to this one, so the reference stays
      // valid.
      Convert(child, node.children.back());
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      // Pieces on both sides of a child are joined: "a", a child, then "c" give "ac". Comments and
      // other node types are skipped.
      node.text += Chars(child->content);
    }
  }
}
#endif

void Collect(const XmlNode& node, std::string_view name, std::vector<const XmlNode*>& found) {
  if (node.name == name) found.push_back(&node);
  for (const XmlNode& child : node.children) Collect(child, name, found);
}

}  // namespace

bool HaveXmlParser() {
#ifdef PICTURES_HAVE_LIBXML2
  return true;
#else
  return false;
#endif
}

bool ParseXml(const std::string& xml, XmlNode& root, std::string& error) {
#ifdef PICTURES_HAVE_LIBXML2
  // Otherwise an error left by an earlier parse could be reported for this one.
  xmlResetLastError();
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "test.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* last = xmlGetLastError();
    error = last != nullptr && last->message != nullptr ? last->message : "not well-formed";
    return false;
  }
  // A caller may pass a tree it has used before.
  root = XmlNode{};
  Convert(xmlDocGetRootElement(doc), root);
  xmlFreeDoc(doc);
  return true;
#else
  (void)xml;
  (void)root;
  error = "built without libxml2";
  return false;
#endif
}

// On failure the returned tree is empty, so searches in it find nothing. ASSERT_TRUE cannot be
// used here, as it needs a function returning void.
XmlNode ParseOrFail(const std::string& xml) {
  XmlNode root;
  std::string error;
  EXPECT_TRUE(ParseXml(xml, root, error)) << error << "\n" << xml;
  return root;
}

// The pointers lead into ROOT's tree and hold only while it lives unchanged, so keep the parsed
// tree in a variable.
std::vector<const XmlNode*> FindAll(const XmlNode& root, std::string_view name) {
  std::vector<const XmlNode*> found;
  Collect(root, name, found);
  return found;
}

const XmlNode* FindByClass(const XmlNode& root, std::string_view name) {
  auto found = root.attributes.find("class");
  // The whole attribute is compared: a class of "line old" is not found as "line".
  if (found != root.attributes.end() && found->second == name) return &root;
  for (const XmlNode& child : root.children) {
    if (const XmlNode* node = FindByClass(child, name)) return node;
  }
  return nullptr;
}

std::size_t CountElements(const XmlNode& root) {
  std::size_t count = 1;
  for (const XmlNode& child : root.children) count += CountElements(child);
  return count;
}

// An element's own text comes first even when part of it follows a child: "a", a child holding
// "x", then "c" give "acx".
std::string AllText(const XmlNode& root) {
  std::string text = root.text;
  for (const XmlNode& child : root.children) text += AllText(child);
  return text;
}

// Text directly in LISTING, between its lines, is left out.
std::string ListingText(const XmlNode& listing) {
  std::string text;
  for (const XmlNode& line : listing.children) text += AllText(line) + "\n";
  return text;
}

}  // namespace pictures::testing
