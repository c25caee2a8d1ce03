#include "QoGenelConvert.h"
#include "QoGenelU.h"

#include "Characters.h"
#include "Classes.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "QoMemoryData.h"
#include "SysUtils.h"
#include "XMLDoc.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QXmlStreamWriter>

#include <map>
#include <vector>

namespace {

// Controls off for the life of the object; on leaving, the dataset is back on its first record, its
// controls are on again and its grids keep their picked rows, however the work ended.
class ConvertControlsOff {
public:
    explicit ConvertControlsOff(TDataSet* DataSet) : FDataSet(DataSet), FWalk(DataSet) {}
    ~ConvertControlsOff()
    {
        try {
            FDataSet->First();
        } catch (const std::exception&) {
            // the dataset's own error reaches the caller through the work itself
        }
        FWalk.Stay();
    }
    ConvertControlsOff(const ConvertControlsOff&) = delete;
    ConvertControlsOff& operator=(const ConvertControlsOff&) = delete;

private:
    TDataSet* FDataSet;
    ui::DataSetWalk FWalk;
};

QString xmlFieldText(const TField* Field, qo::TDatabaseType DatabaseType, TFiltreDateType DBDateType)
{
    switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
        return Field->AsString();
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftSingle:
        return QString::number(Field->IsNull() ? 0 : Field->AsLargeInt());
    case ftFloat:
    case ftCurrency:
    case ftExtended:
        return qo::SQLSayiCevirIns(DatabaseType, Field->IsNull() ? 0.0L : static_cast<long double>(Field->AsFloat()),
                                   QStringLiteral("NULL"));
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return qo::SQLTarihCevir(DatabaseType, DBDateType, Field->IsNull() ? 0.0 : Field->AsFloat(), QStringLiteral("NULL"),
                                 qo::adtDefault);
    default:
        return Field->Text();
    }
}

// The document as text: the declaration, then the elements indented by two blanks a level.
QString indentedXml(const TXMLNode* Root)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    // Depth-first without recursion: a stack of (element, next child).
    std::vector<std::pair<const TXMLNode*, int>> stack;
    w.writeStartElement(Root->NodeName());
    stack.emplace_back(Root, 0);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->ChildCount()) {
            w.writeEndElement();
            stack.pop_back();
            continue;
        }
        const TXMLNode* child = node->Child(next++);
        // Text as the document writes it: a carriage return and white space alone as character references, so
        // that a reader gives back every value as it was.
        if (child->NodeType() != ntElement) {
            rtl::writeXmlText(w, child->NodeValue(), false);
            continue;
        }
        if (child->ChildCount() == 0 || (child->ChildCount() == 1 && child->FirstChild()->NodeType() == ntText)) {
            w.writeStartElement(child->NodeName());
            rtl::writeXmlText(w, child->ChildCount() ? child->FirstChild()->NodeValue() : QString(), false);
            w.writeEndElement();
            continue;
        }
        w.writeStartElement(child->NodeName());
        stack.emplace_back(child, 0);
    }
    return out;
}

const char* const kFieldClassNames[] = {
    "TStringField", "TSmallintField", "TIntegerField", "TWordField", "TBooleanField", "TFloatField",
    "TCurrencyField", "TBCDField", "TDateField", "TTimeField", "TDateTimeField", "TBytesField",
    "TVarBytesField", "TAutoIncField", "TBlobField", "TMemoField", "TGraphicField", "TWideStringField",
    "TLargeIntField", "TADTField", "TArrayField", "TReferenceField", "TDataSetField", "TVariantField",
    "TInterfaceField", "TIDispatchField", "TGuidField", "TSQLTimeStampField", "TFMTBcdField", "TWideMemoField",
    "TLongWordField", "TShortintField", "TByteField", "TExtendedField", "TSQLTimeStampOffsetField", "TSingleField"};

TFieldClass fieldClassByIndex(int Index)
{
    static const TFieldClass classes[] = {
        db::fieldClass<TStringField>(),   db::fieldClass<TSmallintField>(), db::fieldClass<TIntegerField>(),
        db::fieldClass<TWordField>(),     db::fieldClass<TBooleanField>(),  db::fieldClass<TFloatField>(),
        db::fieldClass<TCurrencyField>(), db::fieldClass<TBCDField>(),      db::fieldClass<TDateField>(),
        db::fieldClass<TTimeField>(),     db::fieldClass<TDateTimeField>(), db::fieldClass<TBytesField>(),
        db::fieldClass<TVarBytesField>(), db::fieldClass<TAutoIncField>(),  db::fieldClass<TBlobField>(),
        db::fieldClass<TMemoField>(),     db::fieldClass<TGraphicField>(),  db::fieldClass<TWideStringField>(),
        db::fieldClass<TLargeintField>(), nullptr /* TADTField */,         nullptr /* TArrayField */,
        nullptr /* TReferenceField */,    nullptr /* TDataSetField */,     db::fieldClass<TVariantField>(),
        nullptr /* TInterfaceField */,    nullptr /* TIDispatchField */,   db::fieldClass<TGuidField>(),
        db::fieldClass<TSQLTimeStampField>(), db::fieldClass<TFMTBCDField>(), db::fieldClass<TWideMemoField>(),
        db::fieldClass<TLongWordField>(), db::fieldClass<TShortintField>(), db::fieldClass<TByteField>(),
        db::fieldClass<TExtendedField>(), nullptr /* TSQLTimeStampOffsetField */, db::fieldClass<TSingleField>()};
    static_assert(std::size(classes) == std::size(kFieldClassNames));
    return classes[Index];
}

// The code point that starts at At (a unit of a broken pair stands for itself).
char32_t codePointAt(const QString& Text, qsizetype At)
{
    return rtl::CharacterUnits(Text, At) == 2 ? QChar::surrogateToUcs4(Text.at(At), Text.at(At + 1))
                                              : Text.at(At).unicode();
}

// The code point that ends at At (> 0).
char32_t codePointBefore(const QString& Text, qsizetype At)
{
    return At >= 2 && Text.at(At - 1).isLowSurrogate() && Text.at(At - 2).isHighSurrogate()
               ? QChar::surrogateToUcs4(Text.at(At - 2), Text.at(At - 1))
               : Text.at(At - 1).unicode();
}

// Whether a letter can go on with CodePoint: a combining mark, a joiner or a skin tone never starts one.
bool continuesLetter(char32_t CodePoint)
{
    const QChar::Category category = QChar::category(CodePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing || CodePoint == 0x200D
           || (CodePoint >= 0x1F3FB && CodePoint <= 0x1F3FF);
}

// Hands Line to Append in pieces of at most Limit characters as a text field counts them (no limit below 1).
// A piece ends between two letters as the user sees them, so that a letter with its combining marks and an
// emoji sequence stay whole; a single letter longer than Limit is cut between its code points. A piece ends
// only between code points, whatever the letter boundaries say: Qt 6.4's finder puts one inside a surrogate
// pair, and between an emoji and its joiner, after Devanagari, Thai and other Indic text (never before a mark,
// a joiner or a skin tone, nor after a joiner, is a cut made at one of its boundaries). The white space a cut
// leaves at the start of the next piece is dropped. One walk over the line: a unit is looked at again only when
// a piece gives back the letter it ended in.
template <class Append>
void cutLine(const QString& Line, int Limit, const Append& AppendPiece)
{
    const qsizetype size = Line.size();
    if (Limit <= 0 || size <= Limit) {
        AppendPiece(Line);
        return;
    }
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, Line);
    const auto letterEndsAt = [&](qsizetype At) {
        letters.setPosition(At);
        return letters.isAtBoundary() && !continuesLetter(codePointAt(Line, At)) && codePointBefore(Line, At) != 0x200D;
    };
    qsizetype start = 0;
    for (;;) {
        // The end of Limit characters from start, and the last end of a letter on the way.
        qsizetype at = start, letterEnd = -1;
        for (int characters = 0; characters < Limit && at < size; ++characters) {
            at += rtl::CharacterUnits(Line, at);
            if (at < size && letterEndsAt(at))
                letterEnd = at;
        }
        if (at >= size) {
            AppendPiece(Line.mid(start));
            return;
        }
        const qsizetype end = letterEnd > start ? letterEnd : at;
        AppendPiece(Line.mid(start, end - start));
        // The line is trimmed: something other than white space follows.
        for (start = end; Line.at(start).isSpace(); ++start) {
        }
    }
}

void removeAllFields(TDataSet* DataSet)
{
    while (DataSet->FieldCount() > 0)
        delete DataSet->Fields().Fields(DataSet->FieldCount() - 1);
}

} // namespace

namespace qo {

void StringToDataSet(TDataSet* aDs, const QString& aFieldName, const QString& AValue, const QString& aBreakChar, int MaxSize)
{
    TField* field = aDs->FieldByName(aFieldName);
    if (MaxSize == 0)
        MaxSize = field->Size();
    // Lines break at CR LF, CR and LF alike, as a string list reads a text; the wrap knows only CR LF.
    QString text = AValue;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Sizes count characters as the text field does: a surrogate pair is one.
    const QString wrapped = rtl::WrapTextInCharacters(text, QStringLiteral("\r\n"), aBreakChar, MaxSize);
    // As a string list reads a text: none for an empty one, and a final line break ends the last line.
    QStringList lines = wrapped.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    const auto append = [&](const QString& Value) {
        aDs->Append();
        aDs->FieldByName(aFieldName)->SetAsString(Value);
        aDs->Post();
    };
    // A word longer than a line (or than the field) goes on in further records rather than being cut.
    int limit = MaxSize;
    if (qobject_cast<const TStringField*>(field) && field->Size() > 0 && (limit <= 0 || field->Size() < limit))
        limit = field->Size();
    for (const QString& line : lines)
        cutLine(line.trimmed(), limit, append);
}

QString StringToDataSetReplace(const QString& AText, TDataSet* ADataSet)
{
    QString text = AText;
    // From the end: the last "[" before limit and the first "]" after it, before limit (a replaced value
    // lies at limit and beyond and is never read again).
    qsizetype limit = text.size();
    while (limit > 0) {
        const qsizetype open = text.lastIndexOf(u'[', limit - 1);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open);
        const qsizetype end = limit;
        limit = open;
        if (close < 0 || close >= end)
            continue;
        QString name = text.mid(open + 1, close - open - 1).trimmed();
        QString format;
        if (name.startsWith(u'#')) {
            const qsizetype semicolon = name.indexOf(u';');
            format = name.mid(1, semicolon < 0 ? -1 : semicolon - 1).trimmed();
            name = semicolon < 0 ? QString() : name.mid(semicolon + 1).trimmed();
        }
        const TField* field = name.isEmpty() ? nullptr : ADataSet->FindField(name);
        if (!field)
            continue;
        QString value;
        if (!format.isEmpty())
            value = FormatFloat(format, field->AsFloat());
        else if (qobject_cast<const TBlobField*>(field))
            value = field->AsString();
        else
            value = field->DisplayText();
        text.replace(open, close - open + 1, value);
    }
    return text;
}

bool DataSetToXml(TDataSet* ADataSet, TStringList* AXmlList, TDatabaseType DatabaseType, TFiltreDateType DBDateType)
{
    if (!ADataSet->Active() || ADataSet->IsEmpty())
        return false;
    TXMLDocument document;
    TXMLNode* items = document.CreateDocument(QStringLiteral("ITEMS"));
    {
        ConvertControlsOff controls(ADataSet);
        ADataSet->First();
        while (!ADataSet->Eof()) {
            TXMLNode* item = items->AddChild(QStringLiteral("ITEM"));
            for (const TField* field : ADataSet->Fields())
                item->AddChild(field->FieldName())->SetText(xmlFieldText(field, DatabaseType, DBDateType));
            ADataSet->Next();
        }
    }
    AXmlList->SetText(indentedXml(items));
    return true;
}

void CreateXMLToDataSet(TXMLDocument* XMLDoc, const QString& XMLName, TQoMemoryData* DataSet,
                        const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile)
{
    if (NodeName.isEmpty())
        return;
    if (!QFileInfo::exists(XMLName))
        throw Exception(QStringLiteral("Gerekli XML dosyası bulunamadı.\r\nRequired XML file not found.\r\n\"%1\"").arg(XMLName));
    const auto finish = [&] {
        if (!DataSet->Active())
            DataSet->Open();
        LastXMLFile = QFileInfo(XMLName).fileName() + u'_' + ParentNodeName + u'_' + NodeName;
    };
    try {
        XMLDoc->LoadFromFile(XMLName);
        DataSet->Close();
        removeAllFields(DataSet);
        TXMLNode* root = XMLDoc->DocumentElement();
        if (!root)
            return;
        TXMLNode* parent = root;
        if (!ParentNodeName.isEmpty())
            if (TXMLNode* child = root->FindChild(ParentNodeName))
                parent = child;
        if (parent->NodeName() != ParentNodeName)
            return;
        TXMLNode* list = parent->FindChild(NodeName);
        if (!list)
            return;
        // First pass: the field names in the order met, each with its longest value.
        QStringList names;
        std::map<QString, int> sizes;
        for (int r = 0; r < list->ChildCount(); ++r) {
            const TXMLNode* record = list->Child(r);
            if (record->NodeType() != ntElement)
                continue;
            for (int v = 0; v < record->ChildCount(); ++v) {
                const TXMLNode* value = record->Child(v);
                if (value->NodeType() != ntElement)
                    continue;
                const QString name = value->NodeName();
                const int length = int(value->ChildCount() == 0 ? 0 : value->Text().size());
                auto [it, added] = sizes.emplace(name, length);
                if (added)
                    names << name;
                else
                    it->second = std::max(it->second, length);
            }
        }
        for (const QString& name : names) {
            auto* field = new TStringField(DataSet);
            field->SetFieldName(name);
            field->SetSize(sizes[name]);
            field->SetFieldKind(fkData);
            field->SetDataSet(DataSet);
        }
        DataSet->Open();
        {
            ConvertControlsOff controls(DataSet);
            for (int r = 0; r < list->ChildCount(); ++r) {
                const TXMLNode* record = list->Child(r);
                if (record->NodeType() != ntElement)
                    continue;
                DataSet->Append();
                for (int v = 0; v < record->ChildCount(); ++v) {
                    const TXMLNode* value = record->Child(v);
                    if (value->NodeType() == ntElement)
                        DataSet->FieldByName(value->NodeName())->SetAsString(value->ChildCount() ? value->Text() : QString());
                }
                DataSet->Post();
            }
        }
        finish();
    } catch (const std::exception&) {
        try {
            finish();
        } catch (const std::exception&) {
            // the table stays as far as it got
        }
    }
}

TFieldClass StrToFieldClass(const QString& FieldClass)
{
    const QString name = FieldClass.trimmed();
    for (int i = 0; i < int(std::size(kFieldClassNames)); ++i)
        if (name.compare(QLatin1String(kFieldClassNames[i]), Qt::CaseInsensitive) == 0)
            return fieldClassByIndex(i);
    return nullptr;
}

} // namespace qo

void TQoGenelCmp::StringToDataSet(TDataSet* aDs, const QString& aFieldName, const QString& AValue,
                                  const QString& aBreakChar, int MaxSize) const
{
    qo::StringToDataSet(aDs, aFieldName, AValue, aBreakChar, MaxSize);
}

QString TQoGenelCmp::StringToDataSetReplace(const QString& AText, TDataSet* ADataSet) const
{
    return qo::StringToDataSetReplace(AText, ADataSet);
}

bool TQoGenelCmp::DataSetToXml(TDataSet* ADataSet, TStringList* AXmlList, TDatabaseType ADatabaseType) const
{
    return qo::DataSetToXml(ADataSet, AXmlList, qo::TDatabaseType(ADatabaseType), DBDateType);
}

void TQoGenelCmp::CreateXMLToDataSet(TXMLDocument* XMLDoc, const QString& XMLName, TQoMemoryData* DataSet,
                                     const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile) const
{
    qo::CreateXMLToDataSet(XMLDoc, XMLName, DataSet, ParentNodeName, NodeName, LastXMLFile);
}

TFieldClass TQoGenelCmp::StrToFieldClass(const QString& FieldClass) const
{
    return qo::StrToFieldClass(FieldClass);
}
