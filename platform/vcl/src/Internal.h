#pragma once
// Helpers shared by the vcl sources (not installed).

#include "vcl/Classes.h"
#include "vcl/Types.h"

#include <exception>
#include <functional>
#include <string>

class QFont;
class QPalette;
class QWidget;

namespace vcl {
class TCustomForm;
namespace detail {

void SetApplicationExceptionHook(std::function<bool(const std::string&, const std::exception_ptr&)> hook);

// Depth of vcl event dispatch on the stack: a widget is deleted later
// (deleteLater) while any dispatch runs, so no handler returns into a deleted widget.
int DispatchDepth();
// The shift state of the key or mouse event being dispatched.
TShiftState CurrentShift();
void SetCurrentShift(TShiftState s);
// Deletes a widget now, or later when inside a dispatch.
void DisposeWidget(QWidget* w);

// Give a widget a palette or font of its own, doing nothing when it already
// has exactly that one: Qt works out the inherited palette or font and walks
// the children before it finds nothing changed, and controls apply theirs at
// every change of a colour or a font property.
void SetOwnPalette(QWidget* w, const QPalette& pal);
void SetOwnFont(QWidget* w, const QFont& font);

void RegisterForm(TCustomForm* f);
void UnregisterForm(TCustomForm* f);
const std::vector<TCustomForm*>& LiveForms();

}  // namespace detail
}  // namespace vcl
