// The grid view in style 4: check boxes with the select-all box, the tax
// number and company name frozen while the columns scroll sideways, status
// words in colour, zebra rows and a footer with summaries.

#include "Gallery.h"

#include <filesystem>
#include <stdexcept>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <modulelib/HostState.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "controls/VSTGridViewer.h"
#include "frame/ServiceLib.h"

namespace {

using namespace controls;

// The keys in the rows are matched by name, not by place: nsrlx comes third here but later in the
// rows. The widths add up to 1130, more than the panel's 840, which is what gives the grid
// something to scroll. Adding or moving a column shifts the footer indexes used below.
const char* const kGridColumns =
    "{fields:[{name:\"sh\",display:\"税号\",width:150,IsBlueColumn:\"true\"},"
    "{name:\"qymc\",display:\"企业名称\",width:190},"
    "{name:\"nsrlx\",display:\"纳税人类型\",width:110},"
    "{name:\"sbzt\",display:\"申报状态\",width:100,alignment:\"taCenter\"},"
    "{name:\"ybtse\",display:\"应补退税额\",width:110,alignment:\"taRightJustify\",comparestyle:\"vssNumber\",FormatFloat:\"0.00\"},"
    "{name:\"sl\",display:\"税负率\",width:80,alignment:\"taRightJustify\",valuetype:\"vtPercent\",FormatFloat:\"0.00\"},"
    "{name:\"lxr\",display:\"联系人\",width:80},"
    "{name:\"sj\",display:\"手机\",width:120},"
    "{name:\"bz1\",display:\"备注\",width:120,emptyDisplay:\"未填写\"},"
    "{name:\"cz\",display:\"操作\",width:70,valuetype:\"vtOpration\",alignment:\"taCenter\"}]}";

// The rows are picked for their differences: states with and without a colour after the colon, a
// negative amount, a zero, dashes in place of a number, an empty rate, and empty remarks that
// should bring up the column's emptyDisplay text.
const char* const kGridRows =
    "{\"details\":["
    "{\"sh\":\"91450100MA5K8XX01\",\"qymc\":\"南宁演示商贸有限公司\",\"sbzt\":\"已申报:green\",\"ybtse\":\"1234.5\",\"sl\":\"3.2\",\"nsrlx\":\"一般纳税人\",\"lxr\":\"李明\",\"sj\":\"13800000001\",\"bz1\":\"季报\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX02\",\"qymc\":\"桂林山水旅游服务有限公司\",\"sbzt\":\"申报失败\",\"ybtse\":\"-86.2\",\"sl\":\"1.05\",\"nsrlx\":\"小规模纳税人\",\"lxr\":\"王芳\",\"sj\":\"13800000002\",\"bz1\":\"\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX03\",\"qymc\":\"柳州机械配件厂\",\"sbzt\":\"未申报\",\"ybtse\":\"0\",\"sl\":\"\",\"nsrlx\":\"一般纳税人\",\"lxr\":\"赵强\",\"sj\":\"13800000003\",\"bz1\":\"待核对\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX04\",\"qymc\":\"北海海产品加工有限公司\",\"sbzt\":\"处理中:purple\",\"ybtse\":\"562\",\"sl\":\"2.4\",\"nsrlx\":\"小规模纳税人\",\"lxr\":\"陈静\",\"sj\":\"13800000004\",\"bz1\":\"\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX05\",\"qymc\":\"玉林中药材批发部\",\"sbzt\":\"无需申报:gray\",\"ybtse\":\"— —\",\"sl\":\"— —\",\"nsrlx\":\"个体工商户\",\"lxr\":\"刘洋\",\"sj\":\"13800000005\",\"bz1\":\"停业\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX06\",\"qymc\":\"梧州茶业有限公司\",\"sbzt\":\"已缴款:other?$009900\",\"ybtse\":\"3310.08\",\"sl\":\"4\",\"nsrlx\":\"一般纳税人\",\"lxr\":\"黄磊\",\"sj\":\"13800000006\",\"bz1\":\"\",\"cz\":\"查看\"},"
    "{\"sh\":\"91450100MA5K8XX07\",\"qymc\":\"钦州港物流有限公司\",\"sbzt\":\"未申报提醒\",\"ybtse\":\"75.5\",\"sl\":\"0.8\",\"nsrlx\":\"小规模纳税人\",\"lxr\":\"周敏\",\"sj\":\"13800000007\",\"bz1\":\"\",\"cz\":\"查看\"}"
    "]}";

// The grid reads its lists through the service library, which loads from
// inside an application folder.
struct ServiceLibInFolder {
    // As a member, the folder is removed only after the destructor's body has run, so the library
    // copied into it is unloaded first.
    QTemporaryDir dir;
    ServiceLibInFolder() {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        // The closing slash belongs to the path: the library's name is appended to it directly.
        const std::string app = dir.path().toStdString() + "/";
        const std::string lib = app + "libServiceLib.so";
        std::filesystem::copy_file(QCoreApplication::applicationDirPath().toStdString() + "/../lib/libServiceLib.so", lib);
        // The application folder has to be known before the library is loaded from inside it.
        modulelib::host::SetAppPath(app);
        if (!frame::LoadServiceLib(lib)) throw std::runtime_error("service library not loaded");
    }
    ~ServiceLibInFolder() {
        // Undoes the constructor in reverse: the library goes while the host state is still in
        // place.
        frame::UnloadServiceLib();
        modulelib::host::Reset();
    }
};

gallery::Register grid("controls-grid-view", [](const std::string& png) {
    // Declared before the form, and so destroyed after it: the grid never outlives the library it
    // reads through.
    ServiceLibInFolder services;
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetBounds(0, 0, 860, 400);
    f->SetColor(vcl::clWhite);
    auto* panel = new vcl::TPanel(f.get());
    panel->SetParent(f.get());
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetBounds(10, 10, 840, 380);
    auto* g = vcl::Create<TVSTGridViewer>(f.get(), panel);
    g->SetShowCheckBox(true);
    g->SetCheckColumn(1);
    g->SetStyle(4);
    // Any result but 0 means the list was not taken. The exception ends the shot and is counted by
    // the main loop, so no picture of an empty grid passes as good.
    if (g->InitColumnsByJson(kGridColumns) != 0) throw std::runtime_error("column list refused");
    g->SetStyle(4);
    // Column 0 is the check column.
    g->Columns().Items(5)->FooterColumn()->Kind = TVSTFooterColumn::fkSum;
    // With the check column at 0, index 5 is ybtse. The six numeric amounts add up to 5095.88,
    // which this format writes as 5,095.88; the row with dashes has no number to add.
    g->Columns().Items(5)->FooterColumn()->DisplayFormat = "合计 #,##0.00";
    // The footer is a tree with header columns of its own, so the right alignment from the column
    // list is set on it separately.
    g->Frame()->FooterTree()->Header().Columns().Items(5)->SetAlignment(vcl::TAlignment::taRightJustify);
    g->Columns().Items(2)->FooterColumn()->Kind = TVSTFooterColumn::fkCount;
    // The 0 is a digit placeholder for the number of rows, seven here.
    g->Columns().Items(2)->FooterColumn()->DisplayFormat = "共0户";
    if (g->LoadDataByJson(kGridRows) != 0) throw std::runtime_error("rows refused");
    // The form is shown before rows are selected and the bar is moved, so both act on a grid that
    // has been laid out.
    f->Show();
    auto& roots = g->Tree()->RootNode()->Children;
    // The second and fourth rows, counted from 0. The indexes rely on the row list above having at
    // least four entries.
    g->Tree()->SelectNodes({roots[1], roots[3]});
    // Scrolled sideways: the check column, the tax number and the name stay.
    g->Frame()->HorzBar()->SetPosition(110);
    gallery::Grab(*f, png);
});

}  // namespace
