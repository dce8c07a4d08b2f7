// JSON values of the service library: the lenient reader, typed reads by
// path, ordered members, shared values and the strict writer.

#include <cmath>
#include <cstdlib>
#include <vector>

#include <servicelib/SuperObject.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;

namespace {

// Tests share no state: gtest builds a new fixture object for each one, so each has its own
// service and its own last error.
class SuperObjectTest : public svctest::ServiceLibTest {
protected:
    // The base SetUp has to run before the service is created. The assertion is fatal, and gtest
    // skips the test body after a fatal failure in SetUp, so the tests use so without checking it.
    void SetUp() override {
        ServiceLibTest::SetUp();
        so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
        ASSERT_TRUE(so);
    }
    // For text that must be readable. A failure is recorded with the reader's reason but does not
    // stop the test, and the caller then gets an empty pointer; hence the ASSERT_TRUE that follows
    // in tests using the result further on.
    ComPtr<ISuperObject> Parse(const std::string& text) {
        ComPtr<ISuperObject> o = so->SO(text);
        EXPECT_TRUE(o) << text << ": " << so->LastError();
        return o;
    }
    // Reports errors as well as creating values: LastError is read straight after the SO call it
    // belongs to, before another read can replace it.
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
    // Already the first step, nope, is missing, and the read still gives 0 instead of failing at
    // the second.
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
    // One trailing comma after an element is accepted elsewhere, but {,} has no member before the
    // comma and is refused. A complete value followed by more text, as in {a:1} x, is an error
    // too.
    for (const char* text : {"", "{a:}", "[1,2", "{\"a\" 1}", "tru", "{a:1} x", "{a:'open}", "{,}", "[1 2]"}) {
        EXPECT_FALSE(so->SO(text)) << text;
        EXPECT_FALSE(so->LastError().empty()) << text;
    }
    // {} is valid JSON, so only the kind of its root makes SA refuse it. An empty array is a real
    // value of length 0 and must not be confused with the empty pointer of a failure.
    EXPECT_FALSE(so->SA("{}"));  // not an array
    ASSERT_TRUE(so->SA("[]"));
    EXPECT_EQ(so->SA("[]")->Length(), 0);
    EXPECT_EQ(so->SO("{}")->Count(), 0);
}

TEST_F(SuperObjectTest, DeepNestingIsRefusedNotCrashing) {
    // The brackets balance, so the text is well formed and only its depth can be the reason for
    // refusing it. A reader that recursed without a limit would need 100000 nested calls here.
    std::string deep(100000, '[');
    EXPECT_FALSE(so->SO(deep + std::string(100000, ']')));
}

TEST_F(SuperObjectTest, WriterEscapesQuotesBackslashesAndControlsAndKeepsChinese) {
    // A hex escape in C++ takes in every hex digit after it, so the spaces behind \x01 and \x1f
    // matter: \x01end would swallow the e and give 0x1e.
    const std::string text = std::string("say \"hi\" C:\\dir\\ tab\t nl\n cr\r bell\x01 end\x1f 中文 \xF0\x9F\x98\x80");
    ComPtr<ISuperObject> o = so->NewObject();
    o->SetS("t", text);
    o->SetS("k\"ey", "v");
    std::string json = o->AsJSon();
    // The cast is needed where char is signed: the bytes of the Chinese text would be negative
    // there and fail the comparison. Tab, line feed and carriage return must be escaped as well to
    // pass.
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
    // The kind changes from string to integer, yet alpha keeps its second place; removing and
    // appending it would move it behind mid.
    o->SetI("alpha", 2);  // replaced in place
    EXPECT_EQ(o->Names(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(o->AsJSon(), R"({"zeta":"zeta","alpha":2,"mid":"mid"})");

    // Large objects (looked up through an index) behave the same.
    ComPtr<ISuperObject> big = so->NewObject();
    for (int k = 0; k < 40; ++k) big->SetI("k" + std::to_string(k), k);
    big->SetI("k7", 700);
    // The first call removes the member and says so; the second finds nothing and returns false
    // without throwing.
    EXPECT_TRUE(big->Delete("k3"));
    EXPECT_FALSE(big->Delete("k3"));
    EXPECT_EQ(big->Count(), 39);
    EXPECT_EQ(big->I("k7"), 700);
    // Deleting k3 moves every later member down one place, k39 from 39 to 38. An index that kept
    // the old places would give a wrong value or none here.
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
    // Blanks around a number held in a string are ignored, and a string without a number, such as
    // abc, reads as 0.
    EXPECT_EQ(o->I("i"), 12);
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(o->I("f"), 3);
    EXPECT_EQ(o->I("t"), 1);
    EXPECT_EQ(o->I("w"), 0);
    EXPECT_EQ(o->I("big"), INT64_MAX);
    // 9223372036854775808 is one more than INT64_MAX, so the reader keeps it as a double instead
    // of letting it wrap or refusing it.
    EXPECT_EQ(o->O("huge")->DataType(), TSuperType::stDouble);
    // A string is not true merely because it has characters: "true" counts, while "0" and "abc"
    // read as false.
    EXPECT_TRUE(o->B("s"));
    EXPECT_FALSE(o->B("z"));
    EXPECT_FALSE(o->B("w"));
    EXPECT_EQ(o->S("half"), "10.5");
    EXPECT_EQ(o->S("neg"), "-7");
    EXPECT_EQ(o->S("t"), "true");
    EXPECT_EQ(o->S("n"), "");
    EXPECT_DOUBLE_EQ(o->D("i"), 12.0);
    // Reading an object as a string gives its compact JSON.
    EXPECT_EQ(Parse(R"({"o":{"a":[1,"x"]}})")->S("o"), R"({"a":[1,"x"]})");
}

TEST_F(SuperObjectTest, TryDTakesOnlyJsonNumbers) {
    // A large object as well: its members are found through the index.
    std::string wide = "{";
    // Gives "m0":0.5 up to "m99":99.5. The comma left after the last one is followed by the member
    // s, so the text is strict JSON.
    for (int k = 0; k < 100; ++k) wide += "\"m" + std::to_string(k) + "\":" + std::to_string(k) + ".5,";
    wide += "\"s\":\"1\"}";
    ComPtr<ISuperObject> o = Parse(R"({"i":-12,"f":3.25,"z":-0.0,"s":"7","t":true,"n":null,"o":{"a":[1,{"b":2.5}]},
        "big":9007199254740993})");
    ComPtr<ISuperObject> w = Parse(wide);
    ComPtr<ISuperObject> arr = Parse("[4,\"x\"]");
    ASSERT_TRUE(o && w && arr);
    struct Case {
        // Does not own the value; o, w and arr hold the references until the loop has ended.
        ISuperObject* on;
        const char* path;
        bool found;
        double value;
    };
    const Case cases[] = {
        {o.get(), "i", true, -12},      {o.get(), "f", true, 3.25},  {o.get(), "z", true, 0},
        {o.get(), "big", true, 9007199254740992.0},
        {o.get(), "o.a[0]", true, 1},   {o.get(), "o.a[1].b", true, 2.5},
        {o.get(), "s", false, 0},       {o.get(), "t", false, 0},    {o.get(), "n", false, 0},
        {o.get(), "o", false, 0},       {o.get(), "missing", false, 0}, {o.get(), "o.a[5]", false, 0},
        {o.get(), "", false, 0},        {w.get(), "m0", true, 0.5},  {w.get(), "m99", true, 99.5},
        {w.get(), "s", false, 0},       {w.get(), "m100", false, 0}, {arr.get(), "[0]", true, 4},
        {arr.get(), "[1]", false, 0},   {arr.get(), "x", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so if it is still there after the call, TryD did not write to v.
        double v = -99;
        EXPECT_EQ(c.on->TryD(c.path, v), c.found) << c.path;
        EXPECT_EQ(v, c.found ? c.value : -99) << c.path << ": left unchanged when not found";
    }
    // Once found through a path, a read by index gives the same.
    double v = 0;
    EXPECT_TRUE(w->TryD("m50", v));
    EXPECT_EQ(w->D("m50"), v);
    // The table cannot check this, because -0.0 == 0 holds in C++; only the sign bit tells the two
    // zeros apart.
    EXPECT_TRUE(std::signbit(o->D("z"))) << "the number itself is kept";
}

TEST_F(SuperObjectTest, ValuesAreSharedNotCopied) {
    ComPtr<ISuperObject> root = Parse(R"({"a":{"b":1}})");
    // O hands out the member itself, so the write through the temporary pointer shows in the text
    // of root.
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
    // The pointer from NewString is released at the end of this statement, so the array has to
    // hold its own reference for the read of "t" below to work.
    EXPECT_TRUE(arr->Put(1, so->NewString("t").get()));
    // The array has three elements. Put only replaces an existing one and returns false for place
    // 9; it does not grow the array.
    EXPECT_FALSE(arr->Put(9, child.get()));
    EXPECT_EQ(arr->S(1), "t");

    ComPtr<ISuperObject> copy = root->Clone();
    // The path leads through child, which root also holds. A copy of the top level alone would
    // share that object and change it for both.
    copy->SetS("child.later", "changed");
    EXPECT_EQ(root->S("child.later"), "x");  // a clone is deep
}

TEST_F(SuperObjectTest, AValueCannotBeStoredInsideItself) {
    ComPtr<ISuperObject> root = Parse(R"({"a":{"b":{}}})");
    ComPtr<ISuperObject> inner = root->O("a.b");
    // Would close the ring root, a, b, root. Writing or copying such a value would never come to
    // an end, so the store itself has to refuse it.
    EXPECT_THROW(inner->SetO("loop", root.get()), std::exception);
    EXPECT_THROW(root->SetO("self", root.get()), std::exception);
    ComPtr<ISuperArray> arr = so->NewArray();
    // AsObject is another interface of the same array, so the check must compare the values behind
    // the interfaces.
    EXPECT_THROW(arr->Add(arr->AsObject().get()), std::exception);
    EXPECT_EQ(root->AsJSon(), R"({"a":{"b":{}}})");  // nothing changed
}

TEST_F(SuperObjectTest, WritesByPathCreateObjectsAndRefuseImpossiblePaths) {
    ComPtr<ISuperObject> o = so->NewObject();
    // a and b do not exist yet; the write makes them as objects on its way to c.
    o->SetS("a.b.c", "deep");
    EXPECT_EQ(o->AsJSon(), R"({"a":{"b":{"c":"deep"}}})");
    o->SetO("list", so->SA("[{\"x\":1}]")->AsObject().get());
    o->SetI("list[0].x", 5);
    // An index equal to the length appends: the list has one element, so place 1 is the next free
    // one. With two elements, place 5 below would leave a gap and is refused.
    o->SetS("list[1]", "appended");
    EXPECT_EQ(o->S("list"), R"([{"x":5},"appended"])");
    EXPECT_THROW(o->SetS("list[5]", "gap"), std::exception);
    // The string at a.b.c cannot hold members, and it is not replaced by an object to make room
    // for d.
    EXPECT_THROW(o->SetS("a.b.c.d", "through a string"), std::exception);
    EXPECT_THROW(o->SetS("a[0]", "index on an object"), std::exception);
    EXPECT_THROW(o->SetS("", "no path"), std::exception);
    // A refused write leaves no objects made on the way behind.
    const std::string before = o->AsJSon();
    // Missing steps are made as objects, and an object takes no index, so the path fails only
    // after fresh would have been needed.
    EXPECT_THROW(o->SetS("fresh[0]", "index on a new object"), std::exception);
    EXPECT_THROW(o->SetS("a.fresh.more[2].x", "index further on"), std::exception);
    EXPECT_THROW(o->SetO("a.fresh.loop", o.get()), std::exception);
    // The path has 505 steps: a, b and 503 times n. With an empty array at its end it is accepted,
    // with ten nested arrays it is refused, so the depth of the stored value counts together with
    // that of its place.
    std::string deep = "a.b";
    for (int k = 0; k < 503; ++k) deep += ".n";
    ComPtr<ISuperObject> tenLevels = Parse(std::string(10, '[') + std::string(10, ']'));
    EXPECT_THROW(o->SetO(deep, tenLevels.get()), std::exception);  // 505 + 10 levels
    o->SetO(deep, so->NewArray()->AsObject().get());
    // Removing the first n takes the whole chain below it away, which brings the text back to
    // before if the refused writes left nothing.
    EXPECT_TRUE(o->Delete("a.b.n"));
    EXPECT_EQ(o->AsJSon(), before);
    // The later elements move up, so "appended" goes from place 1 to place 0.
    EXPECT_TRUE(o->Delete("list[0]"));
    EXPECT_EQ(o->S("list[0]"), "appended");
    ComPtr<ISuperObject> arr = Parse("[{\"name\":\"n0\"}]");
    EXPECT_EQ(arr->S("[0].name"), "n0");
}

TEST_F(SuperObjectTest, NumbersReadAsACorrectStrtodGivesThem) {
    // Zero with an exponent, long decimals, values near the limits and
    // integers too long for 64 bits.
    for (const char* text : {"0e-30", "-0e100", "0E+50", "0e308", "0.0e-5", "-0.0",
                             "0.1000000000000000055511151231257827", "3.141592653589793238462643383279502884197",
                             "2.2250738585072011e-308", "4.9406564584124654e-324", "1.7976931348623157e308",
                             "123456789012345678901234567890", "-9223372036854775809", "1e-400", "7.038531e-26",
                             "0.30000000000000004440892098500626161694526672363281250"}) {
        ComPtr<ISuperObject> o = Parse(std::string("{\"amount\":") + text + "}");
        ASSERT_TRUE(o) << text;
        // The C library serves as the reference, and the results must be equal to the last bit.
        // 1e-400 is too small for a double and reads as 0 without an error, unlike a number that
        // is too large.
        const double want = std::strtod(text, nullptr);
        const double got = o->D("amount");
        EXPECT_EQ(got, want) << text;
        // Needed for -0e100 and -0.0, since the comparison above takes both zeros as equal.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << text;
        EXPECT_EQ(Parse(o->AsJSon())->D("amount"), want) << text << " after a round trip";
    }
    // Pins the kind chosen by the reader and the notation chosen by the writer. Both 64-bit limits
    // stay integers. Doubles are written in plain digits at 1e20 and 0.000001, and with an
    // exponent at 1e21 and 1.5e-7.
    struct Case {
        const char* text;
        TSuperType type;
        const char* json;
    } cases[] = {
        {"[9223372036854775807]", TSuperType::stInt, "[9223372036854775807]"},
        {"[-9223372036854775808]", TSuperType::stInt, "[-9223372036854775808]"},
        {"[123456789012345678]", TSuperType::stInt, "[123456789012345678]"},
        {"[1e21]", TSuperType::stDouble, "[1e21]"},
        {"[1e20]", TSuperType::stDouble, "[100000000000000000000.0]"},
        {"[0.000001]", TSuperType::stDouble, "[0.000001]"},
        {"[1.5e-7]", TSuperType::stDouble, "[1.5e-7]"},
        {"[-0e100]", TSuperType::stDouble, "[-0.0]"},
        {"[1234.56]", TSuperType::stDouble, "[1234.56]"},
    };
    for (const auto& c : cases) {
        ComPtr<ISuperArray> a = so->SA(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->O(0)->DataType(), c.type) << c.text;
        EXPECT_EQ(a->AsJSon(), c.json) << c.text;
    }
}

TEST_F(SuperObjectTest, ANumberOutOfRangeIsAnErrorNotZero) {
    // The largest double is about 1.7977e308, so 1.8e308 is just past it. The error must name the
    // range, which tells this refusal from one for bad syntax.
    for (const char* text : {"1e400", "[-1e400]", "{\"amount\":1.8e308}", "{amount: 123e99999}"}) {
        EXPECT_FALSE(so->SO(text)) << text;
        EXPECT_NE(so->LastError().find("超出范围"), std::string::npos) << text << ": " << so->LastError();
    }
}

TEST_F(SuperObjectTest, InvalidUtf8IsRefusedByTheReaderAndBothWriters) {
    const std::string bad[] = {
        "\xE4\xB8",          // a cut three-byte character at the end
        "a\xE4\xB8",         // the same behind ASCII
        "\xFF",              // not a UTF-8 byte
        "\x80 x",            // a stray continuation byte
        "\xC0\x80",          // an overlong NUL
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xD6\xD0\xCE\xC4",  // GBK text
    };
    // Each sequence is tried inside a quoted string and inside an unquoted key, since neither
    // place may let it through.
    for (const std::string& b : bad) {
        EXPECT_FALSE(so->SO("{\"k\":\"" + b + "\"}")) << b;
        EXPECT_NE(so->LastError().find("UTF-8"), std::string::npos) << so->LastError();
        EXPECT_FALSE(so->SO("{k" + b + ":1}")) << b;

        ComPtr<ISuperObject> o = so->NewObject();
        // SetS takes the bytes as they are, and S gives them back unchanged. The encoding is
        // checked only when the value is written, where AsJSon throws instead of putting out
        // broken text.
        o->SetS("t", b);
        EXPECT_EQ(o->S("t"), b);  // kept as stored
        for (bool escape : {false, true}) {
            try {
                std::string json = o->AsJSon(false, escape);
                // Reached only if AsJSon returned, and then the test fails.
                ADD_FAILURE() << "written as " << json;
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
            }
        }
    }
    // Valid text at the very end of a value is written in full.
    ComPtr<ISuperObject> o = so->NewObject();
    // The same bytes as the first bad case with the missing third one added. The character ends
    // exactly at the last byte, so a length check that is off by one would refuse or cut it.
    o->SetS("t", "\xE4\xB8\xAD");
    EXPECT_EQ(o->AsJSon(false, true), R"({"t":"\u4E2D"})");
    EXPECT_EQ(o->AsJSon(), "{\"t\":\"\xE4\xB8\xAD\"}");
}

TEST_F(SuperObjectTest, TruncatedTextGivesAClearError) {
    const std::string full = R"({"details":[{"qyid":1,"qymc":"南宁","memo":"a\"b\u4e2d","ok":true,"n":null}]})";
    for (size_t cut = 0; cut < full.size(); ++cut) {
        EXPECT_FALSE(so->SO(full.substr(0, cut))) << cut;
        EXPECT_NE(so->LastError().find("JSON格式错误"), std::string::npos) << cut;
    }
    EXPECT_TRUE(so->SO(full));
}

TEST_F(SuperObjectTest, DepthIsBoundWhereValuesAreStored) {
    // Through one long path.
    std::string path = "a";
    for (int k = 0; k < 100000; ++k) path += ".a";
    ComPtr<ISuperObject> o = so->NewObject();
    EXPECT_THROW(o->SetS(path, "x"), std::exception);

    // Through a chain of objects stored one inside the next, built from the
    // top and from the bottom.
    ComPtr<ISuperObject> top = so->NewObject();
    ComPtr<ISuperObject> cur = top;
    int stored = 0;
    // The count is only an upper bound; the refused store is expected to end the loop long before.
    // Each new object is empty, so here the depth of cur below top has to be what stops it.
    for (int k = 0; k < 100000; ++k) {
        ComPtr<ISuperObject> next = so->NewObject();
        try {
            cur->SetO("a", next.get());
        } catch (const std::exception&) {
            break;
        }
        ++stored;
        // Moves on only after a successful store, so cur ends as the innermost object of the chain
        // and top stays its root.
        cur = next;
    }
    EXPECT_LT(stored, 1000);
    ComPtr<ISuperObject> bottom = so->NewObject();
    stored = 0;
    for (int k = 0; k < 100000; ++k) {
        // Here the new parent is always at the top and the value below it grows, so the limit must
        // also count the levels inside the stored value. bottom ends as the outermost object that
        // was accepted.
        ComPtr<ISuperObject> parent = so->NewObject();
        try {
            parent->SetO("a", bottom.get());
        } catch (const std::exception&) {
            break;
        }
        ++stored;
        bottom = parent;
    }
    EXPECT_LT(stored, 1000);
    // A deep value cannot be lowered under another deep one.
    EXPECT_THROW(top->SetO("b", bottom.get()), std::exception);
    ComPtr<ISuperArray> arr = so->NewArray();
    EXPECT_THROW(cur->SetO("c", bottom.get()), std::exception);
    // What was stored writes, copies and is searched (for a loop) without trouble.
    for (ISuperObject* v : {top.get(), bottom.get()}) {
        // Both chains are as deep as storing allows, which makes them the hardest case for the
        // code that walks through values.
        EXPECT_FALSE(v->AsJSon().empty());
        EXPECT_EQ(v->Clone()->AsJSon(), v->AsJSon());
        EXPECT_THROW(arr->Add(v), std::exception);  // one level more than allowed
        EXPECT_THROW(v->O("a.a.a")->SetO("loop", v), std::exception);
    }
}

TEST_F(SuperObjectTest, ADocumentLivesWhileAnyOfItsInterfacesDoes) {
    ComPtr<ISuperObject> name, list;
    ComPtr<ISuperArray> items;
    {
        // root goes away at the end of this block. The three interfaces taken from it must keep
        // alive everything they read later.
        ComPtr<ISuperObject> root = Parse(R"({"a":{"b":{"name":"一个足够长而不放在值里的名字"}},"list":[1,"two",{"x":3}]})");
        name = root->O("a.b.name");
        items = root->A("list");
        list = root->O("list[2]");
    }
    EXPECT_EQ(name->AsString(), "一个足够长而不放在值里的名字");
    EXPECT_EQ(items->S(1), "two");
    // list and the third element of items are one object, so the member added through one shows
    // through the other.
    list->SetS("y", "a new member that grows the object's table");
    EXPECT_EQ(items->O(2)->S("y"), "a new member that grows the object's table");
    for (int k = 0; k < 100; ++k) items->AddI(k);  // the array's items move as it grows
    EXPECT_EQ(items->Length(), 103);
    // list was taken before the array grew from 3 to 103 elements and must still reach its object
    // after the move.
    EXPECT_EQ(list->S("x"), "3");

    // A value of one document stored in another lives on with it, shared.
    ComPtr<ISuperObject> holder = so->NewObject();
    {
        ComPtr<ISuperObject> other = Parse(R"({"inner":{"text":"from another document"}})");
        holder->SetO("moved", other->O("inner").get());
        // Written through other after the store, so it shows in holder only if inner is shared.
        // Both of its names are gone when holder reads it below.
        other->SetS("inner.later", "shared");
    }
    items.reset();
    name.reset();
    EXPECT_EQ(holder->S("moved.text"), "from another document");
    EXPECT_EQ(holder->S("moved.later"), "shared");
    list->SetO("holder", holder.get());  // joins both documents the other way round
    holder.reset();
    EXPECT_EQ(list->S("holder.moved.later"), "shared");
}

TEST_F(SuperObjectTest, ManyDocumentsJoinedInTurnAreFreedWithoutDeepCalls) {
    // One value stored in one new object after another joins each object's
    // document to the next; the last release frees the whole chain.
    ComPtr<ISuperObject> shared = Parse(R"({"region":"450103"})");
    std::vector<ComPtr<ISuperObject>> requests;
    // With this many documents, a release that called itself once for each joined one would risk
    // running out of stack.
    for (int k = 0; k < 200000; ++k) {
        ComPtr<ISuperObject> request = so->NewObject();
        request->SetO("company", shared.get());
        requests.push_back(request);
    }
    EXPECT_EQ(requests.front()->S("company.region"), "450103");
    EXPECT_EQ(requests.back()->S("company.region"), "450103");
    // From here on only the requests keep the value alive, so it is freed while they are removed
    // one by one from the back.
    shared.reset();
    while (!requests.empty()) requests.pop_back();
}

TEST_F(SuperObjectTest, DuplicateNamesInLargeObjectsKeepTheFirstPlaceAndTheLastValue) {
    std::string text = "{";
    for (int k = 0; k < 60; ++k) text += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
    // Repeats a name from the start, the middle and the end of the object, partly unquoted, so
    // quoted and bare spellings must count as the same name.
    text += "k5:500, \"k59\": 5900, k0: \"zero\"}";
    ComPtr<ISuperObject> o = Parse(text);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Count(), 60);
    EXPECT_EQ(o->NameAt(0), "k0");
    EXPECT_EQ(o->S("k0"), "zero");
    EXPECT_EQ(o->I("k5"), 500);
    EXPECT_EQ(o->NameAt(5), "k5");
    EXPECT_EQ(o->I("k59"), 5900);
    EXPECT_EQ(o->NameAt(59), "k59");
    // Writes after a look-up (through the member index) stay unique too.
    o->SetI("k30", 3000);
    o->SetI("new", 1);
    // Adding new makes 61 members and this delete brings them back to 60. The places behind k1
    // change, so the write to k2 must find its moved member and not add a second one.
    EXPECT_TRUE(o->Delete("k1"));
    o->SetI("k2", 200);
    EXPECT_EQ(o->Count(), 60);
    EXPECT_EQ(o->I("k30"), 3000);
    EXPECT_EQ(o->I("k2"), 200);
    EXPECT_EQ(o->I("new"), 1);
    EXPECT_FALSE(o->Exists("k1"));
    // The reader merges repeated names, so a name written twice would make this count smaller than
    // 60.
    EXPECT_EQ(Parse(o->AsJSon())->Count(), 60);
}

TEST_F(SuperObjectTest, IndentedTextHasOneMemberOrElementPerLine) {
    // Each level indents by two spaces, a blank follows the colon, and empty objects and arrays
    // stay on one line as {} and [].
    ComPtr<ISuperObject> o = Parse(R"({"a":[1,{}],"b":[],"c":{"d":"e"}})");
    EXPECT_EQ(o->AsJSon(true), "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": [],\n  \"c\": {\n    \"d\": \"e\"\n  }\n}");
}

}  // namespace
