/*
 * Builds the four-page settings dialog of one company, fills it from JSON and the tax services,
 * and posts the fields back. LoadCompany has to run before a save, because it sets the tax number,
 * the real-name kind and the loaded account that BtnSaveClick relies on. The edit handlers share
 * two flags: a change raises modified_ unless loading_ is set, and TabClick refuses to leave a
 * page while modified_ is up. active_ names the visible page and decides whether a save carries
 * the pass-passwords. ShowCompanyEditDialog runs the sequence of create, load and show.
 */
#include "company/f_frmCompanyEdit.h"

#include <rtl/SysUtils.h>

#include "company/CompanyDialogs.h"
#include "company/DialogParts.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {
// Number the memo rows, both in their first captions and in the fallback titles of LoadCompany.
const char* const kNumerals[5] = {"一", "二", "三", "四", "五"};
const char* const kTabCaptions[4] = {"基本信息", "国税信息", "更改通信密码", "备注"};
// Indexed by TTab like kTabCaptions, so the order of both tables must follow the enum. The names
// get the prefix "pnl" for the header and "ts" for the page.
const char* const kTabNames[4] = {"TabBaseInfo", "TabGsInfo", "TabModifyTxmm", "TabMemo"};

std::string Individuation(const std::string& key, const std::string& def = "") {
    return frame::ReadSysConfig("individuation", key, def);
}
}  // namespace

bool IsMobileKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8; }
bool IsTelephoneKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == U'-' || key == U'/' || key == 8; }

// Places a label and its edit on a grid of 300 by 34 pixels: column 1, row 2 gives x = 310 and y =
// 80, so the label sits at 310, 84 and the edit at 410, 80. The label's name is "lbl" plus the
// edit's name without its first three characters ("edtRealNameZh" gives "lblRealNameZh");
// LoadCompany finds labels by that name, and a name shorter than three characters would make
// substr throw.
xphollin::TXPHolinEditEx* TfrmCompanyEdit::Field(vcl::TWinControl* page, const std::string& name,
                                                 const std::string& caption, int column, int row, bool editable,
                                                 int maxLength) {
    const int x = 10 + column * 300, y = 12 + row * 34;
    NewLabel(this, page, "lbl" + name.substr(3), caption, x, y + 4, 100);
    auto* e = NewEdit(this, page, name, x + 100, y, 180, 26, maxLength);
    e->SetReadOnly(!editable);
    if (editable)
        e->OnChange = [this](vcl::TObject*) {
            // Filling the dialog changes the edits too; without this test a freshly loaded company
            // would block TabClick as if the user had typed.
            if (!loading_) modified_ = true;
        };
    return e;
}

TfrmCompanyEdit::TfrmCompanyEdit(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frmCompanyEdit");
    SetCaption("企业设置");
    SetBounds(0, 0, 640, 480);
    for (int t = 0; t < tabCount; ++t) {
        auto* h = new vcl::TPanel(this);
        h->SetName(std::string("pnl") + kTabNames[t]);
        h->SetParent(pnl_client);
        h->SetCaption(kTabCaptions[t]);
        h->SetBounds(10 + t * 110, 6, 104, 30);
        // t is captured by value, so each header keeps its own page number after the loop has
        // moved on.
        h->OnClick = [this, t](vcl::TObject*) { TabClick(static_cast<TTab>(t)); };
        HeaderPanels[t] = h;
        auto* p = new vcl::TPanel(this);
        p->SetName(std::string("ts") + kTabNames[t]);
        p->SetParent(pnl_client);
        p->SetBevelOuter(vcl::TBevelCut::bvNone);
        p->SetBounds(0, 40, 620, 340);
        // Page 0 is the one shown at the start, which must agree with the initial value
        // tabBaseInfo of active_.
        p->SetVisible(t == 0);
        Pages[t] = p;
    }
    vcl::TPanel* base = Pages[tabBaseInfo];
    edtQYMC = Field(base, "edtQYMC", "企业名称：", 0, 0, true);
    edtSH = Field(base, "edtSH", "税号：", 1, 0, false);
    edtZCDZ = Field(base, "edtZCDZ", "注册地址：", 0, 1, true);
    EdtYYDZ = Field(base, "EdtYYDZ", "营业地址：", 1, 1, true);
    edtLXDH = Field(base, "edtLXDH", "联系电话：", 0, 2, true);
    edtFDDB = Field(base, "edtFDDB", "法定代表人：", 1, 2, true);
    EdtTel = Field(base, "EdtTel", "手机：", 0, 3, true, 11);
    EdtLXR = Field(base, "EdtLXR", "联系人：", 1, 3, true);
    EdtZIP = Field(base, "EdtZIP", "邮政编码：", 0, 4, true);
    EdtEmail = Field(base, "EdtEmail", "电子邮箱：", 1, 4, true);
    EdtCWFZR = Field(base, "EdtCWFZR", "财务负责人：", 0, 5, true);
    EdtCZHM = Field(base, "EdtCZHM", "传真号码：", 1, 5, true);
    EdtSMR = Field(base, "EdtSMR", "声明人：", 0, 6, true);
    EdtSQR = Field(base, "EdtSQR", "授权人：", 1, 6, true);
    EdtTel->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        // Setting the key to 0 drops the keystroke before it reaches the edit.
        if (!IsMobileKey(key)) key = 0;
    };
    edtLXDH->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        if (!IsTelephoneKey(key)) key = 0;
    };

    vcl::TPanel* gs = Pages[tabGsInfo];
    const struct {
        const char* name;
        const char* caption;
        const char* key;
    } gsFields[] = {
        {"EdtNSRSBH", "纳税人识别号：", "GSIDX_NSRSBH"}, {"EdtNSRBM", "纳税人编码：", "GSIDX_NSRBM"},
        {"EdtZCLX", "注册类型：", "GSIDX_DJZCLX_DM"},     {"edtNSRLX", "纳税人类型：", "GSIDX_NSRLX"},
        {"edtSSHY", "所属行业：", "GSIDX_SSHY"},          {"edtQYLX", "企业类型：", "GSIDX_QYLXDM"},
        {"edtNSRZT", "纳税人状态：", "GSIDX_NSRZT"},      {"edtZGSWJG", "主管税务机关：", "GSIDX_SSSWJG_DM"},
        {"edtJKBZ", "监控标志：", "GSIDX_JKBZ"},          {"edtDLJG", "代理机构：", "GSIDX_SSDLJG"},
        {"edtKHYH", "开户银行：", "GSIDX_KHYH"},          {"edtYHZH", "银行账号：", "GSIDX_YHZH"},
        {"edtJBZH", "基本账号：", "GSIDX_JBZH"},          {"edtFLZSH", "福利证书号：", "GSIDX_FLZSH"},
    };
    int i = 0;
    for (const auto& f : gsFields) {
        // Fills the grid from left to right, two to a row: field 5 lands in column 1, row 2. The
        // 14 fields take rows 0 to 6, which leaves row 7 for the real-name account; two more
        // fields here would collide with it.
        GsEdits.emplace_back(Field(gs, f.name, f.caption, i % 2, i / 2, false), f.key);
        ++i;
    }
    edtRealNameZh = Field(gs, "edtRealNameZh", "实名制账号：", 0, 7, true);
    edtRealNameMm = Field(gs, "edtRealNameMm", "密码：", 1, 7, true);
    edtRealNameMm->SetPasswordChar(U'*');

    vcl::TPanel* txmm = Pages[tabModifyTxmm];
    edtsh2 = Field(txmm, "edtsh2", "税号：", 0, 0, false);
    edtQYMC2 = Field(txmm, "edtQYMC2", "企业名称：", 0, 1, false);
    edtPass0 = Field(txmm, "edtPass0", "请输入原密码：", 0, 2, true, 40);
    edtPass1 = Field(txmm, "edtPass1", "请输入新密码：", 0, 3, true, 40);
    edtPass2 = Field(txmm, "edtPass2", "请再次输入新密码：", 0, 4, true, 40);
    for (auto* e : {edtPass0, edtPass1, edtPass2}) e->SetPasswordChar(U'*');

    vcl::TPanel* memo = Pages[tabMemo];
    for (int k = 0; k < 5; ++k) {
        lblBz[k] = NewLabel(this, memo, "lblBz" + std::to_string(k + 1), std::string("备注") + kNumerals[k] + "：",
                            40, 16 + 34 * k, 120);
        edtMemo[k] = NewEdit(this, memo, "edtMemo" + std::to_string(k + 1), 170, 12 + 34 * k, 260, 26, 40);
        edtMemo[k]->OnChange = [this](vcl::TObject*) {
            if (!loading_) modified_ = true;
        };
        // The memo rows stay hidden until LoadCompany learns from the service which of them are in
        // use.
        lblBz[k]->SetVisible(false);
        edtMemo[k]->SetVisible(false);
    }

    BtnSave = NewButton(this, pnl_bottom, "BtnSave", "保存", 430, 11);
    BtnSave->OnClick = [this](vcl::TObject* s) { BtnSaveClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 526, 11);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
}

void TfrmCompanyEdit::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("企业设置");
}

void TfrmCompanyEdit::LoadCompany(const std::string& baseJson, const std::string& gsJson) {
    // Sets loading_ and binds flag to it in one expression; the destructor clears it when
    // LoadCompany ends, also by an exception. Otherwise a failed load would leave the dialog deaf
    // to later edits.
    struct TLoading {
        bool& flag;
        ~TLoading() { flag = false; }
    } loading{loading_ = true};
    auto rec = frame::SO(baseJson.empty() ? "{}" : baseJson);
    taxNo_ = rec->S("QYSBH");
    const std::pair<xphollin::TXPHolinEditEx*, const char*> baseFields[] = {
        {edtQYMC, "QYMC"},   {edtSH, "QYSBH"},   {edtZCDZ, "ZCDZ"},    {EdtYYDZ, "YYDZ"},  {edtLXDH, "QYDHHM"},
        {edtFDDB, "FDDBRMC"}, {EdtTel, "SJ"},    {EdtLXR, "LXR"},      {EdtZIP, "YZBM"},   {EdtEmail, "EMAIL"},
        {EdtCWFZR, "CWFZR"}, {EdtCZHM, "QYCZHM"}, {EdtSMR, "SMR"},     {EdtSQR, "SQR"}};
    for (const auto& [edit, key] : baseFields) edit->SetText(rec->S(key));
    edtsh2->SetText(rec->S("QYSBH"));
    edtQYMC2->SetText(rec->S("QYMC"));

    // memos: the titles of the agency, the values of the company
    auto titles = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"memo", "get"});
    // A failed request or one without data leaves an empty object here, so that the loop below can
    // read its keys without a null test.
    auto t = titles->Succeeded() && titles->Data() ? titles->Data() : frame::SO();
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        const bool visible = t->B("memoVisible" + n);
        std::string title = rtl::Trim(t->S("memo" + n));
        // A blank title falls back to the numbered one, so row 3 becomes "备注三:".
        if (title.empty()) title = std::string("备注") + kNumerals[k];
        lblBz[k]->SetCaption(title + ":");
        lblBz[k]->SetVisible(visible);
        edtMemo[k]->SetVisible(visible);
        edtMemo[k]->SetText(rec->S("memo" + n));
    }
    // Has to follow the loop, since the positions depend on which memos it made visible.
    LayOutMemos();

    // The separate tax-bureau text takes precedence; without it the "gsinfo" block of the base
    // record is used, and without that an empty object, in which case the tax-bureau edits are
    // left as they are.
    auto gs = frame::SO(!gsJson.empty() ? gsJson : rec->O("gsinfo") ? rec->O("gsinfo")->AsJSon() : "{}");
    if (gs->Count() > 0)
        for (auto& [edit, key] : GsEdits) edit->SetText(gs->S(key));

    const bool txmmConfigured = !Individuation("txmm").empty();
    const bool pageAllowed = frame::ReadSysConfig("SysCofig", "ShowModifyTxmm", "1") == "1";
    // Two settings can hide the password page: a ShowModifyTxmm other than "1" (unset counts as
    // "1"), or any configured "txmm" value.
    HeaderPanels[tabModifyTxmm]->SetVisible(pageAllowed && !txmmConfigured);
    LayOutHeaders();

    // The tests run from the weakest to the strongest, each overwriting the one before: with both
    // RealName_GS and RealName_HB at "1" the kind ends as 4. The number is also the index into the
    // kinds table of BtnSaveClick, so the two must be changed together.
    realNameKind_ = 0;
    if (Individuation("SBSubappCode", "56") == "67") realNameKind_ = 1;
    if (Individuation("RealName_GS", "0") == "1") realNameKind_ = 2;
    if (Individuation("RealName_SZ", "0") == "1") realNameKind_ = 3;
    if (Individuation("RealName_HB", "0") == "1") realNameKind_ = 4;
    const bool realName = realNameKind_ != 0;
    for (auto* c : {static_cast<vcl::TControl*>(edtRealNameZh), static_cast<vcl::TControl*>(edtRealNameMm)})
        c->SetVisible(realName);
    // Field returns the edit and not its label, so the label is looked up by the name Field gave
    // it.
    if (auto* l = dynamic_cast<vcl::TLabel*>(FindComponent("lblRealNameZh"))) {
        l->SetVisible(realName);
        if (realName) l->SetCaption("网上税务局账号：");
    }
    if (auto* l = dynamic_cast<vcl::TLabel*>(FindComponent("lblRealNameMm"))) l->SetVisible(realName);
    loadedZh_.clear();
    if (realName && !taxNo_.empty()) {
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("TaxRealNameLogin.svr"), {"type", "gsinfo", "sh", taxNo_});
        // Remembers the account as loaded; BtnSaveClick compares the edit with it to tell whether
        // the user changed it. After a failed request it is empty, so an account typed then counts
        // as a change.
        if (r->Succeeded() && r->Data()) loadedZh_ = r->Data()->S("zh");
        edtRealNameZh->SetText(loadedZh_);
        // The password is never sent back: the edit stays empty and is sent only when typed.
        edtRealNameMm->SetText("");
    }
    modified_ = false;
}

// Closes the gap of a hidden header. Headers 104 wide stand at 10, 120, 230 and 340; with the
// password header hidden, the memo header moves from 340 to 230.
void TfrmCompanyEdit::LayOutHeaders() {
    int x = 10;
    for (auto* h : HeaderPanels) {
        if (!h->Visible()) continue;
        h->SetLeft(x);
        x += h->Width() + 6;
    }
}

// Stacks the visible memo rows without gaps: with only memos 1 and 3 in use, their edits stand at
// 12 and 46. The label sits 4 pixels lower than its edit, as in the constructor.
void TfrmCompanyEdit::LayOutMemos() {
    int y = 12;
    for (int k = 0; k < 5; ++k) {
        if (!edtMemo[k]->Visible()) continue;
        lblBz[k]->SetTop(y + 4);
        edtMemo[k]->SetTop(y);
        y += 34;
    }
}

void TfrmCompanyEdit::TabClick(TTab tab) {
    // A click on the current header passes without a message, even with unsaved changes.
    if (tab == active_) return;
    if (modified_) {
        frame::UIService()->MessageBox("请先保存当前已修改信息。");
        return;
    }
    for (int t = 0; t < tabCount; ++t) Pages[t]->SetVisible(t == tab);
    // Changes only after the pages were switched, because BtnSaveClick takes active_ for the page
    // the user sees.
    active_ = tab;
}

void TfrmCompanyEdit::BtnSaveClick(vcl::TObject*) {
    RunHandler("TfrmCompanyEdit.BtnSaveClick", [&] {
        auto ui = frame::UIService();
        TWaitText wait("正在保存数据，请稍候...");
        auto save = frame::SO();
        // Taken from the loaded record and not from an edit, so the save goes to the company that
        // was loaded.
        save->SetS("sh", taxNo_);
        modified_ = false;
        if (active_ == tabModifyTxmm) {
            // The checks belong to the password page, and pass0 and pass1 enter the record only
            // from there. The comparison comes first, so a new password typed in just one of the
            // two edits is reported as a mismatch; two empty ones match and are caught by the last
            // check.
            if (edtPass1->Text() != edtPass2->Text()) {
                ui->MessageBox("两次新输入密码不一致。");
                return;
            }
            if (edtPass0->Text().empty()) {
                ui->MessageBox("请输入原密码。");
                return;
            }
            if (edtPass1->Text().empty()) {
                ui->MessageBox("请输入新密码。");
                return;
            }
            save->SetS("pass0", edtPass0->Text());
            save->SetS("pass1", edtPass1->Text());
        }
        // From here on the fields are sent whichever page is active, so a password change carries
        // the basic information along.
        save->SetS("lxr", EdtLXR->Text());
        save->SetS("smr", EdtSMR->Text());
        save->SetS("sqr", EdtSQR->Text());
        save->SetS("sj", EdtTel->Text());
        save->SetS("allowed", "1");
        save->SetS("autoUpdateSQ", "1");
        // A hidden memo is left out of the record altogether instead of being sent as an empty
        // text.
        for (int k = 0; k < 5; ++k)
            if (edtMemo[k]->Visible()) save->SetS("memo" + std::to_string(k + 1), edtMemo[k]->Text());
        save->SetS("qymc", edtQYMC->Text());
        save->SetS("cwfzr", EdtCWFZR->Text());
        save->SetS("fddbr", edtFDDB->Text());
        save->SetS("lxdh", edtLXDH->Text());
        save->SetS("zcdz", edtZCDZ->Text());
        save->SetS("yydz", EdtYYDZ->Text());
        save->SetS("zip", EdtZIP->Text());
        save->SetS("email", EdtEmail->Text());
        save->SetS("czhm", EdtCZHM->Text());
        if (realNameKind_ != 0) {
            static const char* const kinds[] = {"", "RealName_GD", "RealName_GS", "RealName_SZ", "RealName_HB"};
            const std::string zh = rtl::Trim(edtRealNameZh->Text());
            const std::string mm = rtl::Trim(edtRealNameMm->Text());
            save->SetS("zh", zh);
            if (!mm.empty()) save->SetS("mm", mm);  // the password only when it was typed
            // Either a different account or a typed password marks the change. With "A1" loaded,
            // "A1" and no password sends just "zh"; "A2", or "A1" with a password, adds the change
            // mark and the kind's name.
            if (zh != loadedZh_ || !mm.empty()) {
                save->SetS("realname_change", "1");
                save->SetS("realname_Type", kinds[realNameKind_]);
            }
        }
        auto r = frame::Restful()->Post(frame::KestraServiceUrl("taxCompanyInfo.svr"), save.get(), nullptr,
                                        {"type", "qyinfo"});
        if (!r->Succeeded()) {
            ui->MessageBox("保存企业信息数据失败：" + r->ErrorText());
            return;
        }
        ui->MessageBox("保存企业信息数据成功。");
        // Reached only after a successful post, so other parts of the program are not told of a
        // name that was not saved.
        std::string text = frame::SetParamValue(frame::SetParamValue("", "sh", taxNo_), "qymc", edtQYMC->Text());
        frame::DLLSendMsgStrEx(2311, text, 1024, false);
        // The password page shows its own copy of the company name, which has to be brought up to
        // date by hand.
        edtQYMC2->SetText(edtQYMC->Text());
        if (!save->S("mm").empty()) edtRealNameMm->SetText("");
        // The saved account becomes the new basis of comparison; without this, the next save would
        // report the same change again.
        loadedZh_ = save->S("zh");
    });
}

// The answer is mrCancel unless ShowModal returns something else. A successful save sets no modal
// result, so the dialog stays open after it. The third parameter is not used.
vcl::TModalResult ShowCompanyEditDialog(const std::string& baseJson, const std::string& gsJson, const std::string&) {
    vcl::TModalResult result = vcl::mrCancel;
    RunHandler("ShowCompanyEditDialog", [&] {
        vcl::Owned<TfrmCompanyEdit> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyEdit>(nullptr));
        dlg->LoadCompany(baseJson, gsJson);
        result = dlg->ShowModal();
    });
    return result;
}

}  // namespace company
