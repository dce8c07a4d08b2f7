/*
 * Shows the filing state of the user's companies for one tax period: three ring charts with filed
 * and unfiled counts above a company grid with tabs for all, general and small-scale taxpayers.
 * The constructor builds the controls, FormCreate reads settings and creates the first grid, and
 * FormShow arms a timer whose handler loads company names, then periods, then rows. Tab clicks,
 * searches, period changes and batch actions lead to LoadOverviewRows, which sends the taxpayer
 * kind in FQylx, the chosen period and the company filter, and fills FCurGrid, the charts and the
 * captions. Mouse moves over the grid record a row and an action, and a click acts on that record.
 * One page at a time is published through gHomePage.
 */
#include "home/f_HomePage.h"

#include <atomic>
#include <filesystem>
#include <memory>

#include <modulelib/ModuleLib.h>
#include <rtl/IniFiles.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>
#include <win/Shell.h>

#include "company/CompanyDialogs.h"
#include "company/f_frmCompany.h"
#include "company/f_frmCompanyList.h"
#include "controls/f_Pbar.h"
#include "controls/f_ProgressBar.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "frame/f_AutoImport.h"
#include "frame/f_HeronMgr.h"
#include "frame/f_MainViewEntry.h"
#include "frame/f_RdcjHotSpot.h"
#include "web/f_frmWebBrowser.h"

namespace home {

namespace {

// The page that HomePage() hands out and EnsureHomePage() reuses. EnsureHomePage stores it after
// creation, and FormDestroy clears it if it still points to the page being destroyed.
std::atomic<Tfrm_HomePage*> gHomePage{nullptr};
// An earlier home page was shown (the next one asks the back end to reload).
bool GHomePageShown = false;

// Being a namespace-scope object, it is constructed during static initialisation, so the form
// class is tied to kHomePageFuncCode without a call from the page itself.
const controls::TFuncFormRegistration kRegisterHomePage{
    kHomePageFuncCode, controls::FormClassOf<Tfrm_HomePage>("Tfrm_HomePage")};

constexpr vcl::TColor kBodyColor = 16118770;
constexpr const char* kMenuName = "申报总览";
// Used both to open the company function through execFuncCode.svr and to find its tab in
// OpenAddCompany. The two uses must name the same function, or the form just opened is not found.
constexpr const char* kCompanyFuncCode = "B1001-06-04";
constexpr const char* kNotInProduct = "该企业在澜图兰申中不存在，请在澜图兰申中添加。";

std::string Url(const char* name) { return frame::KestraServiceUrl(name); }

// The UI service's wait window for one step, closed however the step ends.
class TWaitWindow {
public:
    // A wait window is a courtesy, so a failure to get or fill it is logged and the step goes on.
    // w_ may then be empty, which is why the other methods test it.
    explicit TWaitWindow(const std::string& text) {
        try {
            w_ = frame::UIService()->WaitWindow();
            if (w_) w_->ShowText(text);
        } catch (const std::exception& e) {
            frame::LogWarning(e.what(), "Tfrm_HomePage.WaitWindow");
        }
    }
    ~TWaitWindow() {
        if (w_) w_->Close();
    }
    TWaitWindow(const TWaitWindow&) = delete;
    TWaitWindow& operator=(const TWaitWindow&) = delete;
    // Closes the window before the scope ends, for steps that go on to a message box or to another
    // load with its own wait window. Resetting w_ makes a second call, and the destructor, do
    // nothing.
    void Close() {
        if (w_) w_->Close();
        w_.reset();
    }

private:
    rtl::ComPtr<servicelib::IWaitWindow> w_;
};

void Info(const std::string& message, const std::string& detail = "") { frame::UIService()->InfoDialog(message, detail); }
void Warn(const std::string& message, const std::string& detail = "") { frame::UIService()->WarnDialog(message, detail); }

// Passes the point and the period twice, because RecordHotSpot takes two arguments of each here.
// The callers use extra for the tax numbers of the companies concerned.
void Usage(const std::string& point, const std::string& ssq = "", const std::string& extra = "") {
    frame::RecordHotSpot(kMenuName, point, point, ssq, ssq, extra);
}

// The caption is cleared after the name is set: in the VCL, naming a new panel also gives it that
// name as its visible caption.
vcl::TPanel* Panel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, vcl::TColor color) {
    auto* p = new vcl::TPanel(owner);
    p->SetName(name);
    p->SetParent(parent);
    p->SetBevelOuter(vcl::TBevelCut::bvNone);
    p->SetColor(color);
    p->SetCaption("");
    return p;
}

// A negative font height is the VCL way to give the character height in pixels, so the default of
// -12 means 12 pixel characters regardless of the font's internal leading.
vcl::TLabel* Label(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const std::string& caption,
                   int left, int top, int height = -12) {
    auto* l = new vcl::TLabel(owner);
    // Sized once, with its caption and font: every size on the way would
    // set up a font that is never shown.
    l->SetAutoSize(false);
    l->SetName(name);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->Font().SetName("微软雅黑");
    l->Font().SetHeight(height);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetAutoSize(true);
    return l;
}

// Left starts at 0 because LayoutPanels works out the horizontal place of the batch buttons from
// the window width. BtnSearch replaces these bounds with its own.
xphollin::TModalSpeedButton* Button(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                                    const char* caption, int width) {
    auto* b = new xphollin::TModalSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(0, 10, width, 30);
    return b;
}

// The row JSON of a grid row object.
std::string S(servicelib::ISuperObject* o, const char* key) { return o ? o->S(key) : std::string(); }

}  // namespace

// ---- creation --------------------------------------------------------------------------------

Tfrm_HomePage::Tfrm_HomePage(vcl::TComponent* AOwner) : controls::Tf_frmKSBase(AOwner) {
    // The components created below take this form as their owner, so the form frees them. The raw
    // pointers kept in members must not be deleted separately.
    SetName("frm_HomePage");
    SetBounds(Left(), Top(), 979, 563);
    SetColor(kBodyColor);
    // The page has no tool bar of its own.
    if (ModuleToolbar) ModuleToolbar->SetVisible(false);

    pnlTop = Panel(this, this, "pnlTop", vcl::clWhite);
    pnlTop->SetAlign(vcl::TAlign::alTop);
    pnlTop->SetHeight(50);
    xfLblSsq = Label(this, pnlTop, "xfLblSsq", "税款所属期：", 16, 16, -13);
    cbbSsq = new vcl::TComboBox(this);
    cbbSsq->SetName("cbbSsq");
    cbbSsq->SetParent(pnlTop);
    cbbSsq->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cbbSsq->SetBounds(104, 12, 130, 26);
    cbbSsq->DropDownCount = 12;
    // Only the list chooses a period: typing is swallowed.
    cbbSsq->OnKeyPress = [](vcl::TObject*, char32_t& key) { key = 0; };
    // OnKeyPress sees characters only, so the arrow and page keys have to be swallowed here as
    // well. Otherwise they would step through the periods, with a service request for each step.
    cbbSsq->OnKeyDown = [](vcl::TObject*, uint16_t& key, vcl::TShiftState) { key = 0; };
    cbbSsq->OnChange = [this](vcl::TObject* s) { cbbSsqChange(s); };
    pnlHelp = Panel(this, pnlTop, "pnlHelp", vcl::clWhite);
    pnlHelp->SetBounds(250, 10, 130, 30);
    pnlHelp->SetCursor(vcl::crHandPoint);
    lblHelp = Label(this, pnlHelp, "lblHelp", "有问题，请戳我", 22, 6);
    lblHelp->Font().SetColor(0xD16F1F);
    imgHelp = new vcl::TImage(this);
    imgHelp->SetName("imgHelp");
    imgHelp->SetParent(pnlHelp);
    imgHelp->SetBounds(0, 5, 18, 18);
    // The label and the image lie on the panel and take their own mouse clicks, so the same
    // handler is given to all three.
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{pnlHelp, lblHelp, imgHelp})
        c->OnClick = [this](vcl::TObject* s) { pnlHelpClick(s); };
    btnUpdateHdxx = Button(this, pnlTop, "btnUpdateHdxx", "更新核定信息", 104);
    btnUpdateHdxx->OnClick = [this](vcl::TObject* s) { btnUpdateHdxxClick(s); };
    btnGetResponse = Button(this, pnlTop, "btnGetResponse", "获取反馈：0", 104);
    btnGetResponse->OnClick = [this](vcl::TObject* s) { btnGetResponseClick(s); };
    btnSyncSbState = Button(this, pnlTop, "btnSyncSbState", "更新申报状态", 104);
    btnSyncSbState->OnClick = [this](vcl::TObject* s) { btnSyncSbStateClick(s); };

    pnlbody = Panel(this, this, "pnlbody", kBodyColor);
    pnlbody->SetAlign(vcl::TAlign::alClient);
    BuildChart(zzs, "zzs", "本月增值税", 8176433, "ZZS");
    BuildChart(cwbb, "cwbb", "本月财务报表", 4175357, "CWBB");
    BuildChart(qysds, "qysds", "本月企业所得税", 13814855, "QYSDS");
    // Second names for the panels inside the chart structures, not separate controls. LayoutPanels
    // places the charts through them, and FormCreate may hide pnlcwbb.
    pnlzzs = zzs.Panel;
    pnlcwbb = cwbb.Panel;
    pnlqysds = qysds.Panel;

    pnlTabs = Panel(this, pnlbody, "pnlTabs", vcl::clWhite);
    btnQb = Panel(this, pnlTabs, "btnQb", vcl::clBtnFace);
    btnQb->SetCaption("全部(0)");
    btnQb->SetBounds(0, 0, 100, 36);
    btnYB = Panel(this, pnlTabs, "btnYB", vcl::clWhite);
    btnYB->SetCaption("一般纳税人");
    btnXGM = Panel(this, pnlTabs, "btnXGM", vcl::clWhite);
    btnXGM->SetCaption("小规模纳税人");
    for (vcl::TPanel* t : {btnQb, btnYB, btnXGM}) {
        t->Font().SetName("微软雅黑");
        t->Font().SetHeight(-13);
        t->SetCursor(vcl::crHandPoint);
    }
    btnQb->OnClick = [this](vcl::TObject* s) { btnQbClick(s); };
    btnYB->OnClick = [this](vcl::TObject* s) { btnYBClick(s); };
    btnXGM->OnClick = [this](vcl::TObject* s) { btnXGMClick(s); };
    // Makes a tab underline. Brush and pen get the same colour so that the shape's border does not
    // stand out from its filling; LayoutPanels gives it its place and height of 3 pixels.
    auto shape = [this](const char* name) {
        auto* s = new vcl::TShape(this);
        s->SetName(name);
        s->SetParent(pnlTabs);
        vcl::TBrush b;
        b.Color = 0xD16F1F;
        s->SetBrush(b);
        vcl::TPen p;
        p.Color = 0xD16F1F;
        s->SetPen(p);
        return s;
    };
    shpqb = shape("shpqb");
    shpYB = shape("shpYB");
    shpXGM = shape("shpXGM");
    lbl1 = Label(this, pnlTabs, "lbl1", "企业名称：", 330, 10, -13);
    pnlCompanyList = Panel(this, pnlTabs, "pnlCompanyList", vcl::clWhite);
    pnlCompanyList->SetBounds(400, 3, 220, 30);
    BtnSearch = Button(this, pnlTabs, "BtnSearch", "查询", 70);
    BtnSearch->SetBounds(632, 3, 70, 30);
    BtnSearch->OnClick = [this](vcl::TObject* s) { BtnSearchClick(s); };

    pnlData = Panel(this, pnlbody, "pnlData", vcl::clWhite);
    pnlQb = Panel(this, pnlData, "pnlQb", vcl::clWhite);
    pnlList = Panel(this, pnlData, "pnlList", vcl::clWhite);
    pnlListXGM = Panel(this, pnlData, "pnlListXGM", vcl::clWhite);
    // The three grid hosts fill the same area on top of each other, so no more than one may be
    // visible. SelectTab keeps this up later, and the two lines below set the starting state.
    for (vcl::TPanel* p : {pnlQb, pnlList, pnlListXGM}) p->SetAlign(vcl::TAlign::alClient);
    pnlList->SetVisible(false);
    pnlListXGM->SetVisible(false);
    // Created after the grid hosts and left unaligned, so it can lie across the grid area instead
    // of taking space from it. LoadOverviewRows shows it when a load ends without rows.
    pnlNoQy = Panel(this, pnlData, "pnlNoQy", vcl::clWhite);
    pnlNoQy->SetCaption("未查询到企业");
    pnlNoQy->Font().SetColor(vcl::clRed);
    pnlNoQy->Font().SetHeight(-16);
    pnlNoQy->SetBounds(0, 60, 400, 40);
    pnlNoQy->SetVisible(false);

    // Stays off until tmInitTimer has finished its loads and enables it. Its handler switches it
    // off again at once, so it serves as a single delayed call after start-up.
    tmLumaz = new vcl::TTimer(this);
    tmLumaz->SetName("tmLumaz");
    tmLumaz->SetInterval(50);
    tmLumaz->SetEnabled(false);
    tmLumaz->OnTimer = [this](vcl::TObject* s) { tmLumazTimer(s); };
    // Runs from construction on, so the first check comes about two seconds later whether or not
    // the page has been shown. The handler stops it and turns it on again while there is still
    // something to wait for.
    tmrAutoImport = new vcl::TTimer(this);
    tmrAutoImport->SetName("tmrAutoImport");
    tmrAutoImport->SetInterval(2000);
    tmrAutoImport->OnTimer = [this](vcl::TObject* s) { tmrAutoImportTimer(s); };
    tmrAutoImport->SetEnabled(true);

    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

// Builds one chart block inside pnlbody and derives the control names from name: "zzs" gives
// pnlzzs, lblzzs, pnlzzsInner, GDIZZS, zzsYsb and zzsWsb. The colour passed in used serves the
// ring, the filed count and the filed mark alike.
void Tfrm_HomePage::BuildChart(TChartPanel& c, const char* name, const char* title, vcl::TColor used, const char* key) {
    c.Panel = Panel(this, pnlbody, ("pnl" + std::string(name)).c_str(), vcl::clWhite);
    c.Panel->SetHeight(140);
    c.Title = Label(this, c.Panel, ("lbl" + std::string(name)).c_str(), title, 16, 10, -14);
    c.Inner = Panel(this, c.Panel, ("pnl" + std::string(name) + "Inner").c_str(), vcl::clWhite);
    // Ring and counts sit in a block of fixed width that LayoutPanels centres as a whole. The ring
    // takes the first 98 pixels and the two rows run from 118 to 248, inside the 250 available.
    c.Inner->SetBounds(0, 34, 250, 100);
    c.Chart = new controls::TGDIplusCakeKestra(this);
    c.Chart->SetName(("GDI" + rtl::UpperCase(name)).c_str());
    c.Chart->SetParent(c.Inner);
    c.Chart->SetBounds(0, 0, 98, 98);
    c.Chart->SetRingSize(9);
    c.Chart->SetColorUsed(used);
    c.Chart->SetPrompt("总计");
    c.Chart->SetTotalFontSize(22);
    c.Chart->SetPromptFontSize(12);
    c.Chart->SetTotalOffset(8);
    c.Chart->SetPromptOffset(16);
    c.Ysb = Panel(this, c.Inner, (std::string(name) + "Ysb").c_str(), vcl::clWhite);
    c.Ysb->SetBounds(118, 18, 130, 28);
    c.Wsb = Panel(this, c.Inner, (std::string(name) + "Wsb").c_str(), vcl::clWhite);
    c.Wsb->SetBounds(118, 54, 130, 28);
    Label(this, c.Ysb, (std::string("lbl") + name + "YsbText").c_str(), "已申报", 14, 4, -13);
    Label(this, c.Wsb, (std::string("lbl") + name + "WsbText").c_str(), "未申报", 14, 4, -13);
    c.YsbCount = Label(this, c.Ysb, (std::string("lbl") + name + "YsbCount").c_str(), "0", 70, 2, -16);
    c.WsbCount = Label(this, c.Wsb, (std::string("lbl") + name + "WsbCount").c_str(), "0", 70, 2, -16);
    c.YsbCount->Font().SetColor(used);
    c.WsbCount->Font().SetColor(0x8C7A6B);
    // The small marks before the texts: the used and the unused colour.
    auto mark = [this](vcl::TWinControl* parent, vcl::TColor color) {
        auto* s = new vcl::TShape(this);
        s->SetParent(parent);
        s->SetBounds(0, 9, 8, 8);
        s->SetShape(vcl::TShapeType::stCircle);
        vcl::TBrush b;
        b.Color = color;
        s->SetBrush(b);
        vcl::TPen p;
        p.Color = color;
        s->SetPen(p);
    };
    mark(c.Ysb, used);
    // The colour is asked of the chart itself, so the unfiled mark matches the unused part of the
    // ring even if the chart's default changes.
    mark(c.Wsb, c.Chart->ColorNoUsed());
    (void)key;
}

// Sets a panel's hint from its own SBZT key, or from the general text when that key is empty or
// blank. Commas become line breaks and empty items are dropped, so "a,,b" gives two lines, a and
// b.
void Tfrm_HomePage::SetHint(vcl::TPanel* panel, const std::string& key, const std::string& general) {
    std::string text = rtl::Trim(frame::ReadSysConfig("SBZT", key, ""));
    if (text.empty()) text = general;
    std::string lines;
    // find returns npos behind the last comma, and min turns that into the text length, so the
    // last item is taken too. start then becomes size + 1 and ends the loop. An empty text makes
    // one pass with an empty item and leaves the hint switched off.
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        if (!item.empty()) lines += (lines.empty() ? "" : "\n") + item;
        start = comma + 1;
    }
    panel->SetHint(lines);
    panel->SetShowHint(!lines.empty());
}

void Tfrm_HomePage::FormCreate(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormCreate(Sender);
    company::RunHandler("Tfrm_HomePage.FormCreate", [&] {
        FCompanyPicker = company::CreateCompanyPicker(pnlCompanyList);
        // The lists of one kind of taxpayer are built the first time their tab
        // is chosen (EnsureGrid), with the columns read here.
        FColumnsJson = ColumnsJson();
        // Must come after FColumnsJson is set, because InitGrid hands that text to the new grid.
        // FCurGrid has to point to a grid before the first load, which fills whatever it points
        // to.
        FCurGrid = EnsureGrid(FGridAll, pnlQb);
        // A hidden chart is skipped by LayoutPanels, so the chart behind it moves left. It goes on
        // being filled by the loads.
        if (frame::ReadSysConfig("individuation", "pnlCWBBVisible", "0") == "1") pnlcwbb->SetVisible(false);
        // General hints for filed and unfiled, read once and used for a tax kind that has no hint
        // of its own.
        const std::string ysb = frame::ReadSysConfig("SBZT", "YSB_Hint", "");
        const std::string wsb = frame::ReadSysConfig("SBZT", "WSB_Hint", "");
        SetHint(zzs.Ysb, "YSB_Hint_ZZS", ysb);
        SetHint(cwbb.Ysb, "YSB_Hint_CWBB", ysb);
        SetHint(qysds.Ysb, "YSB_Hint_QYSDS", ysb);
        SetHint(zzs.Wsb, "WSB_Hint_ZZS", wsb);
        SetHint(cwbb.Wsb, "WSB_Hint_CWBB", wsb);
        SetHint(qysds.Wsb, "WSB_Hint_QYSDS", wsb);
        const std::string help = rtl::Trim(frame::ReadSysConfig("help", "HomePage", ""));
        pnlHelp->SetVisible(!help.empty());
        const std::string helpPng = win::ResolvePath(modulelib::GetSubAppPath("B1"), "Images\\Help.png");
        if (win::FileExists(helpPng)) imgHelp->Picture().LoadFromFile(helpPng);
        tmInit->SetInterval(1000);
        tmInit->OnTimer = [this](vcl::TObject* s) { tmInitTimer(s); };
        // Marks the tab without loading anything. The first request is made later by tmInitTimer,
        // when the company names and the period are known.
        SelectTab(btnQb);
        LayoutPanels();
    });
}

// Describes the grid columns as JSON. The settings differ in their defaults: the cszt column is
// shown unless its setting is exactly "false", and the cwbb and whsy columns are shown unless
// theirs is "1", so a missing setting leaves all three visible. Visibility is written as text, not
// as a JSON boolean.
std::string Tfrm_HomePage::ColumnsJson() const {
    auto visible = [](bool v) { return v ? std::string("True") : std::string("false"); };
    const bool risk = frame::KestraSysConfig()->RiskWarningEnabled();
    const bool cszt = frame::ReadSysConfig("SysConfig", "CSZTVisible", "") != "false";
    const bool cwbbCol = frame::ReadSysConfig("individuation", "CWBBCloumn", "") != "1";
    const bool whsyCol = frame::ReadSysConfig("individuation", "WHSYJSCloumn", "") != "1";
    // The area code changes nothing but the caption of column szb1004; its name and data stay the
    // same.
    const std::string qs = modulelib::GetQNStaticParam("areaCode", "") == "4403" ? "企税季报" : "企税月季报";
    // DoVSTMouseMove recognises the clickable columns by the names qymc, cz and fxyj, so renaming
    // one here disables its clicks. extra is a finished JSON fragment and display goes in without
    // escaping, so neither may contain a stray quote or backslash.
    struct Col {
        const char* name;
        std::string display;
        int width;
        const char* align;
        std::string extra;
    } cols[] = {
        {"sh", "税号", 150, "taLeftJustify", R"("visible":"false")"},
        {"qymc", "企业名称", 297, "taLeftJustify", R"("IsBlueColumn":"true")"},
        {"cz", "操作", 80, "taLeftJustify", R"("IsBlueColumn":"true")"},
        {"fxyj", "风险预警", 80, "taCenter", "\"visible\":\"" + visible(risk) + "\""},
        {"cszt", "抄税状态", 120, "taLeftJustify", "\"visible\":\"" + visible(cszt) + "\""},
        {"szb1000", "增值税", 120, "taLeftJustify", ""},
        {"szb1003", "财务报表", 120, "taLeftJustify", "\"visible\":\"" + visible(cwbbCol) + "\""},
        {"szb1004", qs, 120, "taLeftJustify", ""},
        {"szb1005", "文化事业建设费", 120, "taLeftJustify", "\"visible\":\"" + visible(whsyCol) + "\""},
        {"szb1006", "汇算清缴", 120, "taLeftJustify", R"("visible":"true")"},
    };
    std::string json = "{\"fields\":[";
    bool first = true;
    for (const Col& c : cols) {
        json += first ? "" : ",";
        first = false;
        // Leaves the object open so that extra can follow before the closing brace. The first
        // column becomes
        // {"name":"sh","display":"税号","width":150,"alignment":"taLeftJustify","visible":"false"}.
        json += rtl::Format(R"({"name":"%s","display":"%s","width":%d,"alignment":"%s")",
                            {std::string(c.name), c.display, c.width, std::string(c.align)});
        if (!c.extra.empty()) json += "," + c.extra;
        json += "}";
    }
    return json + "]}";
}

// Takes the member pointer by reference, so a newly built grid is stored in it and later calls
// return the same one. Once the grid exists, host has no effect.
controls::TVSTGridViewer* Tfrm_HomePage::EnsureGrid(controls::TVSTGridViewer*& grid, vcl::TPanel* host) {
    if (!grid) {
        grid = new controls::TVSTGridViewer(this, host);
        InitGrid(grid);
    }
    return grid;
}

// Prepares a grid the same way for all three tabs. FColumnsJson must have been filled by
// FormCreate before the first call.
void Tfrm_HomePage::InitGrid(controls::TVSTGridViewer* grid) {
    grid->SetStyle(4);
    grid->SetShowFooter(false);
    grid->SetSortEnabled(true);
    grid->InitColumnsByJson(FColumnsJson);
    grid->SetStyle(4);
    grid->SetShowFooter(false);
    grid->SetSortEnabled(true);
    vt::TVirtualStringTree* tree = grid->Tree();
    tree->SetMiscOptions(tree->MiscOptions() & ~vt::toEditable);
    // Selection is limited to one row, while extended focus lets single cells take the focus,
    // which suits a grid whose cells are clicked one by one.
    tree->SetSelectionOptions((tree->SelectionOptions() & ~vt::toMultiSelect) | vt::toExtendedFocus);
    tree->SetPaintOptions(tree->PaintOptions() | vt::toHideFocusRect);
    // The grid may have its own mouse handler on the tree, so it is kept and called first.
    // Assigning the new handler alone would cut it off.
    auto gridMove = tree->OnMouseMove;
    tree->OnMouseMove = [this, gridMove](vcl::TObject* s, vcl::TShiftState shift, int x, int y) {
        if (gridMove) gridMove(s, shift, x, y);
        DoVSTMouseMove(x, y);
    };
    tree->OnClick = [this](vcl::TObject*) { DoVSTClick(); };
    // Captures the tree alone and not the page; the handler belongs to that same tree.
    tree->OnMouseUp = [tree](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { tree->Repaint(); };
}

void Tfrm_HomePage::FormDestroy(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormDestroy(Sender);
    if (tmInit) tmInit->SetEnabled(false);
    if (FGuide) {
        // The callback was given this page as a raw pointer. Releasing our reference need not
        // destroy the guide, so it is detached first; a guide that lives on would otherwise call
        // into a destroyed page.
        FGuide->SetOnFinish(nullptr, nullptr);
        FGuide.reset();
    }
    try {
        // The registered handlers capture this page, so three empty ones replace them. FInitDone
        // is tested because the handlers are registered by tmInitTimer, which sets that flag
        // before it starts.
        if (FInitDone) frame::KestraAppManager()->RegisterHomePageHandlers({}, {}, {});
    } catch (const std::exception& e) {
        frame::LogWarning(e.what(), "Tfrm_HomePage.FormDestroy");
    }
    Tfrm_HomePage* self = this;
    // Clears the pointer only if it still names this page. If another page has been stored
    // meanwhile, the exchange fails and that page stays reachable.
    gHomePage.compare_exchange_strong(self, nullptr);
}

void Tfrm_HomePage::FormResize(vcl::TObject* Sender) {
    controls::Tf_frmKSBase::FormResize(Sender);
    LayoutPanels();
}

// Places everything that depends on the window size. Resizes can arrive while the form is still
// being built, so it returns until both main panels exist.
void Tfrm_HomePage::LayoutPanels() {
    if (!pnlbody || !pnlData) return;
    const int bodyW = pnlbody->Width(), bodyH = pnlbody->Height();
    const int chartTop = 16, chartH = 140, tabsTop = chartTop + chartH + 16;
    // With a body of 980 by 500, tabsTop is 16 + 140 + 16 = 172, so the grid area starts at 208
    // and measures 948 by 276. The lower bound of 0 covers a window too small for the margins.
    pnlData->SetBounds(16, tabsTop + 36, std::max(0, bodyW - 32), std::max(0, bodyH - 16 - (tabsTop + 36)));
    pnlTabs->SetBounds(16, tabsTop, pnlData->Width(), 36);
    // Three charts share the width with two gaps of 16. A width of 948 gives (948 - 32) / 3 = 305,
    // with left edges at 16, 337 and 658. The division rounds down, so a pixel or two may remain
    // at the right.
    const int w = (pnlData->Width() - 32) / 3;
    int left = pnlData->Left();
    for (vcl::TPanel* p : {pnlzzs, pnlcwbb, pnlqysds}) {
        // A hidden chart does not advance left, so the next one takes its place. The width stays a
        // third, which leaves the last slot empty instead of stretching the others.
        if (!p->Visible()) continue;
        p->SetBounds(left, chartTop, w, chartH);
        left += w + 16;
    }
    for (TChartPanel* c : {&zzs, &cwbb, &qysds})
        c->Inner->SetLeft(std::max(0, (c->Panel->Width() - c->Inner->Width()) / 2));
    // The tabs overlap by one pixel; the underlines sit under them.
    btnYB->SetBounds(btnQb->Left() + btnQb->Width() - 1, 0, 100, 36);
    // The controls in this row are placed one from the other, so the order of these lines matters.
    // With btnQb at 0 and 100 wide, btnYB starts at 99, btnXGM at 198, lbl1 at 322, the company
    // box at 392 and BtnSearch at 624.
    btnXGM->SetBounds(btnYB->Left() + btnYB->Width() - 1, 0, 100, 36);
    shpqb->SetBounds(btnQb->Left(), 33, btnQb->Width(), 3);
    shpYB->SetBounds(btnYB->Left(), 33, btnYB->Width(), 3);
    shpXGM->SetBounds(btnXGM->Left(), 33, btnXGM->Width(), 3);
    lbl1->SetLeft(btnXGM->Left() + btnXGM->Width() + 24);
    pnlCompanyList->SetLeft(lbl1->Left() + 70);
    BtnSearch->SetLeft(pnlCompanyList->Left() + pnlCompanyList->Width() + 12);
    // The batch buttons end at pnlData's right edge, 8 pixels apart.
    const int right = pnlData->Left() + pnlData->Width();
    // pnlTop and pnlbody both start at the form's left edge, so an edge measured in one holds in
    // the other. A right edge of 964 puts the 104 pixel buttons at 860, 748 and 636, worked out
    // from right to left.
    btnSyncSbState->SetLeft(right - btnSyncSbState->Width());
    btnGetResponse->SetLeft(btnSyncSbState->Left() - 8 - btnGetResponse->Width());
    btnUpdateHdxx->SetLeft(btnGetResponse->Left() - 8 - btnUpdateHdxx->Width());
    pnlNoQy->SetBounds(0, 60, pnlData->Width(), 40);
    if (FCurGrid) FCurGrid->GridFitSize();
}

// ---- tabs and the overview -------------------------------------------------------------------

void Tfrm_HomePage::SelectTab(vcl::TPanel* tab) {
    // Changes appearance alone: underline, host panel and tab colour. FQylx and FCurGrid are the
    // caller's business and have to be kept in step with the tab shown.
    const std::pair<vcl::TPanel*, std::pair<vcl::TShape*, vcl::TPanel*>> tabs[] = {
        {btnQb, {shpqb, pnlQb}}, {btnYB, {shpYB, pnlList}}, {btnXGM, {shpXGM, pnlListXGM}}};
    for (const auto& [t, parts] : tabs) {
        const bool on = t == tab;
        parts.first->SetVisible(on);
        parts.second->SetVisible(on);
        t->SetColor(on ? vcl::clBtnFace : vcl::clWhite);
        t->SetBevelOuter(vcl::TBevelCut::bvNone);
    }
}

// FQylx and FCurGrid must be set before the load, which sends the first to the service and fills
// the second. Out of step, the rows of one taxpayer kind would appear under another tab.
void Tfrm_HomePage::ShowTab(const std::string& qylx, vcl::TPanel* tab, controls::TVSTGridViewer* grid) {
    // With no switch counted in FSwitch the company text is cleared, so the tab loads without a
    // filter. Otherwise the text stays, and the load repeats the same search under the other tab.
    if (FSwitch.Count == 0 && FCompanyPicker) FCompanyPicker->SetText("");
    pnlNoQy->SetVisible(false);
    FQylx = qylx;
    SelectTab(tab);
    FCurGrid = grid;
    LoadOverviewRows();
}

void Tfrm_HomePage::btnQbClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.btnQbClick", [&] {
        // The remembered row comes from what was on screen before. Without it DoVSTClick returns
        // at once, until the mouse has moved over a clickable cell again.
        FHoverRow.reset();
        FHoverKind = 0;
        ShowTab("all", btnQb, EnsureGrid(FGridAll, pnlQb));
    });
}

void Tfrm_HomePage::btnYBClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.btnYBClick", [&] {
        Usage(btnYB->Caption());
        ShowTab("YB", btnYB, EnsureGrid(FGridYB, pnlList));
    });
}

void Tfrm_HomePage::btnXGMClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.btnXGMClick", [&] {
        Usage(btnXGM->Caption());
        ShowTab("XGM", btnXGM, EnsureGrid(FGridXGM, pnlListXGM));
    });
}

// The combo holds captions and SsqValues the matching values at the same indexes. With nothing
// selected the index is -1 and the result is an empty string.
std::string Tfrm_HomePage::SsqValue() const {
    const int i = cbbSsq->ItemIndex();
    return i >= 0 && i < static_cast<int>(SsqValues.size()) ? SsqValues[static_cast<size_t>(i)] : std::string();
}

std::string Tfrm_HomePage::CompanyFilterText() const {
    if (!FCompanyPicker) return "";
    const std::string text = FCompanyPicker->GetText();
    // The picked entry: a listed company whose name is exactly the text.
    std::string caption, taxNo;
    // Names and tax numbers are read as parallel lists. When two companies share a name, the first
    // one gives the tax number. Without an exact match, caption and taxNo stay empty and the
    // filter is made from the typed text alone.
    const auto& names = FCompanyPicker->Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) {
            caption = names[i];
            taxNo = FCompanyPicker->TaxNos()[i];
            break;
        }
    return CompanyFilter(caption, taxNo, text);
}

// Empty counts are displayed as "0", but ChartPosition receives the text as it came, along with
// the total that the ring has just been given.
void Tfrm_HomePage::ShowChartStat(TChartPanel& chart, servicelib::ISuperObject* item) {
    const int total = static_cast<int>(item->I("zj"));
    chart.Chart->SetTotal(total);
    chart.YsbCount->SetCaption(item->S("ysb").empty() ? "0" : item->S("ysb"));
    chart.WsbCount->SetCaption(item->S("wsb").empty() ? "0" : item->S("wsb"));
    chart.Chart->SetPosition(ChartPosition(total, item->S("ysb")));
}

// The JSON form of the same load. A failed request gives an empty string, while a successful
// answer without details gives "[]", so a caller can tell the two apart.
std::string Tfrm_HomePage::LoadOverview() {
    auto rows = LoadOverviewRows();
    return rows ? rows->AsJSon() : std::string();
}

// Requests the rows and refreshes the grid, charts and captions. It can call itself through
// btnQbClick, btnYBClick or btnXGMClick when a search has to move to another tab. The result is
// the rows of this call's own request, or null after a failure.
rtl::ComPtr<servicelib::ISuperArray> Tfrm_HomePage::LoadOverviewRows() {
    rtl::ComPtr<servicelib::ISuperArray> details;
    company::RunHandler("Tfrm_HomePage.LoadOverview", [&] {
        TWaitWindow wait("正在加载数据,请稍候...");
        pnlNoQy->SetVisible(false);
        const std::string filter = CompanyFilterText();
        auto r = frame::Restful()->Get(Url("declareOverview.svr"),
                                       {"type", "sbzl.query", "sbssq", SsqValue(), "qylx", FQylx, "qylist", filter});
        if (!r->Succeeded()) {
            // The wait window is closed before the message box so that the two are not on screen
            // together.
            wait.Close();
            Info(" 查询企业数据失败：" + r->ErrorText());
            return;
        }
        auto data = r->Data();
        auto rows = data ? data->A("details") : nullptr;
        if (rows) FCurGrid->LoadDataByJson(rows.get());
        FFxyjUrl = data ? data->S("fxyjCommonUrl") : std::string();
        details = rows ? rows : frame::SA("[]");
        const bool noRows = !rows || rows->Length() == 0;
        // Decides from the taxpayer kind, the missing rows and the empty filter whether the search
        // goes on under another tab. In both move cases this call returns after the nested load,
        // so its older counts do not overwrite the newer ones.
        switch (FSwitch.AfterLoad(FQylx, noRows, filter.empty())) {
            case TTabMove::ToAll:
                wait.Close();
                btnQbClick();
                return;
            case TTabMove::BackToType:
                wait.Close();
                if (FSwitch.From == "YB") btnYBClick();
                else btnXGMClick();
                return;
            case TTabMove::Stay:
                break;
        }
        if (noRows) pnlNoQy->SetVisible(true);
        // An answer without data counts as zero waiting replies, and btnGetResponseClick then
        // refuses to start.
        SetFeedbackCount(data ? static_cast<int>(data->I("others.wfk")) : 0);
        btnQb->SetCaption("全部(" + (data && !data->S("total").empty() ? data->S("total") : std::string("0")) + ")");
        // The statistics arrive as JSON text inside the answer and are parsed separately. An empty
        // text is replaced by "[]", so the charts keep their previous numbers.
        if (auto stats = frame::SA(data ? (data->S("statistics").empty() ? "[]" : data->S("statistics")) : "[]")) {
            for (int i = 0; i < stats->Length(); ++i) {
                auto item = stats->O(i);
                if (!item) continue;
                const std::string sz = item->S("sz");
                // A sz other than ZZS and CWBB goes to the qysds chart. A new kind added by the
                // service would therefore overwrite that chart unless it gets a case here.
                ShowChartStat(sz == "ZZS" ? zzs : sz == "CWBB" ? cwbb : qysds, item.get());
            }
        }
    });
    return details;
}

// The number is kept beside the caption because btnGetResponseClick tests it; the caption is for
// display only.
void Tfrm_HomePage::SetFeedbackCount(int count) {
    FFeedbackCount = count;
    btnGetResponse->SetCaption(rtl::Format("获取反馈：%d", {count}));
}

void Tfrm_HomePage::BtnSearchClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.BtnSearchClick", [&] {
        auto arr = LoadOverviewRows();
        // A search is recorded only if a company text was entered and rows came back; plain
        // reloads through this button leave no record.
        if (!FCompanyPicker || FCompanyPicker->GetText().empty() || !arr || arr->Length() == 0) return;
        auto out = frame::SA("[]");
        for (int i = 0; arr && i < arr->Length(); ++i) {
            auto o = frame::SO("{}");
            o->SetS("sh", arr->O(i)->S("sh"));
            out->Add(o.get());
        }
        Usage("查询", SsqValue(), out->AsJSon());
    });
}

// On failure it returns before touching the picker, so the names loaded earlier stay usable. A
// successful answer without details is passed on as an empty list.
void Tfrm_HomePage::LoadCompanyNames() {
    company::RunHandler("Tfrm_HomePage.LoadCompanyNames", [&] {
        auto r = frame::Restful()->Get(Url("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        if (!r->Succeeded()) {
            Info(" 加载企业名称数据失败：" + r->ErrorText());
            return;
        }
        auto details = r->Data() ? r->Data()->A("details") : nullptr;
        if (FCompanyPicker) company::LoadCompanies(FCompanyPicker, details ? details->AsJSon() : "[]");
    });
}

// Must run before FillSsqCombo, which reads FMaxSsq and FSsqInfo. If the service fails or sends no
// data, both are derived from today's date, so the combo can still be filled.
void Tfrm_HomePage::LoadCurrentSsq() {
    auto r = frame::Restful()->Get(Url("taxSbssq.svr"));
    if (r->Succeeded() && r->Data()) {
        FSsqInfo.FromJson(r->Data()->AsJSon());
        FMaxSsq = r->Data()->S("maxssq");
        return;
    }
    FMaxSsq = SsqValueOf(rtl::Date());
    FSsqInfo.sbssq = FMaxSsq;
    FSsqInfo.sbssqmc = SsqCaptionOf(rtl::Date());
}

void Tfrm_HomePage::FillSsqCombo() {
    const std::vector<TSsqEntry> entries = SsqEntries(FMaxSsq, rtl::Date());
    // The handler is detached while the list is rebuilt, so that filling and selecting cannot send
    // a period change to the service. It is attached again at the end.
    cbbSsq->OnChange = nullptr;
    cbbSsq->Items().Clear();
    SsqValues.clear();
    for (const TSsqEntry& e : entries) {
        cbbSsq->Items().Add(e.Caption);
        SsqValues.push_back(e.Value);
    }
    // If the current period is not in the list, the index stays -1, nothing is selected, and
    // SsqValue and FCurSsq become empty.
    int index = -1;
    for (size_t i = 0; i < SsqValues.size(); ++i)
        if (SsqValues[i] == FSsqInfo.sbssq) index = static_cast<int>(i);
    cbbSsq->SetItemIndex(index);
    FCurSsq = SsqValue();
    cbbSsq->OnChange = [this](vcl::TObject* s) { cbbSsqChange(s); };
}

// Tells the service about the new period first. Only after it agrees are FSsqInfo and FCurSsq
// changed and the rows reloaded, so FCurSsq names the last period accepted.
void Tfrm_HomePage::cbbSsqChange(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.cbbSsqChange", [&] {
        Usage("所属期切换", SsqValue());
        const std::string chosen = SsqValue();
        auto r = frame::Restful()->Get(Url("taxSbssq.svr"), {"sbssq", chosen});
        if (r->Succeeded()) {
            FSsqInfo.sbssq = chosen;
            FCurSsq = chosen;
            LoadOverviewRows();
            return;
        }
        // The grid still shows the period before: the combo goes back to it.
        cbbSsq->OnChange = nullptr;
        // With the handler detached, setting the index back cannot start a second change.
        for (size_t i = 0; i < SsqValues.size(); ++i)
            if (SsqValues[i] == FCurSsq) cbbSsq->SetItemIndex(static_cast<int>(i));
        cbbSsq->OnChange = [this](vcl::TObject* s) { cbbSsqChange(s); };
        Info(" 切换所属期失败：" + r->ErrorText());
    });
}

// ---- a row -----------------------------------------------------------------------------------

void Tfrm_HomePage::DoVSTMouseMove(int x, int y) {
    // Works out what a click here would do and keeps it in FHoverKind and FHoverRow: 1 is the
    // company name, 2 and 3 are the enter and refresh words in the cz column, 4 is the risk
    // warning, and 0 is nothing. DoVSTClick relies on this instead of testing the position again.
    if (!FCurGrid) return;
    vt::TVirtualStringTree* tree = FCurGrid->Tree();
    const vt::THitInfo hit = tree->GetHitTestInfoAt(x, y);
    controls::TVSTColumn* col = FCurGrid->Columns().Items(hit.HitColumn);
    const controls::TVSTRow* row = hit.HitNode ? FCurGrid->RowOf(hit.HitNode) : nullptr;
    const bool onLabel = row && col && (hit.HitPositions & (vt::hiOnItemLabel | vt::hiOnItem));
    const std::string name = onLabel ? rtl::LowerCase(col->Name) : std::string();
    int kind = 0;
    if (name == "qymc") kind = 1;
    else if (name == "fxyj") kind = 4;
    else if (name == "cz") {
        // Finds the left edge of the cz cell by adding the visible columns before it to the scroll
        // offset. With sh hidden, qymc 297 wide and the tree scrolled by -40, the cell starts at
        // 257 and, 80 wide, ends at 337.
        auto& header = tree->Header().Columns();
        int left = tree->OffsetX();
        for (int i = 0; i < header.Count() && i < hit.HitColumn; ++i)
            if (header.Items(i)->Visible()) left += header.Items(i)->Width();
        // The word's width depends on the font, so it is measured with the tree's own font and
        // passed on with the cell's edges to tell which of the two words lies under x.
        vcl::TCanvas canvas;
        canvas.Font = tree->Font();
        const int w = canvas.TextWidth("进入");
        const int right = left + header.Items(hit.HitColumn)->Width();
        const TOperationWord word = HitOperationWord(x, left, right, w);
        if (word == TOperationWord::None) return;  // between the words nothing changes
        kind = word == TOperationWord::Enter ? 2 : 3;
    }
    FHoverKind = kind;
    // The row is remembered together with an action only. Over any other cell it is dropped, so a
    // click there does nothing.
    FHoverRow = kind && row ? row->Json : nullptr;
    tree->SetCursor(kind ? vcl::crHandPoint : vcl::crDefault);
}

void Tfrm_HomePage::DoVSTClick() {
    if (!FCurGrid || !FHoverRow || FHoverKind == 0) return;
    vt::TVirtualStringTree* tree = FCurGrid->Tree();
    // Actions can take a while and open windows, so the tree is disabled to keep further clicks
    // from starting another action meanwhile. The guard enables it again on every way out,
    // exceptions included.
    tree->SetEnabled(false);
    struct Enable {
        vt::TVirtualStringTree* t;
        ~Enable() { t->SetEnabled(true); }
    } enable{tree};
    // Takes a reference of its own. Refreshing can reload the grid, and btnQbClick can reset
    // FHoverRow, while this row is still in use below.
    rtl::ComPtr<servicelib::ISuperObject> row = FHoverRow;
    const std::string sh = row->S("sh");
    switch (FHoverKind) {
        case 1:
            Usage("点击企业名称", SsqValue(), sh);
            EnterSubSys(row.get());
            break;
        case 2:
            Usage("进入", SsqValue(), sh);
            EnterSubSys(row.get());
            break;
        case 3:
            RefreshSbData(row.get());
            Usage("刷新", SsqValue(), sh);
            break;
        case 4:
            ShowRiskWarning(row.get());
            Usage("风险预警", SsqValue(), sh);
            break;
        default:
            break;
    }
}

// Asks the service to open the filing application for the row's company and the chosen period.
// Exceptions are logged and end here, so the click handler finishes normally; a refusal by the
// service is shown to the user.
void Tfrm_HomePage::EnterSubSys(servicelib::ISuperObject* row) {
    try {
        TEnterSettings s;
        s.SubAppCode = frame::ReadSysConfig("individuation", "SBSubappCode", "56");
        s.MenuCaption = frame::ReadSysConfig("individuation", "SBMenuCaption", "网上申报");
        frame::GetHeronMgr().RegisterHeron();
        auto r = frame::Restful()->Get(Url("execFuncCode.svr"), EnterPairs(s, S(row, "sh"), SsqValue()));
        if (!r->Succeeded()) Warn(r->ErrorText());
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_HomePage.EnterSubSys 进入申报]") + e.what());
    }
}

void Tfrm_HomePage::RefreshSbData(servicelib::ISuperObject* row) {
    try {
        bool ok = false;
        std::string message;
        {
            // The block ends the wait window before the message box or the reload, which shows a
            // wait window of its own. The outcome is copied out because the answer goes away with
            // the block.
            TWaitWindow wait("正在刷新数据，请稍候。");
            auto r = frame::Restful()->Get(Url("declareOverview.svr"),
                                           {"qylist", S(row, "sh"), "type", "sbzl.refresh", "sbssq", SsqValue()});
            ok = r->Succeeded();
            message = r->ErrorText();
        }
        if (!ok) Info(message);
        else LoadOverviewRows();
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_HomePage.RefreshSbData 刷新]") + e.what());
    }
}

void Tfrm_HomePage::ShowRiskWarning(servicelib::ISuperObject* row) {
    company::RunHandler("Tfrm_HomePage.ShowRiskWarning", [&] {
        const std::string sh = S(row, "sh");
        // Serves twice: before the page opens, to get the address and registration number, and
        // afterwards, to get the new warning count.
        auto refresh = [&](const char* text) {
            TWaitWindow wait(text);
            return frame::Restful()->Get(Url("declareOverview.svr"), {"type", "fxyj.refresh", "sh", sh});
        };
        // The address is kept for the page and the registration number in the row, so this first
        // request is skipped when both are known already, for example on a second click on the
        // same row.
        if (FFxyjUrl.empty() || S(row, "qydjxh").empty()) {
            auto r = refresh("正在获取风险预警内容链接...");
            if (!r->Succeeded()) {
                Info(r->ErrorText());
                return;
            }
            FFxyjUrl = r->Data() ? r->Data()->S("fxyjCommonUrl") : std::string();
            row->SetS("qydjxh", r->Data() ? r->Data()->S("qydjxh") : std::string());
        }
        // Still empty after the request means the service does not have the number either, so the
        // user is told to download the company data first.
        if (S(row, "qydjxh").empty()) {
            Info("请先下载企业基本信息，然后重试。");
            return;
        }
        if (!frame::IsWebUrl(FFxyjUrl)) {
            Info("风险预警地址不正确：" + FFxyjUrl);
            return;
        }
        web::Tfrm_WebBrowser::ShowWebDialog(AddQueryValue(FFxyjUrl, "djxh", S(row, "qydjxh")), "风险预警", false, "", false);
        auto r = refresh("正在刷新风险预警数量...");
        if (!r->Succeeded()) {
            Info(r->ErrorText());
            return;
        }
        // The row object is the one taken from the grid's row, so writing the count here changes
        // the data behind the cell without reloading the overview.
        row->SetS("fxyj", r->Data() ? r->Data()->S("fxyj") : std::string());
        if (FCurGrid) FCurGrid->GridFitSize();
    });
}

// ---- start-up --------------------------------------------------------------------------------

std::string Tfrm_HomePage::TaxFirmAppType() const {
    return frame::ReadSysConfig("individuation", "TaxFirmAppType", kDefaultTaxFirmAppType);
}

// Collects the settings, lets FunctionSwitches decide, and passes each resulting code and state to
// the platform. It runs with withLhb set when the page is shown and without it at the end of
// start-up.
void Tfrm_HomePage::SendFunctionSwitches(bool withLhb) {
    TSwitchInputs in;
    in.OnlyBatchReportSent = frame::ReadSysConfig("individuation", "OnlySuportBatchReportSent_SWS", "");
    in.AppType = modulelib::GetQNStaticParam("appType", "");
    in.TaxFirmAppType = TaxFirmAppType();
    in.UserB100112 = frame::ReadUserConfig("functions", "B1001-12", "0");
    in.LhbDate = frame::ReadSysConfig("individuation", "LHBDate", "");
    in.Today = rtl::Date();
    auto pm = frame::PlatformManager();
    for (const auto& [code, on] : FunctionSwitches(in, withLhb)) pm->SetFunctionState(code, on);
}

void Tfrm_HomePage::FormShow(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.FormShow", [&] {
        frame::GetHeronMgr().RegisterHeron();
        SendFunctionSwitches(true);
        LayoutPanels();
        // The flag belongs to the program and not to one page, so showing the same page again also
        // counts. The first showing skips both calls.
        if (GHomePageShown) {
            frame::Restful()->Get(Url("currentCompany.svr"), {"type", "update"});
            frame::Restful()->Notify(frame::kKestraAppUrl, {"type", "reloadMainView"});
        }
        GHomePageShown = true;
        // The start-up work runs once per page. Later showings leave the timer off because
        // FInitDone is set by then.
        if (!FInitDone) tmInit->SetEnabled(true);
    });
}

void Tfrm_HomePage::tmInitTimer(vcl::TObject*) {
    // The timer is stopped first, since the dialogs and requests below may let messages through
    // and it could fire again. FInitDone is set before the work, so a failed start is not
    // repeated.
    tmInit->SetEnabled(false);
    if (FInitDone) return;
    FInitDone = true;
    company::RunHandler("Tfrm_HomePage.tmInitTimer", [&] {
        FSwitch = TTabSwitch{};
        // The order matters: the period must be known before the combo is filled, and the combo
        // must have a selection before btnQbClick loads, because SsqValue reads it.
        LoadCompanyNames();
        LoadCurrentSsq();
        FillSsqCombo();
        btnQbClick();
        bool noCompanies = false;
        {
            auto r = frame::Restful()->Get(Url("taxCompanyInfo.svr"), {"type", "sh_qymc"});
            if (r->Succeeded()) {
                auto details = r->Data() ? r->Data()->A("details") : nullptr;
                // An empty object, missing details and an empty list all mean that there are no
                // companies. A failed request leaves noCompanies false, so an outage does not send
                // the user to the company function.
                noCompanies = r->DataText() == "{}" || !details || details->Length() == 0;
            }
        }
        if (noCompanies) frame::Restful()->Get(Url("execFuncCode.svr"), {"funcCode", kCompanyFuncCode});
        else RunGuides();
        tmLumaz->SetEnabled(true);
        // Registered after the first load, so a notification does not reach a page whose names and
        // periods are not there yet. The handlers hold this page until FormDestroy replaces them.
        frame::KestraAppManager()->RegisterHomePageHandlers([this](const std::string& json) { OnAppFuncRequest(json); },
                                                             [this] { OnCompaniesChanged(); },
                                                             [this] { OnDeclarationsChanged(); });
        SendFunctionSwitches(false);
        std::string params;
        frame::PlatformManager()->NavigateFunc("B1", "B1001-29", params);
    });
}

void Tfrm_HomePage::RunGuides() {
    const std::string b1 = modulelib::GetSubAppPath("B1");
    TGuideInputs in;
    in.Guided = frame::ReadUserConfig("UserConfig", "Guided", "");
    in.AreaCode = frame::PlatformManager()->GetAreaCode();
    in.XjDate = frame::ReadUserConfig("UserConfig", "XJAPPGuideDate", "");
    in.KszlDate = frame::ReadUserConfig("UserConfig", "KSZLGuideDate", "");
    in.RegionalFile = win::FileExists(win::ResolvePath(b1, "Guide\\myGuide.xml"));
    in.AssistantFile = win::FileExists(win::ResolvePath(b1, "Guide\\KszlGuide.xml"));
    in.Today = rtl::Date();
    const TGuideDecision d = DecideGuide(in);
    // Written before the early return, so the date is kept even when no guide is to be shown this
    // time.
    if (!d.XjDateWrite.empty()) frame::WriteUserConfig("UserConfig", "XJAPPGuideDate", d.XjDateWrite);
    if (d.Guide == TGuide::None) return;
    const bool regional = d.Guide == TGuide::Regional;
    const std::string folder = win::ResolvePath(b1, "Guide") + "/";
    const std::string file = regional ? "myGuide.xml" : "KszlGuide.xml";
    std::error_code ec;
    // The form with an error code does not throw, so a history file that does not exist is no
    // obstacle.
    std::filesystem::remove(folder + (regional ? "myGuide.His" : "KszlGuide.His"), ec);
    FGuide = rtl::Supports<modulelib::IFunNavigation>(frame::GetFunNavigation(), modulelib::IID_IFunNavigation);
    if (!FGuide) return;
    // The callback is a plain function pointer, so the lambdas capture nothing and get the page
    // through the context argument. The plus signs turn the two different lambda types into one
    // pointer type, which the conditional needs.
    FGuide->SetOnFinish(
        regional ? +[](void* c) {
            auto* page = static_cast<Tfrm_HomePage*>(c);
            frame::WriteUserConfig("UserConfig", "XJAPPGuideDate", RegionalGuideClosedDate(rtl::Date()));
            if (page->FGuide) page->FGuide->Close();
        }
                 : +[](void* c) {
                       auto* page = static_cast<Tfrm_HomePage*>(c);
                       frame::WriteUserConfig("UserConfig", "KSZLGuideDate", AssistantGuideClosedDate(rtl::Date()));
                       if (page->FGuide) page->FGuide->Close();
                   },
        this);
    if (!FGuide->IsShown() && FGuide->LoadFromFile(folder, file)) FGuide->Show();
}

void Tfrm_HomePage::OpenAddCompany(const std::string& taxNo) {
    modulelib::TFuncTabInfo* tab = modulelib::GetFuncTabInfo(kCompanyFuncCode);
    // The company function must have been opened first. FormAlive is tested before Form is used,
    // and a form of another class gives null, in which case nothing happens.
    auto* form = tab && tab->FormAlive ? dynamic_cast<company::Tf_frmKSCompany*>(tab->Form) : nullptr;
    if (!form) return;
    // The tax number is set only for the duration of this add and cleared afterwards, so that an
    // add started later by the user does not begin with it.
    form->PresetTaxNo = taxNo;
    form->BtnAddClick();
    form->PresetTaxNo.clear();
}

void Tfrm_HomePage::tmLumazTimer(vcl::TObject*) {
    tmLumaz->SetEnabled(false);
    frame::Trace("tmLumazTimer 执行", "Tfrm_HomePage", frame::kLogDebug);
    if (!FAfterShowPending) return;
    // Cleared before the request, so the after-show call is made once, even if it fails.
    FAfterShowPending = false;
    company::RunHandler("Tfrm_HomePage.tmLumazTimer", [&] {
        frame::Trace("前台调用 URI_mainViewAfterShow", "Tfrm_HomePage", frame::kLogDebug);
        auto r = frame::Restful()->Get(Url("mainViewAfterShow.svr"), {"type", "aftershow"});
        if (!r->Succeeded() || !r->Data()) return;
        const std::string code = r->Data()->S("errcode");
        // -2 reports a company that is not in the product: its function is opened, the user is
        // told, and the add dialog starts with the tax number sent. -1 just carries a message to
        // show.
        if (code == "-2") {
            auto opened = frame::Restful()->Get(Url("execFuncCode.svr"), {"funcCode", kCompanyFuncCode});
            Info(kNotInProduct);
            if (opened->Succeeded()) OpenAddCompany(r->Data()->S("nsrsbh"));
        } else if (code == "-1") {
            Info(r->Data()->S("errmsg"));
        }
    });
}

void Tfrm_HomePage::OnAppFuncRequest(const std::string& json) {
    try {
        auto o = frame::SO(json);
        // The type is compared without regard to case. Other requests, and text that gives no
        // object, are ignored silently; an exception is logged and shown along with the request.
        if (!o || !rtl::SameText(o->S("type"), "ADD-COMPANY")) return;
        auto opened = frame::Restful()->Get(Url("execFuncCode.svr"), {"funcCode", kCompanyFuncCode});
        Info(kNotInProduct);
        if (opened->Succeeded()) OpenAddCompany(o->S("nsrsbh"));
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_HomePage.OnAppFuncRequest]") + e.what());
        Warn("执行功能失败。", "功能执行请求参数: " + json);
    }
}

void Tfrm_HomePage::OnCompaniesChanged() {
    // The names come first because the reload looks up the typed company among them to find its
    // tax number.
    LoadCompanyNames();
    LoadOverviewRows();
    Repaint();
}

void Tfrm_HomePage::OnDeclarationsChanged() { LoadOverviewRows(); }

void Tfrm_HomePage::pnlHelpClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.pnlHelpClick", [&] {
        const std::string url = rtl::Trim(frame::ReadSysConfig("help", "HomePage", ""));
        if (url.empty()) return;
        // Only web addresses go to the shell.
        if (!frame::IsWebUrl(url)) {
            frame::LogWarning("帮助地址不是网址，未打开：" + url, "Tfrm_HomePage.pnlHelpClick");
            return;
        }
        win::ShellExecute(nullptr, "open", url);
        Usage("有问题，请戳我", SsqValue());
    });
}

// A missing file or a missing entry gives the date 2097-01-01, far enough ahead to count as no
// forced update due.
bool Tfrm_HomePage::ForcedUpdateIdle() const {
    const std::string folder = win::ResolvePath(modulelib::GetAppPath(), "Startup\\Kestra_hb");
    const std::string ini = folder + "/KestraPlatFormUpdate.ini";
    const bool exists = win::FileExists(ini);
    const std::string forceDate = exists ? rtl::TIniFile(ini).ReadString("UpdateParams", "UpdateForceDate", "2097-01-01")
                                         : std::string("2097-01-01");
    // The qualifier is needed because the member function hides the free function of the same
    // name. The process check is passed as a function, so it is left to the callee whether to run
    // it.
    return home::ForcedUpdateIdle(exists, rtl::Date(), forceDate,
                                  [&] { return frame::IsProcessRunningInFolder("KestraPlatFormUpdate.exe", folder); });
}

void Tfrm_HomePage::tmrAutoImportTimer(vcl::TObject*) {
    // Stopped first so that the timer cannot fire again during a slow check. It is restarted while
    // an update is not idle or the backup tool is running, which gives a retry about every two
    // seconds.
    tmrAutoImport->SetEnabled(false);
    company::RunHandler("Tfrm_HomePage.tmrAutoImportTimer", [&] {
        if (!ForcedUpdateIdle()) {
            tmrAutoImport->SetEnabled(true);
            return;
        }
        // The restore offer waits on this timer while the backup tool runs.
        if (frame::AutoImportNoshAndNoData() == frame::TRestoreOfferStep::WaitForBackupTool)
            tmrAutoImport->SetEnabled(true);
    });
}

// ---- batch actions ---------------------------------------------------------------------------

namespace {

}  // namespace

// Turns a progress window into the callback a batch expects. The window is held by reference and
// must outlive the callback. The throttle is shared because copies of a std::function would
// otherwise each count for themselves.
TBatchProgress ProgressBarSteps(controls::TfrmProgressBar& bar) {
    auto throttle = std::make_shared<TProgressThrottle>();
    return [&bar, throttle](int position, int max, const std::string& text, bool& cancel) {
        if (!throttle->Due(position, max)) return;
        bool cancelled = cancel;
        bar.SetPositionEx(position, max, cancelled, text);
        // The batch runs on the thread that serves the window, so without this call neither the
        // bar would be painted nor a click on the close button be handled.
        vcl::Application().ProcessMessages();
        // bar.Cancelled is read after the messages, so a click handled just now already counts.
        // Once set, cancel is not taken back.
        cancel = cancel || cancelled || bar.Cancelled;
    };
}

namespace {

// Runs a batch in the modal progress window with a close button that cancels.
TBatchOutcome RunInProgressWindow(vcl::TComponent* owner, const std::string& caption, int n,
                                  const std::function<TBatchOutcome(const TBatchProgress&)>& work) {
    TBatchOutcome outcome;
    vcl::Owned<controls::TfrmProgressBar> bar(
        controls::Tfrm_CustomDlgNew::Create<controls::TfrmProgressBar>(owner, caption, n));
    bar->SetCanCancel(true);
    // The work runs from the window's start event, inside ShowModal. The captured references are
    // to locals of this function, which are still alive then, and outcome is filled by the time it
    // is returned.
    bar->OnStart = [&](vcl::TObject*) { outcome = work(ProgressBarSteps(*bar)); };
    bar->ShowModal();
    return outcome;
}

}  // namespace

void Tfrm_HomePage::btnUpdateHdxxClick(vcl::TObject*) {
    btnUpdateHdxx->SetEnabled(false);
    struct Enable {
        xphollin::TModalSpeedButton* b;
        ~Enable() { b->SetEnabled(true); }
    } enable{btnUpdateHdxx};
    company::RunHandler("Tfrm_HomePage.btnUpdateHdxxClick", [&] {
        // The same address serves two purposes: without parameters it returns the list of
        // companies, and with nsrsbh below it updates one of them.
        auto list = frame::Restful()->Get(Url("approvedInfo.svr"));
        if (!list->Succeeded()) {
            Info("获取企业列表失败。" + list->ErrorText());
            return;
        }
        frame::TViewDataModels companies = frame::TViewDataModels::Of<frame::TViewCompanySbInfo>();
        companies.FromJson(list->DataText());
        const int n = companies.Count();
        auto item = [&](int i) { return static_cast<frame::TViewCompanySbInfo*>(companies.Items(i)); };
        // The step function returns an empty text for success and the failure text otherwise. Its
        // lambdas read from companies, which therefore has to stay alive until the progress window
        // has closed.
        LastBatch = RunInProgressWindow(this, "更新核定信息", n, [&](const TBatchProgress& progress) {
            return RunCompanyBatch(
                n, [&](int i) { return item(i)->qymc; },
                {"开始更新核定信息", "正在更新企业 [%s] 的核定信息。", "更新核定完成。"},
                [&](int i) -> std::string {
                    auto r = frame::Restful()->Get(Url("approvedInfo.svr"), {"nsrsbh", item(i)->nsrsbh});
                    if (r->Succeeded()) return "";
                    return rtl::Format("企业 [%s] 更新核定信息失败。%s%s", {item(i)->qymc, r->ErrorText(), std::string("\r\n\r\n")});
                },
                progress);
        });
        if (LastBatch.Failed == 0) Info("更新核定信息成功。");
        else if (frame::ReadSysConfig("individuation", "LoadHDFailHintShow", "0") == "1")
            ShowLoadHDWarn("部分企业更新核定信息失败。", "若提示换证发生错误，请到企业信息管理模块下手工换证。", LastBatch.Failures);
        else Warn("部分企业更新核定信息失败。", LastBatch.Failures);
        LoadOverviewRows();
    });
}

void Tfrm_HomePage::btnSyncSbStateClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.btnSyncSbStateClick", [&] {
        // Checked before the button is disabled, so an empty grid needs no restoring.
        if (!FCurGrid || FCurGrid->Rows().empty()) return;
        btnSyncSbState->SetEnabled(false);
        struct Enable {
            xphollin::TModalSpeedButton* b;
            ~Enable() { b->SetEnabled(true); }
        } enable{btnSyncSbState};
        // A copy of the row list, with the period fixed below. The progress window lets messages
        // through, and a reload of the grid during the batch would otherwise shift the indexes or
        // change the period halfway.
        const controls::TVSTRowList rows = FCurGrid->Rows();
        const int n = static_cast<int>(rows.size());
        const std::string ssq = SsqValue();
        auto row = [&](int i) { return rows[static_cast<size_t>(i)].Json; };
        LastBatch = RunInProgressWindow(this, "更新申报状态", n, [&](const TBatchProgress& progress) {
            return RunCompanyBatch(
                n, [&](int i) { return S(row(i).get(), "qymc"); },
                {"开始更新申报状态", "正在更新企业 [%s] 的申报状态。", "更新申报状态完成。"},
                [&](int i) -> std::string {
                    try {
                        auto r = frame::Restful()->Get(Url("declareOverview.svr"),
                                                       {"qylist", S(row(i).get(), "sh"), "type", "sbzl.refresh", "sbssq", ssq});
                        if (r->Succeeded()) return "";
                        return rtl::Format("%s更新申报状态失败，%s", {S(row(i).get(), "qymc"), r->ErrorText()}) + "\r\n";
                    } catch (const std::exception& e) {
                        frame::ErrorLog(std::string("[Tfrm_HomePage.RefreshSbData 刷新]") + e.what());
                        // Logged here and passed on, so that the batch and not this step decides
                        // how an exception affects the remaining companies.
                        throw;
                    }
                },
                progress);
        });
        // Shown only when something failed. With 10 companies done and 2 failed, it reports 8
        // successes and 2 failures, with the failure texts as detail.
        if (LastBatch.Failed > 0)
            Info(rtl::Format("更新申报状态成功%d户，失败%d户。", {LastBatch.Done - LastBatch.Failed, LastBatch.Failed}),
                 LastBatch.Failures);
        LoadOverviewRows();
    });
}

void Tfrm_HomePage::btnGetResponseClick(vcl::TObject*) {
    company::RunHandler("Tfrm_HomePage.btnGetResponseClick", [&] {
        if (FFeedbackCount == 0) {
            Info("无待获取反馈数据。");
            return;
        }
        const std::string ssq = SsqValue();
        frame::TViewDataModels pending = frame::TViewDataModels::Of<frame::TViewCompanySbInfo>();
        {
            TWaitWindow wait("正在加载待反馈数据...");
            auto r = frame::Restful()->Get(Url("taxFeedback.svr"), {"type", "getqylb", "ssq", ssq, "sbztdm", "2"});
            // A failed request is treated like an empty list, so the batch has nothing to do and
            // the summary reports zero companies.
            pending.FromJson(r->Succeeded() && r->HasData() ? r->DataText() : "[]");
        }
        const int n = pending.Count();
        auto item = [&](int i) { return static_cast<frame::TViewCompanySbInfo*>(pending.Items(i)); };
        auto taxNos = frame::SA("[]");
        {
            controls::TProcBar bar("批量获取反馈信息", "");
            bar.Start(n, 0);
            LastBatch = RunCompanyBatch(
                n, [&](int i) { return item(i)->qymc; }, {"", "正在获取[%s]的反馈信息 …", ""},
                [&](int i) -> std::string {
                    // Added before the request, so the usage record names the companies that were
                    // tried, including those that failed.
                    taxNos->AddS(item(i)->nsrsbh);
                    auto r = frame::Restful()->Get(Url("taxFeedback.svr"), {"ssq", ssq, "qylist", item(i)->ToJson()});
                    if (!r->Succeeded()) return item(i)->qymc + "：" + r->ErrorText() + "\r\n";
                    // A request can succeed and still carry a problem in Result. That text is
                    // returned as a failure, so the company counts as failed in the summary.
                    const std::string result = r->Data() ? r->Data()->S("Result") : std::string();
                    return result.empty() ? "" : item(i)->qymc + "：" + result + "\r\n";
                },
                [&](int position, int, const std::string& text, bool&) {
                    // Positions outside 1 to n are skipped, so steps that belong to no company do
                    // not move the bar.
                    if (position >= 1 && position <= n) bar.Update(text, position, "");
                });
        }
        Usage("获取反馈", ssq, taxNos->AsJSon());
        const int failed = LastBatch.Failed;
        // With 5 companies and 1 failure, it reports 5 due, 5 - 1 = 4 fetched and 1 failed. It
        // stands outside the block above so that the progress bar is gone before the message
        // appears.
        Info(rtl::Format("本次应获取反馈信息%d户。 %s 其中：成功获取反馈信息%d户, %s 获取反馈信息失败%d户。",
                         {n, std::string("\r\n"), n - failed, std::string("\r\n"), failed}),
             LastBatch.Failures);
        LoadOverviewRows();
    });
}

// ---- the single page -------------------------------------------------------------------------

Tfrm_HomePage* HomePage() { return gHomePage.load(); }

Tfrm_HomePage* EnsureHomePage(vcl::TComponent* owner) {
    // An existing page is returned as it is, and owner is then not used. A new page is stored only
    // after its creation has finished, so HomePage() does not hand out a half-built one.
    if (Tfrm_HomePage* page = gHomePage.load()) return page;
    Tfrm_HomePage* page = controls::Tfrm_Custom::Create<Tfrm_HomePage>(owner);
    gHomePage.store(page);
    return page;
}

}  // namespace home
