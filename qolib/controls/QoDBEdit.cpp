#include "QoDBEdit.h"

#include "Application.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Field.h"
#include "TextClasses.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The form translation translates the embedded button's hint.
[[maybe_unused]] const bool dbEditTextsRegistered = ui::RegisterTextClass(
    TQoDBCustomEdit::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) {
        Visitor.Text(static_cast<TQoDBCustomEdit*>(Obj)->QoWinButton(), "toolTip");
    }});

} // namespace

// The program's folder picture, loaded once and shared by every edit button.
static QPixmap openDirGlyph()
{
    static const QPixmap glyph = [] {
        Q_INIT_RESOURCE(QoControls);
        return QPixmap(QStringLiteral(":/qolib/controls/OPENDIR"));
    }();
    return glyph;
}

// ---------------------------------------------------------------- TQoEditButton

TQoEditButton::TQoEditButton(QWidget* AOwner) : TsBitBtnQO(AOwner)
{
    setObjectName(QStringLiteral("EditButton"));
    setText(QString());
}

void TQoEditButton::SetGlyphKind(TGlyphKind Value)
{
    FGlyphKind = Value;
    if (Value == gkDefault) {
        setIcon(QIcon(openDirGlyph()));
        update();
    }
}

// ---------------------------------------------------------------- TQoDBCustomEdit

TQoDBCustomEdit::TQoDBCustomEdit(QWidget* AOwner) : TsDBEdit(AOwner), FButton(new TQoEditButton(this))
{
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->SetGlyphKind(TQoEditButton::gkDefault);
    setEditRect();
}

void TQoDBCustomEdit::SetButtonWidth(int Value)
{
    FButton->setVisible(Value > 1);
    if (Value == FButtonWidth)
        return;
    FButtonWidth = Value;
    setEditRect();
}

void TQoDBCustomEdit::PasteText(const QString& Text)
{
    if (isReadOnly() && !FDataLink.Field())
        return;
    if (FDataLink.Field())
        FDataLink.Edit();
    PasteWithoutBreaks(this, Text);
}

void TQoDBCustomEdit::KeyPress(QChar& Key)
{
    TsDBEdit::KeyPress(Key);
    if (Key == QChar(13))
        Key = QChar();
}

void TQoDBCustomEdit::resizeEvent(QResizeEvent* Event)
{
    TsDBEdit::resizeEvent(Event);
    setEditRect();
}

void TQoDBCustomEdit::setEditRect()
{
    const int width = std::max(FButtonWidth, 0);
    FButton->setGeometry(this->width() - width, 0, width, height());
    setTextMargins(0, 0, width, 0);
}

// ---------------------------------------------------------------- TQoDBBtnEdit

TQoDBBtnEdit::TQoDBBtnEdit(QWidget* AOwner) : TQoDBCustomEdit(AOwner)
{
    ui::Connect(QoWinButton(), &QAbstractButton::clicked, this, [this] { BtnClick(); });
}

TQoDBBtnEdit::~TQoDBBtnEdit()
{
    OnBtnClick = nullptr;
    OnDblClick = nullptr;
}

QString TQoDBBtnEdit::GetTanim() const
{
    return QStringLiteral("Düğmeli, veri bağlantılı metin kutusu");
}

void TQoDBBtnEdit::BtnClick()
{
    if (OnBtnClick)
        OnBtnClick(this);
}

void TQoDBBtnEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    TQoDBCustomEdit::mouseDoubleClickEvent(Event);
    if (Event->button() == Qt::LeftButton && OnDblClick)
        ui::RunSlot([this] { OnDblClick(this); });
}

// ---------------------------------------------------------------- TQoDBTimeEdit

TQoDBTimeEdit::TQoDBTimeEdit(QWidget* AOwner) : TDBControl<TQoTimeEdit>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { dataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { setReadOnly(!FDataLink.Editing()); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { updateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!FShowing)
            FDataLink.Modified();
    });
    setReadOnly(true);
}

void TQoDBTimeEdit::dataChange()
{
    TField* field = FDataLink.Field();
    FShowing = true;
    if (field && !field->IsNull()) {
        const double value = field->AsDateTime();
        SetTime(value - std::floor(value));
    } else {
        SetTime(1.0);
    }
    FShowing = false;
    setReadOnly(!FDataLink.Editing());
}

void TQoDBTimeEdit::updateData()
{
    TField* field = FDataLink.Field();
    if (!field)
        return;
    const QString text = Text(); // one string: Text() builds a new one on every call
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    const double time = Time();
    if (hasDigit && time != 1.0) {
        const double date = field->IsNull() ? 0.0 : std::floor(field->AsDateTime());
        field->SetAsDateTime(date + time);
    } else {
        field->Clear();
    }
}

void TQoDBTimeEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQoTimeEdit::KeyDown(Key, Shift);
    if (ReadOnly())
        return;
    if (Key == Qt::Key_Delete || (Key == Qt::Key_Insert && Shift == Qt::ShiftModifier))
        FDataLink.Edit();
}

void TQoDBTimeEdit::KeyPress(QChar& Key)
{
    if (Key == QChar(8) || Key == QChar(22) || Key == QChar(24) || Key.isDigit()) {
        FDataLink.Edit();
    } else if ((Key == u'T' || Key == u't') && DataSource() && DataSource()->DataSet()) {
        FDataLink.Edit();
        if (FDataLink.Editing())
            DataSource()->DataSet()->FieldByName(DataField())->SetAsDateTime(Now());
        Key = QChar();
    }
    TQoTimeEdit::KeyPress(Key);
}

void TQoDBTimeEdit::DoExit()
{
    NormaliseTime();
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        selectAll();
        // Focus taken inside the focus-out handling is lost: take it back once that is over.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isEnabled()) {
                setFocus(Qt::OtherFocusReason);
                selectAll();
            }
        });
        throw;
    }
    TCustomEdit::DoExit();
}
