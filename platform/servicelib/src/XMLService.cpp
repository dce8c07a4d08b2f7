// The XML service over pugixml.

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include <pugixml.hpp>

#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>
#include <servicelib/XMLService.h>

namespace servicelib {
namespace {

class Doc;

// A pugi::xml_node is only a handle into memory owned by its document. Each wrapper therefore
// shares ownership of the document, and a node stays usable after the Doc it came from is
// released.
class XmlNode final : public rtl::TInterfaced<rtl::Implements<IXMLNode, IID_IXMLNode>> {
public:
    XmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}
    std::string NodeName() override { return node_.name(); }
    std::string Text() override { return node_.text().get(); }
    void SetText(const std::string& text) override { node_.text().set(text.c_str()); }
    std::string Attribute(const std::string& name, const std::string& def) override {
        for (pugi::xml_attribute a : node_.attributes())
            if (rtl::SameText(a.name(), name)) return a.value();
        // The default stands for a missing attribute only; one that is present but empty gives an
        // empty string.
        return def;
    }
    void SetAttribute(const std::string& name, const std::string& value) override {
        // Names are compared exactly here, and an attribute not found is appended.
        pugi::xml_attribute a = node_.attribute(name.c_str());
        if (!a) a = node_.append_attribute(name.c_str());
        a.set_value(value.c_str());
    }
    int ChildCount() override {
        int n = 0;
        for (pugi::xml_node c : node_.children())
            if (c.type() == pugi::node_element) ++n;
        return n;
    }
    rtl::ComPtr<IXMLNode> Child(int index) override {
        int n = 0;
        for (pugi::xml_node c : node_.children())
            if (c.type() == pugi::node_element && n++ == index) return Wrap(c);
        return {};
    }
    rtl::ComPtr<IXMLNode> ChildNamed(const std::string& name) override {
        pugi::xml_node c = Find(node_, name);
        return c ? Wrap(c) : rtl::ComPtr<IXMLNode>();
    }
    // Walks down one element per path part, ignoring case. For "a/b" the first pass takes "a" and
    // sets s to 2, the second takes "b" and stops. Empty parts are skipped, so "/a//b" leads to
    // the same place and an empty path reads this node itself. The default is returned when a step
    // finds no element; an element without text gives an empty string.
    std::string ValueOf(const std::string& path, const std::string& def) override {
        pugi::xml_node cur = node_;
        size_t s = 0;
        // Equality is allowed for a path ending in a slash: for "a/" s becomes 2, the size, and
        // substr then yields an empty part.
        while (cur && s <= path.size()) {
            size_t slash = path.find('/', s);
            std::string part = path.substr(s, slash == std::string::npos ? std::string::npos : slash - s);
            if (!part.empty()) cur = Find(cur, part);
            if (slash == std::string::npos) break;
            s = slash + 1;
        }
        return cur ? std::string(cur.text().get()) : def;
    }
    rtl::ComPtr<IXMLNode> AddChild(const std::string& name) override { return Wrap(node_.append_child(name.c_str())); }

private:
    // The first match in document order wins; without one the result is a null node, which tests
    // false.
    static pugi::xml_node Find(pugi::xml_node n, const std::string& name) {
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element && rtl::SameText(c.name(), name)) return c;
        return {};
    }
    rtl::ComPtr<IXMLNode> Wrap(pugi::xml_node n) { return rtl::ComPtr<IXMLNode>(new XmlNode(doc_, n)); }
    std::shared_ptr<pugi::xml_document> doc_;
    pugi::xml_node node_;
};

// Shares the parsed tree with the nodes it hands out, so changes made through a node show up in
// XML() and SaveToFile().
class Doc final : public rtl::TInterfaced<rtl::Implements<IXMLDocument, IID_IXMLDocument>> {
public:
    explicit Doc(std::shared_ptr<pugi::xml_document> d) : doc_(std::move(d)) {}
    rtl::ComPtr<IXMLNode> Root() override {
        pugi::xml_node r = doc_->document_element();
        return r ? rtl::ComPtr<IXMLNode>(new XmlNode(doc_, r)) : rtl::ComPtr<IXMLNode>();
    }
    std::string XML() override {
        std::ostringstream s;
        // parse_default drops the declaration of a loaded text, and pugixml then writes a plain
        // one of its own; a document from NewDocument keeps the one it was given.
        doc_->save(s, "  ", pugi::format_default, pugi::encoding_utf8);
        return s.str();
    }
    bool SaveToFile(const std::string& path) override { return doc_->save_file(path.c_str(), "  "); }

private:
    std::shared_ptr<pugi::xml_document> doc_;
};

// Text declared as GBK/GB2312/GB18030 becomes UTF-8 (the declaration follows).
std::string ToUtf8(std::string text) {
    // A UTF-8 byte order mark settles the encoding: it is cut off and the declaration is not
    // consulted.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) return text.substr(3);
    size_t end = text.find("?>");
    if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos) return text;
    // Only the declaration is searched, so an encoding attribute further down in the content
    // cannot trigger a conversion.
    std::string decl = text.substr(0, end);
    static const std::regex enc(R"(encoding\s*=\s*["']([^"']+)["'])", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(decl, m, enc)) return text;
    std::string name = rtl::LowerCase(m[1].str());
    if (name != "gbk" && name != "gb2312" && name != "gb18030" && name != "cp936") return text;
    std::string converted = rtl::GbkToUtf8(text);
    // The declaration opens the text, so the first match is its own: encoding='GB2312' becomes
    // encoding="UTF-8" and later matches stay.
    return std::regex_replace(converted, enc, "encoding=\"UTF-8\"", std::regex_constants::format_first_only);
}

class XMLServiceImpl final : public rtl::TInterfaced<rtl::Implements<IXMLService, IID_IXMLService>> {
public:
    rtl::ComPtr<IXMLDocument> LoadFromFile(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error_ = "文件[" + path + "]不存在或无法读取";
            return {};
        }
        std::ostringstream s;
        s << in.rdbuf();
        // Files and strings share one path from here, which also sets or clears the error text.
        return LoadFromText(s.str());
    }
    rtl::ComPtr<IXMLDocument> LoadFromText(const std::string& text) override {
        auto doc = std::make_shared<pugi::xml_document>();
        std::string utf8 = ToUtf8(text);
        // load_buffer copies the bytes, so the local string may go afterwards. The error offset
        // counts bytes of the converted text: after a removed byte order mark, offset 10 is byte
        // 13 of the file.
        pugi::xml_parse_result r = doc->load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!r) {
            error_ = std::string("XML格式错误：") + r.description() + "（位置 " + std::to_string(r.offset) + "）";
            return {};
        }
        error_.clear();
        return rtl::ComPtr<IXMLDocument>(new Doc(doc));
    }
    rtl::ComPtr<IXMLDocument> NewDocument(const std::string& rootName) override {
        auto doc = std::make_shared<pugi::xml_document>();
        // The declaration is appended before the root because it must come first in the output.
        // The stored error text is not touched here.
        pugi::xml_node decl = doc->append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        doc->append_child(rootName.c_str());
        return rtl::ComPtr<IXMLDocument>(new Doc(doc));
    }
    std::string LastError() override { return error_; }

private:
    // Holds the message of the last failed load until a load succeeds.
    std::string error_;
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewXMLService() {
    return rtl::ComPtr<rtl::IInterface>(static_cast<IXMLService*>(new XMLServiceImpl));
}
}  // namespace detail
}  // namespace servicelib
