#pragma once
// The windows of the UI service when no hook replaces them: the progress
// view and the wait window as small tool windows over the active window,
// and the folder, select and result-list dialogs as modal dialogs. Without a
// Qt widget application in the process nothing is shown (the state is kept
// all the same) and the dialogs are cancelled.
//
// May be called from any thread: the windows are changed on the
// application's thread; a dialog asked for from another thread is cancelled.

#include <servicelib/UIService.h>

namespace servicelib::detail {

void ShowProgressWindow(IProgressView* view);
void ShowWaitWindow(IWaitWindow* window);
// The dialog's answer as TUIDialogHook gives it.
int RunDialogWindow(TUIDialogRequest& request);

}  // namespace servicelib::detail
