#include "QoXMLClass.h"

#include "AtomicFile.h"
#include "ClassRegistry.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "PSHostBinding.h"
#include "PSStdImports.h"
#include "QoPascalScriptU.h"
#include "TreeWalk.h"
#include "XMLDoc.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

QString xmlUpper(const QString& Name)
{
    return Name.toUpper();
}

TQoXMLNode* xmlFindIn(const QList<TQoXMLNode*>& List, const QString& Name)
{
    const QString wanted = xmlUpper(Name);
    for (TQoXMLNode* n : List)
        if (xmlUpper(n->NodeName()) == wanted)
            return n;
    return nullptr;
}

TQoXMLNode* xmlEntry(const QList<TQoXMLNode*>& List, int Index)
{
    if (Index < 0 || Index >= List.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return List.at(Index);
}

// Text and attribute values in their escaped form; an attribute value keeps its tabs and line breaks.
QString xmlEscape(const QString& Text, bool Attribute)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '"': out += Attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += Attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\t': out += Attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

// A CDATA section; "]]>" in the text is split across two sections.
QString xmlCDataSection(const QString& Text)
{
    QString body = Text;
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

QString xmlQualifiedName(const TQoXMLNode* Node)
{
    return Node->NodePrefix().trimmed().isEmpty() ? Node->NodeName()
                                                  : QStringLiteral("%1:%2").arg(Node->NodePrefix(), Node->NodeName());
}

// Writes one node's lines; an element with children gets its opening line only, and true comes back: its
// children and its closing line ("</name>") follow.
bool xmlWriteOpening(const TQoXMLNode* Node, bool CData, QStringList& Lines)
{
    const QString value = Node->NodeValue();
    const bool unnamed = Node->NodeName().startsWith(QLatin1Char('#'));
    switch (Node->NodeType()) {
    case TQoXMLNode::ntComment: Lines << QLatin1String("<!--") + value + QLatin1String("-->"); return false;
    case TQoXMLNode::ntProcessingInstr:
        Lines << QLatin1String("<?") + Node->NodeName() + (value.isEmpty() ? QString() : QLatin1Char(' ') + value) +
                     QLatin1String("?>");
        return false;
    case TQoXMLNode::ntText:
        if (unnamed) {
            Lines << xmlEscape(value, false);
            return false;
        }
        break;
    case TQoXMLNode::ntCData:
        if (unnamed) {
            Lines << xmlCDataSection(value);
            return false;
        }
        break;
    default: break;
    }
    const QString name = xmlQualifiedName(Node);
    QString attributes;
    for (const TQoXMLNode* a : Node->Attributes())
        attributes += QStringLiteral(" %1=\"%2\"").arg(xmlQualifiedName(a), xmlEscape(a->NodeValue(), true));
    const bool blank = value.trimmed().isEmpty();
    const QString text = CData ? xmlCDataSection(value) : xmlEscape(value, false);
    if (Node->ChildNodes().isEmpty()) {
        if (blank && !CData)
            Lines << QStringLiteral("<%1%2/>").arg(name, attributes);
        else
            Lines << QStringLiteral("<%1%2>%3</%1>").arg(name, attributes, text);
        return false;
    }
    Lines << QStringLiteral("<%1%2>").arg(name, attributes) + (blank ? QString() : text);
    return true;
}

// The lines of a node and everything below it that is visible (walkTree: a tree as deep as memory holds).
void xmlWriteNode(const TQoXMLNode* Node, bool CData, QStringList& Lines)
{
    walkTree(
        Node, [](const TQoXMLNode* n) { return n->ChildNodes().size(); },
        [](const TQoXMLNode* n, size_t i) { return n->ChildNodes().at(qsizetype(i)); },
        [&](const TQoXMLNode* n, const TQoXMLNode*, size_t) { return n->Visible() && xmlWriteOpening(n, CData, Lines); },
        [&](const TQoXMLNode* n) { Lines << QStringLiteral("</%1>").arg(xmlQualifiedName(n)); });
}

// Name and prefix of a qualified name ("xmlns:p" is the prefix xmlns and the name p).
void xmlSplitName(const QString& Qualified, QString& Prefix, QString& Name)
{
    const qsizetype colon = Qualified.indexOf(QLatin1Char(':'));
    Prefix = colon < 0 ? QString() : Qualified.left(colon);
    Name = colon < 0 ? Qualified : Qualified.mid(colon + 1);
}

bool xmlIsTextLike(const TXMLNode* Node)
{
    return Node->NodeType() == ntText || Node->NodeType() == ntCData;
}

void xmlFill(TQoXMLNode* Node, const TXMLNode* Source)
{
    QString prefix, name;
    const TNodeType type = Source->NodeType();
    if (type == ntElement)
        xmlSplitName(Source->NodeName(), prefix, name);
    else
        name = Source->NodeName();
    Node->SetNodeName(name);
    Node->SetNodePrefix(prefix);
    Node->SetNodeType(TQoXMLNode::TNodeType(type));
    if (type != ntElement)
        Node->SetNodeValue(Source->NodeValue());
    if (Node->NodeValue().trimmed().isEmpty() && Source->ChildCount() == 1) {
        const TXMLNode* only = Source->Child(0);
        if (only->NodeType() == ntText)
            Node->SetNodeValue(only->NodeValue());
        else if (only->NodeType() == ntCData) {
            Node->SetNodeValue(only->NodeValue());
            Node->SetNodeType(TQoXMLNode::ntCData);
        }
    }
}

int xmlDepth(const TXMLNode* Root)
{
    int deepest = 0;
    std::vector<std::pair<const TXMLNode*, int>> pending{{Root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < node->ChildCount(); ++i)
            pending.emplace_back(node->Child(i), depth + 1);
    }
    return deepest;
}

// The encoding a text's declaration names; empty when it has no declaration.
QString xmlDeclaredEncoding(const QString& Text, bool& HasDeclaration)
{
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml\\s([^?]*)\\?>"));
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = declaration.match(Text);
    HasDeclaration = m.hasMatch();
    if (!HasDeclaration)
        return QString();
    const QRegularExpressionMatch e = encoding.match(m.captured(1));
    return e.hasMatch() ? e.captured(1) : QString();
}

} // namespace

// ------------------------------------------------------------------------------------------------ nodes

TQoXMLNode::TQoXMLNode(QObject* AOwner) : QObject(AOwner) {}

TQoXMLNode::~TQoXMLNode()
{
    // every node below, parents before their children (each list taken from its node), then freed from the last:
    // each is childless when freed, so a chain as deep as memory holds does not take the stack with it
    std::vector<TQoXMLNode*> below;
    for (size_t i = 0;; ++i) {
        TQoXMLNode* n = i == 0 ? this : below[i - 1];
        // last first, so that freeing from the end frees each node's children first to last
        for (QList<TQoXMLNode*>* list : {&n->FAttributes, &n->FChildNodes}) {
            for (auto it = list->crbegin(); it != list->crend(); ++it)
                below.push_back(*it);
            list->clear();
        }
        if (i == below.size())
            break;
    }
    for (auto it = below.rbegin(); it != below.rend(); ++it)
        delete *it;
    if (auto* parent = qobject_cast<TQoXMLNode*>(this->parent())) {
        parent->FChildNodes.removeOne(this);
        parent->FAttributes.removeOne(this);
    }
}

TPSList* TQoXMLNode::listOf(TPSList*& Cache, const QList<TQoXMLNode*>& Items)
{
    if (!Cache)
        Cache = new TPSList(this);
    Cache->Clear();
    for (TQoXMLNode* n : Items)
        Cache->Add(n);
    return Cache;
}

TPSList* TQoXMLNode::ChildNodesList()
{
    return listOf(FChildList, FChildNodes);
}

TPSList* TQoXMLNode::AttributesList()
{
    return listOf(FAttributeList, FAttributes);
}

TQoXMLNode* TQoXMLNode::append(QList<TQoXMLNode*>& List, const QString& Name, const QString& Value,
                               const QString& Prefix, TNodeType Type)
{
    auto* node = new TQoXMLNode(this);
    node->FNodeName = Name;
    node->FNodeValue = Value;
    node->FNodePrefix = Prefix;
    node->FNodeType = Type;
    node->FQoXMLClass = FQoXMLClass;
    node->FIndex = int(List.size());
    List.append(node);
    return node;
}

TQoXMLNode* TQoXMLNode::AddChild(const QString& ANodeName, const QString& ANodeValue, const QString& ANodePrefix,
                                 TQoXMLNode::TNodeType ANodeType)
{
    return append(FChildNodes, ANodeName, ANodeValue, ANodePrefix, ANodeType);
}

TQoXMLNode* TQoXMLNode::AddChild1(const QString& ANodeName, const QString& ANodeValue)
{
    const bool cdata = FQoXMLClass && FQoXMLClass->CData();
    return append(FChildNodes, ANodeName, ANodeValue, FQoXMLClass ? FQoXMLClass->Prefix() : QString(),
                  cdata ? ntCData : ntElement);
}

TQoXMLNode* TQoXMLNode::AddAttributes(const QString& ANodeName, const QString& ANodeValue)
{
    return append(FAttributes, ANodeName, ANodeValue, QString(), ntElement);
}

TQoXMLNode* TQoXMLNode::ParentNode()
{
    auto* parent = qobject_cast<TQoXMLNode*>(this->parent());
    return parent ? parent : this;
}

TQoXMLNode* TQoXMLNode::FindNode(const QString& ANodeName) const
{
    return xmlFindIn(FChildNodes, ANodeName);
}

TQoXMLNode* TQoXMLNode::FindNodeAttributes(const QString& ANodeName) const
{
    return xmlFindIn(FAttributes, ANodeName);
}

TQoXMLNode* TQoXMLNode::FindNodeAll(const QString& ANodeName)
{
    const QString wanted = xmlUpper(ANodeName);
    std::vector<TQoXMLNode*> pending{this};
    while (!pending.empty()) {
        TQoXMLNode* n = pending.back();
        pending.pop_back();
        if (xmlUpper(n->FNodeName) == wanted)
            return n;
        for (auto it = n->FChildNodes.crbegin(); it != n->FChildNodes.crend(); ++it)
            pending.push_back(*it);
    }
    return nullptr;
}

TQoXMLNode* TQoXMLNode::FindNodeParent(const QStringList& ANodeName)
{
    TQoXMLNode* n = this;
    for (const QString& name : ANodeName) {
        n = n->FindNode(name);
        if (!n)
            return nullptr;
    }
    return n;
}

TQoXMLNode* TQoXMLNode::GetChildNode(int AIndex) const
{
    return xmlEntry(FChildNodes, AIndex);
}

TQoXMLNode* TQoXMLNode::GetAttribute(int AIndex) const
{
    return xmlEntry(FAttributes, AIndex);
}

// ------------------------------------------------------------------------------------------------ document

TQoXMLClass::TQoXMLClass(QObject* AOwner) : QObject(AOwner), FXMLDoc(std::make_unique<TXMLDocument>())
{
    Clear();
}

TQoXMLClass::~TQoXMLClass()
{
    delete FRootNode;
}

void TQoXMLClass::Clear()
{
    delete FRootNode;
    FRootNode = new TQoXMLNode(this);
    FRootNode->FRootNode = true;
    FRootNode->FQoXMLClass = this;
}

void TQoXMLClass::NewXML(const QString& AMainRootName)
{
    if (!rtl::isXmlName(AMainRootName))
        throw EXMLDocError(QStringLiteral("\"%1\" is no XML name").arg(AMainRootName));
    load(QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>\r\n<%3>\r\n</%3>").arg(FVersion, FEncoding, AMainRootName));
}

void TQoXMLClass::LoadFromFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    load(rtl::decodeXmlBytes(file.readAll()));
}

void TQoXMLClass::LoadFromText(const QString& AText)
{
    load(AText);
}

void TQoXMLClass::load(const QString& Text)
{
    auto doc = std::make_unique<TXMLDocument>();
    doc->LoadFromXML(Text);
    if (const TXMLNode* root = doc->DocumentElement(); root && xmlDepth(root) > MaxDepth)
        throw EXMLDocError(QStringLiteral("The document nests deeper than %1 elements").arg(MaxDepth));
    FXMLDoc = std::move(doc);
    FText = Text;
    mirror();
}

void TQoXMLClass::mirror()
{
    Clear();
    bool declared = false;
    const QString encoding = xmlDeclaredEncoding(FText, declared);
    FVersion = FXMLDoc->Version().isEmpty() ? QStringLiteral("1.0") : FXMLDoc->Version();
    FEncoding = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
    const TXMLNode* root = FXMLDoc->DocumentElement();
    if (!root)
        return;
    // (node, source) pairs whose attributes and children are still to be read
    std::vector<std::pair<TQoXMLNode*, const TXMLNode*>> pending{{FRootNode, root}};
    xmlFill(FRootNode, root);
    while (!pending.empty()) {
        auto [node, source] = pending.back();
        pending.pop_back();
        for (int i = 0; i < source->AttributeCount(); ++i) {
            QString prefix, name;
            xmlSplitName(source->AttributeName(i), prefix, name);
            node->append(node->FAttributes, name, source->AttributeValue(i), prefix, TQoXMLNode::ntAttribute);
        }
        if (source->ChildCount() == 1 && xmlIsTextLike(source->Child(0)))
            continue; // taken as the value
        for (int i = 0; i < source->ChildCount(); ++i) {
            const TXMLNode* child = source->Child(i);
            TQoXMLNode* made = node->append(node->FChildNodes, QString(), QString(), QString(), TQoXMLNode::ntElement);
            xmlFill(made, child);
            if (child->NodeType() == ntElement)
                pending.emplace_back(made, child);
        }
    }
}

void TQoXMLClass::SaveToFile(const QString& AFileName) const
{
    bool declared = false;
    const QString encoding = xmlDeclaredEncoding(FText, declared).toLower();
    QByteArray bytes;
    if (encoding == QLatin1String("windows-1254") || encoding == QLatin1String("cp1254") ||
        encoding == QLatin1String("iso-8859-9") || encoding == QLatin1String("latin5"))
        bytes = rtl::toCp1254(FText);
    else if (encoding == QLatin1String("utf-16be"))
        bytes = rtl::encodeText(FText, TEncoding::BigEndianUnicode);
    else if (encoding.startsWith(QLatin1String("utf-16")))
        bytes = rtl::encodeText(FText, TEncoding::Unicode);
    else if (QStringEncoder other(encoding.toLatin1().constData());
             other.isValid() && !encoding.startsWith(QLatin1String("utf")) && encoding != QLatin1String("locale"))
        bytes = other(FText);
    else // UTF-8; with its byte-order mark when no declaration says so
        bytes = rtl::encodeText(FText, declared ? TEncoding::UTF8NoBOM : TEncoding::UTF8);
    rtl::saveFileAtomically(AFileName, bytes);
}

QString TQoXMLClass::XMLText() const
{
    QStringList lines{QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>").arg(FVersion, FEncoding)};
    xmlWriteNode(FRootNode, FCData, lines);
    return lines.join(QLatin1String("\r\n"));
}

// ------------------------------------------------------------------------------------------------ scripts

void RegisterQoXMLClasses()
{
    static const bool done = [] {
        AddHandMethod(QStringLiteral("TQoXMLNode"), QStringLiteral("FindNodeParent"),
                      QStringLiteral("function FindNodeParent(ANodeName: Array of String): TQoXMLNode;"),
                      [](TPSHostCall& c) {
                          auto* self = qobject_cast<TQoXMLNode*>(c.Self());
                          if (!self)
                              throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a TQoXMLNode")};
                          QStringList path;
                          if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(0)))
                              for (const pascal::Value& item : box->items)
                                  path << item.s;
                          c.SetObject(self->FindNodeParent(path));
                      });
        RegisterClasses({&TQoXMLClass::staticMetaObject, &TQoXMLNode::staticMetaObject});
        return true;
    }();
    Q_UNUSED(done);
}
