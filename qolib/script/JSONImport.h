#pragma once
// TJSON for scripts: the class, its kinds JDType and JVType and its members as scripts declare them, added
// to the engine's standard imports (every DeclareStandardClasses/BindStandardClasses brings them). A script
// holds a node through a TJSONHandle: the root it made with TJSON.Create owns its tree and frees it with
// Free; a node reached through its parent is borrowed and dies with the node (a kept handle then reads as
// a freed object). User-interface thread, as the script.

#include <QObject>
#include <memory>

class TJSON;
class TPSExec;
class TPSPascalCompiler;

class TJSONHandle : public QObject {
    Q_OBJECT
public:
    // A new, empty tree that the handle owns.
    TJSONHandle();
    ~TJSONHandle() override;
    // The one handle of a node of a tree, made on first use and freed with the node; nullptr for nullptr.
    static TJSONHandle* Of(TJSON* Node);
    // The node; valid as long as the handle lives.
    TJSON* Node() const { return FNode; }

private:
    explicit TJSONHandle(TJSON* Node);
    std::unique_ptr<TJSON> FOwned;
    TJSON* FNode;
};

// Declares and binds TJSON; RegisterJSONImport adds both to the standard imports (once).
void DeclareJSONClass(TPSPascalCompiler* ACompiler);
void BindJSONClass(TPSExec* AExec);
void RegisterJSONImport();
