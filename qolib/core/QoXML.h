#pragma once
// TQoXML: builds, reads and changes a simple XML document by paths of element names. A path is a list
// of names walked from the root element's children: each step takes the first element whose name matches
// (SameNodeName: the letters a to z as A to Z, everything else exact). A path or node that does not
// exist is no error: reads give an empty text, NodeExists false, writes and additions do nothing.
// Errors of the document (malformed text: EDOMParseError with line and column, the document unchanged;
// names that are no XML names and values holding a character XML cannot carry, such as a control character,
// U+FFFE or a lone surrogate: EXMLDocError naming the node, the document unchanged) and of file access pass
// to the caller.
// The document keeps white-space-only text, so a loaded file keeps its layout when saved again.
// Not safe for use from two threads at once.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TXMLDocument;
class TXMLNode;

class TQoXML : public QObject {
    Q_OBJECT

public:
    explicit TQoXML(QObject* AOwner = nullptr);
    ~TQoXML() override;

    TXMLDocument* XMLDoc() const { return FXMLDoc.get(); }

    // The document becomes a declaration (version 1.0, UTF-8), the opening and the closing tag of
    // AXmlName, on three lines. Raises EXMLDocError when AXmlName is no XML name.
    Q_INVOKABLE void NewXML(const QString& AXmlName);
    // The document's text, its lines joined with CR LF.
    Q_INVOKABLE QString XMLText() const;
    // The encoding comes from the byte-order mark, else the XML declaration, else Windows-1254.
    Q_INVOKABLE void LoadFromFile(const QString& AFileName);
    Q_INVOKABLE void LoadFromText(const QString& AText);
    // UTF-8 without a byte-order mark, written atomically (the old file stays whole on failure).
    Q_INVOKABLE void SaveToFile(const QString& AFileName) const;
    Q_INVOKABLE bool NodeExists(const QStringList& Path) const;
    // The text of the first child NodeName of the element the path names.
    Q_INVOKABLE QString GetValue(const QStringList& Path, const QString& NodeName) const;
    Q_INVOKABLE void SetValue(const QStringList& Path, const QString& NodeName, const QString& Value);
    // Appends an element NodeName with the text Value to the element the path names (the root element
    // for an empty path); always 0.
    Q_INVOKABLE int AddNode(const QStringList& Path, const QString& NodeName, const QString& Value);

    static bool SameNodeName(const QString& A, const QString& B);

private:
    // The element whose children the whole path leads to (the root element for an empty path); nullptr when
    // a step fails or there is no root element.
    TXMLNode* Walk(const QStringList& Path) const;
    static TXMLNode* FindElement(const TXMLNode* Parent, const QString& Name);

    std::unique_ptr<TXMLDocument> FXMLDoc;
};
