// The company forms over the demo back end: the company list's first load
// and search, its delete loop, the memo titles dialog and the in-place memo
// edit, the real-name import, and the switch loop of the change-company
// dialog.

#include <algorithm>
#include <chrono>

#include <QCoreApplication>

#include <rtl/SysUtils.h>
#include <vcl/Testing.h>

#include "CompanyEnv.h"
#include "company/f_frmBatchRealName.h"
#include "company/f_frmChangeCompany.h"
#include "company/f_frmCompany.h"
#include "company/f_frmCompanyList.h"
#include "company/f_frmCompanyMemo.h"
#include "controls/f_CustomForm.h"

namespace {

using namespace company;

// Runs events until `done` holds or five seconds passed; whether it held.
template <class F>
bool WaitFor(F&& done) {
    // A steady clock keeps the five seconds right even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the clock and before any event runs, so one that holds
    // already returns at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Handles pending events for up to about 20 ms and does not wait for new ones, so the
        // condition and the deadline are looked at again soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Owns the one page a test has open. OpenPage does not delete an earlier page, so a test that
// opens several has to delete each one itself first.
class Forms : public companytest::CompanyEnv {
protected:
    // The page is destroyed while the environment it works with is still up.
    void TearDown() override {
        delete page;
        page = nullptr;
        CompanyEnv::TearDown();
    }
    // The company list, shown and loaded.
    void OpenPage() {
        // Must come before the page is created: the wait below looks for an "all" request and
        // would be satisfied at once by an older one.
        backend::ClearCalls();
        page = controls::Tfrm_Custom::Create<Tf_frmKSCompany>(nullptr);
        page->SetBounds(0, 0, 984, 625);
        page->Show();
        // The first load may come only after Show has returned, through the event loop, so the
        // test runs events until the request is recorded.
        ASSERT_TRUE(WaitFor([&] { return !CallsOf("taxCompanyInfo.svr", "all").empty(); }));
    }
    // Gives the tax numbers in grid order. Rows without a JSON object are passed over, so the size
    // counts companies and not every row.
    std::vector<std::string> GridTaxNos() const {
        std::vector<std::string> out;
        for (const auto& r : page->GridViewer->Rows())
            if (r.Json) out.push_back(r.Json->S("sh"));
        return out;
    }
    Tf_frmKSCompany* page = nullptr;
};

TEST_F(Forms, TheListOpensOnEveryCompanyAndASearchSendsItsTextAsTheParameter) {
    OpenPage();
    EXPECT_EQ(GridTaxNos().size(), 12u);
    EXPECT_EQ(page->lbCenter->Caption(), "12");
    EXPECT_EQ(page->CompanyPicker->Companies.Count(), 12);
    const std::string someName = page->GridViewer->Rows()[3].Json->S("qymc");
    // The search text has to be taken literally. Were "%" or "_" treated as a pattern, it would
    // match all twelve companies instead of none, and a lone quote must not upset the query
    // either.
    struct Row {
        std::string text;
        size_t shown;  // rows in the grid after the search
        bool none;     // the "nothing found" notice
    } rows[] = {
        {someName, 1, false},
        {"50%_'", 0, true},
        {"%", 0, true},
        {"_", 0, true},
        {"'", 0, true},
        {"", 12, false},
    };
    for (const auto& r : rows) {
        backend::ClearCalls();
        // Remembered because boxes pile up over the rounds. The last round, with empty text, would
        // otherwise take the "nothing found" notice of the round before for its own.
        const size_t boxes = host_.MessageBoxes().size();
        page->CompanyPicker->SetText(r.text);
        page->BtnSearchClick();
        const auto calls = CallsOf("taxCompanyInfo.svr");
        // Exactly one request to the service per click, whatever its type; a search followed by a
        // full reload would fail here.
        ASSERT_EQ(calls.size(), 1u) << r.text;
        if (r.text.empty()) {
            EXPECT_EQ(calls[0].Pair("type"), "all");
        } else {
            EXPECT_EQ(calls[0].Pair("type"), "search") << r.text;
            EXPECT_EQ(calls[0].Pair("search"), r.text);
        }
        EXPECT_EQ(GridTaxNos().size(), r.shown) << r.text;
        EXPECT_EQ(page->lbCenter->Caption(), "12") << "the count is the agency's, not the rows'";
        const auto texts = BoxTexts();
        EXPECT_EQ(texts.size() > boxes && texts.back() == "未查询到结果。", r.none) << r.text;
    }
}

TEST_F(Forms, TheDeleteLoopStopsAtTheFirstFailureSaysWhyAndKeepsWhatWasDeleted) {
    // With the refused company at index f the loop makes f + 1 calls and f deletions succeed. For
    // the second company, f = 1, that is two calls and 12 - 1 = 11 companies left. With none
    // refused it is three calls and nine left.
    struct Row {
        const char* name;
        int failing;    // which of the three checked companies the back end refuses (-1 none)
        int deletes;    // delete calls made
        int remaining;  // companies left of the twelve
    } rows[] = {
        {"every one deleted", -1, 3, 9},
        {"the first refused", 0, 1, 12},
        {"the second refused", 1, 2, 11},
        {"the third refused", 2, 3, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The round before may have deleted companies, so each starts again from twelve.
        backend::SeedCompanies(12);
        OpenPage();
        const controls::TVSTRowList all = page->GridViewer->Rows();
        ASSERT_EQ(all.size(), 12u);
        std::vector<std::string> taxNos;
        for (int i = 0; i < 3; ++i) {
            // Takes the grid's rows 2, 3 and 4. The row's JSON object is shared with the grid, so
            // a number changed here is the one the delete sends.
            const controls::TVSTRow& row = all[static_cast<size_t>(2 + i)];
            // A tax number the agent does not have: the back end refuses it.
            if (i == r.failing) row.Json->SetS("sh", "91450100NOSUCH0001");
            // Read after the possible replacement, so the list holds the numbers expected in the
            // requests, including the unknown one.
            taxNos.push_back(row.Json->S("sh"));
            page->GridViewer->SetCheckState(row, true);
        }
        backend::ClearCalls();
        const size_t boxes = host_.MessageBoxes().size();
        // The answer is scripted before the click, because the question is asked and answered
        // inside it.
        host_.ScriptMessageBoxes({modulelib::kIdYes});
        page->BtnDelClick();
        // The delete requests carry no type, hence the empty string; the verb then separates them
        // from other requests without one.
        const auto deletes = CallsOf("taxCompanyInfo.svr", "");
        std::vector<backend::RecordedCall> verbs;
        std::copy_if(deletes.begin(), deletes.end(), std::back_inserter(verbs),
                     [](const backend::RecordedCall& c) { return c.verb == "DELETE"; });
        ASSERT_EQ(static_cast<int>(verbs.size()), r.deletes);
        // The requests follow the order of the checked rows and break off after the refused one,
        // so each is compared with the number at the same index.
        for (size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(verbs[i].Pair("sh"), taxNos[i]);
        EXPECT_EQ(backend::CompanyCount(), r.remaining);
        const auto texts = BoxTexts();
        ASSERT_GT(texts.size(), boxes);
        // The first box after the remembered count is the question, and it states how many
        // companies are to be deleted.
        EXPECT_NE(texts[boxes].find("是否确认删除以下3户企业"), std::string::npos) << texts[boxes];
        if (r.failing >= 0) {
            EXPECT_NE(texts.back().find("91450100NOSUCH0001"), std::string::npos) << texts.back();
        }
        // What was deleted is gone from the grid; a loop that deleted nothing leaves it.
        EXPECT_EQ(static_cast<int>(GridTaxNos().size()), r.remaining);
        // Button and tree have to be usable again however the loop ended, also after a refusal.
        EXPECT_TRUE(page->BtnDel->Enabled());
        EXPECT_TRUE(page->GridViewer->Tree()->Enabled());
        // The next round opens a new page and overwrites this pointer, while TearDown deletes only
        // the last one.
        delete page;
        page = nullptr;
    }
}

TEST_F(Forms, DeletingAsksFirstAndANoDeletesNothing) {
    OpenPage();
    page->GridViewer->SetCheckState(page->GridViewer->Rows()[0], true);
    backend::ClearCalls();
    // The row is checked and the question answered with No, so the missing DELETE and the
    // unchanged count are due to the answer alone.
    host_.ScriptMessageBoxes({modulelib::kIdNo});
    page->BtnDelClick();
    for (const auto& c : CallsOf("taxCompanyInfo.svr")) EXPECT_NE(c.verb, "DELETE");
    EXPECT_EQ(backend::CompanyCount(), 12);
    // Nothing checked: a notice and no question.
    page->GridViewer->SetCheckState(page->GridViewer->Rows()[0], false);
    // With the check mark taken away the same click stops earlier, at the notice that a company
    // has to be chosen.
    page->BtnDelClick();
    EXPECT_EQ(BoxTexts().back(), "请选择一户企业进行操作。");
}

TEST_F(Forms, MemoTitlesAreAppliedOnlyWhenTheyWereSaved) {
    OpenPage();
    controls::TVSTColumns& cols = page->GridViewer->Columns();
    // The column is looked up by its name, so the test does not depend on where it stands. The
    // title is kept because a failed save must leave exactly this one.
    const std::string before = cols.Items(cols.IndexOf("bz1"))->Display;
    // The failing row has to come first: it expects the original title, which the next row
    // replaces. In the third row the quote, percent sign, underscore and both brackets fall away,
    // so "财务'%_(负责人)" ends as "财务负责人".
    struct Row {
        const char* name;
        bool fail;
        std::string typed;
        std::string shown;  // the first memo column's title afterwards
    } rows[] = {
        {"a failed save", true, "客户经理", before},
        {"a save", false, "客户经理", "客户经理"},
        {"forbidden characters are dropped as typed", false, "财务'%_(负责人)", "财务负责人"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.fail) backend::SetFailure("taxCompanyInfo.svr", "memo", "备注标题保存失败");
        else backend::ClearAnswer("taxCompanyInfo.svr", "memo");
        bool stayedOpen = false;
        // Registered before the click, since BtnMemoClick does not return while its dialog is
        // open; the action runs inside that call.
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            auto* edit = vcl::testing::Find<xphollin::TXPHolinEditEx>(f, "edtMemo1");
            ASSERT_NE(edit, nullptr);
            edit->SetText("");
            // The title is typed instead of set as a whole, so the edit's filter sees the
            // characters as it would from a user. The old title is emptied first.
            vcl::testing::TypeText(*edit, r.typed);
            vcl::testing::Click(*vcl::testing::Find<vcl::TControl>(f, "btnOK"));
            // A modal result still at mrNone after OK means the dialog refused to close, which is
            // expected only when the save failed.
            stayedOpen = f.ModalResult() == vcl::mrNone;
        });
        page->BtnMemoClick();
        // Proves that the dialog was shown and the action ran. Without this, stayedOpen would keep
        // its initial false and the two successful rounds could pass without a dialog.
        EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
        EXPECT_EQ(stayedOpen, r.fail);
        if (r.fail) EXPECT_EQ(BoxTexts().back(), "备注标题保存失败");
        EXPECT_EQ(cols.Items(cols.IndexOf("bz1"))->Display, r.shown);
    }
}

TEST_F(Forms, AnInPlaceMemoEditSavesOnlyAChangeAndAFailedSaveReloads) {
    // One page serves all three rounds; the node and its row are fetched anew in each, so nothing
    // is kept across the reload at the end.
    OpenPage();
    struct Row {
        const char* name;
        std::string typed;  // the cell's new value ("=": unchanged)
        bool fail;
        bool saved;         // a memoEdit call went out
        bool reloaded;      // the list was asked for again
    } rows[] = {
        {"unchanged", "=", false, false, false},
        {"changed", "季报 已核对", false, true, false},
        {"refused", "年报", true, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        backend::ClearCalls();
        if (r.fail) backend::SetFailure("taxCompanyInfo.svr", "memoEdit", "保存失败");
        else backend::ClearAnswer("taxCompanyInfo.svr", "memoEdit");
        vt::TVirtualNode* node = page->GridViewer->Tree()->GetFirst();
        const controls::TVSTRow* row = page->GridViewer->RowOf(node);
        ASSERT_NE(row, nullptr);
        // No in-place editor is opened. The members an edit would have filled are set directly,
        // and TreeEdited is then called as the tree would do at the end of an edit.
        page->MemoEditState = 3;
        page->EditColumn = "bz1";
        page->EditNode = node;
        page->EditTaxNo = row->Json->S("sh");
        // The old value has to be taken before the cell is overwritten below. Taken afterwards it
        // would equal the new one, and no change would be seen.
        page->EditOldValue = row->Json->S("bz1");
        if (r.typed != "=") row->Json->SetS("bz1", r.typed);
        page->TreeEdited(node, 0);
        const auto edits = CallsOf("taxCompanyInfo.svr", "memoEdit");
        ASSERT_EQ(edits.size(), r.saved ? 1u : 0u);
        if (r.saved) {
            EXPECT_NE(edits[0].body.find(r.typed), std::string::npos) << edits[0].body;
            EXPECT_NE(edits[0].body.find(page->EditTaxNo), std::string::npos);
        }
        // By the time a save is refused, the row already holds the rejected text, so the list is
        // fetched again to show the stored one. An accepted or unchanged edit needs no reload.
        EXPECT_EQ(!CallsOf("taxCompanyInfo.svr", "all").empty(), r.reloaded);
        if (r.fail) {
            EXPECT_EQ(BoxTexts().back(), "修改备注信息失败。");
        }
        // The edit state ends the same in all three cases, also after the failure.
        EXPECT_EQ(page->MemoEditState, 100);
    }
}

TEST_F(Forms, TheRealNameImportCountsEveryFailureAndNamesTheAccountKind) {
    const std::string file = host_.AppPath() + "名单.xlsx";
    const auto companies = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
    auto list = companies->Data()->A("details");
    xls::TSheetWriter sheet;
    const char* const header[] = {"企业税号", "企业名称", "电子税务局实名制账号", "电子税务局密码"};
    for (int c = 0; c < 4; ++c) sheet.SetText(0, c, header[c]);
    // One good row and three that fail for different reasons: two are caught before sending, the
    // last is refused by the back end. The box therefore counts three, although only two requests
    // go out.
    const std::vector<std::vector<std::string>> rows = {
        {list->O(0)->S("sh"), "甲", "acct-1", "Pw-1"},       // stored
        {list->O(1)->S("sh"), "乙", "", "Pw-2"},             // no account
        {list->O(2)->S("sh"), "丙", "acct-3", ""},           // no password
        {"91450100NOSUCH0001", "丁", "acct-4", "Pw-4"},      // not one of the agent's
    };
    // Sheet row 0 holds the header, so the data starts one row lower.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 4; ++c) sheet.SetText(static_cast<int>(r + 1), static_cast<int>(c), rows[r][c]);
    std::string error;
    ASSERT_TRUE(xls::WriteXlsx(file, {sheet}, error)) << error;
    // The same sheet is imported twice, and only the setting differs, so a different account kind
    // in the requests comes from the setting and not from the file.
    for (const char* kind : {"RealName_GD", "RealName_GS"}) {
        SCOPED_TRACE(kind);
        SysSetting("individuation", "RealName_GS", std::string(kind) == "RealName_GS" ? "1" : "0");
        backend::ClearCalls();
        const size_t boxes = host_.MessageBoxes().size();
        // Clicking next runs the whole import; the dialog is then cancelled, because it would
        // otherwise stay open and ShowBatchRealName would not return.
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            vcl::testing::Find<xphollin::TXPHolinEditEx>(f, "edtImportFile")->SetText(file);
            vcl::testing::Click(*vcl::testing::Find<vcl::TControl>(f, "btnNext"));
            f.SetModalResult(vcl::mrCancel);
        });
        ShowBatchRealName();
        const auto sent = CallsOf("TaxRealNameLogin.svr");
        ASSERT_EQ(sent.size(), 2u);  // the rows without an account or a password are not sent
        for (const auto& c : sent) EXPECT_EQ(c.Pair("realname_Type"), kind);
        const auto texts = BoxTexts();
        // All failures are gathered into a single box instead of one for each row.
        ASSERT_EQ(texts.size(), boxes + 1);
        const std::string& box = texts.back();
        // rfind with position 0 matches only at the start, so the count has to open the message.
        EXPECT_EQ(box.rfind("有3户企业账号校验有误，具体请查看详情。", 0), 0u) << box;
        // The names in brackets come from the sheet's second column. For the last row only the
        // prefix is compared, as its reason is the back end's wording.
        for (const char* line : {"[乙]:账号为空。", "[丙]:密码为空。", "[丁]: "}) EXPECT_NE(box.find(line), std::string::npos) << line;
    }
}

class Switch : public companytest::CompanyEnv {
protected:
    // Picks the dialog's row of `taxNo` and presses OK.
    static void Pick(vcl::TCustomForm& f, const std::string& taxNo) {
        // The cast to a reference throws if some other dialog is on top, so a wrong dialog fails
        // the test at once.
        auto& dlg = dynamic_cast<Tfrm_ChangeCompany&>(f);
        vt::TVirtualStringTree* tree = dlg.GridViewer->Tree();
        // Drops a selection the dialog may have made itself, which would otherwise count as a
        // second selected row.
        tree->ClearSelection();
        for (vt::TVirtualNode* n = tree->GetFirst(); n; n = tree->GetNext(n)) {
            const controls::TVSTRow* row = dlg.GridViewer->RowOf(n);
            if (row && row->Json && row->Json->S("sh") == taxNo) {
                tree->SetFocusedNode(n);
                tree->SetSelected(n, true);
            }
        }
        // An unknown tax number leaves nothing selected. The assertion then returns before OK is
        // pressed.
        ASSERT_EQ(dlg.GridViewer->SelectedRows().size(), 1u) << taxNo;
        vcl::testing::Click(*dlg.btnOK);
    }
    // Asks the service each time and so leaves a recorded "sh_qymc" call. Tests that count those
    // calls have to clear them after using it, or copy them out before.
    std::string TaxNoOf(int i) const {
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        return r->Data()->A("details")->O(i)->S("sh");
    }
};

TEST_F(Switch, AFailedSwitchShowsWhyAndTheDialogAgainAndNoMessageEndsQuietly) {
    // Showings pick these two in turn, by index modulo 2, so a second pick after a refusal differs
    // from the first and the final company shows which one took effect.
    const std::string taxNos[] = {TaxNoOf(1), TaxNoOf(4)};
    const std::string refused = "企业状态异常，无法切换。";
    struct Showing {
        std::string answer;  // currentCompany's failure for this pick ("" it succeeds)
        bool cancel;         // cancelled instead of picked
    };
    struct Row {
        const char* name;
        std::vector<Showing> showings;
        bool changed;
        std::vector<std::string> boxes;
    } rows[] = {
        {"picked at once", {{"", false}}, true, {}},
        {"refused once, then picked", {{refused, false}, {"", false}}, true, {refused}},
        {"refused, then cancelled", {{refused, false}, {"", true}}, false, {refused}},
        {"NoMessage ends quietly", {{"NoMessage", false}}, false, {}},
        {"cancelled", {{"", true}}, false, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        backend::ClearAnswers();
        backend::ClearCalls();
        host_.SetCompanyValue("QYSBH", "");  // the dialog lists every company
        const size_t boxes = host_.MessageBoxes().size();
        const std::string before = backend::CurrentCompany();
        int shows = 0;
        // One action is queued for each expected showing, before the dialog first opens, and each
        // showing uses up the next one.
        for (size_t i = 0; i < r.showings.size(); ++i) {
            // The index is captured by value, because this loop has ended when the actions run.
            // The row and the counters outlive the dialog and can be held by reference.
            vcl::testing::WhenModalShown([&, i](vcl::TCustomForm& f) {
                ++shows;
                const Showing& s = r.showings[i];
                if (s.cancel) {
                    f.SetModalResult(vcl::mrCancel);
                    return;
                }
                // The answer is set just before the pick, so a refusal in one showing does not
                // carry over into the next.
                if (s.answer.empty()) backend::ClearAnswer("currentCompany.svr", "");
                else backend::SetFailure("currentCompany.svr", "", s.answer);
                Pick(f, taxNos[i % 2]);
            });
        }
        EXPECT_EQ(ShowChangeCompanyDialog(), r.changed);
        // A refusal brings the dialog up again, so the showings must match the row exactly.
        // "NoMessage" is the exception: the switch fails, but there is neither a box nor a second
        // showing.
        EXPECT_EQ(shows, static_cast<int>(r.showings.size()));
        EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
        vcl::testing::ClearModalActions();
        // After a success the last showing's pick is current: with two showings that is index (2 -
        // 1) % 2 = 1. In every other row the company from before the call must still be current.
        EXPECT_EQ(backend::CurrentCompany(), r.changed ? taxNos[(r.showings.size() - 1) % 2] : before);
        std::vector<std::string> texts = BoxTexts();
        // Cuts off the boxes of earlier rounds, so the comparison covers the wording and number of
        // this round's alone.
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(boxes));
        EXPECT_EQ(texts, r.boxes);
        // Each pick sends one switch request, refused or not, while a cancelled showing sends
        // none. "refused, then cancelled" has two showings but one request.
        size_t picks = 0;
        for (const auto& s : r.showings) picks += s.cancel ? 0 : 1;
        const auto switches = CallsOf("currentCompany.svr");
        ASSERT_EQ(switches.size(), picks);
        for (size_t i = 0; i < switches.size(); ++i) EXPECT_EQ(switches[i].Pair("sh"), taxNos[i % 2]);
    }
}

TEST_F(Switch, AFailingListQueryEndsWithoutADialog) {
    backend::SetFailure("taxCompanyInfo.svr", "sh_qymc", "数据库忙");
    bool shown = false;
    // This action is there only to notice a dialog that should not appear. It is expected to stay
    // unused and is therefore removed below, before the test ends.
    vcl::testing::WhenModalShown([&](vcl::TCustomForm&) { shown = true; });
    EXPECT_FALSE(ShowChangeCompanyDialog());
    EXPECT_FALSE(shown);
    vcl::testing::ClearModalActions();
    EXPECT_NE(BoxTexts().back().find("数据库忙"), std::string::npos);
    EXPECT_TRUE(CallsOf("currentCompany.svr").empty());
}

TEST_F(Switch, TheDialogListsTheOtherCompaniesAndSearchesByTaxNumberAndName) {
    // With the first company as the current one, the list leaves it out: 12 - 1 = 11 rows.
    host_.SetCompanyValue("QYSBH", TaxNoOf(0));
    const std::string name = [&] {
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        return r->Data()->A("details")->O(5)->S("qymc");
    }();
    // Fetching the tax number and the name above used the same query type, so those calls have to
    // go before the dialog's own two are counted.
    backend::ClearCalls();
    size_t listed = 0, found = 0;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        auto& dlg = dynamic_cast<Tfrm_ChangeCompany&>(f);
        listed = dlg.GridViewer->Rows().size();
        dlg.edtQYMC->SetText(name);
        // The search runs while the dialog is open and replaces its rows, so both counts are taken
        // inside the action.
        dlg.BtnSearchClick();
        found = dlg.GridViewer->Rows().size();
        f.SetModalResult(vcl::mrCancel);
    });
    EXPECT_FALSE(ShowChangeCompanyDialog());
    EXPECT_EQ(listed, 11u);
    EXPECT_EQ(found, 1u);
    const auto queries = CallsOf("taxCompanyInfo.svr", "sh_qymc");
    ASSERT_EQ(queries.size(), 2u);
    // The queries were copied out above, so the request TaxNoOf makes here does not disturb them.
    // It sends no exclude, so index 0 is still the current company.
    EXPECT_EQ(queries[0].Pair("exclude"), TaxNoOf(0));
    EXPECT_EQ(queries[1].Pair("qymc"), name);
}

TEST_F(Switch, OkWithoutAChoiceSaysSoAndKeepsTheDialogOpen) {
    bool open = false;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        auto& dlg = dynamic_cast<Tfrm_ChangeCompany&>(f);
        // Makes sure OK finds nothing selected, even if the dialog selected a row on opening.
        dlg.GridViewer->Tree()->ClearSelection();
        vcl::testing::Click(*dlg.btnOK);
        // Has to be read before the next line sets the result itself to end the dialog.
        open = f.ModalResult() == vcl::mrNone;
        f.SetModalResult(vcl::mrCancel);
    });
    EXPECT_FALSE(ShowChangeCompanyDialog());
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts().back(), "请选择要切换的企业。");
    EXPECT_TRUE(CallsOf("currentCompany.svr").empty());
}

}  // namespace
