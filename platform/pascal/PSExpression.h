#pragma once
// The expression entry: compiles one expression of the dialect against a table of declared routines and
// constants, and evaluates it. Nothing but an expression is accepted (no statement, no ";", no assignment),
// and nothing outside the table is visible (not even the engine's library), so text typed by a user can
// only compute. Keeps no state between calls: safe from any thread.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace pascal {

// A routine the expression may call: its declaration ("function Sqrt(const X: Extended): Extended;") and
// the host callable that computes it. Without a callable the engine's library routine of the same name
// (its first overload) computes it, so the declaration must then match the library's.
struct ExpressionRoutine {
    QString declaration;
    std::function<QVariant(const QVariantList& args)> call;
};

// A constant the expression may name, with its type name ("Extended", "Integer", "string").
struct ExpressionConstant {
    QString name;
    QString typeName;
    QVariant value;
};

struct ExpressionResult {
    bool compiled = false; // false: the text is no expression over the table (error holds the first message)
    bool ok = false;       // compiled and evaluated without an exception
    QVariant value;        // the value (as QVariant of the expression's type) when ok
    QString typeName;      // the expression's type ("Extended", "Integer", ...) when compiled
    QString error;         // the compile message, or the run-time exception's message
    QString errorClass;    // the run-time exception's class ("EZeroDivide")
};

ExpressionResult EvaluateExpression(const QString& text, const std::vector<ExpressionRoutine>& routines,
                                    const std::vector<ExpressionConstant>& constants = {});

} // namespace pascal
