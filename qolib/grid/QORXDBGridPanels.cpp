// TQORXDBGrid's double click on memo and BLOB fields: an HTML text opens in the browser, any other text in
// the shared option form's memo panel, whose size is kept per form, grid and field.

#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Edits.h"
#include "Field.h"
#include "Forms.h"
#include "K_QoRxDBGridGenelU.h"
#include "Panel.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool memoOrBlob(const TField* Field)
{
    switch (Field->DataType()) {
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftBlob:
    case ftGraphic:
        return true;
    default:
        return Field->IsBlob();
    }
}

// Writes Text as UTF-8, readable by its owner only (a memo may hold private text; the browser runs as the
// same user). False when the file could not be written.
bool writePrivateText(const QString& Path, const QString& Text)
{
    QFile::remove(Path);
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    file.setPermissions(owner);
    file.write(Text.toUtf8());
    return file.commit() && QFile::setPermissions(Path, owner);
}

int sizeValue(const TStringList& Lines, const QString& Name, int Current)
{
    bool ok = false;
    const int value = Lines.Values(Name).trimmed().toInt(&ok);
    return ok ? value : Current;
}

} // namespace

void TQORXDBGrid::DblClick()
{
    TField* field = SelectedField();
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel.data());
    if (!field || !genel || !memoOrBlob(field)) {
        TJvDBGrid::DblClick();
        return;
    }
    const QString text = field->AsString();
    if (text.toLower().contains(QStringLiteral("<html>"))) {
        const QString path = genel->TempDizini() + QStringLiteral("TempHtmlFile.html");
        if (writePrivateText(path, text))
            qo::ShellExec(path, QString());
        return;
    }
    const bool readOnly = field->ReadOnly() || ReadOnly() || !(Options() & dgEditing);
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    if (!options)
        options = TK_QoRxDBGridGenelF::Shared(this);
    TCustomMemo* memo = options->MemoBLOB;
    memo->SetReadOnly(readOnly);
    memo->SetText(text);
    QWidget* panel = options->PanelBLOB;

    const QObject* formOfSource = DataSource() ? DataSource()->parent() : nullptr;
    const QString sizeFile = genel->IniDizini() + (formOfSource ? formOfSource->objectName() : QString()) +
                             QStringLiteral("_") + objectName() + QStringLiteral("_") + field->FieldName() +
                             QStringLiteral(".ini");
    TStringList lines;
    if (QFile::exists(sizeFile)) {
        try {
            lines.LoadFromFile(sizeFile);
        } catch (const std::exception&) {
            lines.Clear(); // an unreadable size file leaves the current size
        }
        panel->resize(sizeValue(lines, QStringLiteral("PANELBLOB_W"), panel->width()),
                      sizeValue(lines, QStringLiteral("PANELBLOB_H"), panel->height()));
    }
    TColumn* column = Columns()->Items(SelectedIndex());
    const int result =
        genel->PanelFormGoster(panel, column ? column->Title()->Caption() : field->DisplayLabel(), false, true, false);

    // The memo is no data-aware control: a confirmed change is written into the field here.
    TDataSet* ds = DataSet();
    if (!readOnly && result != mrCancel && memo->Text() != text && ds && ds->Active() && DataSource()) {
        DataSource()->Edit();
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            field->SetAsString(memo->Text());
    }
    lines.SetValue(QStringLiteral("PANELBLOB_W"), QString::number(panel->width()));
    lines.SetValue(QStringLiteral("PANELBLOB_H"), QString::number(panel->height()));
    lines.SaveToFile(sizeFile, TEncoding::UTF8);
}
