// TQoGenelCmp: the record-per-section text format.

#include "QoGenelU.h"

#include "DataSet.h"
#include "DataSetWalk.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "QoMemoryData.h"
#include "SysUtils.h"

#include <QFile>

namespace {

const QString kLineBreak = QStringLiteral("^M");
const QString kBlank = QStringLiteral("^B");

enum class ValueKind { Float, Boolean, DateTime, Text };

ValueKind kindOf(const TField* Field)
{
    switch (Field->DataType()) {
    case ftFloat:
    case ftCurrency:
        return ValueKind::Float;
    case ftBoolean:
        return ValueKind::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return ValueKind::DateTime;
    default:
        return ValueKind::Text;
    }
}

QString decimalSeparator()
{
    return QString(FormatSettings.DecimalSeparator);
}

QString valueText(const TField* Field)
{
    if (Field->IsNull())
        return {};
    switch (kindOf(Field)) {
    case ValueKind::Float:
        return Field->AsString().replace(decimalSeparator(), QStringLiteral("."));
    case ValueKind::Boolean:
        return Field->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case ValueKind::DateTime:
        return FloatToStr(Field->AsDateTime()).replace(decimalSeparator(), QStringLiteral("."));
    case ValueKind::Text:
        break;
    }
    QString text = Field->AsString();
    text.replace(QStringLiteral("\r\n"), kLineBreak).replace(u'\r', kLineBreak).replace(u'\n', kLineBreak);
    text.remove(u'&');
    return text.replace(u' ', kBlank);
}

void assignValue(TField* Field, const QString& Value)
{
    switch (kindOf(Field)) {
    case ValueKind::Float:
        Field->SetAsString(QString(Value).replace(QStringLiteral("."), decimalSeparator()));
        return;
    case ValueKind::Boolean:
        Field->SetAsBoolean(Value == QLatin1String("1"));
        return;
    case ValueKind::DateTime:
        Field->SetAsDateTime(StrToFloat(QString(Value).replace(QStringLiteral("."), decimalSeparator())));
        return;
    case ValueKind::Text:
        Field->SetAsString(
            QString(Value).replace(kLineBreak, QStringLiteral("\r\n")).replace(kBlank, QStringLiteral(" ")));
        return;
    }
}

// Disables a dataset's controls for the object's life.
class ControlsDisabled {
public:
    explicit ControlsDisabled(TDataSet* Ds) : FDs(Ds) { FDs->DisableControls(); }
    ~ControlsDisabled() { FDs->EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    TDataSet* FDs;
};

void writeRecord(TDataSet* MemT, TMemIniFile& Ini)
{
    const QString section = QStringLiteral("RecNo") + QString::number(MemT->RecNo());
    for (TField* field : MemT->Fields())
        Ini.WriteString(section, field->FieldName(), valueText(field));
}

} // namespace

QString TQoGenelCmp::JvMemorySaveToFile(TDataSet* MemT, const QString& FileName, bool AllRecords)
{
    TMemIniFile ini(QString(), TEncoding::UTF8); // the old file is replaced, never read
    if (AllRecords) {
        const ui::DataSetWalk walk(MemT);
        MemT->First();
        for (; !MemT->Eof(); MemT->Next())
            writeRecord(MemT, ini);
    } else if (!MemT->Eof()) {
        writeRecord(MemT, ini);
    }
    if (!FileName.trimmed().isEmpty()) {
        ini.Rename(FileName, false);
        ini.UpdateFile();
    }
    TStringList text;
    ini.GetStrings(text);
    return text.Text();
}

void TQoGenelCmp::JvMemoryLoadFromFile(TDataSet* MemT, const QString& FileName, const QString& Value,
                                       bool AEmptyTable)
{
    MemT->Open();
    if (AEmptyTable)
        if (auto* table = qobject_cast<TQoMemoryData*>(MemT))
            table->EmptyTable();
    const bool fromText = !Value.trimmed().isEmpty();
    if (!fromText && !QFile::exists(FileName))
        return;
    TMemIniFile ini(fromText ? QString() : FileName, TEncoding::UTF8);
    if (fromText) {
        TStringList lines;
        lines.SetText(Value);
        ini.SetStrings(lines);
    }
    {
        ControlsDisabled disabled(MemT);
        TStringList sections;
        ini.ReadSections(sections);
        for (int s = 0; s < sections.Count(); ++s) {
            MemT->Append();
            TStringList keys;
            ini.ReadSection(sections[s], keys);
            for (int k = 0; k < keys.Count(); ++k) {
                TField* field = MemT->FindField(keys[k]);
                const QString value = ini.ReadString(sections[s], keys[k], QString());
                if (!field || value.isEmpty())
                    continue;
                try {
                    assignValue(field, value);
                } catch (const Exception&) {
                    // a value that does not fit leaves its field null
                }
            }
            MemT->Post();
        }
        MemT->First();
    }
}
