#include "XMLDoc.h"

#include "AtomicFile.h"
#include "Encoding.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

const QString kTextName = QStringLiteral("#text");
const QString kCDataName = QStringLiteral("#cdata-section");
const QString kCommentName = QStringLiteral("#comment");
const QString kDocumentName = QStringLiteral("#document");

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

// Line breaks as a parser would hand them back (CR LF and lone CR become LF), for the nodes written raw.
QString parsedLineBreaks(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// Names repeat from element to element: one shared QString per distinct name keeps a large document small.
class NameInterner {
public:
    QString get(QStringView name)
    {
        if (FCount * 2 >= FSlots.size()) {
            if (FSlots.size() >= kMaxSlots)
                return name.toString();
            grow();
        }
        const size_t mask = FSlots.size() - 1;
        for (size_t i = qHash(name) & mask;; i = (i + 1) & mask) {
            QString& slot = FSlots[i];
            if (slot.isNull()) {
                slot = name.toString();
                ++FCount;
                return slot;
            }
            if (slot == name)
                return slot;
        }
    }

private:
    static constexpr size_t kMaxSlots = 1 << 14;
    void grow()
    {
        std::vector<QString> old = std::move(FSlots);
        FSlots.assign(old.empty() ? 64 : old.size() * 2, QString());
        const size_t mask = FSlots.size() - 1;
        for (QString& s : old) {
            if (s.isNull())
                continue;
            size_t i = qHash(s) & mask;
            while (!FSlots[i].isNull())
                i = (i + 1) & mask;
            FSlots[i] = std::move(s);
        }
    }
    std::vector<QString> FSlots;
    size_t FCount = 0;
};

void checkName(const QString& Name)
{
    if (!rtl::isXmlName(Name))
        throw EXMLDocError(QStringLiteral("Invalid XML name: \"%1\"").arg(Name));
}

// Refuses text that would not come back as written: a character XML cannot carry (the error names the
// place Where() gives) and the closing marks of comments and processing instructions.
template <class WhereText>
void checkText(TNodeType Type, const QString& Text, WhereText Where)
{
    if (const qsizetype bad = rtl::firstNonXmlChar(Text); bad >= 0)
        throw EXMLDocError(QStringLiteral("The text of %1 holds the character U+%2, which XML cannot carry")
                               .arg(Where(), QString::number(Text.at(bad).unicode(), 16).toUpper().rightJustified(4, u'0')));
    if (Type == ntComment && (Text.contains(QStringLiteral("--")) || Text.endsWith(u'-')))
        throw EXMLDocError(QStringLiteral("A comment cannot hold \"--\" or end with \"-\""));
    if (Type == ntProcessingInstr && Text.contains(QStringLiteral("?>")))
        throw EXMLDocError(QStringLiteral("A processing instruction cannot hold \"?>\""));
}

// The place "node "<name>"" of Node, made only when an error needs it.
auto nodeWhere(const TXMLNode* Node)
{
    return [Node] { return QStringLiteral("node \"%1\"").arg(Node->NodeName()); };
}

// The offset of the first byte that is not valid UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included), -1 when all are.
qsizetype firstInvalidUtf8(const QByteArray& b)
{
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const quint8 c = quint8(b[i]);
        int more;
        char32_t min, cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (quint8(b[i + k]) & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (quint8(b[i + k]) & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += more + 1;
    }
    return -1;
}

[[noreturn]] void throwAt(const QString& Reason, const QByteArray& Bytes, qsizetype Offset)
{
    const QByteArray before = Bytes.left(Offset);
    const qint64 line = before.count('\n') + 1;
    const qint64 column = Offset - (before.lastIndexOf('\n') + 1) + 1;
    throw EDOMParseError(Reason, line, column);
}

} // namespace

// --- errors ---

EDOMParseError::EDOMParseError(const QString& Reason, qint64 Line, qint64 LinePos)
    : EXMLDocError(QStringLiteral("%1 (line %2, column %3)").arg(Reason).arg(Line).arg(LinePos)),
      FReason(Reason), FLine(Line), FLinePos(LinePos)
{
}

// --- nodes ---

TXMLNode::~TXMLNode()
{
    // Below this node the tree goes away without recursion, however deep it is.
    std::vector<std::unique_ptr<TXMLNode>> pending = std::move(FChildren);
    while (!pending.empty()) {
        std::unique_ptr<TXMLNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->FChildren)
            pending.push_back(std::move(child));
        node->FChildren.clear();
    }
}

QString TXMLNode::NodeName() const
{
    switch (FType) {
    case ntElement:
    case ntProcessingInstr: return FName;
    case ntText: return kTextName;
    case ntCData: return kCDataName;
    case ntComment: return kCommentName;
    case ntDocument: return kDocumentName;
    default: return FName;
    }
}

QString TXMLNode::NodeValue() const
{
    if (FType == ntDocument)
        return {};
    if (FType != ntElement)
        return FValue;
    QString text;
    for (const auto& child : FChildren) {
        if (child->FType == ntElement)
            throw EXMLDocError(QStringLiteral("Element does not contain a single text node"));
        if (child->FType == ntText || child->FType == ntCData)
            text += child->FValue;
    }
    return text;
}

void TXMLNode::SetNodeValue(const QString& Value)
{
    if (FType == ntDocument)
        throw EXMLDocError(QStringLiteral("The document has no value"));
    if (FType != ntElement) {
        checkText(FType, Value, nodeWhere(FParent && FType != ntProcessingInstr ? FParent : this));
        FValue = Value;
        return;
    }
    if (std::any_of(FChildren.begin(), FChildren.end(), [](const auto& c) { return c->FType == ntElement; }))
        throw EXMLDocError(QStringLiteral("Element does not contain a single text node"));
    checkText(ntText, Value, nodeWhere(this)); // before the old text goes
    FChildren.clear();
    if (!Value.isEmpty())
        AddText(Value);
}

bool TXMLNode::HasAttribute(const QString& Name) const
{
    return std::any_of(FAttributes.begin(), FAttributes.end(), [&](const auto& a) { return a.first == Name; });
}

QString TXMLNode::Attribute(const QString& Name) const
{
    for (const auto& a : FAttributes)
        if (a.first == Name)
            return a.second;
    return {};
}

void TXMLNode::SetAttribute(const QString& Name, const QString& Value)
{
    if (FType != ntElement)
        throw EXMLDocError(QStringLiteral("Only an element has attributes"));
    checkName(Name);
    checkText(ntAttribute, Value, [&] { return QStringLiteral("attribute \"%1\" of node \"%2\"").arg(Name, NodeName()); });
    for (auto& a : FAttributes) {
        if (a.first == Name) {
            a.second = Value;
            return;
        }
    }
    FAttributes.emplace_back(Name, Value);
}

void TXMLNode::RemoveAttribute(const QString& Name)
{
    FAttributes.erase(std::remove_if(FAttributes.begin(), FAttributes.end(), [&](const auto& a) { return a.first == Name; }),
                      FAttributes.end());
}

TXMLNode* TXMLNode::NextSibling() const
{
    if (!FParent || FIndex + 1 >= int(FParent->FChildren.size()))
        return nullptr;
    return FParent->FChildren[FIndex + 1].get();
}

TXMLNode* TXMLNode::PreviousSibling() const
{
    if (!FParent || FIndex == 0)
        return nullptr;
    return FParent->FChildren[FIndex - 1].get();
}

TXMLNode* TXMLNode::NextElementSibling() const
{
    TXMLNode* node = NextSibling();
    while (node && node->FType != ntElement)
        node = node->NextSibling();
    return node;
}

TXMLNode* TXMLNode::FindChild(const QString& Name) const
{
    for (const auto& child : FChildren)
        if (child->NodeName() == Name)
            return child.get();
    return nullptr;
}

void TXMLNode::CheckMayHoldChildren() const
{
    if (FType != ntElement && FType != ntDocument)
        throw EXMLDocError(QStringLiteral("A %1 node cannot hold child nodes").arg(NodeName()));
}

TXMLNode* TXMLNode::Append(std::unique_ptr<TXMLNode> Child)
{
    Child->FParent = this;
    Child->FIndex = int(FChildren.size());
    FChildren.push_back(std::move(Child));
    return FChildren.back().get();
}

TXMLNode* TXMLNode::AddChild(const QString& Name)
{
    CheckMayHoldChildren();
    checkName(Name);
    if (FType == ntDocument && std::any_of(FChildren.begin(), FChildren.end(), [](const auto& c) { return c->FType == ntElement; }))
        throw EXMLDocError(QStringLiteral("The document has a root element already"));
    return Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntElement, Name, {})));
}

TXMLNode* TXMLNode::AddText(const QString& Text)
{
    if (FType != ntElement)
        throw EXMLDocError(QStringLiteral("Only an element holds text"));
    checkText(ntText, Text, nodeWhere(this));
    return Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntText, {}, Text)));
}

TXMLNode* TXMLNode::AddCData(const QString& Text)
{
    if (FType != ntElement)
        throw EXMLDocError(QStringLiteral("Only an element holds text"));
    checkText(ntCData, Text, nodeWhere(this));
    return Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntCData, {}, Text)));
}

TXMLNode* TXMLNode::AddComment(const QString& Text)
{
    CheckMayHoldChildren();
    checkText(ntComment, Text, [this] { return QStringLiteral("a comment in ") + nodeWhere(this)(); });
    return Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntComment, {}, Text)));
}

TXMLNode* TXMLNode::AddProcessingInstruction(const QString& Target, const QString& Data)
{
    CheckMayHoldChildren();
    checkName(Target);
    if (Target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        throw EXMLDocError(QStringLiteral("Invalid XML name: \"%1\"").arg(Target));
    checkText(ntProcessingInstr, Data, [&] { return QStringLiteral("processing instruction \"%1\"").arg(Target); });
    return Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntProcessingInstr, Target, Data)));
}

void TXMLNode::RemoveChild(TXMLNode* Child)
{
    if (!Child || Child->FParent != this)
        return;
    const int index = Child->FIndex;
    FChildren.erase(FChildren.begin() + index);
    for (int i = index; i < int(FChildren.size()); ++i)
        FChildren[i]->FIndex = i;
}

void TXMLNode::ClearChildNodes()
{
    std::unique_ptr<TXMLNode> holder(new TXMLNode(ntDocument, {}, {}));
    holder->FChildren = std::move(FChildren); // its destructor frees them without recursion
    FChildren.clear();
}

// --- reading ---

struct XmlTreeBuilder {
    static std::unique_ptr<TXMLNode> parse(const QString& Text, bool PreserveWhiteSpace, QString& Version,
                                           QString& StandAlone)
    {
        std::unique_ptr<TXMLNode> document(new TXMLNode(ntDocument, {}, {}));
        NameInterner names;
        TXMLNode* current = document.get();
        // Character data is collected until something else follows; then it becomes a text node, unless it
        // is only white space and PreserveWhiteSpace is off.
        QString text;
        bool hasText = false, onlySpace = true;
        const auto closeText = [&] {
            if (hasText && (PreserveWhiteSpace || !onlySpace))
                current->Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntText, {}, std::move(text))));
            text = QString();
            hasText = false;
            onlySpace = true;
        };
        QXmlStreamReader reader(Text);
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::Characters && !reader.isCDATA()) {
                if (current == document.get())
                    continue; // white space around the root element
                if (hasText)
                    text += reader.text();
                else
                    text = reader.text().toString();
                hasText = true;
                onlySpace = onlySpace && reader.isWhitespace();
                continue;
            }
            closeText();
            switch (token) {
            case QXmlStreamReader::StartDocument:
                Version = reader.documentVersion().toString();
                StandAlone = reader.isStandaloneDocument() ? QStringLiteral("yes") : QString();
                break;
            case QXmlStreamReader::StartElement: {
                std::unique_ptr<TXMLNode> element(new TXMLNode(ntElement, names.get(reader.qualifiedName()), {}));
                const QXmlStreamAttributes attributes = reader.attributes();
                element->FAttributes.reserve(attributes.size());
                for (const QXmlStreamAttribute& a : attributes)
                    element->FAttributes.emplace_back(names.get(a.qualifiedName()), a.value().toString());
                current = current->Append(std::move(element));
                break;
            }
            case QXmlStreamReader::EndElement: current = current->FParent; break;
            case QXmlStreamReader::Characters:
                current->Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntCData, {}, reader.text().toString())));
                break;
            case QXmlStreamReader::Comment:
                current->Append(std::unique_ptr<TXMLNode>(new TXMLNode(ntComment, {}, reader.text().toString())));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                current->Append(std::unique_ptr<TXMLNode>(new TXMLNode(
                    ntProcessingInstr, reader.processingInstructionTarget().toString(),
                    reader.processingInstructionData().toString())));
                break;
            default: break; // the DOCTYPE, references to external entities (never loaded), the end
            }
        }
        if (reader.hasError())
            throw EDOMParseError(reader.errorString(), reader.lineNumber(), reader.columnNumber() + 1);
        return document;
    }
};

// --- writing ---

namespace {

void writeLeaf(QXmlStreamWriter& w, const TXMLNode& n, bool KeepsWhiteSpace)
{
    switch (n.NodeType()) {
    case ntText: rtl::writeXmlText(w, n.NodeValue(), KeepsWhiteSpace); break;
    case ntCData: w.writeCDATA(parsedLineBreaks(n.NodeValue())); break;
    case ntComment: w.writeComment(parsedLineBreaks(n.NodeValue())); break;
    case ntProcessingInstr: w.writeProcessingInstruction(n.NodeName(), parsedLineBreaks(n.NodeValue())); break;
    default: break;
    }
}

// Writes an element and everything below it, without recursion.
void writeElement(QXmlStreamWriter& w, const TXMLNode& root, bool KeepsWhiteSpace)
{
    struct Frame {
        const TXMLNode* node;
        int next;
    };
    std::vector<Frame> stack;
    const auto open = [&](const TXMLNode* e) {
        w.writeStartElement(e->NodeName());
        for (int i = 0; i < e->AttributeCount(); ++i)
            w.writeAttribute(e->AttributeName(i), e->AttributeValue(i));
        stack.push_back({e, 0});
    };
    open(&root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.node->ChildCount()) {
            w.writeEndElement();
            stack.pop_back();
            continue;
        }
        const TXMLNode* child = top.node->Child(top.next++);
        if (child->NodeType() == ntElement)
            open(child);
        else
            writeLeaf(w, *child, KeepsWhiteSpace);
    }
}

} // namespace

// --- document ---

TXMLDocument::TXMLDocument() : FNode(new TXMLNode(ntDocument, {}, {})) {}

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::Clear()
{
    FNode->ClearChildNodes();
    FVersion.clear();
    FStandAlone.clear();
    FActive = false;
}

void TXMLDocument::LoadFromXML(const QString& XML)
{
    QString version, standAlone;
    std::unique_ptr<TXMLNode> node = XmlTreeBuilder::parse(XML, FPreserveWhiteSpace, version, standAlone);
    FNode = std::move(node);
    FVersion = version;
    FStandAlone = standAlone;
    FActive = true;
}

void TXMLDocument::LoadFromBytes(const QByteArray& Bytes)
{
    LoadFromXML(rtl::decodeXmlBytes(Bytes));
}

void TXMLDocument::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    LoadFromBytes(f.readAll());
}

void TXMLDocument::LoadFromStream(QIODevice& Stream)
{
    if (!Stream.isSequential())
        Stream.seek(0);
    LoadFromBytes(Stream.readAll());
}

QString TXMLDocument::XML() const
{
    if (!FActive)
        return {};
    QString out;
    if (!FVersion.isEmpty()) {
        out = QStringLiteral("<?xml version=\"%1\" encoding=\"UTF-8\"").arg(FVersion);
        if (!FStandAlone.isEmpty())
            out += QStringLiteral(" standalone=\"%1\"").arg(FStandAlone);
        out += QStringLiteral("?>\n");
    }
    QXmlStreamWriter w(&out);
    for (int i = 0; i < FNode->ChildCount(); ++i) {
        if (i > 0)
            w.writeCharacters(QStringLiteral("\n"));
        const TXMLNode* child = FNode->Child(i);
        if (child->NodeType() == ntElement)
            writeElement(w, *child, FPreserveWhiteSpace);
        else
            writeLeaf(w, *child, FPreserveWhiteSpace);
    }
    return out;
}

QString TXMLDocument::Text() const
{
    QString text = XML();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QByteArray TXMLDocument::SaveToBytes() const
{
    return Text().toUtf8();
}

void TXMLDocument::SaveToFile(const QString& FileName) const
{
    rtl::saveFileAtomically(FileName, SaveToBytes());
}

void TXMLDocument::SaveToStream(QIODevice& Stream) const
{
    const QByteArray bytes = SaveToBytes();
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

TXMLNode* TXMLDocument::DocumentElement() const
{
    for (int i = 0; i < FNode->ChildCount(); ++i)
        if (FNode->Child(i)->NodeType() == ntElement)
            return FNode->Child(i);
    return nullptr;
}

TXMLNode* TXMLDocument::CreateDocument(const QString& Name)
{
    checkName(Name);
    Clear();
    FVersion = QStringLiteral("1.0");
    FActive = true;
    return FNode->AddChild(Name);
}

void TXMLDocument::SetDeclaration(const QString& Version, const QString& StandAlone)
{
    FVersion = Version;
    FStandAlone = StandAlone;
}

// --- encodings ---

namespace rtl {

void writeXmlText(QXmlStreamWriter& Writer, const QString& Text, bool KeepsWhiteSpace)
{
    // White space alone, written raw, would be dropped by a reader that does not keep it (a character reference
    // is no white space to a reader).
    if (!KeepsWhiteSpace && !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), isXmlSpace)) {
        for (const QChar c : Text)
            Writer.writeEntityReference(QStringLiteral("#%1").arg(c.unicode()));
        return;
    }
    qsizetype from = 0;
    for (qsizetype p; (p = Text.indexOf(u'\r', from)) >= 0; from = p + 1) {
        Writer.writeCharacters(Text.mid(from, p - from));
        Writer.writeEntityReference(QStringLiteral("#13"));
    }
    Writer.writeCharacters(Text.mid(from));
}

QString decodeXmlBytes(const QByteArray& Bytes)
{
    TEncoding bom;
    const int bomLength = detectBom(Bytes, bom);
    if (bomLength > 0 && bom == TEncoding::UTF8) {
        const qsizetype bad = firstInvalidUtf8(Bytes);
        if (bad >= 0)
            throwAt(QStringLiteral("Encountered incorrectly encoded content."), Bytes, bad);
    }
    if (bomLength > 0)
        return decodeText(Bytes, bom);
    // UTF-16 without a mark shows in its first character, "<".
    if (Bytes.size() >= 2 && Bytes[0] == '<' && Bytes[1] == '\0')
        return QStringDecoder(QStringConverter::Utf16LE)(Bytes);
    if (Bytes.size() >= 2 && Bytes[0] == '\0' && Bytes[1] == '<')
        return QStringDecoder(QStringConverter::Utf16BE)(Bytes);
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?encoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]*)\\1"));
    const qsizetype end = Bytes.indexOf("?>");
    const QString head = QString::fromLatin1(Bytes.left(end >= 0 ? std::min<qsizetype>(end, 1024) : 1024));
    if (!head.startsWith(QLatin1String("<?xml")) || head.size() < 6 || !isXmlSpace(head[5]))
        return fromCp1254(Bytes); // no declaration
    const QRegularExpressionMatch m = declaration.match(head);
    const QString name = m.hasMatch() ? m.captured(2).toLower() : QStringLiteral("utf-8");
    if (name == u"utf-8" || name == u"utf8") {
        const qsizetype bad = firstInvalidUtf8(Bytes);
        if (bad >= 0)
            throwAt(QStringLiteral("Encountered incorrectly encoded content."), Bytes, bad);
        return QString::fromUtf8(Bytes);
    }
    if (name == u"windows-1254" || name == u"cp1254" || name == u"iso-8859-9" || name == u"latin5")
        return fromCp1254(Bytes);
    if (name == u"utf-16" || name.startsWith(u"utf-16"))
        throwAt(QStringLiteral("The text is declared UTF-16 but is not."), Bytes, 0);
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        throwAt(QStringLiteral("Encoding %1 is unsupported").arg(name), Bytes, 0);
    return decoder(Bytes);
}

qsizetype firstNonXmlChar(const QString& Text)
{
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c < 0x20 ? c != 0x09 && c != 0x0A && c != 0x0D : c == 0xFFFE || c == 0xFFFF)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(Text.at(i + 1).unicode()))
                return i;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return i;
        }
    }
    return -1;
}

bool isXmlName(const QString& Name)
{
    if (Name.isEmpty() || !isNameStart(Name[0]))
        return false;
    return std::all_of(Name.begin() + 1, Name.end(), isNameChar);
}

} // namespace rtl
