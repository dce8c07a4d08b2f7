/*
 * Builds and drives the progress window shown while a batch works through a list of names.
 * TShowBar holds the rows, and the form's tree nodes point straight into them, so a changed state
 * needs just a repaint. The calls go in order: the constructor locks the host window and creates
 * the form, Start fills the rows and shows it, Update moves it on as the batch advances, and the
 * destructor unlocks, closes and frees.
 */
#include "controls/f_Showbar.h"

#include <modulelib/ModuleLib.h>

#include "controls/f_Pbar.h"

namespace controls {

Tfrm_Showbar::Tfrm_Showbar(vcl::TComponent* AOwner) : Tfrm_CustomDlgNew(AOwner) {
    PrepareTaskWindow(*this, 567, 287);

    lbTitle = new vcl::TLabel(this);
    lbTitle->SetName("lbTitle");
    lbTitle->SetParent(pnl_client);
    lbTitle->SetBounds(19, 6, 300, 18);
    lbpromt = new vcl::TLabel(this);
    lbpromt->SetName("lbpromt");
    lbpromt->SetParent(pnl_client);
    lbpromt->SetBounds(19, 208, 300, 18);

    vrtQymcList = new vt::TVirtualStringTree(this);
    vrtQymcList->SetName("vrtQymcList");
    vrtQymcList->SetParent(pnl_client);
    vrtQymcList->SetBounds(19, 26, 529, 177);
    vrtQymcList->SetDefaultNodeHeight(30);
    vrtQymcList->SetPaintOptions(vrtQymcList->PaintOptions() & ~(vt::toShowRoot | vt::toShowButtons));
    for (int w : {300, 200}) vrtQymcList->Header().Columns().Add()->SetWidth(w);
    // Nodes are initialised on demand and keep the address of their row, so the vector must not
    // grow or shrink under live nodes. Without Rows, or with an index past the end, Data stays
    // unset and OnGetText leaves the text alone.
    vrtQymcList->OnInitNode = [this](vcl::TObject*, vt::TVirtualNode*, vt::TVirtualNode* node, vt::TVirtualNodeInitStates&) {
        if (Rows && node->Index < Rows->size()) node->Data = &(*Rows)[node->Index];
    };
    vrtQymcList->OnGetText = [](vcl::TObject*, vt::TVirtualNode* node, vt::TColumnIndex column, vt::TVSTTextType,
                                std::string& text) {
        const auto* row = static_cast<const TShowBarRow*>(node ? node->Data : nullptr);
        if (!row) return;
        text = column == 0 ? row->Name : column == 1 ? row->Status : std::string();
    };

    PBar = new vcl::TGauge(this);
    PBar->SetName("PBar");
    PBar->SetParent(pnl_client);
    PBar->SetBounds(19, 230, 475, 14);
    PBar->ShowText = false;
    PBar->ForeColor = vcl::clMoneyGreen;
    lblMin = new vcl::TLabel(this);
    lblMin->SetName("lblMin");
    lblMin->SetParent(pnl_client);
    lblMin->SetBounds(500, 228, 16, 18);
    lblPercent = new vcl::TLabel(this);
    lblPercent->SetName("lblPercent");
    lblPercent->SetParent(pnl_client);
    lblPercent->SetBounds(518, 228, 8, 18);
    lblPercent->SetCaption("/");
    lblMax = new vcl::TLabel(this);
    lblMax->SetName("lblMax");
    lblMax->SetParent(pnl_client);
    lblMax->SetBounds(528, 228, 20, 18);
}

void Tfrm_Showbar::FormCreate(vcl::TObject* Sender) {
    Tfrm_CustomDlgNew::FormCreate(Sender);
    if (const int32_t c = modulelib::gclTopBarColor(); c != 0) PBar->ForeColor = c;
}

void Tfrm_Showbar::FormShow(vcl::TObject* Sender) {
    Tfrm_CustomDlgNew::FormShow(Sender);
    // Update steps on from the focused node, so the first row gets the focus here.
    if (vt::TVirtualNode* first = vrtQymcList->GetFirst()) vrtQymcList->SetFocusedNode(first);
}

void Tfrm_Showbar::FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
    Tfrm_CustomDlgNew::FormKeyDown(Sender, Key, Shift);
    SwallowAltF4(Key, Shift);
}

TShowBar::TShowBar(const std::string& Title, const std::string& Caption) {
    FAppLock.Lock(modulelib::GetAppHandle());
    try {
        FForm = Tfrm_CustomDlgNew::Create<Tfrm_Showbar>(&vcl::Application());
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the lock is
        // released here.
        FAppLock.Unlock();
        throw;
    }
    FForm->Rows = &FRows;
    FForm->SetTitle(Title);
    FForm->lbTitle->SetCaption(Caption);
    FForm->OnClick = [](vcl::TObject*) { vcl::Application().ProcessMessages(); };
}

TShowBar::~TShowBar() {
    // The host window is enabled again before the form closes, so that it can take the activation
    // back when the form disappears.
    FAppLock.Unlock();
    if (FForm) {
        FForm->Close();
        FForm->Free();
        FForm = nullptr;
    }
    FRows.clear();
}

void TShowBar::Start(int Max, const rtl::TStringList& Names, int Min) {
    std::vector<std::string> names;
    for (int i = 0; i < Names.Count(); ++i) names.push_back(Names[i]);
    Start(Max, names, Min);
}

void TShowBar::Start(int Max, const std::vector<std::string>& Names, int Min) {
    Counter = 0;
    Step = ProgressStep(Max);
    FForm->PBar->SetMaxValue(Max);
    FForm->PBar->SetMinValue(Min);
    FForm->lblMax->SetCaption(std::to_string(Max));
    // lblMin shows the current position, not Min: it starts at 0 and Update overwrites it.
    FForm->lblMin->SetCaption("0");
    FRows.clear();
    for (size_t i = 0; i < Names.size(); ++i) FRows.push_back({std::to_string(i + 1) + "." + Names[i] + ":", kShowBarWaiting});
    FForm->vrtQymcList->Clear();
    FForm->vrtQymcList->SetRootNodeCount(static_cast<uint32_t>(FRows.size()));
    FForm->Show();
    // Lets the window paint before the caller's work occupies this thread.
    vcl::Application().ProcessMessages();
}

void TShowBar::Update(const std::string& Text, const std::string& Status, const std::string& Caption, int Position) {
    // A call held back by the throttle is dropped whole: its texts, row states and focus step are
    // not made up for later.
    if (!ProgressThrottle(Counter, Step)) return;
    if (Position < 2) FForm->lbTitle->Repaint();
    if (!Caption.empty() && Caption != FForm->lbTitle->Caption()) FForm->lbTitle->SetCaption(Caption);
    FForm->lblMin->SetCaption(std::to_string(Position));
    FForm->lbpromt->SetCaption(Text);
    FForm->PBar->SetProgress(Position);
    // Rows are counted from 1; a position beyond them changes no row.
    const int rows = static_cast<int>(FRows.size());
    // Status is the result of the row before the current one. With 5 rows, Position 3 writes
    // Status to FRows[1] and marks FRows[2] as working; Position 6 writes Status to FRows[4] and
    // marks none, which closes the last row.
    if (!Status.empty() && Position >= 2 && Position - 1 <= rows) FRows[static_cast<size_t>(Position - 2)].Status = Status;
    if (Position >= 1 && Position <= rows) FRows[static_cast<size_t>(Position - 1)].Status = kShowBarWorking;
    auto* tree = FForm->vrtQymcList;
    tree->Invalidate();
    vt::TVirtualNode* focused = tree->FocusedNode();
    // After the last node GetNext yields nothing and the focus stays.
    vt::TVirtualNode* next = focused ? tree->GetNext(focused) : tree->GetFirst();
    if (next) tree->SetFocusedNode(next);
}

}  // namespace controls
