#include "QoXML.h"

#include "XMLDoc.h"

namespace {

QString asciiUpper(const QString& S)
{
    QString r = S;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return r;
}

} // namespace

TQoXML::TQoXML(QObject* AOwner) : QObject(AOwner), FXMLDoc(std::make_unique<TXMLDocument>())
{
    FXMLDoc->SetPreserveWhiteSpace(true);
}

TQoXML::~TQoXML() = default;

void TQoXML::NewXML(const QString& AXmlName)
{
    if (!rtl::isXmlName(AXmlName))
        throw EXMLDocError(QStringLiteral("Invalid XML name: \"%1\"").arg(AXmlName));
    FXMLDoc->LoadFromXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<%1>\r\n</%1>").arg(AXmlName));
}

QString TQoXML::XMLText() const
{
    return FXMLDoc->Text();
}

void TQoXML::LoadFromFile(const QString& AFileName)
{
    FXMLDoc->LoadFromFile(AFileName);
}

void TQoXML::LoadFromText(const QString& AText)
{
    FXMLDoc->LoadFromXML(AText);
}

void TQoXML::SaveToFile(const QString& AFileName) const
{
    FXMLDoc->SaveToFile(AFileName);
}

bool TQoXML::SameNodeName(const QString& A, const QString& B)
{
    return asciiUpper(A) == asciiUpper(B);
}

TXMLNode* TQoXML::FindElement(const TXMLNode* Parent, const QString& Name)
{
    for (int i = 0; i < Parent->ChildCount(); ++i) {
        TXMLNode* child = Parent->Child(i);
        if (child->NodeType() == ntElement && SameNodeName(child->NodeName(), Name))
            return child;
    }
    return nullptr;
}

TXMLNode* TQoXML::Walk(const QStringList& Path) const
{
    TXMLNode* node = FXMLDoc->DocumentElement();
    for (qsizetype i = 0; node && i < Path.size(); ++i)
        node = FindElement(node, Path[i]);
    return node;
}

bool TQoXML::NodeExists(const QStringList& Path) const
{
    return Walk(Path) != nullptr;
}

QString TQoXML::GetValue(const QStringList& Path, const QString& NodeName) const
{
    const TXMLNode* parent = Walk(Path);
    const TXMLNode* node = parent ? FindElement(parent, NodeName) : nullptr;
    return node ? node->NodeValue() : QString();
}

void TQoXML::SetValue(const QStringList& Path, const QString& NodeName, const QString& Value)
{
    const TXMLNode* parent = Walk(Path);
    if (TXMLNode* node = parent ? FindElement(parent, NodeName) : nullptr)
        node->SetNodeValue(Value);
}

int TQoXML::AddNode(const QStringList& Path, const QString& NodeName, const QString& Value)
{
    if (TXMLNode* parent = Walk(Path)) {
        TXMLNode* node = parent->AddChild(NodeName);
        try {
            if (!Value.isEmpty())
                node->AddText(Value);
        } catch (...) { // a value XML cannot carry: the node is not added either
            parent->RemoveChild(node);
            throw;
        }
    }
    return 0;
}
