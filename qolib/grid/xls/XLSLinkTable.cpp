#include "XLSLinkTable.h"

#include "EasyStream.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "XLSBase.h"
#include "XLSStrings.h"

#include <array>

namespace {

constexpr std::array<const char*, 15> kBuiltInNames = {
    "",         "Consolidate_Area", "Auto_Open", "Auto_Close", "Extract",       "Database",      "Criteria",
    "Print_Area", "Print_Titles",   "Recorder",  "Data_Form",  "Auto_Activate", "Auto_Deactivate", "Sheet_Title",
    "_FilterDatabase"};

[[noreturn]] void raiseLinkTableError()
{
    throw EXLSError(EXLS_INVALIDLINKTABLE);
}

// Characters of a record string: UTF-16LE when AWide, else one byte each (the low byte of a UTF-16 unit).
bool readLinkChars(TEasyStream& AStream, int ACount, bool AWide, QString& AText)
{
    QByteArray bytes;
    if (!AStream.ReadString(bytes, qint64(ACount) * (AWide ? 2 : 1)))
        return false;
    AText = AWide ? BytesToWide(bytes) : QString::fromLatin1(bytes);
    return true;
}

// Count (two bytes), flags byte and characters.
bool readLinkString16(TEasyStream& AStream, QString& AText, bool* AWide = nullptr)
{
    quint16 count = 0;
    quint8 flags = 0;
    if (!AStream.ReadWord(count) || !AStream.ReadByte(flags))
        return false;
    if (AWide)
        *AWide = flags & 1;
    return readLinkChars(AStream, count, flags & 1, AText);
}

void appendLinkWord(QByteArray& B, quint16 V)
{
    B.append(char(V & 0xFF)).append(char(V >> 8));
}

QString unquoteLinkPart(const QString& S)
{
    if (S.size() >= 2 && S.startsWith(u'\'') && S.endsWith(u'\''))
        return S.mid(1, S.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return S;
}

// The position of the last "!" outside apostrophes, or -1.
qsizetype sheetMarkPosition(const QString& S)
{
    bool quoted = false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (S[i] == u'\'')
            quoted = !quoted;
        else if (S[i] == u'!' && !quoted)
            found = i;
    }
    return found;
}

void setLinkCell(TXLSLinkParameters& Link, const TCellCoord& C)
{
    Link.RowFrom = Link.RowTo = C.Row;
    Link.ColumnFrom = Link.ColumnTo = C.Column;
    Link.ColumnFromIsAbsolute = Link.ColumnToIsAbsolute = C.RelativeFlags & 1;
    Link.RowFromIsAbsolute = Link.RowToIsAbsolute = C.RelativeFlags & 2;
}

bool parseLinkArea(const QString& S, TXLSLinkParameters& Link)
{
    TRangeRect r;
    if (!S.contains(u':') || !ParseA1Area(S, r))
        return false;
    Link.RowFrom = r.RowFrom;
    Link.RowTo = r.RowTo;
    Link.ColumnFrom = r.ColumnFrom;
    Link.ColumnTo = r.ColumnTo;
    Link.ColumnFromIsAbsolute = r.RelativeFlags & 1;
    Link.RowFromIsAbsolute = r.RelativeFlags & 2;
    Link.ColumnToIsAbsolute = r.RelativeFlags & 4;
    Link.RowToIsAbsolute = r.RelativeFlags & 8;
    return true;
}

// A cell (ACellType) or an area (AAreaType) behind the "!"; false for anything else.
bool parseLinkTarget(const QString& S, TXLSLinkParameters& Link, TXLSLinkType ACellType, TXLSLinkType AAreaType)
{
    TCellCoord c;
    if (ParseA1Cell(S, c)) {
        setLinkCell(Link, c);
        Link.LinkType = ACellType;
        return true;
    }
    if (parseLinkArea(S, Link)) {
        Link.LinkType = AAreaType;
        return true;
    }
    return false;
}

} // namespace

QString XLSBuiltInNameText(TXLSBuiltInName AName)
{
    return QString::fromLatin1(kBuiltInNames[size_t(AName)]);
}

QString XLSDecodeFileName(const QString& AEncoded, bool AWide)
{
    if (!AEncoded.startsWith(QChar(1))) {
        QString s = AEncoded;
        return AWide ? s : s.replace(QChar(3), u'|');
    }
    QString out;
    for (qsizetype i = 1; i < AEncoded.size(); ++i) {
        const QChar c = AEncoded[i];
        if (c == QChar(2) || c == QChar(3)) {
            out += u'\\';
        } else if (c == QChar(1) && i + 1 < AEncoded.size()) {
            const QChar x = AEncoded[++i];
            out += x == u'@' ? QStringLiteral("\\\\") : QString(x) + QStringLiteral(":\\");
        } else {
            out += c;
        }
    }
    if (out.endsWith(u'\\'))
        out.chop(1);
    return out;
}

QString XLSEncodeFileName(const QString& AFileName)
{
    QString s = AFileName.trimmed();
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\x01@"));
    s.replace(u'\\', QChar(3));
    if (s.size() >= 2 && s[1] == u':') {
        QString rest = s.mid(2);
        if (rest.startsWith(QChar(3)))
            rest.remove(0, 1);
        s = QChar(1) + s.left(1) + rest;
    }
    if (s.contains(u'|'))
        return s.replace(u'|', QChar(3));
    return QChar(1) + s;
}

// ---------------------------------------------------------------- TXLSLinkDocument

TXLSLinkName* TXLSLinkDocument::Names(int Index) const
{
    if (Index < 0 || Index >= NamesCount())
        RaiseXLSListIndexError(Index);
    return FNames[size_t(Index)].get();
}

QString TXLSLinkDocument::SheetNames(int Index) const
{
    if (Index < 0 || Index >= SheetsCount())
        RaiseXLSListIndexError(Index);
    return FSheetNames[Index];
}

void TXLSLinkDocument::AddSheetName(const QString& ASheetName)
{
    if (!FSheetNames.contains(ASheetName))
        FSheetNames.append(ASheetName);
}

quint16 TXLSLinkDocument::GetSheetIndex(const QString& ASheetName) const
{
    qsizetype i = FSheetNames.indexOf(ASheetName);
    for (qsizetype k = 0; i < 0 && k < FSheetNames.size(); ++k)
        if (AnsiSameText(FSheetNames[k], ASheetName))
            i = k;
    return i < 0 ? 0xFFFF : quint16(i);
}

quint16 TXLSLinkDocument::GetNameIndex(const QString& AName) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i]->Name == AName)
            return quint16(i);
    return 0xFFFF;
}

TXLSLinkName* TXLSLinkDocument::AddName(const QString& AName, const TRangeRects& AArea,
                                        TXLSBuiltInName ABuiltInName, quint16 ASheetIndex)
{
    auto name = std::make_unique<TXLSLinkName>();
    name->Name = ABuiltInName == binNoName ? AName : XLSBuiltInNameText(ABuiltInName);
    name->BuiltInName = ABuiltInName;
    name->SheetIndex = ASheetIndex;
    name->Area.AddRangeRects(AArea);
    return AddNameObject(std::move(name));
}

TXLSLinkName* TXLSLinkDocument::AddNameObject(std::unique_ptr<TXLSLinkName> ANewName)
{
    FNames.push_back(std::move(ANewName));
    return FNames.back().get();
}

void TXLSLinkDocument::ClearData()
{
    FSheetNames.clear();
    FNames.clear();
    FDocumentName.clear();
}

// ---------------------------------------------------------------- TXLSLinkTable

TXLSLinkTable::TXLSLinkTable()
{
    Clear();
}

TXLSLinkTable::~TXLSLinkTable() = default;

void TXLSLinkTable::Clear()
{
    FDocuments.clear();
    FItems.clear();
    FLocalDocument = AppendDocument();
    FLocalDocument->FIsLocal = true;
}

void TXLSLinkTable::ClearLocalDocumentData()
{
    FLocalDocument->ClearData();
}

TXLSLinkDocument* TXLSLinkTable::AppendDocument()
{
    FDocuments.push_back(std::make_unique<TXLSLinkDocument>());
    return FDocuments.back().get();
}

quint16 TXLSLinkTable::LocalDocumentIndex() const
{
    for (size_t i = 0; i < FDocuments.size(); ++i)
        if (FDocuments[i].get() == FLocalDocument)
            return quint16(i);
    return 0xFFFF;
}

TXLSLinkDocument* TXLSLinkTable::Documents(int Index) const
{
    if (Index < 0 || Index >= DocumentsCount())
        RaiseXLSListIndexError(Index);
    return FDocuments[size_t(Index)].get();
}

TXLSLinkItem TXLSLinkTable::Items(int Index) const
{
    if (Index < 0 || Index >= ItemsCount())
        RaiseXLSListIndexError(Index);
    return FItems[size_t(Index)];
}

quint16 TXLSLinkTable::FindOrAddItem(quint16 ADocumentIndex, quint16 AFirstSheet, quint16 ALastSheet)
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].DocumentIndex == ADocumentIndex && FItems[i].FirstSheet == AFirstSheet
            && FItems[i].LastSheet == ALastSheet)
            return quint16(i);
    FItems.push_back({ADocumentIndex, AFirstSheet, ALastSheet});
    return quint16(FItems.size() - 1);
}

int TXLSLinkTable::FindDocument(const QString& AName, bool AAddin) const
{
    for (size_t i = 0; i < FDocuments.size(); ++i) {
        const TXLSLinkDocument* doc = FDocuments[i].get();
        if (!doc->IsLocal() && doc->IsAddin() == AAddin && doc->DocumentName() == AName)
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------- reading

void TXLSLinkTable::AddSupbook(const QByteArray& SupbookRawData)
{
    const QByteArray rest = SupbookRawData.mid(2);
    if (rest == QByteArray("\x01\x04", 2)) {
        for (size_t i = 0; i < FDocuments.size(); ++i)
            if (FDocuments[i].get() == FLocalDocument) {
                auto local = std::move(FDocuments[i]);
                FDocuments.erase(FDocuments.begin() + qsizetype(i));
                FDocuments.push_back(std::move(local));
                break;
            }
        return;
    }
    TXLSLinkDocument* doc = AppendDocument();
    doc->FRawData = SupbookRawData;
    if (rest == QByteArray("\x01\x3A", 2)) {
        doc->FIsAddin = true;
        return;
    }
    TEasyStream s(SupbookRawData);
    s.SkipBytes(2);
    QString name;
    bool wide = false;
    if (!readLinkString16(s, name, &wide))
        return;
    doc->FDocumentName = XLSDecodeFileName(name, wide);
    QString sheet;
    while (s.ReadableSize() > 0 && readLinkString16(s, sheet))
        doc->AddSheetName(sheet);
}

void TXLSLinkTable::AddExternname(const QByteArray& ExternnameRawData)
{
    if (DocumentsCount() < 2)
        raiseLinkTableError();
    auto name = std::make_unique<TXLSLinkName>();
    name->RawData = ExternnameRawData;
    TEasyStream s(ExternnameRawData);
    quint16 sheet = 0;
    quint8 length = 0, flags = 0;
    s.SkipBytes(2);
    if (s.ReadWord(sheet))
        name->SheetIndex = sheet;
    s.SetPosition(6);
    if (s.ReadByte(length) && s.ReadByte(flags))
        readLinkChars(s, length, flags & 1, name->Name);
    FDocuments.back()->AddNameObject(std::move(name));
}

void TXLSLinkTable::AddExternsheet(const QByteArray& ExternsheetRawData)
{
    if (ExternsheetRawData.size() < 2)
        return;
    TEasyStream s(ExternsheetRawData);
    quint16 count = 0;
    s.ReadWord(count);
    if (ExternsheetRawData.size() < 2 + 6 * qint64(count))
        raiseLinkTableError();
    for (int i = 0; i < count; ++i) {
        TXLSLinkItem item;
        s.ReadWord(item.DocumentIndex);
        s.ReadWord(item.FirstSheet);
        s.ReadWord(item.LastSheet);
        FItems.push_back(item);
    }
}

void TXLSLinkTable::AddName(const QByteArray& NameRawData)
{
    auto name = std::make_unique<TXLSLinkName>();
    name->RawData = NameRawData;
    ParseNameData(*name);
    FLocalDocument->AddNameObject(std::move(name));
}

bool TXLSLinkTable::ParseNameData(TXLSLinkName& Name)
{
    const QByteArray& raw = Name.RawData;
    TEasyStream s(raw);
    quint16 options = 0, formulaLength = 0;
    quint8 length = 0, flags = 0;
    if (!s.ReadWord(options) || (options != 0 && options != 0x0020))
        return false;
    Name.SheetIndex = 0xFFFF;
    s.SetPosition(3);
    if (!s.ReadByte(length) || !s.ReadWord(formulaLength))
        return false;
    s.SetPosition(14);
    if (!s.ReadByte(flags) || !readLinkChars(s, length, flags & 1, Name.Name))
        return false;
    if (options == 0x0020) {
        const int code = Name.Name.isEmpty() ? -1 : Name.Name[0].unicode();
        Name.BuiltInName = code >= 0 && code <= 13 ? TXLSBuiltInName(code + 1) : binNoName;
        if (Name.BuiltInName != binNoName)
            Name.Name = XLSBuiltInNameText(Name.BuiltInName);
    }
    QByteArray formula;
    if (formulaLength == 0 || !s.ReadString(formula, formulaLength))
        return false;
    TEasyStream f(formula);
    quint8 token = 0;
    if (formula.startsWith(char(0x29)))
        f.SkipBytes(3);
    int rects = 0;
    while (f.ReadByte(token)) {
        const bool cell = token == 0x3A || token == 0x5A || token == 0x7A;
        const bool area = token == 0x3B || token == 0x5B || token == 0x7B;
        if ((!cell && !area) || f.ReadableSize() < (cell ? 6 : 10))
            break;
        quint16 item = 0, rowFrom = 0, rowTo = 0, colFrom = 0, colTo = 0;
        f.ReadWord(item);
        f.ReadWord(rowFrom);
        if (area)
            f.ReadWord(rowTo);
        f.ReadWord(colFrom);
        if (area)
            f.ReadWord(colTo);
        else {
            rowTo = rowFrom;
            colTo = colFrom;
        }
        if (item >= ItemsCount())
            raiseLinkTableError();
        if (Name.SheetIndex == 0xFFFF)
            Name.SheetIndex = FItems[item].FirstSheet;
        Name.Area.AddRect(rowFrom, rowTo, quint8(colFrom & 0xFF), quint8(colTo & 0xFF));
        if (++rects >= 2)
            f.SkipBytes(1);
    }
    return Name.SheetIndex != 0xFFFF;
}

// ---------------------------------------------------------------- writing

void TXLSLinkTable::AddLocalSheetIndexes()
{
    const quint16 local = LocalDocumentIndex();
    for (int i = 0; i < FLocalDocument->SheetsCount(); ++i)
        FindOrAddItem(local, quint16(i), quint16(i));
}

QByteArray TXLSLinkTable::GetSupbookData(int DocumentIndex)
{
    const TXLSLinkDocument* doc = Documents(DocumentIndex);
    QByteArray body;
    if (doc->IsLocal()) {
        appendLinkWord(body, quint16(doc->SheetsCount()));
        return body.append("\x01\x04", 2);
    }
    if (doc->IsAddin()) {
        appendLinkWord(body, 1);
        return body.append("\x01\x3A", 2);
    }
    if (!doc->RawData().isEmpty())
        return doc->RawData();
    const QString encoded = XLSEncodeFileName(doc->DocumentName());
    appendLinkWord(body, quint16(doc->SheetsCount()));
    appendLinkWord(body, quint16(encoded.size()));
    body.append(char(1)).append(WideToBytes(encoded));
    for (const QString& sheet : doc->FSheetNames) {
        appendLinkWord(body, quint16(sheet.size()));
        body.append(char(1)).append(WideToBytes(sheet));
    }
    return body;
}

QByteArray TXLSLinkTable::GetExternalNameData(int DocumentIndex, int NameIndex)
{
    const TXLSLinkName* name = Documents(DocumentIndex)->Names(NameIndex);
    if (!name->RawData.isEmpty())
        return name->RawData;
    QString text = name->Name;
    if (text.startsWith(u'\''))
        text.remove(0, 1);
    if (text.endsWith(u'\''))
        text.chop(1);
    QByteArray body(6, '\0');
    body.append(char(quint8(text.size()))).append(char(1)).append(WideToBytes(text));
    return body.append("\x00\x00\x00\x02\x00\x1C\x17", 7);
}

QByteArray TXLSLinkTable::GetExternsheetData() const
{
    QByteArray body;
    appendLinkWord(body, quint16(FItems.size()));
    for (const TXLSLinkItem& item : FItems) {
        appendLinkWord(body, item.DocumentIndex);
        appendLinkWord(body, item.FirstSheet);
        appendLinkWord(body, item.LastSheet);
    }
    return body;
}

QByteArray TXLSLinkTable::GetNameData(int NameIndex)
{
    const TXLSLinkName* name = FLocalDocument->Names(NameIndex);
    const bool builtIn = name->BuiltInName != binNoName;
    // Two workbook-wide names of one text make an invalid file: a text that several sheets hold is saved with
    // each sheet's scope.
    bool sheetScope = builtIn;
    for (int i = 0; i < FLocalDocument->NamesCount() && !sheetScope; ++i) {
        const TXLSLinkName* other = FLocalDocument->Names(i);
        sheetScope = i != NameIndex && other->BuiltInName == binNoName
                     && other->Name.compare(name->Name, Qt::CaseInsensitive) == 0;
    }
    const quint16 item = FindOrAddItem(LocalDocumentIndex(), name->SheetIndex, name->SheetIndex);
    QByteArray formula;
    for (int r = 0; r < name->Area.RectsCount(); ++r) {
        const TRangeRect rect = name->Area.Rects(r);
        formula.append(char(0x3B));
        for (quint16 w : {item, rect.RowFrom, rect.RowTo, quint16(rect.ColumnFrom), quint16(rect.ColumnTo)})
            appendLinkWord(formula, w);
        if (r >= 1)
            formula.append(char(0x10));
    }
    if (name->Area.RectsCount() >= 2) {
        QByteArray mem(1, char(0x29));
        appendLinkWord(mem, quint16(formula.size()));
        formula.prepend(mem);
    }
    QByteArray nameField;
    int length;
    if (builtIn) {
        nameField.append(char(0)).append(char(int(name->BuiltInName) - 1));
        length = 1;
    } else {
        nameField.append(char(1)).append(WideToBytes(name->Name));
        length = int(name->Name.size());
    }
    const quint16 scope = sheetScope ? quint16(name->SheetIndex + 1) : 0;
    QByteArray body;
    body.append(char(builtIn ? 0x20 : 0)).append(2, '\0').append(char(quint8(length)));
    appendLinkWord(body, quint16(formula.size()));
    appendLinkWord(body, scope);
    appendLinkWord(body, scope);
    body.append(4, '\0');
    return body.append(nameField).append(formula);
}

// ---------------------------------------------------------------- texts

bool TXLSLinkTable::ParseLinkText(TXLSLinkParameters& Link)
{
    const QString text = Link.LinkText;
    if (text.isEmpty())
        return false;
    TCellCoord cell;
    if (ParseA1Cell(text, cell)) {
        setLinkCell(Link, cell);
        Link.LinkType = tlLocalRef;
        return true;
    }
    if (parseLinkArea(text, Link)) {
        Link.LinkType = tlLocalRect;
        return true;
    }
    const qsizetype mark = sheetMarkPosition(text);
    const QString front = mark >= 0 ? unquoteLinkPart(text.left(mark)) : QString();
    const QString behind = mark >= 0 ? text.mid(mark + 1) : text;
    const quint16 local = LocalDocumentIndex();

    if (mark > 0) {
        const QStringList sheets = front.split(u':');
        if (sheets.size() <= 2 && !sheets.contains(QString())) {
            const quint16 first = FLocalDocument->GetSheetIndex(sheets.first());
            const quint16 last = FLocalDocument->GetSheetIndex(sheets.last());
            if (first != 0xFFFF && last != 0xFFFF
                && parseLinkTarget(behind, Link, sheets.size() == 2 ? tl3dRefMsheet : tl3dRef, tl3dRect)) {
                Link.ExternSheetIndex = FindOrAddItem(local, first, last);
                return true;
            }
        }
    }

    // A cell or an area on a sheet of this workbook that has no such sheet: refused, never taken for a name
    // in an outside workbook of the sheet's name.
    if (mark > 0 && !front.contains(u'[') && !front.contains(u']')) {
        const QStringList sheets = front.split(u':');
        TXLSLinkParameters probe = Link;
        if (sheets.size() <= 2 && parseLinkTarget(behind, probe, tl3dRef, tl3dRect))
            for (const QString& sheet : sheets)
                if (FLocalDocument->GetSheetIndex(sheet) == 0xFFFF)
                    throw EXLSError::CreateWithText(EXLS_BADFORMULA,
                                                    QStringLiteral("No sheet is named \"%1\".").arg(sheet));
    }

    const QString bare = unquoteLinkPart(text);
    if (!bare.isEmpty()) {
        int found = -1;
        for (int i = 0; i < FLocalDocument->NamesCount(); ++i) {
            const TXLSLinkName* name = FLocalDocument->Names(i);
            if (name->Name != bare)
                continue;
            if (found < 0 || name->SheetIndex == Link.SheetIndex
                || (FLocalDocument->Names(found)->SheetIndex != Link.SheetIndex
                    && name->SheetIndex < FLocalDocument->Names(found)->SheetIndex))
                found = i;
        }
        if (found >= 0) {
            Link.LinkType = tlName;
            Link.NameIndex = quint16(found + 1);
            return true;
        }
    }

    const qsizetype close = front.lastIndexOf(u']');
    if (mark > 0 && close >= 0) {
        QString document = front.left(close);
        document.remove(u'[').remove(u']');
        const QStringList sheets = front.mid(close + 1).split(u':');
        TXLSLinkParameters probe = Link;
        if (sheets.size() <= 2 && !sheets.contains(QString())
            && parseLinkTarget(behind, probe, tlExternal3dRef, tlExternal3dRect)) {
            int index = FindDocument(document, false);
            if (index < 0) {
                AppendDocument()->FDocumentName = document;
                index = DocumentsCount() - 1;
            }
            TXLSLinkDocument* doc = Documents(index);
            doc->AddSheetName(sheets.first());
            doc->AddSheetName(sheets.last());
            Link = probe;
            Link.ExternSheetIndex =
                FindOrAddItem(quint16(index), doc->GetSheetIndex(sheets.first()), doc->GetSheetIndex(sheets.last()));
            return true;
        }
    }

    if (behind.isEmpty())
        return false;
    QString document = front;
    document.remove(u'[').remove(u']');
    const bool addin = document.isEmpty();
    int index = FindDocument(document, addin);
    if (index < 0) {
        TXLSLinkDocument* doc = AppendDocument();
        doc->FDocumentName = document;
        doc->FIsAddin = addin;
        index = DocumentsCount() - 1;
    }
    TXLSLinkDocument* doc = Documents(index);
    quint16 name = doc->GetNameIndex(behind);
    if (name == 0xFFFF) {
        doc->AddName(behind, TRangeRects(), binNoName, 0);
        name = quint16(doc->NamesCount() - 1);
    }
    Link.LinkType = tlExternalName;
    Link.NameIndex = quint16(name + 1);
    Link.ExternSheetIndex = FindOrAddItem(quint16(index), 0xFFFE, 0xFFFE);
    return true;
}

bool TXLSLinkTable::CompileLinkText(TXLSLinkParameters& Link)
{
    QString documentPart, sheetPart, namePart;
    const TXLSLinkDocument* doc = nullptr;
    if (Link.LinkType == tlSheet || Link.LinkType == tlExternalName) {
        if (Link.ExternSheetIndex >= ItemsCount() || FItems[Link.ExternSheetIndex].DocumentIndex >= DocumentsCount())
            raiseLinkTableError();
        doc = FDocuments[FItems[Link.ExternSheetIndex].DocumentIndex].get();
        documentPart = doc->DocumentName();
    }
    if (Link.LinkType == tlName) {
        if (Link.NameIndex >= FLocalDocument->NamesCount())
            raiseLinkTableError();
        namePart = FLocalDocument->Names(Link.NameIndex)->Name;
    } else if (Link.LinkType == tlExternalName) {
        if (Link.NameIndex >= doc->NamesCount())
            raiseLinkTableError();
        namePart = doc->Names(Link.NameIndex)->Name;
    } else if (Link.LinkType == tlSheet) {
        const TXLSLinkItem item = FItems[Link.ExternSheetIndex];
        if (item.FirstSheet >= doc->SheetsCount() || item.LastSheet >= doc->SheetsCount())
            raiseLinkTableError();
        sheetPart = doc->SheetNames(item.FirstSheet);
        if (item.LastSheet != item.FirstSheet)
            sheetPart += u':' + doc->SheetNames(item.LastSheet);
    }
    QString text = documentPart;
    if (!sheetPart.isEmpty() && !text.isEmpty()) {
        text.insert(text.lastIndexOf(u'\\') + 1, u'[');
        text += u']';
    }
    text += sheetPart;
    if (!text.isEmpty())
        text = u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    if (Link.LinkType == tlExternalName && !text.isEmpty())
        text += u'!';
    if (namePart.contains(u' ') && !namePart.startsWith(u'\''))
        text += u'\'' + namePart + u'\'';
    else
        text += namePart;
    Link.LinkText = text;
    return true;
}
