#pragma once
// The program's XML document: a small tree of nodes (the document, elements with their attributes in
// order, text, CDATA sections, comments, processing instructions), read with QXmlStreamReader and written
// with QXmlStreamWriter.
//
// Reading: white-space-only text is dropped unless PreserveWhiteSpace is set; a DOCTYPE is read but not
// kept; internal entities are expanded (at most 4096 characters, against nested expansion), external
// ones are never loaded. A text that does not parse raises EDOMParseError with the parser's line and
// column and leaves the document as it was. Files and byte arrays: a byte-order mark decides the
// encoding, else the XML declaration (UTF-8 when it names none), else Windows-1254.
// Writing: the declaration (when the document has one) on a line of its own, always naming UTF-8; Text()
// has CR LF between lines; files are UTF-8 without a byte-order mark, written atomically. A carriage return in
// text goes as a character reference, and so does every character of a text of white space alone unless the
// document keeps white space: what a document writes reads back into the same text.
// Nodes belong to their document; a node pointer stays valid until the node is removed or the document
// is cleared or loaded again. Neither class is safe for use from two threads at once. Deeply nested
// documents are handled without recursion.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QXmlStreamWriter;

// An error of the document: a name that is no XML name, text that cannot stand where it is put.
QO_DECLARE_EXCEPTION(EXMLDocError, Exception)

// Text that does not parse: Reason is the parser's text, Line and LinePos (1-based) where it stopped.
class EDOMParseError : public EXMLDocError {
public:
    EDOMParseError(const QString& Reason, qint64 Line, qint64 LinePos);
    const char* ClassName() const noexcept override { return "EDOMParseError"; }
    QString Reason() const { return FReason; }
    qint64 Line() const { return FLine; }
    qint64 LinePos() const { return FLinePos; }

private:
    QString FReason;
    qint64 FLine;
    qint64 FLinePos;
};

// The class library's node kinds, in its order (only some occur in this document).
enum TNodeType {
    ntReserved, ntElement, ntAttribute, ntText, ntCData, ntEntityRef, ntEntity, ntProcessingInstr, ntComment,
    ntDocument, ntDocType, ntDocFragment, ntNotation
};

class TXMLNode {
public:
    ~TXMLNode();
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    TNodeType NodeType() const { return FType; }
    // An element's name as written (with its prefix), a processing instruction's target, else "#text",
    // "#cdata-section", "#comment" or "#document".
    QString NodeName() const;
    // Text, CDATA and comment nodes: their text; a processing instruction: its data; an element: its text
    // and CDATA children joined (raises EXMLDocError "Element does not contain a single text node" when it
    // holds an element); the document: empty.
    QString NodeValue() const;
    // The same kinds; an element gets one text node in place of its text, CDATA, comment and processing
    // instruction children (raises as above when it holds an element). Raises EXMLDocError for the document
    // and for text that cannot stand in the node ("--" in a comment, "?>" in a processing instruction, a
    // character XML cannot carry, rtl::firstNonXmlChar: the error names the node).
    void SetNodeValue(const QString& Value);
    QString Text() const { return NodeValue(); }
    void SetText(const QString& Value) { SetNodeValue(Value); }

    // Attributes of an element, in the order read or added.
    int AttributeCount() const { return int(FAttributes.size()); }
    QString AttributeName(int Index) const { return FAttributes.at(Index).first; }
    QString AttributeValue(int Index) const { return FAttributes.at(Index).second; }
    bool HasAttribute(const QString& Name) const;
    // The value; empty when there is no such attribute.
    QString Attribute(const QString& Name) const;
    // Replaces the value in place, or appends the attribute. Raises EXMLDocError for a name that is no XML
    // name, for a value holding a character XML cannot carry and on anything but an element.
    void SetAttribute(const QString& Name, const QString& Value);
    void RemoveAttribute(const QString& Name);

    TXMLNode* ParentNode() const { return FParent; }
    bool HasChildNodes() const { return !FChildren.empty(); }
    int ChildCount() const { return int(FChildren.size()); }
    TXMLNode* Child(int Index) const { return FChildren.at(Index).get(); }
    TXMLNode* FirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TXMLNode* LastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TXMLNode* NextSibling() const;
    TXMLNode* PreviousSibling() const;
    // The next sibling that is an element, skipping text, comments and the rest.
    TXMLNode* NextElementSibling() const;
    // The first child whose NodeName is Name (case counts); nullptr when none.
    TXMLNode* FindChild(const QString& Name) const;

    // New children, appended; the element and processing-instruction forms raise EXMLDocError for a name
    // that is no XML name, all of them on a node that holds no children (text, comments, ...) and for text
    // that cannot stand in the new node (a character XML cannot carry among them: the error names this node,
    // nothing is added). The document takes one element only.
    TXMLNode* AddChild(const QString& Name);
    TXMLNode* AddText(const QString& Text);
    TXMLNode* AddCData(const QString& Text);
    TXMLNode* AddComment(const QString& Text);
    TXMLNode* AddProcessingInstruction(const QString& Target, const QString& Data);
    // Deletes Child and everything below it; nothing when it is no child of this node.
    void RemoveChild(TXMLNode* Child);
    void ClearChildNodes();

private:
    friend class TXMLDocument;
    friend struct XmlTreeBuilder;
    TXMLNode(TNodeType Type, QString Name, QString Value) : FType(Type), FName(std::move(Name)), FValue(std::move(Value)) {}
    TXMLNode* Append(std::unique_ptr<TXMLNode> Child);
    void CheckMayHoldChildren() const;

    TXMLNode* FParent = nullptr;
    int FIndex = 0; // the position among the parent's children
    TNodeType FType;
    QString FName;
    QString FValue;
    std::vector<std::pair<QString, QString>> FAttributes;
    std::vector<std::unique_ptr<TXMLNode>> FChildren;
};

class TXMLDocument {
public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Keep text nodes that hold only white space when reading (the class library's poPreserveWhiteSpace).
    bool PreserveWhiteSpace() const { return FPreserveWhiteSpace; }
    void SetPreserveWhiteSpace(bool Value) { FPreserveWhiteSpace = Value; }

    // True once a text was read or a root element made, until Clear.
    bool Active() const { return FActive; }
    // Empties the document (no declaration, no nodes).
    void Clear();

    // Replace the document with what the text holds; see the header's comment for errors.
    void LoadFromXML(const QString& XML);
    void LoadFromBytes(const QByteArray& Bytes);
    // Raises EFOpenError when the file cannot be read.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);

    // The document as text with line feeds as its nodes hold them; empty for an inactive document.
    QString XML() const;
    // The same with CR LF between lines.
    QString Text() const;
    // Text() as UTF-8 without a byte-order mark.
    QByteArray SaveToBytes() const;
    // Raises the platform's file errors (EFCreateError, EWriteError); the old file stays whole on failure.
    void SaveToFile(const QString& FileName) const;
    void SaveToStream(QIODevice& Stream) const;

    // The document node: its children are the root element and the comments and processing instructions
    // around it.
    TXMLNode* Node() const { return FNode.get(); }
    // The root element; nullptr when there is none.
    TXMLNode* DocumentElement() const;
    // Makes the document a new one holding only a declaration (version 1.0) and an element Name.
    TXMLNode* CreateDocument(const QString& Name);

    // The declaration: an empty Version means the document has none.
    QString Version() const { return FVersion; }
    QString StandAlone() const { return FStandAlone; }
    void SetDeclaration(const QString& Version, const QString& StandAlone = {});

private:
    bool FPreserveWhiteSpace = false;
    bool FActive = false;
    QString FVersion;
    QString FStandAlone;
    std::unique_ptr<TXMLNode> FNode;
};

namespace rtl {
// The text of XML bytes: a byte-order mark decides, else the declaration's encoding (UTF-8 when it has
// none), else Windows-1254. Raises EDOMParseError for an encoding it does not know and for bytes that are
// not valid in the encoding named (UTF-8, UTF-16).
QString decodeXmlBytes(const QByteArray& Bytes);
// True when Name may stand as an element or attribute name (letters, digits, ".", "-", "_", ":").
bool isXmlName(const QString& Name);
// The index of the first character of Text that XML 1.0 cannot carry (a control character other than tab,
// line feed and carriage return, U+FFFE, U+FFFF, a surrogate without its partner); -1 when there is none.
qsizetype firstNonXmlChar(const QString& Text);
// Writes Text as character data that a reader gives back as it was: a carriage return (which a reader would read
// as a line feed) as a character reference, and every character of a text of white space alone as one unless
// the reader keeps such text (KeepsWhiteSpace). Text holds no character XML cannot carry (firstNonXmlChar).
void writeXmlText(QXmlStreamWriter& Writer, const QString& Text, bool KeepsWhiteSpace);
} // namespace rtl
