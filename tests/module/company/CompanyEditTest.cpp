// The company settings dialog over the demo back end: what a record fills,
// which memo rows show with which labels, what a save sends on each page,
// the real-name account's kind and change, the tab rule while modified, and
// the host's notice after a save.

#include <rtl/SysUtils.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/CompanyDialogs.h"
#include "company/f_frmCompanyEdit.h"

namespace {

using namespace company;

// Holds one company's tax number, its two record texts as the service returned them, and at most
// one dialog, which the fixture owns. The texts are read once per test, so after a save they still
// show the state before it; a test that wants the stored value asks through Info.
class CompanyEdit : public companytest::CompanyEnv {
protected:
    void SetUp() override {
        CompanyEnv::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this check
        // the queries below would run against a back end that did not start.
        if (HasFatalFailure()) return;
        auto list = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"});
        // The entries of this list are plain tax numbers, not objects, so the first one is read as
        // a string by its index.
        taxNo = list->Data()->A("details")->S(0);
        base = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"info", taxNo})->DataText();
        gs = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfoGS.svr"), {"gsinfo", taxNo})->DataText();
    }
    // The dialog goes before the environment it was created in. Deleting a null pointer does
    // nothing, so a test that opened no dialog ends here just as well.
    void TearDown() override {
        delete dlg;
        dlg = nullptr;
        CompanyEnv::TearDown();
    }
    // May be called several times in a test; each call replaces the dialog before it. Settings the
    // dialog should see have to be written first. An empty record stands for the one read in
    // SetUp.
    void Open(const std::string& record = "") {
        delete dlg;
        dlg = controls::Tfrm_CustomDlgNew::Create<TfrmCompanyEdit>(nullptr);
        // Cleared between creating and loading, so requests made while the dialog was built do not
        // stay in the record.
        backend::ClearCalls();
        dlg->LoadCompany(record.empty() ? base : record, gs);
    }
    // The body of the last save, and its message.
    rtl::ComPtr<servicelib::ISuperObject> Save() {
        // Earlier calls are dropped, so the last one found below belongs to this click. A null
        // result means the dialog stopped before sending. A body only proves that a request went
        // out, not that it was accepted; the message box tells that.
        backend::ClearCalls();
        dlg->BtnSaveClick();
        const auto calls = CallsOf("taxCompanyInfo.svr", "qyinfo");
        return calls.empty() ? nullptr : frame::SO(calls.back().body);
    }
    // Asks the back end afresh, so it sees what was really stored. The keys are those of the
    // record, such as YZBM, which differ from the save body's, such as zip.
    std::string Info(const std::string& key) {
        return frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"info", taxNo})->Data()->S(key);
    }
    std::string taxNo, base, gs;
    TfrmCompanyEdit* dlg = nullptr;
};

TEST_F(CompanyEdit, ARecordFillsItsFieldsAndTheMemoRowsFollowTheirTitles) {
    const std::string record = R"({"QYSBH":"914501000000000001","QYMC":"甲公司","ZCDZ":"注册1","YYDZ":"营业2",
        "QYDHHM":"0771-1","FDDBRMC":"法人","SJ":"13800138000","LXR":"联系","YZBM":"530000","EMAIL":"a@b.c",
        "CWFZR":"财务","QYCZHM":"0771-2","SMR":"声明","SQR":"授权","memo1":"m1","memo3":"m3"})";
    // titles: memo 1 named and shown, memo 2 hidden, memo 3 shown without a title
    auto titles = frame::SO(R"({"memo1":" 周期 ","memo2":"会计","memo3":"","memo4":"","memo5":"",
        "memoVisible1":true,"memoVisible2":false,"memoVisible3":true,"memoVisible4":false,"memoVisible5":false})");
    // The canned titles have to be in place before the dialog opens and reads them; they are
    // removed right after, so that later requests get the demo back end's own answers.
    backend::SetAnswer(frame::KestraServiceUrl("taxCompanyInfo.svr"), "", titles->AsJSon());
    Open(record);
    backend::ClearAnswers();
    // The fourteen texts of the record differ from each other, so two swapped fields would show.
    // The last two edits repeat the tax number and the name on another page.
    const std::pair<xphollin::TXPHolinEditEx*, const char*> rows[] = {
        {dlg->edtQYMC, "甲公司"}, {dlg->edtSH, "914501000000000001"}, {dlg->edtZCDZ, "注册1"}, {dlg->EdtYYDZ, "营业2"},
        {dlg->edtLXDH, "0771-1"}, {dlg->edtFDDB, "法人"}, {dlg->EdtTel, "13800138000"}, {dlg->EdtLXR, "联系"},
        {dlg->EdtZIP, "530000"}, {dlg->EdtEmail, "a@b.c"}, {dlg->EdtCWFZR, "财务"}, {dlg->EdtCZHM, "0771-2"},
        {dlg->EdtSMR, "声明"}, {dlg->EdtSQR, "授权"}, {dlg->edtsh2, "914501000000000001"}, {dlg->edtQYMC2, "甲公司"}};
    for (const auto& [edit, text] : rows) EXPECT_EQ(edit->Text(), text) << edit->Name();
    EXPECT_TRUE(dlg->edtSH->ReadOnly());
    EXPECT_TRUE(dlg->edtQYMC2->ReadOnly());
    // The expected label is the trimmed title plus a colon: " 周期 " becomes "周期:". A shown row with
    // an empty title falls back to its numbered name, "备注三:". The title "会计" does not matter,
    // since its row is hidden.
    const struct {
        bool visible;
        const char* label;
        const char* value;
    } memos[] = {{true, "周期:", "m1"}, {false, "", ""}, {true, "备注三:", "m3"}, {false, "", ""}, {false, "", ""}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(dlg->edtMemo[k]->Visible(), memos[k].visible) << k;
        // Label and text of a hidden row are left unchecked; the empty strings in its table row
        // are only fillers.
        if (!memos[k].visible) continue;
        EXPECT_EQ(dlg->lblBz[k]->Caption(), memos[k].label) << k;
        EXPECT_EQ(dlg->edtMemo[k]->Text(), memos[k].value) << k;
    }
    // With the second row hidden, the third moves up into its place, one step of 34 below the
    // first and not two.
    EXPECT_EQ(dlg->edtMemo[2]->Top(), dlg->edtMemo[0]->Top() + 34) << "shown rows one under another";
    for (const auto& [edit, key] : dlg->GsEdits) EXPECT_EQ(edit->Text(), frame::SO(gs)->S(key)) << key;
    // Loading writes into the same edits the user types in, yet must not count as a change;
    // otherwise the tab rule would block a freshly opened dialog.
    EXPECT_FALSE(dlg->Modified());
}

TEST_F(CompanyEdit, TheBasePageSavesEveryFieldAndNeverThePassPassword) {
    Open();
    // The password edits are filled while the base page is the active one, so the missing pass0
    // and pass1 below show that the page decides what is sent.
    dlg->edtPass0->SetText("old");
    dlg->edtPass1->SetText("new");
    dlg->edtPass2->SetText("new");
    // Each edit comes with two keys: the one in the save body and the one in the stored record.
    const std::pair<xphollin::TXPHolinEditEx*, std::pair<const char*, const char*>> edits[] = {
        {dlg->edtQYMC, {"qymc", "QYMC"}},   {dlg->edtZCDZ, {"zcdz", "ZCDZ"}},   {dlg->EdtYYDZ, {"yydz", "YYDZ"}},
        {dlg->EdtZIP, {"zip", "YZBM"}},     {dlg->EdtEmail, {"email", "EMAIL"}}, {dlg->EdtCZHM, {"czhm", "QYCZHM"}},
        {dlg->edtLXDH, {"lxdh", "QYDHHM"}}, {dlg->edtFDDB, {"fddbr", "FDDBRMC"}}, {dlg->EdtTel, {"sj", "SJ"}},
        {dlg->EdtLXR, {"lxr", "LXR"}},      {dlg->EdtCWFZR, {"cwfzr", "CWFZR"}}, {dlg->EdtSMR, {"smr", "SMR"}},
        {dlg->EdtSQR, {"sqr", "SQR"}}};
    int n = 0;
    for (const auto& [edit, keys] : edits) edit->SetText("v" + std::to_string(n++));
    EXPECT_TRUE(dlg->Modified());
    // Drops what the host received up to here, so the single notice expected below can only come
    // from the save.
    host_.ClearMessages();
    auto body = Save();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->Exists("pass0"));
    EXPECT_FALSE(body->Exists("pass1"));
    EXPECT_EQ(body->S("sh"), taxNo);
    EXPECT_EQ(body->S("allowed"), "1");
    EXPECT_EQ(body->S("autoUpdateSQ"), "1");
    // Counts again from zero over the same table, so each edit meets the value it was given: the
    // name is v0 and the postcode, fourth in the table, v3.
    n = 0;
    for (const auto& [edit, keys] : edits) {
        const std::string v = "v" + std::to_string(n++);
        EXPECT_EQ(body->S(keys.first), v) << keys.first;
        EXPECT_EQ(Info(keys.second), v) << keys.second << " is stored";
    }
    EXPECT_EQ(BoxTexts().back(), "保存企业信息数据成功。");
    // The read-only copy of the name on the other page follows the save without the record being
    // loaded again.
    EXPECT_EQ(dlg->edtQYMC2->Text(), "v0");
    EXPECT_FALSE(dlg->Modified());
    // One save gives exactly one notice to the host, and it carries the new name, v0.
    const auto notices = host_.CopyDataMessages(2311);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].Data.find("v0"), std::string::npos);
}

TEST_F(CompanyEdit, ThePassPasswordPageChecksInOrderAndTheBackEndChecksTheOldOne) {
    // the company's pass-password is "first" (set through the page itself)
    Open();
    dlg->TabClick(TfrmCompanyEdit::tabModifyTxmm);
    ASSERT_EQ(dlg->ActiveTab(), TfrmCompanyEdit::tabModifyTxmm);
    dlg->edtPass0->SetText("any");
    dlg->edtPass1->SetText("first");
    dlg->edtPass2->SetText("first");
    // This shows only that the request was sent. That "first" was really stored comes out in the
    // table's fifth row, where it is accepted as the old password.
    ASSERT_TRUE(Save());
    // The order of the rows matters, as they share one stored password. The fifth turns "first"
    // into "second", so the sixth is refused with the very old password that worked before, and
    // the seventh succeeds with "second". In the third row the two empty entries are equal, so the
    // complaint is about the missing new password and not about a mismatch.
    const struct {
        const char* old;
        const char* pass1;
        const char* pass2;
        const char* message;
        bool sent;
    } rows[] = {
        {"first", "a", "b", "两次新输入密码不一致。", false},
        {"", "a", "a", "请输入原密码。", false},
        {"first", "", "", "请输入新密码。", false},
        {"wrong", "second", "second", "保存企业信息数据失败：原通行密码不正确", true},
        {"first", "second", "second", "保存企业信息数据成功。", true},
        {"first", "third", "third", "保存企业信息数据失败：原通行密码不正确", true},
        {"second", "third", "third", "保存企业信息数据成功。", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message + std::string(" ") + r.old);
        dlg->edtPass0->SetText(r.old);
        dlg->edtPass1->SetText(r.pass1);
        dlg->edtPass2->SetText(r.pass2);
        auto body = Save();
        EXPECT_EQ(BoxTexts().back(), r.message);
        // Tells a local check, which sends nothing, from a refusal by the back end. It is fatal
        // because the body is dereferenced next.
        ASSERT_EQ(body != nullptr, r.sent);
        if (r.sent) {
            EXPECT_EQ(body->S("pass0"), r.old);
            EXPECT_EQ(body->S("pass1"), r.pass1);
        }
        EXPECT_EQ(dlg->edtPass1->Text(), r.pass1) << "entries stay";
    }
}

TEST_F(CompanyEdit, TheRealNameAccountFollowsTheLastSwitchAndIsMarkedOnlyWhenChanged) {
    // Where two switches are on, the later one in the order 67, GS, SZ, HB decides: 67 with GS
    // gives RealName_GS, and SZ with HB gives RealName_HB.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* kind;  // "" no account shown
    } kinds[] = {
        {"none", {}, ""},
        {"67", {{"SBSubappCode", "67"}}, "RealName_GD"},
        {"67 and GS", {{"SBSubappCode", "67"}, {"RealName_GS", "1"}}, "RealName_GS"},
        {"GS and SZ", {{"RealName_GS", "1"}, {"RealName_SZ", "1"}}, "RealName_SZ"},
        {"SZ and HB", {{"RealName_SZ", "1"}, {"RealName_HB", "1"}}, "RealName_HB"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // Settings outlast the round that wrote them, so all four are put back to off before this
        // round's are applied. Otherwise RealName_SZ from the fourth round would still be on in
        // later ones.
        for (const char* key : {"SBSubappCode", "RealName_GS", "RealName_SZ", "RealName_HB"})
            SysSetting("individuation", key, key == std::string("SBSubappCode") ? "56" : "0");
        for (const auto& [key, value] : k.settings) SysSetting("individuation", key, value);
        Open();
        const bool shown = *k.kind != 0;
        EXPECT_EQ(dlg->edtRealNameZh->Visible(), shown);
        auto body = Save();
        ASSERT_TRUE(body);
        // The account goes along whenever it is shown, even unchanged; the change mark is what
        // tells the two cases apart.
        EXPECT_EQ(body->Exists("zh"), shown);
        EXPECT_FALSE(body->Exists("mm")) << "an unchanged password is never sent";
        EXPECT_FALSE(body->Exists("realname_change"));
        if (!shown) continue;
        // a changed account
        dlg->edtRealNameZh->SetText(" acct-" + std::string(k.kind) + " ");
        body = Save();
        // The account was typed with a blank on either side and is sent trimmed.
        EXPECT_EQ(body->S("zh"), "acct-" + std::string(k.kind));
        EXPECT_EQ(body->S("realname_change"), "1");
        EXPECT_EQ(body->S("realname_Type"), k.kind);
        EXPECT_FALSE(body->Exists("mm"));
        // the password typed: sent, marked
        dlg->edtRealNameMm->SetText("secret");
        body = Save();
        EXPECT_EQ(body->S("mm"), "secret");
        EXPECT_EQ(body->S("realname_change"), "1");
        // and after it was saved the account reloads as unchanged, without the password
        Open();
        // Open passes the text read in SetUp, which is older than the save, so the account seen
        // here cannot come from that text.
        EXPECT_EQ(dlg->edtRealNameZh->Text(), "acct-" + std::string(k.kind));
        EXPECT_EQ(dlg->edtRealNameMm->Text(), "");
    }
}

TEST_F(CompanyEdit, ATabSwitchWaitsForTheChangesToBeSaved) {
    Open();
    // One changed edit is enough to hold the tab back; the same click succeeds below once the save
    // has gone through.
    dlg->EdtLXR->SetText("changed");
    dlg->TabClick(TfrmCompanyEdit::tabMemo);
    EXPECT_EQ(dlg->ActiveTab(), TfrmCompanyEdit::tabBaseInfo);
    EXPECT_EQ(BoxTexts().back(), "请先保存当前已修改信息。");
    ASSERT_TRUE(Save());
    dlg->TabClick(TfrmCompanyEdit::tabMemo);
    EXPECT_EQ(dlg->ActiveTab(), TfrmCompanyEdit::tabMemo);
    EXPECT_TRUE(dlg->Pages[TfrmCompanyEdit::tabMemo]->Visible());
    EXPECT_FALSE(dlg->Pages[TfrmCompanyEdit::tabBaseInfo]->Visible());
}

TEST_F(CompanyEdit, AConfiguredPassPasswordHidesItsPageAndAFailedSaveKeepsTheEntries) {
    SysSetting("individuation", "txmm", "shared");
    Open();
    EXPECT_FALSE(dlg->HeaderPanels[TfrmCompanyEdit::tabModifyTxmm]->Visible());
    // The hidden header leaves no gap: the memo header follows the one before it at a distance of
    // 6.
    EXPECT_EQ(dlg->HeaderPanels[TfrmCompanyEdit::tabMemo]->Left(),
              dlg->HeaderPanels[TfrmCompanyEdit::tabGsInfo]->Left() + dlg->HeaderPanels[TfrmCompanyEdit::tabGsInfo]->Width() + 6);
    SysSetting("individuation", "txmm", "");
    dlg->edtQYMC->SetText("   ");
    // The dialog sends the blank name, and the refusal is the back end's: its reason is appended
    // to the dialog's own failure text.
    ASSERT_TRUE(Save());
    EXPECT_EQ(BoxTexts().back(), "保存企业信息数据失败：企业名称不能为空");
    EXPECT_EQ(dlg->edtQYMC->Text(), "   ");
    EXPECT_TRUE(host_.CopyDataMessages(2311).empty());
}

TEST_F(CompanyEdit, TheKeyFiltersOfThePhoneEdits) {
    // Key 8 is backspace and has to pass both filters, or a typing mistake could not be removed.
    // The dash and the slash pass only for the telephone.
    const struct {
        char32_t key;
        bool mobile, telephone;
    } rows[] = {{U'5', true, true}, {8, true, true}, {U'-', false, true}, {U'/', false, true},
                {U'a', false, false}, {U' ', false, false}, {U'中', false, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(IsMobileKey(r.key), r.mobile) << static_cast<int>(r.key);
        EXPECT_EQ(IsTelephoneKey(r.key), r.telephone) << static_cast<int>(r.key);
    }
}

}  // namespace
