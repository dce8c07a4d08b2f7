// The tour's home-page steps, on the demo back end's declarations:
//   home page         the page fills its rings and grid for the latest period
//   home period       an older period chosen in the period list
//   home search       a company name typed into the picker and searched
//   home state update the state update over the listed companies, through its
//                     progress window, and the page after it
//   home general taxpayers  the general taxpayers' tab
// A page without these controls (another module) only gets its picture.

#include "host/Tour.h"

#include <cstdio>
#include <filesystem>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <vcl/Testing.h>

namespace kshost {

namespace fs = std::filesystem;

namespace {

// Rows of the visible grid of the page (the item view of the most columns).
int VisibleRows(vcl::TControl& form) {
    QWidget* w = form.Widget();
    if (!w) return -1;
    QAbstractItemView* grid = nullptr;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(w) && v->model() && (!grid || v->model()->columnCount() > grid->model()->columnCount())) grid = v;
    return grid && grid->model() ? grid->model()->rowCount() : -1;
}

std::string CaptionOf(vcl::TComponent& root, const char* name) {
    auto* c = vcl::testing::Find<vcl::TControl>(root, name);
    return c ? c->Caption() : std::string();
}

}  // namespace

bool Tour::HomeSteps(vcl::TForm& home, int& number) {
    char prefix[8];
    auto* combo = vcl::testing::Find<vcl::TComboBox>(home, "cbbSsq");
    if (!combo) {
        const std::string png = Grab("01-home-page");
        Add("home page", !png.empty(), "docked \"" + home.Caption() + "\"" + (png.empty() ? ", no screenshot" : ""), png);
        return !png.empty();
    }
    // The page loads on its start-up timer, a second after it is shown.
    const bool filled = WaitFor([&] { return VisibleRows(home) > 0; }, 6000);
    const std::string first = Grab("01-home-page");
    Add("home page", filled && !first.empty(),
        "docked \"" + home.Caption() + "\", " + std::to_string(VisibleRows(home)) + " companies, period " +
            (combo && combo->ItemIndex() >= 0 ? combo->Items()[combo->ItemIndex()] : std::string("(none)")) + ", " +
            CaptionOf(home, "btnQb") + ", " + CaptionOf(home, "btnGetResponse"),
        first);
    if (!filled) return filled;

    // an older period
    {
        const std::string was = combo->Items()[combo->ItemIndex()];
        combo->SetItemIndex(std::min(combo->ItemIndex() + 2, combo->Items().Count() - 1));
        if (combo->OnChange) combo->OnChange(combo);
        FlushEvents();
        const std::string now = combo->Items()[combo->ItemIndex()];
        std::snprintf(prefix, sizeof prefix, "%02d-", number++);
        const std::string png = Grab(std::string(prefix) + "home-period");
        Add("home period", now != was && VisibleRows(home) > 0 && !png.empty(),
            was + " -> " + now + ", " + std::to_string(VisibleRows(home)) + " companies", png);
        // back to the latest period
        combo->SetItemIndex(0);
        if (combo->OnChange) combo->OnChange(combo);
        FlushEvents();
    }

    // a search
    {
        auto* edit = vcl::testing::Find<vcl::TWinControl>(home, "FPickEdit");
        auto* search = vcl::testing::Find<vcl::TControl>(home, "BtnSearch");
        const int all = VisibleRows(home);
        if (edit && search) {
            edit->SetFocus();
            vcl::testing::TypeText(*edit, "南宁市");
            FlushEvents();
            vcl::testing::Click(*search);
            FlushEvents();
            const int found = VisibleRows(home);
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            const std::string png = Grab(std::string(prefix) + "home-search");
            Add("home search", found > 0 && found < all && !png.empty(),
                "\"南宁市\" leaves " + std::to_string(found) + " of " + std::to_string(all) + " companies", png);
        }
    }

    // the state update over the listed companies
    {
        auto* update = vcl::testing::Find<vcl::TControl>(home, "btnSyncSbState");
        if (update) {
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            const std::string progressPng = (fs::path(out_) / (std::string(prefix) + "home-state-update.png")).string();
            std::string progress;
            vcl::testing::ClearModalActions();
            vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                auto* title = vcl::testing::Find<vcl::TControl>(f, "lblSysTitle");
                progress = title && !title->Caption().empty() ? title->Caption() : f.ClassName();
                FlushEvents();
                QPixmap shot = f.Widget() ? f.Widget()->grab() : QPixmap();
                if (!shot.isNull()) shot.save(QString::fromStdString(progressPng), "PNG");
                // The window starts its work on its own timer; run it now.
                if (auto* timer = vcl::testing::Find<vcl::TTimer>(f, "tmr")) timer->Timer();
            });
            const std::size_t boxesBefore = boxes_.size();
            vcl::testing::Click(*update);
            FlushEvents();
            vcl::testing::ClearModalActions();
            GuardModals(frame_);
            const std::string summary = LastBox(boxesBefore);
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            const std::string png = Grab(std::string(prefix) + "home-after-update");
            Add("home state update", !progress.empty() && !png.empty(),
                "progress window \"" + progress + "\", " +
                    (summary.empty() ? std::string("no failures") : "summary: " + summary.substr(0, summary.find('\r'))) +
                    ", " + CaptionOf(home, "btnGetResponse"),
                fs::exists(progressPng) ? progressPng : png);
        }
    }

    // the general taxpayers' tab, then back to all companies
    {
        auto* general = vcl::testing::Find<vcl::TControl>(home, "btnYB");
        auto* all = vcl::testing::Find<vcl::TControl>(home, "btnQb");
        if (general && all) {
            vcl::testing::Click(*general);
            FlushEvents();
            const int shown = VisibleRows(home);
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            const std::string png = Grab(std::string(prefix) + "home-general");
            Add("home general taxpayers", shown > 0 && !png.empty(),
                CaptionOf(home, "btnYB") + ": " + std::to_string(shown) + " companies", png);
            vcl::testing::Click(*all);
            FlushEvents();
        }
    }
    return filled;
}

}  // namespace kshost
