// JSON values of the service library: the lenient reader, typed reads by
// path, ordered members, shared values and the strict writer.

#include <servicelib/SuperObject.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;

namespace {

class SuperObjectTest : public svctest::ServiceLibTest {
protected:
    void SetUp() override {
        ServiceLibTest::SetUp();
        so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
        ASSERT_TRUE(so);
    }
    ComPtr<ISuperObject> Parse(const std::string& text) {
        ComPtr<ISuperObject> o = so->SO(text);
        EXPECT_TRUE(o) << text << ": " << so->LastError();
        return o;
    }
    ComPtr<ISOService> so;
};

TEST_F(SuperObjectTest, LenientReaderReadsUnquotedKeysAndTypedPaths) {
    ComPtr<ISuperObject> o = Parse("{fields:[{name: \"sh\", width: 120, fixed: true}, {name:'qymc'}]}");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->S("fields[0].name"), "sh");
    EXPECT_EQ(o->I("fields[0].width"), 120);
    EXPECT_TRUE(o->B("fields[0].fixed"));
    EXPECT_EQ(o->S("fields[1].name"), "qymc");
    ComPtr<ISuperArray> fields = o->A("fields");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->Length(), 2);
    EXPECT_EQ(fields->O(1)->S("name"), "qymc");
    // Missing paths read as empty values, never fail.
    EXPECT_EQ(o->S("fields[5].name"), "");
    EXPECT_EQ(o->I("nope.deeper"), 0);
    EXPECT_FALSE(o->O("fields[0].missing"));
    EXPECT_FALSE(o->A("fields[0]"));  // an object is not an array
}

TEST_F(SuperObjectTest, LenientFormsGiveTheSameValueAsStrictJson) {
    struct Case {
        const char* text;
        const char* json;
    } cases[] = {
        {"{a:1,b:'x'}", R"({"a":1,"b":"x"})"},
        {"{'a': 'it\\'s'}", R"({"a":"it's"})"},
        {"{a:[1,2,],}", R"({"a":[1,2]})"},
        {"// note\n{a: /* inline */ 1}", R"({"a":1})"},
        {"{名称: \"值\"}", R"({"名称":"值"})"},
        {"{$a_b-c: null}", R"({"$a_b-c":null})"},
        {"  [true, false, null, -1.5e2]  ", "[true,false,null,-150.0]"},
        {"\"\\u4e2d\\ud83d\\ude00\"", "\"中\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        ComPtr<ISuperObject> o = Parse(c.text);
        ASSERT_TRUE(o) << c.text;
        EXPECT_EQ(o->AsJSon(), c.json) << c.text;
    }
}

TEST_F(SuperObjectTest, InvalidTextGivesNoneWithAReason) {
    for (const char* text : {"", "{a:}", "[1,2", "{\"a\" 1}", "tru", "{a:1} x", "{a:'open}", "{,}", "[1 2]"}) {
        EXPECT_FALSE(so->SO(text)) << text;
        EXPECT_FALSE(so->LastError().empty()) << text;
    }
    EXPECT_FALSE(so->SA("{}"));  // not an array
    ASSERT_TRUE(so->SA("[]"));
    EXPECT_EQ(so->SA("[]")->Length(), 0);
    EXPECT_EQ(so->SO("{}")->Count(), 0);
}

TEST_F(SuperObjectTest, DeepNestingIsRefusedNotCrashing) {
    std::string deep(100000, '[');
    EXPECT_FALSE(so->SO(deep + std::string(100000, ']')));
}

TEST_F(SuperObjectTest, WriterEscapesQuotesBackslashesAndControlsAndKeepsChinese) {
    const std::string text = std::string("say \"hi\" C:\\dir\\ tab\t nl\n cr\r bell\x01 end\x1f 中文 \xF0\x9F\x98\x80");
    ComPtr<ISuperObject> o = so->NewObject();
    o->SetS("t", text);
    o->SetS("k\"ey", "v");
    std::string json = o->AsJSon();
    for (char c : json) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control character in " << json;
    EXPECT_NE(json.find("\\\"hi\\\""), std::string::npos) << json;
    EXPECT_NE(json.find("C:\\\\dir\\\\"), std::string::npos) << json;
    EXPECT_NE(json.find("\\u0001"), std::string::npos) << json;
    EXPECT_NE(json.find("中文"), std::string::npos) << json;  // UTF-8 kept
    ComPtr<ISuperObject> back = Parse(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->S("t"), text);
    EXPECT_EQ(back->S("k\"ey"), "v");

    std::string ascii = o->AsJSon(false, true);
    for (char c : ascii) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
    EXPECT_NE(ascii.find("\\u4E2D\\u6587"), std::string::npos) << ascii;
    EXPECT_EQ(Parse(ascii)->S("t"), text);
    EXPECT_EQ(Parse(o->AsJSon(true))->S("t"), text);  // indented text reads back too
}

TEST_F(SuperObjectTest, MembersKeepTheirOrderAndPlace) {
    ComPtr<ISuperObject> o = so->NewObject();
    for (const char* k : {"zeta", "alpha", "mid"}) o->SetS(k, k);
    o->SetI("alpha", 2);  // replaced in place
    EXPECT_EQ(o->Names(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(o->AsJSon(), R"({"zeta":"zeta","alpha":2,"mid":"mid"})");

    // Large objects (looked up through an index) behave the same.
    ComPtr<ISuperObject> big = so->NewObject();
    for (int k = 0; k < 40; ++k) big->SetI("k" + std::to_string(k), k);
    big->SetI("k7", 700);
    EXPECT_TRUE(big->Delete("k3"));
    EXPECT_FALSE(big->Delete("k3"));
    EXPECT_EQ(big->Count(), 39);
    EXPECT_EQ(big->I("k7"), 700);
    EXPECT_EQ(big->I("k39"), 39);
    EXPECT_FALSE(big->Exists("k3"));
    EXPECT_EQ(big->NameAt(3), "k4");
    // Duplicate names in the text: the last value wins, in the first place.
    EXPECT_EQ(Parse(R"({"a":1,"b":2,"a":3})")->AsJSon(), R"({"a":3,"b":2})");
}

TEST_F(SuperObjectTest, TypedReadsConvertBetweenKinds) {
    ComPtr<ISuperObject> o = Parse(R"({"i":" 12 ","f":3.9,"t":true,"s":"true","z":"0","w":"abc","n":null,
        "big":9223372036854775807,"huge":9223372036854775808,"half":10.5,"neg":-7})");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->I("i"), 12);
    EXPECT_EQ(o->I("f"), 3);
    EXPECT_EQ(o->I("t"), 1);
    EXPECT_EQ(o->I("w"), 0);
    EXPECT_EQ(o->I("big"), INT64_MAX);
    EXPECT_EQ(o->O("huge")->DataType(), TSuperType::stDouble);
    EXPECT_TRUE(o->B("s"));
    EXPECT_FALSE(o->B("z"));
    EXPECT_FALSE(o->B("w"));
    EXPECT_EQ(o->S("half"), "10.5");
    EXPECT_EQ(o->S("neg"), "-7");
    EXPECT_EQ(o->S("t"), "true");
    EXPECT_EQ(o->S("n"), "");
    EXPECT_DOUBLE_EQ(o->D("i"), 12.0);
    EXPECT_EQ(Parse(R"({"o":{"a":[1,"x"]}})")->S("o"), R"({"a":[1,"x"]})");
}

TEST_F(SuperObjectTest, ValuesAreSharedNotCopied) {
    ComPtr<ISuperObject> root = Parse(R"({"a":{"b":1}})");
    root->O("a")->SetI("c", 2);
    EXPECT_EQ(root->AsJSon(), R"({"a":{"b":1,"c":2}})");

    ComPtr<ISuperObject> child = so->NewObject();
    root->SetO("child", child.get());
    child->SetS("later", "x");  // a change after storing shows in the parent
    EXPECT_EQ(root->S("child.later"), "x");

    ComPtr<ISuperArray> arr = so->NewArray();
    arr->Add(child.get());
    arr->AddS("s");
    arr->AddI(3);
    EXPECT_EQ(arr->AsJSon(), R"([{"later":"x"},"s",3])");
    EXPECT_TRUE(arr->Put(1, so->NewString("t").get()));
    EXPECT_FALSE(arr->Put(9, child.get()));
    EXPECT_EQ(arr->S(1), "t");

    ComPtr<ISuperObject> copy = root->Clone();
    copy->SetS("child.later", "changed");
    EXPECT_EQ(root->S("child.later"), "x");  // a clone is deep
}

TEST_F(SuperObjectTest, AValueCannotBeStoredInsideItself) {
    ComPtr<ISuperObject> root = Parse(R"({"a":{"b":{}}})");
    ComPtr<ISuperObject> inner = root->O("a.b");
    EXPECT_THROW(inner->SetO("loop", root.get()), std::exception);
    EXPECT_THROW(root->SetO("self", root.get()), std::exception);
    ComPtr<ISuperArray> arr = so->NewArray();
    EXPECT_THROW(arr->Add(arr->AsObject().get()), std::exception);
    EXPECT_EQ(root->AsJSon(), R"({"a":{"b":{}}})");  // nothing changed
}

TEST_F(SuperObjectTest, WritesByPathCreateObjectsAndRefuseImpossiblePaths) {
    ComPtr<ISuperObject> o = so->NewObject();
    o->SetS("a.b.c", "deep");
    EXPECT_EQ(o->AsJSon(), R"({"a":{"b":{"c":"deep"}}})");
    o->SetO("list", so->SA("[{\"x\":1}]")->AsObject().get());
    o->SetI("list[0].x", 5);
    o->SetS("list[1]", "appended");
    EXPECT_EQ(o->S("list"), R"([{"x":5},"appended"])");
    EXPECT_THROW(o->SetS("list[5]", "gap"), std::exception);
    EXPECT_THROW(o->SetS("a.b.c.d", "through a string"), std::exception);
    EXPECT_THROW(o->SetS("a[0]", "index on an object"), std::exception);
    EXPECT_THROW(o->SetS("", "no path"), std::exception);
    EXPECT_TRUE(o->Delete("list[0]"));
    EXPECT_EQ(o->S("list[0]"), "appended");
    ComPtr<ISuperObject> arr = Parse("[{\"name\":\"n0\"}]");
    EXPECT_EQ(arr->S("[0].name"), "n0");
}

}  // namespace
