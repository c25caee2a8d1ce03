// The job editor's source and target lists: the list popup under the source and target edits and their
// browse buttons with the folder picker and the open dialog.
#include "K_YedeklemeU.h"

#include "Application.h"
#include "Buttons.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Edits.h"
#include "Field.h"
#include "FileDialogs.h"
#include "IBCustomDataSet.h"
#include "Panel.h"
#include "QoDBEdit.h"
#include "QoPopupU.h"

#include <QFileInfo>
#include <QTextCursor>

namespace {

// The memo's lines as the class library counts them: a line break at the very end starts no line.
QStringList memoLines(const TCustomMemo& Memo)
{
    QString text = Memo.toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Adds Line as the memo's last line and puts the caret after it.
void addMemoLine(TCustomMemo& Memo, const QString& Line)
{
    const QString text = Memo.toPlainText();
    QTextCursor cursor(Memo.document());
    cursor.movePosition(QTextCursor::End);
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        cursor.insertText(Line + QLatin1Char('\n'));
    else
        cursor.insertText(QLatin1Char('\n') + Line);
    Memo.setTextCursor(cursor);
}

// Puts the record into edit state unless it is being edited or inserted (an empty dataset gets a new
// record).
void editRecord(TDataSet& Ds)
{
    if (Ds.State() != dsEdit && Ds.State() != dsInsert)
        Ds.Edit();
}

// Writes Value into Edit's field (edit state first); nothing for an edit without a field.
void writeField(TDataSet& Ds, TQoDBBtnEdit* Edit, const QString& Value)
{
    if (!Edit || !Edit->Field())
        return;
    editRecord(Ds);
    Edit->Field()->SetAsString(Value);
}

} // namespace

void TK_YedeklemeF::connectLists()
{
    QoPopup1 = new TQoPopup(this);
    QoPopup1->setObjectName(QStringLiteral("QoPopup1"));
    JvSelectDirectory1 = new TJvSelectDirectory(this);
    JvSelectDirectory1->setObjectName(QStringLiteral("JvSelectDirectory1"));
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->SetFilter(QStringLiteral("Firebird Veritabanı Dosyaları (*.fdb)|*.fdb"));

    for (TQoDBBtnEdit* edit : {QoDBBtnEditKaynak, QoDBBtnEditHedef, QoDBBtnEditHedef2})
        edit->OnDblClick = [this](QObject* Sender) { QoDBBtnEditKaynakDblClick(Sender); };
    QoDBBtnEditKaynak->OnBtnClick = [this](QObject* Sender) { QoDBBtnEditKaynakBtnClick(Sender); };
    for (TQoDBBtnEdit* edit : {QoDBBtnEditHedef, QoDBBtnEditHedef2})
        edit->OnBtnClick = [this](QObject* Sender) { QoDBBtnEditHedefBtnClick(Sender); };

    auto* sec = PnlShowMemo->findChild<TButton*>(QStringLiteral("BtnSecMemo"));
    auto* tamam = PnlShowMemo->findChild<TButton*>(QStringLiteral("BtnTamamMemo"));
    ui::Connect(sec, &QPushButton::clicked, this, [this, sec] { BtnSecMemoClick(sec); });
    ui::Connect(tamam, &QPushButton::clicked, this, [this, tamam] { BtnTamamMemoClick(tamam); });
}

void TK_YedeklemeF::QoDBBtnEditKaynakDblClick(QObject* Sender)
{
    ShowFieldMemo(qobject_cast<TQoDBBtnEdit*>(Sender));
}

void TK_YedeklemeF::ShowFieldMemo(TQoDBBtnEdit* Edit)
{
    if (!Edit || Edit->DataField().isEmpty() || !Edit->DataSource() || !Edit->Field())
        return;
    MemShowMemo->clear();
    MemShowMemo->setPlainText(Edit->Field()->AsString().replace(QLatin1Char(';'), QLatin1Char('\n')));
    MemShowMemo->moveCursor(QTextCursor::End);
    FActiveShowEdit = Edit;
    showListPopup();
}

void TK_YedeklemeF::showListPopup()
{
    if (!FActiveShowEdit)
        return;
    const QPoint corner = FActiveShowEdit->mapToGlobal(QPoint(0, FActiveShowEdit->height()));
    QoPopup1->ShowPopup(PnlShowMemo, corner - QPoint(3, 0));
}

void TK_YedeklemeF::closeListPopup()
{
    QoPopup1->FormPopupClose();
}

void TK_YedeklemeF::BtnSecMemoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    showListPopup();
    switch (YedekTipi) {
    case 1:
        if (JvSelectDirectory1->Execute())
            addMemoLine(*MemShowMemo, JvSelectDirectory1->Directory());
        showListPopup();
        break;
    case 2:
        if (OpenDialog1->Execute() && QFileInfo(OpenDialog1->FileName()).isFile())
            addMemoLine(*MemShowMemo, OpenDialog1->FileName());
        showListPopup();
        break;
    default:
        break;
    }
}

void TK_YedeklemeF::BtnTamamMemoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    TQoDBBtnEdit* edit = FActiveShowEdit;
    QString value;
    for (const QString& line : memoLines(*MemShowMemo))
        value += line + QLatin1Char(';');
    writeField(*Yedek_Ds, edit, value);
    closeListPopup();
    if (!edit)
        return;
    edit->setCursorPosition(int(edit->text().size()));
    if (edit->isVisible() && edit->isEnabled() && edit->window()->isEnabled() && edit->focusPolicy() != Qt::NoFocus)
        edit->setFocus(Qt::OtherFocusReason);
}

void TK_YedeklemeF::QoDBBtnEditKaynakBtnClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    switch (YedekTipi) {
    case 1:
        if (JvSelectDirectory1->Execute())
            writeField(*Yedek_Ds, QoDBBtnEditKaynak, JvSelectDirectory1->Directory());
        break;
    case 2:
        if (OpenDialog1->Execute() && QFileInfo(OpenDialog1->FileName()).isFile())
            writeField(*Yedek_Ds, QoDBBtnEditKaynak, OpenDialog1->FileName());
        break;
    default:
        break;
    }
}

void TK_YedeklemeF::QoDBBtnEditHedefBtnClick(QObject* Sender)
{
    if (JvSelectDirectory1->Execute())
        writeField(*Yedek_Ds, qobject_cast<TQoDBBtnEdit*>(Sender), JvSelectDirectory1->Directory());
}
