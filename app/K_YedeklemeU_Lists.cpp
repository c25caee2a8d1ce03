// The job editor's source and target lists: the list popup under the source and target edits and their
// browse buttons with the folder picker and the open dialog.
#include "K_YedeklemeU.h"

#include "Application.h"
#include "Buttons.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileDialogs.h"
#include "IBCustomDataSet.h"
#include "Panel.h"
#include "QoDBEdit.h"
#include "QoPopupU.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTextCursor>

namespace {

// The lines of a memo's text as the class library counts them: a line break at the very end starts no line.
QStringList memoLines(QString Text)
{
    if (Text.isEmpty())
        return {};
    if (Text.endsWith(QLatin1Char('\n')))
        Text.chop(1);
    return Text.split(QLatin1Char('\n'));
}

// The field's value for the memo's text: each line followed by ";".
QString listValue(const QString& Text)
{
    QString value;
    for (const QString& line : memoLines(Text))
        value += line + QLatin1Char(';');
    return value;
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

QString TK_YedeklemeF::captionOf(const TQoDBBtnEdit* Edit) const
{
    if (Edit == QoDBBtnEditKaynak)
        return LabelKaynak->text();
    const auto* label = GroupBoxNesne->findChild<QLabel*>(Edit == QoDBBtnEditHedef ? QStringLiteral("LabelHedef")
                                                                                  : QStringLiteral("LabelHedef2"));
    return label ? label->text() : Edit->DataField();
}

void TK_YedeklemeF::writeEditField(TQoDBBtnEdit* Edit, const QString& Value, QWidget* Focus)
{
    if (!Edit || !Edit->Field())
        return;
    if (!fitsColumn(Edit->Field(), Value, captionOf(Edit), Focus))
        Abort();
    editRecord();
    Edit->Field()->SetAsString(Value);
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
    // Typing and pasting stop where the list, written back, fills the field's column.
    MemShowMemo->SetMaxLength(Edit->Field()->Size());
    MemShowMemo->StoredLength = [](const QString& Text) { return listValue(Text).size(); };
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

void TK_YedeklemeF::startDialogsAt(const QString& Text)
{
    // A list ("a;b;") starts at its last entry.
    const QStringList entries = Text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString path = entries.isEmpty() ? QString() : entries.constLast().trimmed();
    JvSelectDirectory1->SetDirectory(path);
    OpenDialog1->SetFileName(path);
}

void TK_YedeklemeF::BtnSecMemoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    showListPopup();
    // The dialogs start at the list's last line, else at the edit's path.
    const QString lines = MemShowMemo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(';'));
    startDialogsAt(!lines.trimmed().isEmpty() || !FActiveShowEdit ? lines : FActiveShowEdit->text());
    QString picked;
    switch (YedekTipi) {
    case 1:
        if (JvSelectDirectory1->Execute())
            picked = JvSelectDirectory1->Directory();
        break;
    case 2:
        if (OpenDialog1->Execute() && QFileInfo(OpenDialog1->FileName()).isFile())
            picked = OpenDialog1->FileName();
        break;
    default:
        return;
    }
    // A line that would make the list too long for its field is refused; the list stays as it is.
    if (!picked.isEmpty() && FActiveShowEdit && FActiveShowEdit->Field()) {
        QString text = MemShowMemo->toPlainText();
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        if (fitsColumn(FActiveShowEdit->Field(), listValue(text + picked), captionOf(FActiveShowEdit), MemShowMemo))
            addMemoLine(*MemShowMemo, picked);
    }
    showListPopup();
}

void TK_YedeklemeF::BtnTamamMemoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    TQoDBBtnEdit* edit = FActiveShowEdit;
    const QString value = listValue(MemShowMemo->toPlainText());
    if (edit && edit->Field() && !fitsColumn(edit->Field(), value, captionOf(edit), MemShowMemo)) {
        showListPopup(); // the lines stay to be shortened
        Abort();
    }
    if (edit && edit->Field()) {
        editRecord();
        edit->Field()->SetAsString(value);
    }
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
    startDialogsAt(QoDBBtnEditKaynak->text());
    switch (YedekTipi) {
    case 1:
        if (JvSelectDirectory1->Execute())
            writeEditField(QoDBBtnEditKaynak, JvSelectDirectory1->Directory(), QoDBBtnEditKaynak);
        break;
    case 2:
        if (OpenDialog1->Execute() && QFileInfo(OpenDialog1->FileName()).isFile())
            writeEditField(QoDBBtnEditKaynak, OpenDialog1->FileName(), QoDBBtnEditKaynak);
        break;
    default:
        break;
    }
}

void TK_YedeklemeF::QoDBBtnEditHedefBtnClick(QObject* Sender)
{
    auto* edit = qobject_cast<TQoDBBtnEdit*>(Sender);
    startDialogsAt(edit ? edit->text() : QString());
    if (JvSelectDirectory1->Execute())
        writeEditField(edit, JvSelectDirectory1->Directory(), edit);
}
