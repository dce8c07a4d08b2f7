#pragma once
// TShowBar with Tfrm_Showbar: the wait window of a batch over companies.
// It lists the companies ("1.name:") with their states, moves a gauge with
// the current number, and keeps the host application window disabled from
// its creation to its end. Row updates guard their indexes: a position
// beyond the rows changes no row.

#include <memory>
#include <string>
#include <vector>

#include <rtl/Classes.h>
#include <vcl/ComCtrls.h>
#include <vcl/StdCtrls.h>
#include <virtualtree/VirtualTrees.h>

#include "controls/TaskWindows.h"
#include "controls/f_CustomDlgNew.h"

namespace controls {

struct TShowBarRow {
    std::string Name;
    std::string Status;
};

inline constexpr const char* kShowBarWaiting = "等待中......";
inline constexpr const char* kShowBarWorking = "正在生成零申报报表......";

class Tfrm_Showbar : public Tfrm_CustomDlgNew {
public:
    explicit Tfrm_Showbar(vcl::TComponent* AOwner);
    vcl::TLabel* lbTitle = nullptr;
    vcl::TLabel* lbpromt = nullptr;
    vt::TVirtualStringTree* vrtQymcList = nullptr;
    vcl::TGauge* PBar = nullptr;
    vcl::TLabel* lblMin = nullptr;
    vcl::TLabel* lblPercent = nullptr;
    vcl::TLabel* lblMax = nullptr;
    // The rows shown (the controller's; nullptr before Start).
    std::vector<TShowBarRow>* Rows = nullptr;

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender) override;
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) override;
};

class TShowBar {
public:
    TShowBar(const std::string& Title, const std::string& Caption);
    ~TShowBar();
    TShowBar(const TShowBar&) = delete;
    TShowBar& operator=(const TShowBar&) = delete;

    void Start(int Max, const std::vector<std::string>& Names, int Min = 0);
    void Start(int Max, const rtl::TStringList& Names, int Min = 0);
    void Update(const std::string& Text, const std::string& Status, const std::string& Caption, int Position);

    int Counter = 0;
    int Step = 1;
    Tfrm_Showbar* Form() const { return FForm; }
    const std::vector<TShowBarRow>& Rows() const { return FRows; }

private:
    Tfrm_Showbar* FForm = nullptr;
    std::vector<TShowBarRow> FRows;
    TAppWindowLock FAppLock;
};

}  // namespace controls
