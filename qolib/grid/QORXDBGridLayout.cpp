// TQORXDBGrid's layout files: the design and user layouts (".agr" ini files), their names, the columns
// digest and the tab-order file.

#include "QORXDBGrid.h"

#include "ComponentOwners.h"
#include "Encoding.h"
#include "Field.h"
#include "HelperQo.h"
#include "IniFiles.h"
#include "QoGenelU.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

const QString SelfGrid = QStringLiteral("SELFGRID");

QString withExtension(const QString& FileName, const QString& Extension)
{
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    return (suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1)) + Extension;
}

bool isLegacyName(const QString& FileName)
{
    return FileName.endsWith(QStringLiteral(".ini"));
}

// The class name of the grid's owner (its form), which names the layout files.
QString ownerClass(const QObject* Grid)
{
    const QObject* owner = ui::ownerOf(Grid);
    return owner ? QString::fromLatin1(owner->metaObject()->className()) : QString();
}

// One column of the legacy layout file: a record of 492 bytes, little-endian.
constexpr qsizetype LegacyRecordSize = 492;

struct LegacyRecord {
    QByteArrayView bytes;

    quint32 u32(int Offset) const
    {
        return quint32(quint8(bytes[Offset])) | quint32(quint8(bytes[Offset + 1])) << 8 |
               quint32(quint8(bytes[Offset + 2])) << 16 | quint32(quint8(bytes[Offset + 3])) << 24;
    }
    int u16(int Offset) const { return quint8(bytes[Offset]) | quint8(bytes[Offset + 1]) << 8; }
    int u8(int Offset) const { return quint8(bytes[Offset]); }
    // A short string of at most Size characters (a larger length byte reads Size).
    QString text(int Offset, int Size) const
    {
        return rtl::fromCp1254(bytes.sliced(Offset + 1, std::min(u8(Offset), Size)));
    }
    static int style(int Bits) { return Bits & (fsBold | fsItalic | fsUnderline | fsStrikeOut); }

    void applyTo(TColumn* Column) const
    {
        TFontRecord title = Column->Title()->Font();
        title.Name = text(0, 50);
        title.Size = u16(52);
        title.Style = style(u8(54));
        title.Color = TColor(u32(56));
        Column->Title()->SetFont(title);
        Column->Title()->SetColor(TColor(u32(60)));
        Column->Title()->SetCaption(text(64, 50));
        TFontRecord font = Column->Font();
        font.Name = text(115, 50);
        font.Size = u16(166);
        font.Style = style(u8(172));
        font.Color = TColor(u32(168));
        Column->SetFont(font);
        const TColor color = TColor(u32(176));
        Column->SetColor(color == 0 ? clWindow : color);
        Column->SetWidth(int(u32(180)));
        Column->SetFieldName(text(185, 50));
        Column->SetVisible(u8(184) != 0);
        Column->SetReadOnly(u8(236) != 0);
        Column->SetButtonStyle(std::min(u8(237), int(cbsNone)));
    }
};

} // namespace

QString TQORXDBGrid::GetIniFileNameUser() const
{
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data());
    if (!genel)
        return {};
    return QStringLiteral("%1%2_%3%4.ini").arg(genel->GridDizini(), ownerClass(this), objectName(), FQO_IniEkParam);
}

QString TQORXDBGrid::GetIniFileNameOrj() const
{
    const QString user = GetIniFileNameUser();
    return user.isEmpty() ? user : user.left(user.size() - 4) + QStringLiteral("_o.ini");
}

QString TQORXDBGrid::GetTabOrderFileName() const
{
    const QString user = GetIniFileNameUser();
    return user.isEmpty() ? user : user.left(user.size() - 4) + QStringLiteral("_TabOrder.ini");
}

QString TQORXDBGrid::GetColumnsMD5() const
{
    QString joined;
    for (int i = 0; i < Columns()->Count(); ++i)
        joined += Columns()->Items(i)->FieldName();
    return TUtils::MD5(joined);
}

void TQORXDBGrid::Save(const QString& FileName)
{
    if (FileName.trimmed().isEmpty())
        return;
    if (isLegacyName(FileName))
        QFile::remove(FileName);
    const QString name = withExtension(FileName, QStringLiteral(".agr"));
    try {
        TMemIniFile ini(name, TEncoding::UTF8);
        try {
            for (int i = 0; i < Columns()->Count(); ++i) {
                TColumn* column = Columns()->Items(i);
                const QString section = column->FieldName();
                if (section.trimmed().isEmpty())
                    continue;
                const TFontRecord font = column->Font();
                ini.EraseSection(section);
                ini.WriteInteger(section, QStringLiteral("INDEX"), i);
                ini.WriteString(section, QStringLiteral("COLOR"), ColorToString(column->Color()));
                ini.WriteInteger(section, QStringLiteral("VISIBLE"), column->Visible() ? 1 : 0);
                ini.WriteInteger(section, QStringLiteral("WIDTH"), column->Width());
                ini.WriteString(section, QStringLiteral("FONT_NAME"), font.Name);
                ini.WriteString(section, QStringLiteral("FONT_COLOR"), ColorToString(font.Color));
                ini.WriteInteger(section, QStringLiteral("FONT_SIZE"), font.Size);
                ini.WriteInteger(section, QStringLiteral("FONT_BOLD"), (font.Style & fsBold) ? 1 : 0);
                ini.WriteInteger(section, QStringLiteral("FONT_ITALIC"), (font.Style & fsItalic) ? 1 : 0);
                ini.WriteInteger(section, QStringLiteral("FONT_UNDERLINE"), (font.Style & fsUnderline) ? 1 : 0);
                ini.WriteInteger(section, QStringLiteral("FONT_STRIKEOUT"), (font.Style & fsStrikeOut) ? 1 : 0);
            }
            ini.EraseSection(SelfGrid);
            ini.WriteInteger(SelfGrid, QStringLiteral("FIXEDCOLS"), FixedCols());
            ini.WriteInteger(SelfGrid, QStringLiteral("ROWSHEIGHT"), RowsHeight());
        } catch (...) {
            // What was set so far is written.
        }
        ini.UpdateFile();
    } catch (...) {
        // A layout that cannot be written leaves the grid as it is.
    }
}

void TQORXDBGrid::Load(const QString& FileName)
{
    const QString given = FileName.trimmed().isEmpty() ? GetIniFileNameUser() : FileName;
    if (given.trimmed().isEmpty())
        return;
    if (isLegacyName(given) && QFile::exists(given)) {
        QFile legacy(given);
        if (legacy.open(QIODevice::ReadOnly)) {
            // A trailing partial record does not count and is never read.
            const qsizetype records = legacy.size() / LegacyRecordSize;
            if (records == Columns()->Count()) {
                Columns()->BeginUpdate();
                try {
                    for (int i = 0; i < records; ++i) {
                        const QByteArray record = legacy.read(LegacyRecordSize);
                        if (record.size() != LegacyRecordSize)
                            break;
                        LegacyRecord{record}.applyTo(Columns()->Items(i));
                    }
                } catch (...) {
                    // The reading ends here.
                }
                Columns()->EndUpdate();
                legacy.close();
            } else {
                legacy.close();
                QFile::remove(given);
            }
        }
        Save(given);
    }
    const QString name = withExtension(given, QStringLiteral(".agr"));
    Columns()->BeginUpdate();
    try {
        TMemIniFile ini(name, TEncoding::UTF8);
        TStringList sections;
        ini.ReadSections(sections);
        const bool user = !name.contains(QStringLiteral("_o.agr"));
        if (user)
            FUserColVisible.Clear();
        for (int i = 0; i < sections.Count(); ++i) {
            const QString section = sections[i];
            if (section.trimmed().isEmpty())
                continue;
            TColumn* column = nullptr;
            for (int k = 0; k < Columns()->Count() && !column; ++k)
                if (Columns()->Items(k)->FieldName() == section)
                    column = Columns()->Items(k);
            if (!column)
                continue;
            const int c = ini.ReadInteger(section, QStringLiteral("INDEX"), i);
            if (c < 0)
                throw std::out_of_range("column index below 0");
            if (c != column->Index())
                column->SetIndex(std::min(c, Columns()->Count() - 1));
            TColor color = StringToColor(ini.ReadString(section, QStringLiteral("COLOR"), QStringLiteral("clWindow")));
            column->SetColor(color == clBlack ? clWindow : color);
            column->SetVisible(ini.ReadInteger(section, QStringLiteral("VISIBLE"), 1) != 0);
            column->SetWidth(ini.ReadInteger(section, QStringLiteral("WIDTH"), column->Width()));
            TFontRecord font = column->Font();
            font.Name = ini.ReadString(section, QStringLiteral("FONT_NAME"), QStringLiteral("MS Sans Serif"));
            font.Color = StringToColor(ini.ReadString(section, QStringLiteral("FONT_COLOR"), QStringLiteral("clWindow")));
            font.Size = ini.ReadInteger(section, QStringLiteral("FONT_SIZE"), 8);
            font.Style = 0;
            for (auto [key, bit] : {std::pair{"FONT_BOLD", fsBold}, std::pair{"FONT_ITALIC", fsItalic},
                                    std::pair{"FONT_UNDERLINE", fsUnderline}, std::pair{"FONT_STRIKEOUT", fsStrikeOut}})
                if (ini.ReadInteger(section, QString::fromLatin1(key), 0) == 1)
                    font.Style |= bit;
            column->SetFont(font);
            if (user)
                FUserColVisible.SetValue(section, column->Visible() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (ini.SectionExists(SelfGrid)) {
            SetFixedCols(ini.ReadInteger(SelfGrid, QStringLiteral("FIXEDCOLS"), 0));
            const int rowsHeight = ini.ReadInteger(SelfGrid, QStringLiteral("ROWSHEIGHT"), 0);
            if (rowsHeight > 0 && rowsHeight != RowsHeight()) {
                SetAutoSizeRows(false);
                SetRowsHeight(rowsHeight);
            }
        }
    } catch (...) {
        // A faulty layout keeps what was applied so far.
    }
    Columns()->EndUpdate();
}

void TQORXDBGrid::LoadMD5()
{
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data());
    if (!genel)
        return;
    Load(genel->GridDizini() +
         QStringLiteral("%1_%2_%3%4.ini").arg(ownerClass(this), GetColumnsMD5(), objectName(), FQO_IniEkParam));
    if (OnCustomize)
        OnCustomize(this);
}

void TQORXDBGrid::RaporGridSakla2()
{
    if (!qobject_cast<TQoGenelCmp*>(FQoGenel.data()))
        return;
    Save(GetIniFileNameOrj());
    Load(GetIniFileNameUser());
    // No stored width (no user's layout, or one that keeps the default everywhere): the columns fit the window.
    FAutoFitColumns = true;
    for (int i = 0; i < Columns()->Count(); ++i)
        if (TColumn* column = Columns()->Items(i); column->Visible() && column->Width() != TColumn::DefaultWidth)
            FAutoFitColumns = false;
    queueFit();
    if (OnCustomize)
        OnCustomize(this);
}

void TQORXDBGrid::SetQO_IniEkParam(const QString& Value)
{
    if (Value == FQO_IniEkParam)
        return;
    Load(GetIniFileNameOrj());
    FQO_IniEkParam = Value;
    RaporGridSakla2();
}

void TQORXDBGrid::ReadTabOrderFile()
{
    FIsCustomTabOrder = false;
    FQo_CustTabOrderList.Clear();
    const QString name = GetTabOrderFileName();
    if (name.isEmpty() || !QFile::exists(name))
        return;
    try {
        FQo_CustTabOrderList.LoadFromFile(name, TEncoding::UTF8);
    } catch (...) {
        return;
    }
    if (FQo_CustTabOrderList.Count() > 0) {
        FIsCustomTabOrder = FQo_CustTabOrderList[0] == QStringLiteral("1");
        FQo_CustTabOrderList.Delete(0);
    }
}
