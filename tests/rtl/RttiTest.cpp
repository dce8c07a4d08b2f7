#include "rtl/Rtti.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace rttitest {

class TBaseRecord : public TPersistent {
    RTL_DECLARE_CLASSINFO(TBaseRecord)
public:
    std::string nsrsbh;
    std::string qymc;
};

class TDetailRecord : public TBaseRecord {
    RTL_DECLARE_CLASSINFO(TDetailRecord)
public:
    int64_t errcode = 0;
    int count = 0;
    double amount = 0;
    bool enabled = false;
    TDateTime when = 0;
    TBaseRecord* child = nullptr;
    std::string Upper() const { return upper_; }
    void SetUpper(const std::string& v) { upper_ = "<" + v + ">"; }
    int Fixed() const { return 42; }

private:
    std::string upper_;
};

class TPlain : public TPersistent {
    RTL_DECLARE_CLASSINFO(TPlain)
};

RTL_IMPLEMENT_CLASSINFO(TBaseRecord, TPersistent) {
    b.Property("nsrsbh", &TBaseRecord::nsrsbh).Property("qymc", &TBaseRecord::qymc);
}

RTL_IMPLEMENT_CLASSINFO(TDetailRecord, TBaseRecord) {
    b.Property("errcode", &TDetailRecord::errcode)
        .Property("Count", &TDetailRecord::count)
        .Property("amount", &TDetailRecord::amount)
        .Property("enabled", &TDetailRecord::enabled)
        .DateTimeProperty("when", &TDetailRecord::when)
        .ObjectProperty("child", &TDetailRecord::child)
        .Property("upper", &TDetailRecord::Upper, &TDetailRecord::SetUpper)
        .ReadOnly("fixed", &TDetailRecord::Fixed);
}

RTL_IMPLEMENT_CLASSINFO(TPlain, TPersistent) {}

// A class whose property refers to its own class.
class TNode : public TPersistent {
    RTL_DECLARE_CLASSINFO(TNode)
public:
    TNode* next = nullptr;
};

RTL_IMPLEMENT_CLASSINFO(TNode, TPersistent) { b.ObjectProperty("next", &TNode::next); }

}  // namespace rttitest

using namespace rttitest;

TEST(Rtti, PropertiesInDeclarationOrderAncestorsFirst) {
    TDetailRecord r;
    std::vector<std::pair<std::string, TPropKind>> seen;
    for (const TPropInfo* p : GetPropList(&r)) seen.emplace_back(p->Name, p->Kind);
    const std::vector<std::pair<std::string, TPropKind>> expected = {
        {"nsrsbh", TPropKind::String},  {"qymc", TPropKind::String},     {"errcode", TPropKind::Int64},
        {"Count", TPropKind::Integer},  {"amount", TPropKind::Float},    {"enabled", TPropKind::Boolean},
        {"when", TPropKind::DateTime},  {"child", TPropKind::Object},    {"upper", TPropKind::String},
        {"fixed", TPropKind::Integer}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GetPropInfo(&r, "when")->TypeName(), "TDateTime");
    EXPECT_EQ(GetPropInfo(&r, "child")->TypeName(), "TBaseRecord");
    EXPECT_EQ(r.ClassName(), "TDetailRecord");
    TPlain plain;
    EXPECT_TRUE(GetPropList(&plain).empty());
    EXPECT_EQ(FindClassInfo("tdetailrecord"), &TDetailRecord::StaticClassInfo());
    EXPECT_TRUE(TDetailRecord::StaticClassInfo().InheritsFrom(&TBaseRecord::StaticClassInfo()));
    TNode node;
    ASSERT_EQ(GetPropList(&node).size(), 1u);
    EXPECT_EQ(GetPropList(&node)[0]->TypeName(), "TNode");
}

TEST(Rtti, ReadAndWriteByNameRoundTrip) {
    TDetailRecord src, dst;
    TBaseRecord child;
    SetPropValue(src, "NSRSBH", "91110000");  // names ignore case
    SetPropValue(src, "qymc", "测试企业");
    SetPropValue(src, "errcode", static_cast<long long>(9000000000LL));
    SetPropValue(src, "count", 12);
    SetPropValue(src, "amount", 1234.5);
    SetPropValue(src, "enabled", true);
    SetPropValue(src, "when", TPropValue::FromDateTime(EncodeDateTime(2024, 3, 5, 7, 8, 9)));
    SetPropValue(src, "child", &child);
    SetPropValue(src, "upper", "x");
    EXPECT_EQ(src.Upper(), "<x>");  // written through the setter
    EXPECT_EQ(src.child, &child);

    for (const TPropInfo* p : GetPropList(&src))
        if (p->IsWritable() && p->Name != "upper") SetPropValue(dst, p->Name, GetPropValue(src, p->Name));
    EXPECT_EQ(dst.nsrsbh, "91110000");
    EXPECT_EQ(dst.qymc, "测试企业");
    EXPECT_EQ(dst.errcode, 9000000000LL);
    EXPECT_EQ(dst.count, 12);
    EXPECT_DOUBLE_EQ(dst.amount, 1234.5);
    EXPECT_TRUE(dst.enabled);
    EXPECT_DOUBLE_EQ(dst.when, src.when);
    EXPECT_EQ(dst.child, &child);
    EXPECT_EQ(GetPropValue(src, "fixed").AsInteger(), 42);
    EXPECT_TRUE(GetPropValue(src, "nosuch").IsEmpty());
}

TEST(Rtti, ValuesConvertLikeVariants) {
    TDetailRecord r;
    SetPropValue(r, "count", "15");       // text to integer
    SetPropValue(r, "amount", "2.5");     // text to float
    SetPropValue(r, "qymc", 7);           // integer to text
    SetPropValue(r, "enabled", "True");
    EXPECT_EQ(r.count, 15);
    EXPECT_DOUBLE_EQ(r.amount, 2.5);
    EXPECT_EQ(r.qymc, "7");
    EXPECT_TRUE(r.enabled);
    SetPropValue(r, "count", TPropValue());  // empty writes 0
    SetPropValue(r, "qymc", TPropValue());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.qymc, "");
    EXPECT_EQ(GetPropValue(r, "amount").AsString(), "2.5");
    EXPECT_EQ(GetPropValue(r, "count").AsString(), "0");

    r.count = 3;
    EXPECT_THROW(SetPropValue(r, "count", "abc"), EConvertError);
    EXPECT_THROW(SetPropValue(r, "count", static_cast<long long>(1LL << 40)), EConvertError);
    EXPECT_EQ(r.count, 3);  // a failed write leaves the value
    EXPECT_THROW(SetPropValue(r, "nosuch", 1), EPropertyError);
    EXPECT_THROW(SetPropValue(r, "fixed", 1), EPropertyError);
    TPlain notARecord;
    EXPECT_THROW(SetPropValue(r, "child", &notARecord), EConvertError);  // wrong class refused
    EXPECT_EQ(r.child, nullptr);
}
