#include "PSExpression.h"

#include "PSCompiler.h"
#include "PSInterpreter.h"

namespace pascal {

namespace {

bool setConstant(TPSConstant* c, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool: return c->SetInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return c->SetFloat(value.toDouble());
    default: return c->SetString(value.toString());
    }
}

} // namespace

ExpressionResult EvaluateExpression(const QString& text, const std::vector<ExpressionRoutine>& routines,
                                    const std::vector<ExpressionConstant>& constants)
{
    ExpressionResult result;
    TPSPascalCompiler compiler(false);
    TPSExec exec;
    for (const ExpressionRoutine& r : routines) {
        if (!compiler.AddFunction(r.declaration))
            continue; // the compile fails with the registration message
        const Routine* declared = compiler.Core().program->routines.back();
        if (!r.call) {
            exec.RegisterLibraryFunction(declared->name);
            continue;
        }
        exec.RegisterFunction(declared->name, [call = r.call](TPSHostCall& c) {
            QVariantList args;
            for (int i = 0; i < c.Count(); ++i)
                args.push_back(c.AsVariant(i));
            c.SetVariant(call(args));
        });
    }
    for (const ExpressionConstant& c : constants) {
        TPSConstant* constant = compiler.AddConstant(c.name, c.typeName);
        if (constant)
            setConstant(constant, c.value);
    }
    const Expr* expr = compiler.CompileExpression(text);
    if (!expr) {
        for (int i = 0; i < compiler.MessageCount(); ++i)
            if (const TPSPascalCompilerMessage* m = compiler.Message(i); dynamic_cast<const TPSPascalCompilerError*>(m)) {
                result.error = m->Text();
                break;
            }
        return result;
    }
    std::unique_ptr<Program> program = compiler.TakeProgram();
    if (!program || !program->expression)
        return result;
    result.compiled = true;
    result.typeName = expr->type->displayName();
    if (expr->type->kind == TypeKind::Void)
        return result; // a procedure call computes nothing: accepted as compiled, no value
    exec.LoadProgram(program.get());
    Interpreter& ip = *exec.Engine();
    try {
        const Value v = ip.eval(program->expression);
        result.value = ip.toQVariant(v, expr->type);
        result.ok = true;
    } catch (const ScriptRaise& e) {
        result.error = e.object->message;
        result.errorClass = e.object->name();
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("Out of memory");
        result.errorClass = QStringLiteral("EOutOfMemory");
    }
    exec.LoadProgram(nullptr);
    return result;
}

} // namespace pascal
