#pragma once
// The XML service svrlib://servicelib/XMLService.svr (over pugixml):
// documents read from files or text, nodes read by name and path.

#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

inline const rtl::TGUID IID_IXMLService = {0x75C0AD22, 0x19B1, 0x40E6, {0x8E, 0x7E, 0xF1, 0xAE, 0x9C, 0x76, 0xB1, 0xE8}};
inline const rtl::TGUID IID_IXMLNode = {0x75C0AD22, 0x19B1, 0x40E6, {0x8E, 0x7E, 0xF1, 0xAE, 0x9C, 0x76, 0xB1, 0xE9}};
inline const rtl::TGUID IID_IXMLDocument = {0x75C0AD22, 0x19B1, 0x40E6, {0x8E, 0x7E, 0xF1, 0xAE, 0x9C, 0x76, 0xB1, 0xEA}};

class IXMLNode : public virtual rtl::IInterface {
public:
    virtual std::string NodeName() = 0;
    // The node's text (its first text or CDATA child), "" when none.
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Attribute(const std::string& name, const std::string& def = "") = 0;
    virtual void SetAttribute(const std::string& name, const std::string& value) = 0;
    virtual int ChildCount() = 0;                   // element children
    virtual rtl::ComPtr<IXMLNode> Child(int index) = 0;
    // First element child of that name (case-insensitive); none when absent.
    virtual rtl::ComPtr<IXMLNode> ChildNamed(const std::string& name) = 0;
    // Text of the element at a "/"-separated path below this node, or `def`
    // when the element is missing.
    virtual std::string ValueOf(const std::string& path, const std::string& def = "") = 0;
    virtual rtl::ComPtr<IXMLNode> AddChild(const std::string& name) = 0;
};

class IXMLDocument : public virtual rtl::IInterface {
public:
    virtual rtl::ComPtr<IXMLNode> Root() = 0;  // the document element, none when empty
    virtual std::string XML() = 0;             // the document as UTF-8 text
    virtual bool SaveToFile(const std::string& path) = 0;
};

class IXMLService : public virtual rtl::IInterface {
public:
    // None when the file is missing or not well-formed (LastError tells).
    // A declared encoding of GBK/GB2312 is converted to UTF-8.
    virtual rtl::ComPtr<IXMLDocument> LoadFromFile(const std::string& path) = 0;
    virtual rtl::ComPtr<IXMLDocument> LoadFromText(const std::string& text) = 0;
    virtual rtl::ComPtr<IXMLDocument> NewDocument(const std::string& rootName) = 0;
    virtual std::string LastError() = 0;
};

}  // namespace servicelib
