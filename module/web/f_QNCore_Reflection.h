#pragma once
// Calling a published method of an object by name: the method is found among
// the object's invocable methods (Q_INVOKABLE, its class and ancestors below
// QObject, names without regard to case) and its arguments are checked one by
// one against the declared parameter types.

#include <stdexcept>
#include <string>

#include <QMetaMethod>
#include <QObject>
#include <QVariant>

namespace web {

// The most parameters a method may declare.
inline constexpr int kMaxMethodParams = 10;

class EReflectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The published method of that name, or an invalid QMetaMethod.
QMetaMethod FindPublishedMethod(const QObject* obj, const std::string& name);

// Calls method with args and returns its result (an invalid QVariant for a
// method without one). Raises EReflectionError with:
//   "Parameter %d required for method %s"              too few arguments
//   "Too many parameters for method %s"
//   "Method definition for %s has over %d parameters"  more than kMaxMethodParams
//   "Type mismatch in parameter %d for method %s; Incompatible types: '%s' and '%s';"
//   "Invalid DispID for parameter %s in method %s"     a parameter of a type that cannot be passed
// Type names are the Delphi ones: string, Integer, Cardinal, Int64, Double, Boolean.
QVariant CallMethod(QObject* obj, const QMetaMethod& method, const QVariantList& args);

// The result as text for the caller: Boolean "True"/"False", numbers in
// decimal, strings as they are, nothing for no result.
std::string ResultText(const QVariant& result);

}  // namespace web
