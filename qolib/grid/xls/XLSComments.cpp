#include "XLSComments.h"

#include "XLSBase.h"
#include "XLSFormat.h"

#include <QList>
#include <cmath>

namespace {

constexpr quint32 kXlsCommentBuckets = 16383;

struct TRichSegment {
    int A = 0;
    int B = 0;
    QString Properties;
};

// "a-b(props);" pieces of a rich-format text.
QList<TRichSegment> splitRichFormat(const QString& ARichFormat)
{
    QList<TRichSegment> segments;
    const QString text = ARichFormat.trimmed() + QLatin1Char(';');
    // Each piece is read where it stands: copying the rest after every piece made a long text's split quadratic.
    for (qsizetype from = 0, end = text.indexOf(QLatin1String(");")); end >= 0;
         from = end + 2, end = text.indexOf(QLatin1String(");"), from)) {
        const QString segment = text.mid(from, end + 2 - from);
        const qsizetype open = segment.indexOf(QLatin1Char('('));
        const QString range = open >= 0 ? segment.left(open) : segment;
        TRichSegment s;
        s.Properties = open >= 0 ? segment.mid(open + 1) : QString();
        const qsizetype dash = range.indexOf(QLatin1Char('-'));
        s.A = (dash >= 0 ? range.left(dash) : range).trimmed().toInt();
        s.B = dash >= 0 ? range.mid(dash + 1).trimmed().toInt() : 0;
        segments.append(s);
    }
    return segments;
}

// BIFF8 has no font 4: indexes above 3 move up by one.
quint16 biffFontIndex(int AIndex)
{
    return quint16(AIndex > 3 ? AIndex + 1 : AIndex);
}

void appendRichWord(QByteArray& AOut, int AValue)
{
    AOut.append(char(AValue & 0xFF));
    AOut.append(char((AValue >> 8) & 0xFF));
}

} // namespace

int DefaultCommentWidthPx()
{
    return 2 * XLSScreenMetrics().DefaultColumnWidthPx;
}

int DefaultCommentHeightPx()
{
    return 5 * XLSScreenMetrics().DefaultRowHeightPx - 10;
}

// --- TCellComment ---

TCellComment::TCellComment(TCellComments* AOwner, quint16 ARow, quint16 AColumn)
    : FOwner(AOwner), FRow(ARow), FColumn(AColumn), FWidthPx(DefaultCommentWidthPx()),
      FHeightPx(DefaultCommentHeightPx())
{
}

void TCellComment::Store()
{
    FOwner->StoreComment(this);
}

void TCellComment::SetText(const QString& V)
{
    if (V != FText)
        FText = V;
    if (!V.isEmpty())
        Store();
}

void TCellComment::SetAuthor(const QString& V)
{
    if (V != FAuthor)
        FAuthor = V;
    if (!V.isEmpty())
        Store();
}

void TCellComment::SetRichFormat(const QString& V)
{
    FRichFormat = V;
    if (!V.isEmpty())
        Store();
}

void TCellComment::SetWidthPx(int V)
{
    FWidthPx = V;
    Store();
}

void TCellComment::SetHeightPx(int V)
{
    FHeightPx = V;
    Store();
}

void TCellComment::Clear()
{
    if (FStored)
        FOwner->DeleteComment(this);
}

void TCellComment::Assign(const QString& AText, const QString& AAuthor, const QString& ARichFormat,
                          bool AddAuthorToText)
{
    QString rich = ARichFormat;
    if (rich.isEmpty() && !AText.isEmpty())
        rich = QStringLiteral("1-%1(font:Tahoma;size:8);").arg(AText.size());
    SetAuthor(AAuthor);
    if (AddAuthorToText && !FAuthor.isEmpty()) {
        const int shift = int(FAuthor.size()) + 2;
        SetText(FAuthor + QLatin1String(":\n") + AText);
        rich = QStringLiteral("1-%1(style:b;font:Tahoma;size:8);").arg(shift) + ShiftRichFormat(rich, shift);
    } else {
        SetText(AText);
    }
    SetRichFormat(rich);
}

void TCellComment::AssignWithSize(const QString& AText, const QString& AAuthor, const QString& ARichFormat,
                                  int AWidthPx, int AHeightPx, bool AddAuthorToText)
{
    Assign(AText, AAuthor, ARichFormat, AddAuthorToText);
    SetWidthPx(AWidthPx);
    SetHeightPx(AHeightPx);
}

// --- TCellComments ---

TCellComments::TCellComments()
    : FItems(kXlsCommentBuckets,
             [](const TCellComment& AItem, QByteArray& Key) { Key = CommentKey(AItem.Row(), AItem.Column()); })
{
}

TCellComments::~TCellComments()
{
    for (int i = 0; i < FItems.Count(); ++i)
        delete FItems.Items(i);
}

QByteArray TCellComments::CommentKey(int ARow, int AColumn)
{
    const char bytes[4] = {char(ARow & 0xFF), char((ARow >> 8) & 0xFF), char(AColumn & 0xFF),
                           char((AColumn >> 8) & 0xFF)};
    return QByteArray(bytes, 4);
}

TCellComment* TCellComments::Comment(int ARow, int AColumn)
{
    if (!IsValidRow(ARow) || !IsValidColumn(AColumn))
        throw EXLSError(EXLS_BADROWCOL);
    if (TCellComment* stored = FItems.ItemByKey(CommentKey(ARow, AColumn)))
        return stored;
    FTmpItem.reset();
    FTmpItem = std::make_unique<TCellComment>(this, quint16(ARow), quint16(AColumn));
    return FTmpItem.get();
}

void TCellComments::StoreComment(TCellComment* AComment)
{
    if (AComment->FStored)
        return;
    if (AComment == FTmpItem.get())
        (void)FTmpItem.release();
    FItems.Add(AComment);
    AComment->FStored = true;
}

void TCellComments::DeleteComment(TCellComment* AComment)
{
    const int i = FItems.IndexByKey(CommentKey(AComment->Row(), AComment->Column()));
    if (i < 0 || FItems.Items(i) != AComment)
        return;
    FItems.RemoveItemsAt({i});
    delete AComment;
}

void TCellComments::Copy(const TCellComment* ASource, TCellComment* ADest)
{
    ADest->SetText(ASource->Text());
    ADest->SetAuthor(ASource->Author());
    ADest->SetRichFormat(ASource->RichFormat());
    ADest->SetWidthPx(ASource->WidthPx());
    ADest->SetHeightPx(ASource->HeightPx());
}

// --- rich format ---

QString FontToRichFormat(int A, int B, int AFontIndex, const TVirtualFontTable& AFontTable)
{
    if (AFontIndex < 0 || AFontIndex >= AFontTable.Count())
        return {};
    const TFontData f = AFontTable.FontData(AFontIndex);
    QString out = QStringLiteral("%1-%2(").arg(A).arg(B);
    QString style;
    if (f.Bold)
        style += QLatin1Char('b');
    if (f.Italic)
        style += QLatin1Char('i');
    if (f.Underline)
        style += QLatin1Char('u');
    if (!style.isEmpty())
        out += QStringLiteral("style:%1;").arg(style);
    const quint32 colour = quint32(DefaultPaletteColor(f.ColorIndex)) & 0xFFFFFF;
    out += QLatin1String("color:") + QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char(';');
    out += QStringLiteral("size:%1;font:%2;").arg(f.Height).arg(GetFontDataName(f));
    if (f.SSStyle == xlFontSSSuper)
        out += QLatin1String("script:super;");
    else if (f.SSStyle == xlFontSSSub)
        out += QLatin1String("script:sub;");
    return out + QLatin1String(");");
}

int RichFormatToFont(const QString& AProperties, int ABaseFontIndex, TVirtualFontTable& AFontTable)
{
    TFontData* font = AFontTable.LoadFontToBuffer(ABaseFontIndex);
    QString props = AProperties;
    props.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    props = props.trimmed() + QLatin1Char(';');
    bool any = false;
    const auto valueOf = [&props, &any](const QString& AKey, QString& AValue) {
        const qsizetype at = props.indexOf(AKey);
        if (at < 0)
            return false;
        const qsizetype from = at + AKey.size();
        const qsizetype end = props.indexOf(QLatin1Char(';'), from);
        AValue = props.mid(from, end - from).trimmed();
        any = true;
        return true;
    };
    QString value;
    if (valueOf(QStringLiteral("style:"), value)) {
        value = value.toLower();
        if (value.contains(QLatin1Char('b')))
            font->Bold = true;
        if (value.contains(QLatin1Char('i')))
            font->Italic = true;
        if (value.contains(QLatin1Char('u')))
            font->Underline = true;
    }
    if (valueOf(QStringLiteral("script:"), value)) {
        value = value.toLower();
        if (value == QLatin1String("sub"))
            font->SSStyle = xlFontSSSub;
        else if (value == QLatin1String("super"))
            font->SSStyle = xlFontSSSuper;
    }
    if (valueOf(QStringLiteral("color:"), value)) {
        value = value.toLower();
        if (value.startsWith(QLatin1Char('$')))
            value = value.mid(1);
        font->ColorIndex = ColorToDefaultPaletteIndex(qint32(value.toUInt(nullptr, 16)));
    }
    if (valueOf(QStringLiteral("size:"), value))
        font->Height = quint16(value.toInt());
    if (valueOf(QStringLiteral("font:"), value))
        SetFontDataName(*font, value);
    return any ? AFontTable.SaveChangedBuffer() : ABaseFontIndex;
}

QByteArray RichFormatToSSTRuns(const QString& ARichFormat, int ABaseFontIndex, TVirtualFontTable& AFontTable)
{
    QByteArray runs;
    for (const TRichSegment& s : splitRichFormat(ARichFormat)) {
        appendRichWord(runs, s.A - 1);
        appendRichWord(runs, biffFontIndex(RichFormatToFont(s.Properties, ABaseFontIndex, AFontTable)));
        appendRichWord(runs, s.B);
        appendRichWord(runs, biffFontIndex(ABaseFontIndex));
    }
    return runs;
}

QByteArray RichFormatToTXORuns(const QString& ARichFormat, int ABaseFontIndex, TVirtualFontTable& AFontTable)
{
    QByteArray runs;
    const auto run = [&runs](int AChar, int AFont) {
        appendRichWord(runs, AChar);
        appendRichWord(runs, biffFontIndex(AFont));
        runs.append(QByteArray(4, 0));
    };
    int heldBack = -1;
    for (const TRichSegment& s : splitRichFormat(ARichFormat)) {
        if (heldBack >= 0 && s.A != heldBack + 1)
            run(heldBack, ABaseFontIndex);
        run(s.A - 1, RichFormatToFont(s.Properties, ABaseFontIndex, AFontTable));
        heldBack = s.B;
    }
    if (heldBack >= 0)
        run(heldBack, ABaseFontIndex);
    return runs;
}

QString ShiftRichFormat(const QString& ARichFormat, int AOffset)
{
    QString out;
    for (const TRichSegment& s : splitRichFormat(ARichFormat))
        out += QStringLiteral("%1-%2(").arg(s.A + AOffset).arg(s.B + AOffset) + s.Properties;
    return out;
}

QString RichFormatWithin(const QString& ARichFormat, int ALength)
{
    QString out;
    for (const TRichSegment& s : splitRichFormat(ARichFormat))
        if (s.A <= ALength)
            out += QStringLiteral("%1-%2(").arg(s.A).arg(qMin(s.B, ALength)) + s.Properties;
    return out;
}

int RichTextWidthPx(const QString& AText, int ARotationDegrees, const QString& ARichFormat,
                    TVirtualFontTable& AFontTable, int ABaseFontIndex)
{
    if (AText.isEmpty())
        return 0;
    double W = 0;
    int H = 0;
    const auto measure = [&](const QString& APiece, int AFont) {
        const QSize size = MeasureText(APiece, AFont, AFontTable);
        W += size.width();
        H = qMax(H, size.height());
    };
    int p = 0;
    for (const TRichSegment& s : splitRichFormat(ARichFormat)) {
        if (s.A - 1 > p)
            measure(AText.mid(p, s.A - 1 - p), ABaseFontIndex);
        if (s.B >= s.A && s.A >= 1)
            measure(AText.mid(s.A - 1, s.B - s.A + 1), RichFormatToFont(s.Properties, ABaseFontIndex, AFontTable));
        p = s.B;
    }
    if (p < AText.size())
        measure(AText.mid(p), ABaseFontIndex);
    long result;
    if (ARotationDegrees == 90) {
        result = std::lround(H * 1.5);
    } else {
        const double w = W * 1.035466 + W * 0.6 / double(AText.size());
        if (ARotationDegrees == 0) {
            result = std::lround(w);
        } else {
            const double theta = ARotationDegrees * M_PI / 180.0;
            result = std::lround(std::cos(theta) * double(std::lround(w)) +
                                 std::sin(theta) * double(std::lround(H * 1.5)));
        }
    }
    return int(qMax(12L, result));
}
