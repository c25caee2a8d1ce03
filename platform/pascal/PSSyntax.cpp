#include "PSSyntax.h"

namespace pascal {

int Signature::requiredCount() const
{
    int n = 0;
    for (const Param& p : params) {
        if (p.hasDefault)
            break;
        ++n;
    }
    return n;
}

const Method* ClassInfo::findMethod(const QString& name) const
{
    for (const ClassInfo* c = this; c; c = c->parent ? c->parent->classInfo : nullptr)
        for (const auto& m : c->methods)
            if (m->name.compare(name, Qt::CaseInsensitive) == 0)
                return m.get();
    return nullptr;
}

const Property* ClassInfo::findProperty(const QString& name) const
{
    for (const ClassInfo* c = this; c; c = c->parent ? c->parent->classInfo : nullptr)
        for (const auto& p : c->properties)
            if (p->name.compare(name, Qt::CaseInsensitive) == 0)
                return p.get();
    return nullptr;
}

const Property* ClassInfo::findDefaultProperty() const
{
    for (const ClassInfo* c = this; c; c = c->parent ? c->parent->classInfo : nullptr)
        if (c->defaultProperty)
            return c->defaultProperty;
    return nullptr;
}

bool ClassInfo::inheritsFrom(const Type* ancestor) const
{
    for (const ClassInfo* c = this; c; c = c->parent ? c->parent->classInfo : nullptr)
        if (c->type == ancestor)
            return true;
    return false;
}

struct Program::Owned {
    std::vector<std::unique_ptr<Expr>> exprs;
    std::vector<std::unique_ptr<Stmt>> stmts;
    std::vector<std::unique_ptr<Type>> types;
    std::vector<std::unique_ptr<Variable>> variables;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<Signature>> signatures;
    std::vector<std::unique_ptr<ClassInfo>> classes;
};

Program::Program() : FOwned(std::make_unique<Owned>()) {}
Program::~Program() = default;

void Program::own(std::unique_ptr<Expr> node) { FOwned->exprs.push_back(std::move(node)); }
void Program::own(std::unique_ptr<Stmt> node) { FOwned->stmts.push_back(std::move(node)); }
void Program::own(std::unique_ptr<Type> node) { FOwned->types.push_back(std::move(node)); }
void Program::own(std::unique_ptr<Variable> node) { FOwned->variables.push_back(std::move(node)); }
void Program::own(std::unique_ptr<Routine> node) { FOwned->routines.push_back(std::move(node)); }
void Program::own(std::unique_ptr<Signature> node) { FOwned->signatures.push_back(std::move(node)); }
void Program::own(std::unique_ptr<ClassInfo> node) { FOwned->classes.push_back(std::move(node)); }

void Program::prepareFastPaths()
{
    for (const auto& e : FOwned->exprs)
        chooseFastPath(e.get());
    for (const auto& s : FOwned->stmts)
        chooseFastPath(s.get());
}

const Routine* Program::findScriptRoutine(const QString& name) const
{
    for (const Routine* r : routines)
        if (r->origin == RoutineOrigin::Script && r->body && !r->name.isEmpty() && r->name.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

const Variable* Program::findGlobal(const QString& name) const
{
    for (const Variable* v : globals)
        if (v->name.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

} // namespace pascal
