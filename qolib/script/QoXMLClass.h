#pragma once
// TQoXMLClass: reads an XML text or file through the program's XML document and mirrors it as a tree of
// TQoXMLNode objects (names, prefixes, values, attributes), which scripts and forms walk, search and extend;
// XMLText writes the tree back as well-formed XML. Added nodes change only the mirror: SaveToFile writes the
// text last created or loaded.
//
// Documents are parsed without DTD processing or external entities (see XMLDoc.h); a text that does not
// parse, or nests deeper than MaxDepth elements, raises and leaves the previous mirror. Every load or
// NewXML frees the previous mirror (node objects taken from it are gone). Searches give nullptr instead of
// failing. User-interface thread (the nodes are QObjects that scripts hold).

#include "PSStdImports.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TXMLDocument;
class TXMLNode;
class TQoXMLClass;

class TQoXMLNode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Index READ Index WRITE SetIndex STORED false)
    Q_PROPERTY(QString NodeName READ NodeName WRITE SetNodeName STORED false)
    Q_PROPERTY(QString NodeValue READ NodeValue WRITE SetNodeValue STORED false)
    Q_PROPERTY(QString NodePrefix READ NodePrefix WRITE SetNodePrefix STORED false)
    Q_PROPERTY(TNodeType NodeType READ NodeType WRITE SetNodeType STORED false)
    Q_PROPERTY(bool RootNode READ RootNode STORED false)
    Q_PROPERTY(TQoXMLClass* QoXMLClass READ QoXMLClass STORED false)
    Q_PROPERTY(TPSList* ChildNodes READ ChildNodesList STORED false)
    Q_PROPERTY(TPSList* Attributes READ AttributesList STORED false)

public:
    // The node kinds, numbered as the DOM numbers them (element 1, attribute 2, text 3, CDATA section 4,
    // processing instruction 7, comment 8).
    enum TNodeType {
        ntReserved, ntElement, ntAttribute, ntText, ntCData, ntEntityRef, ntEntity, ntProcessingInstr, ntComment,
        ntDocument, ntDocType, ntDocFragment, ntNotation
    };
    Q_ENUM(TNodeType)

    // AOwner, when a node, is the parent node (the node is not put in its lists: AddChild does that).
    Q_INVOKABLE explicit TQoXMLNode(QObject* AOwner = nullptr);
    ~TQoXMLNode() override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    QString NodeName() const { return FNodeName; }
    void SetNodeName(const QString& Value) { FNodeName = Value; }
    QString NodeValue() const { return FNodeValue; }
    void SetNodeValue(const QString& Value) { FNodeValue = Value; }
    QString NodePrefix() const { return FNodePrefix; }
    void SetNodePrefix(const QString& Value) { FNodePrefix = Value; }
    TNodeType NodeType() const { return FNodeType; }
    void SetNodeType(TNodeType Value) { FNodeType = Value; }
    bool RootNode() const { return FRootNode; }
    TQoXMLClass* QoXMLClass() const { return FQoXMLClass; }
    const QList<TQoXMLNode*>& ChildNodes() const { return FChildNodes; }
    const QList<TQoXMLNode*>& Attributes() const { return FAttributes; }
    // The lists as scripts see them (TList), filled when read.
    TPSList* ChildNodesList();
    TPSList* AttributesList();

    // New nodes owned by this one, appended with their position as Index; returned.
    Q_INVOKABLE TQoXMLNode* AddChild(const QString& ANodeName, const QString& ANodeValue, const QString& ANodePrefix,
                                     TQoXMLNode::TNodeType ANodeType);
    // With the document's Prefix, and a CDATA node when its CData is set.
    Q_INVOKABLE TQoXMLNode* AddChild1(const QString& ANodeName, const QString& ANodeValue);
    Q_INVOKABLE TQoXMLNode* AddAttributes(const QString& ANodeName, const QString& ANodeValue);
    // The owner node, or this node when it has none (the root).
    Q_INVOKABLE TQoXMLNode* ParentNode();
    // Names compared upper-cased; the first match or nullptr. FindNode: the direct children;
    // FindNodeAttributes: the attributes; FindNodeAll: this node and every node below it, depth first;
    // FindNodeParent: FindNode of each name in turn from this node.
    Q_INVOKABLE TQoXMLNode* FindNode(const QString& ANodeName) const;
    Q_INVOKABLE TQoXMLNode* FindNodeAll(const QString& ANodeName);
    Q_INVOKABLE TQoXMLNode* FindNodeAttributes(const QString& ANodeName) const;
    TQoXMLNode* FindNodeParent(const QStringList& ANodeName);
    // The entry at AIndex; EListError "List index out of bounds (%d)" outside the list.
    Q_INVOKABLE TQoXMLNode* GetChildNode(int AIndex) const;
    Q_INVOKABLE TQoXMLNode* GetAttribute(int AIndex) const;

private:
    friend class TQoXMLClass;
    TQoXMLNode* append(QList<TQoXMLNode*>& List, const QString& Name, const QString& Value, const QString& Prefix,
                       TNodeType Type);
    TPSList* listOf(TPSList*& Cache, const QList<TQoXMLNode*>& Items);

    bool FVisible = true;
    int FIndex = -1;
    QString FNodeName;
    QString FNodeValue;
    QString FNodePrefix;
    TNodeType FNodeType = ntElement;
    bool FRootNode = false;
    TQoXMLClass* FQoXMLClass = nullptr;
    QList<TQoXMLNode*> FChildNodes;
    QList<TQoXMLNode*> FAttributes;
    TPSList* FChildList = nullptr;
    TPSList* FAttributeList = nullptr;
};

class TQoXMLClass : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Prefix READ Prefix WRITE SetPrefix)
    Q_PROPERTY(bool CData READ CData WRITE SetCData)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(QString Encoding READ Encoding WRITE SetEncoding)
    Q_PROPERTY(TQoXMLNode* RootNode READ RootNode STORED false)

public:
    // The deepest nesting of elements a document may have.
    static constexpr int MaxDepth = 1000;

    Q_INVOKABLE explicit TQoXMLClass(QObject* AOwner = nullptr);
    ~TQoXMLClass() override;

    QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString& Value) { FPrefix = Value; }
    bool CData() const { return FCData; }
    void SetCData(bool Value) { FCData = Value; }
    QString Version() const { return FVersion; }
    void SetVersion(const QString& Value) { FVersion = Value; }
    QString Encoding() const { return FEncoding; }
    void SetEncoding(const QString& Value) { FEncoding = Value; }
    // The mirror of the document element; owned by the class.
    TQoXMLNode* RootNode() const { return FRootNode; }
    // The text last created or loaded.
    QString Text() const { return FText; }

    // A new document of one empty element AMainRootName (EXMLDocError for a name that is no XML name).
    Q_INVOKABLE void NewXML(const QString& AMainRootName);
    // The file's bytes: a byte-order mark decides the encoding, else the declaration, else Windows-1254.
    Q_INVOKABLE void LoadFromFile(const QString& AFileName);
    Q_INVOKABLE void LoadFromText(const QString& AText);
    // Writes Text() in the encoding its declaration names (Windows-1254 for windows-1254 and iso-8859-9,
    // UTF-16 with its byte-order mark, another single-byte code page the system knows as itself; UTF-8 for
    // UTF-8 and unknown names, with a byte-order mark when the text has no declaration), through a temporary
    // file. A character the code page lacks is written as "?".
    Q_INVOKABLE void SaveToFile(const QString& AFileName) const;
    // The declaration and the mirror's visible nodes, lines joined by CR LF.
    Q_INVOKABLE QString XMLText() const;
    // Frees the mirror and makes a new, empty root node (the document's text stays).
    Q_INVOKABLE void Clear();

private:
    void load(const QString& Text);
    void mirror();

    QString FPrefix;
    bool FCData = false;
    QString FVersion = QStringLiteral("1.0");
    QString FEncoding = QStringLiteral("UTF-8");
    std::unique_ptr<TXMLDocument> FXMLDoc;
    QString FText;
    TQoXMLNode* FRootNode = nullptr;
};

// Adds FindNodeParent, whose open-array parameter meta-objects do not describe, to the script registration
// and registers both classes with the class registry. Called by RegisterQoScriptClasses.
void RegisterQoXMLClasses();
