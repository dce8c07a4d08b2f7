/*
 * Finds a method by name in an object's Qt meta-object data, calls it with checked arguments and
 * turns the result into text. A caller takes a QMetaMethod from FindPublishedMethod, makes sure it
 * is valid, passes it to CallMethod and may hand the result to ResultText. CallMethod checks the
 * argument count, then each argument in turn, and invokes the method only when all of them fit, so
 * a refused call never reaches the object.
 */
#include "web/f_QNCore_Reflection.h"

#include <array>
#include <cmath>

#include <rtl/SysUtils.h>

namespace web {

namespace {

std::string TypeName(QMetaType t) {
    switch (t.id()) {
    case QMetaType::QString: return "string";
    case QMetaType::Int: return "Integer";
    case QMetaType::UInt: return "Cardinal";
    case QMetaType::LongLong: return "Int64";
    case QMetaType::Double: return "Double";
    case QMetaType::Bool: return "Boolean";
    case QMetaType::Nullptr:
    case QMetaType::UnknownType: return "Null";
    default: return t.name() ? t.name() : "Variant";
    }
}

bool IsNumber(QMetaType t) {
    switch (t.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The argument converted to the parameter's type, or false when the types do
// not fit: strings only from strings, Booleans only from Booleans, integers
// from whole numbers in range, floating values from any number.
bool Convert(const QVariant& arg, QMetaType target, QVariant& out) {
    const QMetaType given = arg.metaType();
    if (given == target) {
        out = arg;
        return true;
    }
    if (target.id() == QMetaType::QVariant) {
        out = QVariant::fromValue(arg);
        return true;
    }
    // From here on only number to number is possible: the string "5" for an Integer or true for a
    // Double is refused.
    if (!IsNumber(given) || !IsNumber(target)) return false;
    const double d = arg.toDouble();
    switch (target.id()) {
    case QMetaType::Double: out = d; return true;
    case QMetaType::Float: out = static_cast<float>(d); return true;
    case QMetaType::Int:
        // 3.0 becomes 3, while 3.5 is refused, and so is NaN, which is unequal even to itself. The
        // range test must precede the cast, because casting an out-of-range double to int is
        // undefined.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
        out = static_cast<int>(d);
        return true;
    case QMetaType::UInt:
        if (d != std::floor(d) || d < 0 || d > 4294967295.0) return false;
        out = static_cast<uint>(d);
        return true;
    case QMetaType::LongLong:
        // The limit is 2^53, up to which a double holds each whole number exactly. An argument
        // that is already an Int64 was copied above and is not limited by it.
        if (d != std::floor(d) || std::fabs(d) > 9007199254740992.0) return false;
        out = static_cast<qlonglong>(d);
        return true;
    default:
        return false;
    }
}

// Guards the declared parameter types: Convert alone would accept a type outside this list
// whenever the argument has the same type.
bool Passable(QMetaType t) {
    switch (t.id()) {
    case QMetaType::QString: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::QVariant:
        return true;
    default:
        return false;
    }
}

}  // namespace

QMetaMethod FindPublishedMethod(const QObject* obj, const std::string& name) {
    if (!obj) return {};
    const QMetaObject* mo = obj->metaObject();
    const QString wanted = QString::fromStdString(name);
    // Starting past QObject's own methods keeps deleteLater and its like from being called by
    // name. Indexes run from ancestor to derived class, so of several methods with the same name
    // the ancestor's is found first.
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (QString::fromLatin1(m.name()).compare(wanted, Qt::CaseInsensitive) == 0) return m;
    }
    return {};
}

QVariant CallMethod(QObject* obj, const QMetaMethod& method, const QVariantList& args) {
    const std::string mname = method.name().toStdString();
    const int count = method.parameterCount();
    // Must come before the loop, since both arrays have room for only kMaxMethodParams entries.
    if (count > kMaxMethodParams)
        throw EReflectionError(rtl::Format("Method definition for %s has over %d parameters", {mname, kMaxMethodParams}));
    if (args.size() > count) throw EReflectionError(rtl::Format("Too many parameters for method %s", {mname}));
    // The number names the first missing argument: one argument for a method with two parameters
    // reports parameter 2.
    if (args.size() < count)
        throw EReflectionError(rtl::Format("Parameter %d required for method %s", {static_cast<int>(args.size()) + 1, mname}));

    // The entries of generic only point into values, so the converted arguments must stay in place
    // until invoke returns. Entries from count on remain empty, which tells Qt that no argument
    // follows.
    std::array<QVariant, kMaxMethodParams> values;
    std::array<QGenericArgument, kMaxMethodParams> generic{};
    for (int i = 0; i < count; ++i) {
        const QMetaType target = method.parameterMetaType(i);
        if (!Passable(target))
            throw EReflectionError(rtl::Format("Invalid DispID for parameter %s in method %s",
                                               {method.parameterNames().value(i).toStdString(), mname}));
        if (!Convert(args[i], target, values[static_cast<size_t>(i)]))
            throw EReflectionError(rtl::Format(
                "Type mismatch in parameter %d for method %s; Incompatible types: '%s' and '%s';",
                {i + 1, mname, TypeName(target), TypeName(args[i].metaType())}));
        generic[static_cast<size_t>(i)] = QGenericArgument(target.name(), values[static_cast<size_t>(i)].constData());
    }
    QVariant result;
    QGenericReturnArgument ret;
    if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void) {
        // Creating the variant with the declared type gives invoke storage to write the result
        // into.
        result = QVariant(method.returnMetaType());
        ret = QGenericReturnArgument(method.returnMetaType().name(), result.data());
    }
    // A direct connection runs the method in this thread before invoke returns, so the pointers
    // are still valid and the result is ready.
    if (!method.invoke(obj, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3], generic[4],
                       generic[5], generic[6], generic[7], generic[8], generic[9]))
        throw EReflectionError(rtl::Format("Invalid DispID for parameter %s in method %s", {std::string("SELF"), mname}));
    return result;
}

std::string ResultText(const QVariant& result) {
    if (!result.isValid()) return {};
    // QVariant would write a Boolean in lower case, hence its own case. A type without a text
    // form, such as a list, gives an empty string.
    switch (result.metaType().id()) {
    case QMetaType::Bool: return result.toBool() ? "True" : "False";
    case QMetaType::UInt: return std::to_string(result.toUInt());
    default: return result.toString().toStdString();
    }
}

}  // namespace web
