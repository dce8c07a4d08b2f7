// Logging: the fallback file, the debug switch, the module log writer, the
// masking of secrets, and the error-information object.

#include "frame/DebugLog.h"
#include "frame/ErrorInfo.h"
#include "frame/LogMask.h"

#include <modulelib/HostState.h>
#include <support/AppFolder.h>
#include <win/Windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DebugLog : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
        frame::ResetLogHelperLookup();
    }
    void TearDown() override { modulelib::host::Reset(); }
    std::string NativeLog() const { return ReadAll(frame::NativeTraceFile()); }
    kstest::AppFolder app;
};

TEST_F(DebugLog, ErrorsFallBackToTheMonthlyFileOfTheApplicationFolder) {
    frame::ErrorLog("数据库打开失败", "OpenDB");
    const std::string file = frame::NativeTraceFile();
    EXPECT_EQ(file.rfind(app.Path() + "log/日志_", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".log");
    const std::string text = NativeLog();
    EXPECT_NE(text.find("】OpenDB[" + frame::ModuleName() + "]数据库打开失败"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("【", 0), 0u);
}

TEST_F(DebugLog, TracesNeedTheDebugSwitch) {
    EXPECT_FALSE(frame::DebugSwitchOn());
    EXPECT_FALSE(frame::TraceEnabled());
    frame::Trace("quiet");
    EXPECT_FALSE(fs::exists(frame::NativeTraceFile()));

    app.WriteFile("QNConfig.ini", "[Debug]\r\nEnabled=1\r\n");
    EXPECT_TRUE(frame::DebugSwitchOn());
    EXPECT_TRUE(frame::TraceEnabled());
    frame::Trace("loud", "Step");
    frame::TraceSQL("select *\r\nfrom t", "Q");
    { frame::TFuncTrace scope("InitSubApp"); }
    const std::string text = NativeLog();
    EXPECT_NE(text.find("loud"), std::string::npos);
    EXPECT_NE(text.find("SQL:select *  from t"), std::string::npos) << text;
    EXPECT_NE(text.find("Enter InitSubApp"), std::string::npos);
    EXPECT_NE(text.find("Exit InitSubApp"), std::string::npos);

    app.WriteFile("QNConfig.ini", "[Debug]\r\nEnabled=0\r\n");
    EXPECT_FALSE(frame::DebugSwitchOn());
}

TEST_F(DebugLog, ModuleLogWriterLine) {
    const std::string file = app.Path() + "Log/web.log";
    frame::WriteModuleLog("第一行\r\n第二行", file);
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("【", 0), 0u);
    EXPECT_NE(text.find("】第一行  第二行\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.size(), std::string("【").size() + 19 + std::string("】第一行  第二行\r\n").size());
}

TEST_F(DebugLog, PlantedSecretsNeverReachALogLine) {
    const std::string secret = "S3cr3t-Pa55";
    app.WriteFile("QNConfig.ini", "[Debug]\r\nEnabled=1\r\n");
    const std::string file = app.Path() + "Log/web.log";
    const std::string messages[] = {
        "aFuncParams= sh=91110000X;txmm=" + secret + ";qymc=A",
        "ExcuteHeronEvent:execMode=openUrl;Mm=" + secret,
        "data={\"sh\":\"9111\",\"txmm\":\"" + secret + "\",\"qylx\":\"YB\"}",
        "{mm: \"" + secret + "\", zh: \"acc\"}",
        "/login-web/auth/gs/sendVerifyCode.do?loginName=u&passWord=" + secret + "&x=1",
        "token=" + secret + "&eq%tail",
        "yzm=" + secret,
    };
    for (const auto& m : messages) {
        frame::ErrorLog(m, "Op");
        frame::Trace(m);
        frame::WriteModuleLog(m, file);
        auto e = frame::NewErrorInfo();
        e->SetError(5, m);
    }
    const std::string all = NativeLog() + ReadAll(file);
    EXPECT_EQ(all.find(secret), std::string::npos) << all;
    EXPECT_EQ(all.find("Pa55"), std::string::npos);
    // what is not secret stays readable
    EXPECT_NE(all.find("sh=91110000X;txmm=******;qymc=A"), std::string::npos) << all;
    EXPECT_NE(all.find("\"qylx\":\"YB\""), std::string::npos);
    EXPECT_NE(all.find("UpdateError:"), std::string::npos);
}

// A logging component published by another module of the process.
class FakeDebugger : public rtl::TInterfacedObject, public frame::IDebugger {
public:
    int32_t AddRef() override { return rtl::TInterfacedObject::AddRef(); }
    int32_t Release() override { return rtl::TInterfacedObject::Release(); }
    void Trace(const std::string& category, const std::string& message, int level) override {
        lines.push_back(category + "|" + message + "|" + std::to_string(level));
    }
    void FuncEnter(const std::string&, const std::string& name) override { lines.push_back("enter " + name); }
    void FuncExit(const std::string&, const std::string& name) override { lines.push_back("exit " + name); }
    std::vector<std::string> lines;
};

TEST_F(DebugLog, PublishedComponentGetsMaskedMessagesUnlessDisabled) {
    rtl::ComPtr<FakeDebugger> debugger(new FakeDebugger);
    uint8_t disabled = 0;
    frame::TLogHelperRecord rec;
    rec.Disabled = &disabled;
    rec.Debugger = debugger.get();
    rec.DefaultName = "QNPortal";
    win::WNDCLASS wc;
    wc.payload = &rec;
    wc.lpszClassName = frame::kLogHelperClassName;
    ASSERT_NE(win::RegisterClass(wc), 0);
    frame::ResetLogHelperLookup();

    EXPECT_TRUE(frame::TraceEnabled());
    frame::ErrorLog("txmm=abc123;sh=1", "");
    { frame::TFuncTrace t("ShowFrmView"); }
    ASSERT_EQ(debugger->lines.size(), 3u);
    EXPECT_EQ(debugger->lines[0], "QNPortal[" + frame::ModuleName() + "]|txmm=******;sh=1|" +
                                      std::to_string(frame::kLogError));
    EXPECT_EQ(debugger->lines[1], "enter ShowFrmView");
    EXPECT_EQ(debugger->lines[2], "exit ShowFrmView");
    EXPECT_FALSE(fs::exists(frame::NativeTraceFile()));

    // a component that is present but switched off: nothing is logged
    // anywhere, not even with the debug switch on
    disabled = 1;
    app.WriteFile("QNConfig.ini", "[Debug]\r\nEnabled=1\r\n");
    EXPECT_FALSE(frame::TraceEnabled());
    frame::Trace("dropped");
    frame::ErrorLog("dropped too", "Op");
    { frame::TFuncTrace t("ShowFrmView"); }
    EXPECT_EQ(debugger->lines.size(), 3u);
    EXPECT_FALSE(fs::exists(frame::NativeTraceFile()));

    win::UnregisterClass(frame::kLogHelperClassName);
    frame::ResetLogHelperLookup();
}

TEST(LogMask, KeysAndForms) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"a=1;TXMM=x;b=2", "a=1;TXMM=******;b=2"},
        {"txmm=;b=2", "txmm=;b=2"},
        {"mmx=1;xmm=2", "mmx=1;xmm=2"},
        {"{\"password\": \"a\\\"b\", \"n\": 1}", "{\"password\": \"******\", \"n\": 1}"},
        {"{\"yzm\":123456}", "{\"yzm\":******}"},
        // a "&" inside a parameter value is part of the secret; only "&name=" ends a query value
        {"sh=1;txmm=ab&cd;qymc=x", "sh=1;txmm=******;qymc=x"},
        {"?a=1&password=p&q&x=2", "?a=1&password=******&x=2"},
        {"mm=a&eq%b&lim%c;d=1", "mm=******;d=1"},
        // SMS codes of the registration and tax-handler steps
        {"{\"Phone\":\"138\",\"ValidateCode\":\"123456\"}", "{\"Phone\":\"138\",\"ValidateCode\":\"******\"}"},
        {"bsyinfo={\"mobile\":\"138\",\"validatecode\":\"654321\"}",
         "bsyinfo={\"mobile\":\"138\",\"validatecode\":\"******\"}"},
        {"dxyzm=778899;a=1", "dxyzm=******;a=1"},
        // JSON carried as text inside a JSON string (escaped quotes, one or two levels)
        {R"({"data":"{\"txmm\":\"s3cret\",\"sh\":\"1\"}"})", R"({"data":"{\"txmm\":\"******\",\"sh\":\"1\"}"})"},
        {R"({"a":"{\\\"mm\\\":\\\"deep\\\"}"})", R"({"a":"{\\\"mm\\\":\\\"******\\\"}"})"},
        {R"({\"funParams\":\"txmm=abc\"})", R"({\"funParams\":\"txmm=******\"})"},
        {R"({"mm":"a\"b","x":1})", R"({"mm":"******","x":1})"},
        // quoted values of the "=" form run to their closing quote
        {R"(<user txmm="s3 cr;et" sh="1"/>)", R"(<user txmm="******" sh="1"/>)"},
        {"Mm = 'x y';b=1", "Mm = '******';b=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::MaskSecrets(c.text), c.masked) << c.text;
    EXPECT_TRUE(frame::IsSecretKey("AccessToken"));
    EXPECT_TRUE(frame::IsSecretKey("newTxmm"));
    EXPECT_FALSE(frame::IsSecretKey("qymc"));
}

struct DisplayCase {
    int code;
    const char* message;
    const char* display;
};

TEST(ErrorInfo, DisplayTextRule) {
    const DisplayCase cases[] = {
        {0, "税号不能为空", "税号不能为空"},
        {999999, "网络异常", "网络异常"},
        {1000000, "内部错误", "系统处理失败，请联系服务商。错误代码[1000000]"},
        {5, "", "系统处理失败，请联系服务商。错误代码[5]"},
        {-3, "负数代码", "负数代码"},
    };
    for (const auto& c : cases) {
        frame::TErrorInfo e;
        e.SetCode(c.code);
        e.SetMessage(c.message);
        EXPECT_EQ(e.DisplayText(), c.display) << c.code;
    }
}

TEST(ErrorInfo, ClearAssignAndMessageJoins) {
    rtl::ComPtr<frame::IErrorInfoEx> a(new frame::TErrorInfo);
    a->SetError(7, "b");
    a->PrependMessage("a", ":");
    a->AppendMessage("c", "-");
    a->AppendMessage("", "-");
    EXPECT_EQ(a->GetMessage(), "a:b-c");
    rtl::ComPtr<frame::IErrorInfoEx> b(new frame::TErrorInfo);
    b->Assign(a.get());
    EXPECT_EQ(b->GetCode(), 7);
    EXPECT_EQ(std::string(b->GetMessagePtr()), "a:b-c");
    b->Clear();
    EXPECT_EQ(b->GetCode(), 1);
    EXPECT_EQ(b->GetMessage(), "");
    auto viaQuery = rtl::Supports<frame::IErrorInfoEx>(a, frame::IID_IErrorInfoEx);
    EXPECT_EQ(viaQuery.get(), a.get());
}

}  // namespace
