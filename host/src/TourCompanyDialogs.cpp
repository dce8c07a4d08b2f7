// The tour's steps through the company dialogs:
//   company add        the company list's add dialog gets a new tax number
//                      and pass-password and saves; the questions that follow
//                      are answered no (no migration, no further company) and
//                      the list has one company more
//   company settings   the new company is searched, checked and its name
//                      clicked: the settings dialog shows its record
// A module without the company list or the entry point skips the step.

#include "host/Tour.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <vcl/Menus.h>
#include <vcl/Testing.h>

namespace kshost {

namespace fs = std::filesystem;

// These are declared here by hand, so a change to a parameter list where one is defined must be
// repeated here, or the program no longer links.
void FlushEvents();
void GuardModals(MainFrame& frame);
QAbstractItemView* GridIn(vcl::TControl& form);
int RowsIn(vcl::TControl& form);
void Settle(int ms);

namespace {

constexpr const char* kListCode = "B1001-06-04";

// Pending events are handled first so that the picture shows the form's current state. False means
// an empty picture or a failed write; callers then leave their png path empty, which fails the
// step.
bool Shoot(vcl::TCustomForm& f, const std::string& file) {
    FlushEvents();
    QPixmap shot = f.Widget()->grab();
    return !shot.isNull() && shot.save(QString::fromStdString(file), "PNG");
}


}  // namespace

// A left click at the centre of a cell of an item view (a move first, as a mouse does).
void ClickCell(QAbstractItemView* grid, const QModelIndex& index) {
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the view
    // itself. sendEvent delivers synchronously: if a handler opens a modal dialog, this call
    // returns only after that dialog has ended.
    const QPoint at = grid->visualRect(index).center();
    QWidget* vp = grid->viewport();
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &press);
    // The last button argument is the state after the event, hence NoButton on release although
    // the left button caused it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
}

// number is the tour's running screenshot number, and it goes up with each file name built here,
// even if no picture is written later. If the list page does not open, it stays unchanged.
void Tour::CompanyDialogSteps(int& number) {
    char prefix[8];
    auto file = [&](const char* name) {
        // With number at 7, "company-add" becomes 07-company-add.png in out_, and number is left
        // at 8.
        std::snprintf(prefix, sizeof prefix, "%02d-", number++);
        return (fs::path(out_) / (std::string(prefix) + name + ".png")).string();
    };

    // Both counts are taken before the call, so that a new page or message box can be told from
    // earlier ones.
    const int before = frame_.PageCount();
    const std::size_t boxesBefore = boxes_.size();
    const bool docked = module_.ShowMenuView(frame_.Handle(), nullptr, kListCode);
    FlushEvents();
    vcl::TForm* form = NewPage(before);
    // Only the module's own "not found" message counts as a skip; any other missing page falls
    // through to the failure below.
    if (!docked && LastBox(boxesBefore) == NotFoundText(kListCode)) {
        Add("company add", true, "the company list is not registered in this module (skipped)");
    } else if (!form) {
        Add("company add", false, "the company list was not docked");
    } else {
        Settle(300);
        const int rowsBefore = RowsIn(*form);
        char taxNo[24];
        // 6 digits, 11 from the clock and a final 7 make 18 characters, which fit the buffer. A
        // clock value of 1700000000 gives 914501017000000007. The modulo caps the middle part at
        // 11 digits, and runs in different seconds get different numbers.
        std::snprintf(taxNo, sizeof taxNo, "914501%011lld7", static_cast<long long>(std::time(nullptr)) % 100000000000LL);
        // add
        auto* add = vcl::testing::Find<vcl::TMenuItem>(*form, "BtnAdd");  // the "单户新增" item
        std::string caption, png;
        const std::string addFile = file("company-add");
        vcl::testing::ClearModalActions();
        // The action must be registered before the click, because it has to act while the dialog
        // is open. It captures locals by reference, so it is cleared again before they go out of
        // scope.
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            caption = f.Caption();
            auto* sh = vcl::testing::Find<vcl::TWinControl>(f, "edtSH");
            auto* pass = vcl::testing::Find<vcl::TWinControl>(f, "edtTXMM");
            auto* name = vcl::testing::Find<vcl::TWinControl>(f, "edtQymc");
            auto* save = vcl::testing::Find<vcl::TControl>(f, "BtnSave");
            // Leaving here keeps png empty, so the step fails though the caption is known. The
            // name field is optional and is not checked.
            if (!sh || !pass || !save) return;
            vcl::testing::TypeText(*sh, taxNo);
            if (pass->Visible()) vcl::testing::TypeText(*pass, "12345678");
            if (name && name->Visible()) vcl::testing::TypeText(*name, "南宁市示范新增商贸有限公司");
            // The picture comes before the click on save, while the filled-in dialog is still
            // showing.
            if (Shoot(f, addFile)) png = addFile;
            vcl::testing::Click(*save);
        });
        const std::size_t boxesAdd = boxes_.size();
        if (add) add->Click();
        FlushEvents();
        vcl::testing::ClearModalActions();
        GuardModals(frame_);
        Settle(300);
        const int rowsAfter = RowsIn(*form);
        bool asked = false;
        // Starts at boxesAdd so that a message from an earlier step cannot pass for this one.
        for (std::size_t i = boxesAdd; i < boxes_.size(); ++i) asked |= boxes_[i].find("添加企业成功") != std::string::npos;
        Add("company add", !caption.empty() && !png.empty() && asked && rowsAfter == rowsBefore + 1,
            (caption.empty() ? std::string("no dialog shown") : "dialog \"" + caption + "\"") + ", " + taxNo +
                " added, the list has " + std::to_string(rowsBefore) + " then " + std::to_string(rowsAfter) +
                " companies" + (asked ? "" : ", no question after the addition"),
            png);

        // settings of the new company
        auto* edit = vcl::testing::Find<vcl::TWinControl>(*form, "FPickEdit");
        auto* search = vcl::testing::Find<vcl::TControl>(*form, "BtnSearch");
        std::string editCaption, editPng;
        if (edit && search) {
            edit->SetFocus();
            vcl::testing::TypeText(*edit, taxNo);
            FlushEvents();
            vcl::testing::Click(*search);
            FlushEvents();
            Settle(200);
        }
        QAbstractItemView* grid = GridIn(*form);
        const std::string editFile = file("company-settings");
        // Exactly one row must be left after the search. With none, as after a failed addition, or
        // with several, nothing is clicked and the step is reported as failed.
        if (grid && grid->model() && grid->model()->rowCount() == 1) {
            QAbstractItemModel* m = grid->model();
            m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
            FlushEvents();
            QModelIndex cell;
            // The column is found by its text, so the order of the columns does not matter.
            // Without a match, cell stays invalid and no click follows.
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(0, c)).toString() == QString::fromLatin1(taxNo)) cell = m->index(0, c);
            vcl::testing::ClearModalActions();
            vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                editCaption = f.Caption();
                Settle(100);
                if (Shoot(f, editFile)) editPng = editFile;
                // Ends the dialog with the cancel result once the picture is taken.
                f.SetModalResult(vcl::mrCancel);
            });
            if (cell.isValid()) ClickCell(grid, cell);
            FlushEvents();
            vcl::testing::ClearModalActions();
            GuardModals(frame_);
        }
        Add("company settings", !editCaption.empty() && !editPng.empty(),
            editCaption.empty() ? "no dialog shown for " + std::string(taxNo) : "dialog \"" + editCaption + "\" of " + taxNo,
            editPng);
        // Runs whether or not the steps passed. The index is looked up only now, and form is not
        // used afterwards.
        frame_.ClosePage(frame_.IndexOfForm(form));
        FlushEvents();
    }

}

}  // namespace kshost
