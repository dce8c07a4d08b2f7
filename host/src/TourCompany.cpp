// The tour's company steps, on the demo back end's companies:
//   company search   the company list is docked with every company; a name
//                    typed into its picker and the search button leave fewer
//                    rows
//   company dialog   the page's memo titles dialog, where the settings offer
//                    it the batch real-name dialog, and the real-name states
//                    are shown
//   company batch    the batch dialog adds the companies of a small
//                    filled template; the list shows them after it
//   registration     the ShowRegisterGuid entry point opens the registration
//                    wizard for the demo agency, which has no account yet;
//                    its identity page, the agency page and the tax clerk
//                    page are pictured and the wizard is cancelled
//   company switch   the ChangeCompany entry point shows the change-company
//                    dialog; its first company is picked with OK and the
//                    host's current company becomes that one
// A module without the company list or the entry point skips the step.

#include "host/Tour.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPixmap>

#include <ctime>

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <vcl/Menus.h>
#include <vcl/Testing.h>
#include <xls/Workbook.h>

namespace kshost {

namespace fs = std::filesystem;

void FlushEvents();
void GuardModals(MainFrame& frame);

// (shared with the other company steps)
// The grid of a form: its item view of the most columns (a picker's pop-up
// list has one).
QAbstractItemView* GridIn(vcl::TControl& form) {
    QWidget* w = form.Widget();
    if (!w) return nullptr;
    QAbstractItemView* grid = nullptr;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->model() && (!grid || v->model()->columnCount() > grid->model()->columnCount())) grid = v;
    return grid;
}

int RowsIn(vcl::TControl& form) {
    QAbstractItemView* v = GridIn(form);
    return v && v->model() ? v->model()->rowCount() : -1;
}


void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

namespace {

constexpr const char* kCompanyListCode = "B1001-06-04";
constexpr const char* kSearchText = "南宁市";

using TChangeCompanyProc = bool (*)(intptr_t, intptr_t, intptr_t);
using TRegisterGuidProc = bool (*)(win::HWND, vcl::TWinControl*, char**);

// Runs `trigger`, which shows a dialog modally; the dialog is pictured into
// `file` and cancelled. The dialog's caption ("" when none was shown) and
// whether the picture was written.
std::pair<std::string, bool> PictureDialog(MainFrame& frame, const std::string& file,
                                           const std::function<void()>& trigger) {
    std::string caption;
    bool written = false;
    vcl::testing::ClearModalActions();
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        caption = f.Caption();
        Settle(150);  // a dialog's first loading step runs on a short timer
        QPixmap shot = f.Widget()->grab();
        written = !shot.isNull() && shot.save(QString::fromStdString(file), "PNG");
        f.SetModalResult(vcl::mrCancel);
    });
    trigger();
    FlushEvents();
    vcl::testing::ClearModalActions();
    GuardModals(frame);
    return {caption, written};
}

std::string CurrentTaxNo() { return modulelib::GetParamListString(modulelib::GetCompanyInfoVO(), "QYSBH"); }

}  // namespace

void Tour::CompanySteps(int& number) {
    char prefix[8];

    // the company list: every company, then a search
    {
        const int before = frame_.PageCount();
        const std::size_t boxesBefore = boxes_.size();
        const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, kCompanyListCode);
        FlushEvents();
        vcl::TForm* form = NewPage(before);
        if (!ok && LastBox(boxesBefore) == NotFoundText(kCompanyListCode)) {
            Add("company search", true, "the company list is not registered in this module (skipped)");
        } else if (!form) {
            Add("company search", false, "the company list was not docked");
        } else {
            Settle(300);  // its first load runs on a short timer
            const int all = RowsIn(*form);
            auto* edit = vcl::testing::Find<vcl::TWinControl>(*form, "FPickEdit");
            auto* search = vcl::testing::Find<vcl::TControl>(*form, "BtnSearch");
            int found = -1;
            std::string png;
            std::vector<TourStep> dialogs;
            if (edit && search) {
                edit->SetFocus();
                vcl::testing::TypeText(*edit, kSearchText);
                FlushEvents();
                vcl::testing::Click(*search);
                FlushEvents();
                found = RowsIn(*form);
                std::snprintf(prefix, sizeof prefix, "%02d-", number++);
                png = Grab(std::string(prefix) + "company-search");
            }
            // The page's dialogs: the memo titles and, where it is offered, the batch real-name list.
            for (const char* button : {"BtnMemo", "btnBatchRealName"}) {
                auto* b = vcl::testing::Find<vcl::TControl>(*form, button);
                if (!b || !b->Visible()) continue;
                std::snprintf(prefix, sizeof prefix, "%02d-", number);
                const std::string name = std::string(prefix) + "company-" + button;
                const auto [title, written] = PictureDialog(frame_, (fs::path(out_) / (name + ".png")).string(),
                                                            [b] { vcl::testing::Click(*b); });
                ++number;
                dialogs.push_back({std::string("company dialog ") + button, !title.empty() && written,
                                   title.empty() ? "no dialog shown" : "dialog \"" + title + "\"" + (written ? "" : ", no screenshot"),
                                   written ? (fs::path(out_) / (name + ".png")).string() : std::string()});
            }
            // The real-name states (the real-name menu's first item, whatever the menu's settings).
            if (auto* item = vcl::testing::Find<vcl::TMenuItem>(*form, "btnIsRealName")) {
                std::snprintf(prefix, sizeof prefix, "%02d-", number++);
                const std::string file = (fs::path(out_) / (std::string(prefix) + "company-realname-states.png")).string();
                const auto [title, written] = PictureDialog(frame_, file, [item] { item->Click(); });
                dialogs.push_back({"company dialog btnIsRealName", !title.empty() && written,
                                   title.empty() ? "no dialog shown" : "dialog \"" + title + "\"" + (written ? "" : ", no screenshot"),
                                   written ? file : std::string()});
            }
            // The batch addition from a small filled template: the dialog, then the list after it.
            if (auto* batch = vcl::testing::Find<vcl::TMenuItem>(*form, "BtnBatchAdd")) {
                const std::size_t boxesBefore = boxes_.size();
                const int rowsBefore = all;  // the list shows every company again after the batch
                const std::string templ = (fs::path(out_) / "batch-template.xlsx").string();
                const long long stamp = static_cast<long long>(std::time(nullptr)) % 10000000000LL;
                xls::TSheetWriter sheet;
                // E and F are read only where the real-name functions are on.
                const char* headers[] = {"企业税号", "企业名称", "企业类型", "通行密码", "电子税务局实名制账号", "电子税务局密码"};
                for (int c = 0; c < 6; ++c) sheet.SetText(1, c, headers[c]);
                const char* names[] = {"南宁市青秀区示范商贸有限公司", "柳州市示范机械有限公司", "桂林市示范旅游服务部"};
                const char* kinds[] = {"一般纳税人", "小规模纳税人", ""};
                for (int r = 0; r < 3; ++r) {
                    char tax[24];
                    std::snprintf(tax, sizeof tax, "914501%010lld%d", stamp, r + 1);
                    sheet.SetText(r + 2, 0, tax);
                    sheet.SetText(r + 2, 1, names[r]);
                    sheet.SetText(r + 2, 2, kinds[r]);
                    sheet.SetText(r + 2, 3, "12345678");
                }
                std::string error, caption, dialogPng;
                xls::WriteXlsx(templ, {sheet}, error);
                std::snprintf(prefix, sizeof prefix, "%02d-", number++);
                const std::string dialogFile = (fs::path(out_) / (std::string(prefix) + "company-batch.png")).string();
                vcl::testing::ClearModalActions();
                vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                    caption = f.Caption();
                    Settle(150);
                    auto* edit = vcl::testing::Find<vcl::TWinControl>(f, "edtImportFile");
                    auto* next = vcl::testing::Find<vcl::TControl>(f, "btnNext");
                    if (!edit || !next) return;
                    vcl::testing::TypeText(*edit, templ);
                    FlushEvents();
                    QPixmap shot = f.Widget()->grab();
                    if (!shot.isNull() && shot.save(QString::fromStdString(dialogFile), "PNG")) dialogPng = dialogFile;
                    vcl::testing::Click(*next);
                });
                batch->Click();
                FlushEvents();
                vcl::testing::ClearModalActions();
                GuardModals(frame_);
                Settle(300);
                const int rowsAfter = RowsIn(*form);
                std::snprintf(prefix, sizeof prefix, "%02d-", number++);
                const std::string resultPng = Grab(std::string(prefix) + "company-batch-result");
                const std::string summary = LastBox(boxesBefore);
                dialogs.push_back({"company batch dialog", !caption.empty() && !dialogPng.empty(),
                                   caption.empty() ? "no dialog shown" : "dialog \"" + caption + "\" on " + templ,
                                   dialogPng});
                dialogs.push_back({"company batch result", rowsAfter == rowsBefore + 3 && !resultPng.empty(),
                                   "\"" + summary + "\", the list has " + std::to_string(rowsBefore) + " then " +
                                       std::to_string(rowsAfter) + " companies",
                                   resultPng});
            }
            frame_.ClosePage(frame_.IndexOfForm(form));
            FlushEvents();
            Add("company search", all > 0 && found > 0 && found < all && !png.empty(),
                "docked with " + std::to_string(all) + " companies, \"" + kSearchText + "\" leaves " +
                    std::to_string(found) + (png.empty() ? ", no screenshot" : ""),
                png);
            for (const auto& d : dialogs) Add(d.Name, d.Ok, d.Detail, d.Png);
        }
    }

    // the registration wizard: identity, agency and tax clerk pages
    if (auto guid = reinterpret_cast<TRegisterGuidProc>(module_.Symbol("ShowRegisterGuid"))) {
        std::string caption;
        std::vector<std::string> pngs;
        vcl::testing::ClearModalActions();
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            GuardModals(frame_);  // the guide window that follows the wizard
            caption = f.Caption();
            auto picture = [&](const char* what) {
                FlushEvents();
                std::snprintf(prefix, sizeof prefix, "%02d-", number++);
                const std::string file = (fs::path(out_) / (std::string(prefix) + "register-" + what + ".png")).string();
                QPixmap shot = f.Widget()->grab();
                if (!shot.isNull() && shot.save(QString::fromStdString(file), "PNG")) pngs.push_back(file);
            };
            auto* next = vcl::testing::Find<vcl::TControl>(f, "btnNext");
            auto* prior = vcl::testing::Find<vcl::TControl>(f, "btnPrior");
            auto* personal = vcl::testing::Find<vcl::TControl>(f, "rbGrdl");
            if (!next || !prior || !personal) return;
            picture("identity");
            vcl::testing::Click(*next);
            picture("agency");
            vcl::testing::Click(*prior);
            vcl::testing::Click(*personal);
            vcl::testing::Click(*next);
            picture("clerk");
            f.SetModalResult(vcl::mrCancel);
        });
        std::vector<char> buffer(modulelib::kParamBufferCapacity, '\0');
        char* params = buffer.data();
        const bool ok = guid(frame_.Handle(), nullptr, &params);
        FlushEvents();
        vcl::testing::ClearModalActions();
        GuardModals(frame_);
        Add("registration", ok && caption == "注册向导界面" && pngs.size() == 3,
            (caption.empty() ? std::string("no wizard shown (the agency may have registered)")
                             : "wizard \"" + caption + "\", " + std::to_string(pngs.size()) + " pages pictured") +
                ", returned " + std::string(buffer.data()),
            pngs.empty() ? std::string() : pngs.back());
    } else {
        Add("registration", true, module_.Error() + " (skipped)");
    }

    // the change-company dialog and the switch
    auto change = reinterpret_cast<TChangeCompanyProc>(module_.Symbol("ChangeCompany"));
    if (!change) {
        Add("company switch", true, module_.Error() + " (skipped)");
        return;
    }
    const std::string was = CurrentTaxNo();
    const int pagesBefore = frame_.PageCount();
    std::string caption, png;
    int listed = -1;
    std::chrono::steady_clock::time_point okAt;
    std::snprintf(prefix, sizeof prefix, "%02d-", number++);
    const std::string file = (fs::path(out_) / (std::string(prefix) + "company-change.png")).string();
    vcl::testing::ClearModalActions();
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        caption = f.Caption();
        FlushEvents();
        listed = RowsIn(f);
        QAbstractItemView* grid = GridIn(f);
        auto* okButton = vcl::testing::Find<vcl::TControl>(f, "btnOK");
        if (!grid || !grid->model() || listed <= 0 || !okButton) return;
        const QModelIndex first = grid->model()->index(0, 0);
        grid->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->setCurrentIndex(first);
        FlushEvents();
        QPixmap shot = f.Widget()->grab();
        if (!shot.isNull() && shot.save(QString::fromStdString(file), "PNG")) png = file;
        okAt = std::chrono::steady_clock::now();
        vcl::testing::Click(*okButton);
    });
    const bool changed = change(0, 0, 0);
    const auto doneAt = std::chrono::steady_clock::now();
    FlushEvents();
    vcl::testing::ClearModalActions();
    GuardModals(frame_);
    const std::string picked = CurrentTaxNo();
    const bool switched = changed && !picked.empty() && picked != was;
    const long long ms =
        switched ? static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(doneAt - okAt).count()) : -1;
    // Pages the switch opened (the module's landing page after a change) are closed again.
    while (frame_.PageCount() > pagesBefore) {
        const int count = frame_.PageCount();
        frame_.ClosePage(count - 1);
        FlushEvents();
        if (frame_.PageCount() == count) break;
    }
    Add("company switch", switched && !png.empty(),
        (caption.empty() ? std::string("no dialog shown")
                         : "dialog \"" + caption + "\" with " + std::to_string(listed) + " companies") +
            (switched ? ", current company " + was + " -> " + picked + " (" + std::to_string(ms) + " ms from OK)"
                      : ", the current company did not change") +
            (png.empty() ? ", no screenshot" : ""),
        png);
}

}  // namespace kshost
