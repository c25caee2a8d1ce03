#include "RejectTable.h"

namespace pascal_test {

namespace {

Message error(const char* text, int row, int col)
{
    return {QStringLiteral("Error"), QString::fromUtf8(text), row, col};
}

// A class with a read-only property, and a variable of it.
void declareProbe(TPSPascalCompiler* x)
{
    TPSCompileTimeClass* probe = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TProbe"));
    probe->RegisterProperty(QStringLiteral("Name"), QStringLiteral("string"), iptRW);
    probe->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR);
    x->AddVariable(QStringLiteral("Probe"), probe->ClassType());
}

RejectCase refused(const char* file, std::vector<Message> messages)
{
    return {file, std::move(messages), true, {}};
}

// A limit of the dialect: Free Pascal accepts the program.
RejectCase limit(const char* file, std::vector<Message> messages, Declare declare = {})
{
    return {file, std::move(messages), false, std::move(declare)};
}

} // namespace

void PrintTo(const RejectCase& c, std::ostream* os)
{
    *os << c.file;
}

const std::vector<RejectCase>& rejectCases()
{
    static const std::vector<RejectCase> cases = {
        refused("argument_mismatch.pas",
                {error("Incompatible type for argument 1 of 'Twice': 'Integer' expected but 'String' found", 7, 24)}),
        refused("assignment_mismatch.pas", {error("Incompatible types: 'Integer' and 'String'", 6, 12)}),
        refused("break_outside_loop.pas", {error("'Break' is only allowed in a loop", 6, 5)}),
        refused("const_param_assigned.pas", {error("Constant parameter 'Value' cannot be assigned to", 3, 3)}),
        refused("duplicate_case_label.pas", {error("Duplicate case label", 8, 5)}),
        limit("external_routine.pas", {error("External routines are not supported: GetPid", 1, 34)}),
        refused("missing_end.pas", {error("'end' expected but end of file found", 6, 1)}),
        refused("missing_semicolon.pas", {error("';' expected but identifier 'B' found", 5, 3)}),
        limit("nested_routine.pas", {error("Nested routines are not supported", 3, 3)}),
        limit("pointer_dereference.pas", {error("Pointer types are not supported", 2, 14),
                                          error("Pointer dereference '^' is not supported", 11, 6)}),
        limit("readonly_property.pas", {error("Property 'Count' is read-only", 3, 9)}, declareProbe),
        limit("script_class.pas", {error("Class declarations are not supported in scripts", 2, 14)}),
        limit("unknown_directive.pas", {error("Unknown directive 'FilePath'", 5, 3)}),
        refused("unknown_identifier.pas", {error("Unknown identifier 'Totl'", 4, 12)}),
        refused("unknown_unit.pas", {error("Unknown unit 'NoSuchUnit'", 4, 13)}),
        refused("unterminated_comment.pas", {error("Unterminated comment", 5, 3)}),
        refused("unterminated_string.pas", {error("Unterminated string", 4, 8)}),
        refused("var_argument_not_variable.pas", {error("Argument 1 of 'Reset' must be a variable", 7, 9)}),
        refused("var_argument_type.pas", {error("Argument 1 of 'Reset' must be a variable of type 'Integer'", 9, 9)}),
    };
    return cases;
}

} // namespace pascal_test
