#include "QoAdminUserStoreListU.h"

#include "Application.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "ComCtrls.h"
#include "DataSource.h"
#include "Edits.h"
#include "FieldKinds.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "MessageBox.h"
#include "Panel.h"
#include "QoAdminUserU.h"
#include "QoPopupU.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

TField* addStoreListField(TDataSet* DataSet, TField* Field, const char* Name, int Size)
{
    Field->SetFieldName(QString::fromLatin1(Name));
    if (Size > 0)
        Field->SetSize(Size);
    Field->SetDataSet(DataSet);
    return Field;
}

void addStoreListColumn(TJvDBGrid* Grid, const char* FieldName, const QString& Caption, int Width, bool ReadOnly,
                        bool Bold)
{
    TColumn* column = Grid->Columns()->Add();
    column->SetFieldName(QString::fromLatin1(FieldName));
    column->Title()->SetCaption(Caption);
    column->SetWidth(Width);
    column->SetReadOnly(ReadOnly);
    if (Bold) {
        TFontRecord font = TFontRecord::FromQFont(Grid->font());
        font.Style |= fsBold;
        column->SetFont(font);
    }
}

// The number a row's value stands for; 0 when it stands for none.
double storeListNumber(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return 0;
    if (Value.typeId() == QMetaType::QString) {
        double number = 0;
        return TryStrToFloat(Trim(Value.toString()), number) ? number : 0;
    }
    bool ok = false;
    const double number = Value.toDouble(&ok);
    return ok ? number : 0;
}

bool isAsciiLetterOrDigit(QChar Key)
{
    return (Key >= u'0' && Key <= u'9') || (Key >= u'a' && Key <= u'z') || (Key >= u'A' && Key <= u'Z');
}

} // namespace

TK_AdminUserStoreListF::TK_AdminUserStoreListF(QObject* AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("ZEPRALON Admin Ayarları"));
    SetPosition(poScreenCenter);
    SetBorderIcons(biSystemMenu | biMaximize);

    MemStore = new TADMemTable(this);
    MemStore->setObjectName(QStringLiteral("MemStore"));
    addStoreListField(MemStore, new TStringField(MemStore), "NAME", 100);
    addStoreListField(MemStore, new TStringField(MemStore), "ACIKLAMA", 500);
    addStoreListField(MemStore, new TVariantField(MemStore), "VALUE", 0);
    addStoreListField(MemStore, new TSmallintField(MemStore), "VARTYPE", 0);
    auto* typeText = new TStringField(MemStore);
    typeText->SetFieldKind(fkCalculated);
    addStoreListField(MemStore, typeText, "VARTYPE_STR", 20);
    MemStore->OnCalcFields = [](TDataSet* DataSet) {
        static const char* const names[] = {"String", "Boolean", "Integer", "Int64", "Extended"};
        const int type = DataSet->FieldByName(QStringLiteral("VARTYPE"))->AsInteger();
        DataSet->FieldByName(QStringLiteral("VARTYPE_STR"))
            ->SetAsString(type >= 0 && type <= 4 ? QString::fromLatin1(names[type]) : QString());
    };
    // A posted row without a name is no setting.
    MemStore->AfterPost = [](TDataSet* DataSet) {
        if (Trim(DataSet->FieldByName(QStringLiteral("NAME"))->AsString()).isEmpty())
            DataSet->Delete();
    };
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(MemStore);

    GroupStore = new TsGroupBox(this);
    GroupStore->setObjectName(QStringLiteral("GroupStore"));
    GroupStore->setTitle(QStringLiteral("Store Listesi"));
    DBGrid1 = new TJvDBGrid(GroupStore);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions(TJvDBGrid::dgTitles | TJvDBGrid::dgIndicator | TJvDBGrid::dgAlwaysShowSelection);
    addStoreListColumn(DBGrid1, "NAME", QStringLiteral("ADI"), 120, true, false);
    addStoreListColumn(DBGrid1, "ACIKLAMA", QStringLiteral("AÇIKLAMA"), 198, true, true);
    addStoreListColumn(DBGrid1, "VALUE", QStringLiteral("DEĞERİ"), 171, false, true);
    addStoreListColumn(DBGrid1, "VARTYPE_STR", QStringLiteral("VAR TYPE"), 81, false, true);
    DBGrid1->SetDataSource(DataSource1);
    auto* groupLayout = new QVBoxLayout(GroupStore);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(DBGrid1);

    PanelButtons = new TsPanel(this);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    const auto makeButton = [](TButton*& Button, QWidget* Parent, const char* Name, const QString& Caption) {
        Button = new TButton(Parent);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setText(Caption);
    };
    makeButton(BtnVarsayilan, PanelButtons, "BtnVarsayilan", QStringLiteral("Varsayılan Değerleri Yükle"));
    makeButton(BtnTamam, PanelButtons, "BtnTamam", QStringLiteral("Tamam"));
    makeButton(BtnIptal, PanelButtons, "BtnIptal", QStringLiteral("İptal"));
    BtnIptal->SetCancel(true);
    BtnIptal->SetModalResult(mrCancel);
    auto* buttons = new QHBoxLayout(PanelButtons);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(BtnVarsayilan, 1);
    buttons->addWidget(BtnTamam);
    buttons->addWidget(BtnIptal, 1);
    PanelButtons->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(GroupStore, 1);
    layout->addWidget(PanelButtons);

    // The editing panels: hidden parts of the form until the popup borrows one.
    QoPopup1 = new TQoPopup(this);
    QoPopup1->setObjectName(QStringLiteral("QoPopup1"));
    PanelBoolean = new TsPanel(this);
    PanelBoolean->setObjectName(QStringLiteral("PanelBoolean"));
    RadioTrue = new QRadioButton(QStringLiteral("True"), PanelBoolean);
    RadioTrue->setObjectName(QStringLiteral("RadioTrue"));
    RadioFalse = new QRadioButton(QStringLiteral("False"), PanelBoolean);
    RadioFalse->setObjectName(QStringLiteral("RadioFalse"));
    auto* booleanLayout = new QVBoxLayout(PanelBoolean);
    booleanLayout->setContentsMargins(6, 4, 6, 4);
    booleanLayout->addWidget(RadioTrue);
    booleanLayout->addWidget(RadioFalse);
    PanelBoolean->resize(171, 56);

    PanelString = new TsPanel(this);
    PanelString->setObjectName(QStringLiteral("PanelString"));
    MemoDeger = new TCustomMemo(PanelString);
    MemoDeger->setObjectName(QStringLiteral("MemoDeger"));
    makeButton(BtnMemoTamam, PanelString, "BtnMemoTamam", QStringLiteral("Tamam"));
    auto* stringLayout = new QVBoxLayout(PanelString);
    stringLayout->setContentsMargins(2, 2, 2, 2);
    stringLayout->addWidget(MemoDeger, 1);
    stringLayout->addWidget(BtnMemoTamam, 0, Qt::AlignRight);
    PanelString->resize(300, 150);

    PanelNumber = new TsPanel(this);
    PanelNumber->setObjectName(QStringLiteral("PanelNumber"));
    CalcDeger = new TJvCalcEdit(PanelNumber);
    CalcDeger->setObjectName(QStringLiteral("CalcDeger"));
    auto* numberLayout = new QVBoxLayout(PanelNumber);
    numberLayout->setContentsMargins(2, 2, 2, 2);
    numberLayout->addWidget(CalcDeger);
    PanelNumber->resize(171, CalcDeger->sizeHint().height() + 4);
    for (TsPanel* panel : {PanelBoolean, PanelString, PanelNumber})
        panel->hide();

    QoPopup1->OnPopupClose = [this](QObject*, TCloseAction&) { ui::RunSlot([this] { PopupKapandi(); }); };
    ui::Connect(RadioTrue, &QRadioButton::clicked, this, [this] { BooleanChosen(true); });
    ui::Connect(RadioFalse, &QRadioButton::clicked, this, [this] { BooleanChosen(false); });
    ui::Connect(BtnMemoTamam, &QPushButton::clicked, this, [this] { CloseValuePopup(); });
    CalcDeger->OnKeyPress = [this](QObject*, QChar& Key) {
        if (Key == QChar(13)) {
            Key = QChar();
            ui::RunSlot([this] { CloseValuePopup(); });
        }
    };
    DBGrid1->OnDblClick = [this](QObject*) { ui::RunSlot([this] { GridDblClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) { GridKeyDown(Key, Shift); };
    DBGrid1->OnKeyPress = [this](QObject*, QChar& Key) { GridKeyPress(Key); };
    ui::Connect(BtnTamam, &QPushButton::clicked, this, [this] { BtnTamamClick(BtnTamam); });
    ui::Connect(BtnVarsayilan, &QPushButton::clicked, this, [this] { BtnVarsayilanClick(BtnVarsayilan); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };

    MemStore->Open();
    resize(640, 400);
}

QObject* TK_AdminUserStoreListF::QoAdminUserObject() const
{
    return QoAdminUser.data();
}

void TK_AdminUserStoreListF::SetQoAdminUserObject(QObject* Value)
{
    QoAdminUser = qobject_cast<TQoAdminUser*>(Value);
}

TField* TK_AdminUserStoreListF::ValueField() const
{
    return MemStore->FieldByName(QStringLiteral("VALUE"));
}

bool TK_AdminUserStoreListF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PanelButtons && Event->type() == QEvent::Resize)
        BtnTamam->setFixedWidth(int(Round(PanelButtons->width() / 2.0)));
    return TForm::eventFilter(Watched, Event);
}

void TK_AdminUserStoreListF::FormShow(QObject* /*Sender*/)
{
    MemStore->DisableControls();
    MemStore->EmptyTable();
    if (TQoAdminUser* store = QoAdminUser.data()) {
        const TQoStoreCollection& items = store->Store();
        for (int i = 0; i < items.Count(); ++i) {
            const TQoStoreCollectionItem* item = items.Items(i);
            if (Trim(item->Name()).isEmpty())
                continue;
            MemStore->Append();
            MemStore->FieldByName(QStringLiteral("NAME"))->SetAsString(item->Name());
            MemStore->FieldByName(QStringLiteral("ACIKLAMA"))->SetAsString(item->Aciklama);
            ValueField()->SetValue(item->GetValue());
            MemStore->FieldByName(QStringLiteral("VARTYPE"))->SetAsInteger(int(item->VarType()));
            MemStore->Post();
        }
    }
    MemStore->SortOnFields(QStringLiteral("NAME"), true);
    MemStore->First();
    MemStore->EnableControls();
}

void TK_AdminUserStoreListF::GridDblClick()
{
    if (DBGrid1->SelectedField() == ValueField())
        DegerDuzenle();
}

void TK_AdminUserStoreListF::GridKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Tab && !(Shift & Qt::ShiftModifier) && MemStore->RecordCount() > 0 &&
        MemStore->RecNo() == MemStore->RecordCount()) {
        BtnTamam->setFocus(Qt::TabFocusReason);
        Key = 0;
    }
}

void TK_AdminUserStoreListF::GridKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        Key = QChar();
        ui::RunSlot([this] {
            if (MemStore->State() == dsEdit || MemStore->State() == dsInsert)
                MemStore->Post();
            else
                GridDblClick();
        });
        return;
    }
    // Tab and Backspace move or do nothing; Esc belongs to the form's "İptal".
    if (Key == QChar(9) || Key == QChar(8) || Key == QChar(27) || Key.isNull())
        return;
    if (DBGrid1->SelectedField() != ValueField())
        return;
    FKey = Key;
    Key = QChar();
    ui::RunSlot([this] { DegerDuzenle(); });
}

void TK_AdminUserStoreListF::DegerDuzenle()
{
    const QChar key = FKey;
    FKey = QChar();
    if (MemStore->IsEmpty())
        return;
    const QVariant value = ValueField()->Value();
    switch (MemStore->FieldByName(QStringLiteral("VARTYPE"))->AsInteger()) {
    case auVtString:
        MemoDeger->SetText(isAsciiLetterOrDigit(key) ? QString(key) : ValueField()->AsString());
        FEditPanel = PanelString;
        QoPopup1->ShowPopup(PanelString, DBGrid1, true);
        MemoDeger->setFocus();
        MemoDeger->moveCursor(QTextCursor::End);
        break;
    case auVtBoolean: {
        const bool isTrue = SameText(db::valueToText(value), QStringLiteral("True"));
        RadioTrue->setChecked(isTrue);
        RadioFalse->setChecked(!isTrue);
        FEditPanel = PanelBoolean;
        QoPopup1->ShowPopup(PanelBoolean, DBGrid1, true);
        break;
    }
    case auVtInteger:
    case auVtInt64:
    case auVtExtended: {
        const bool extended = MemStore->FieldByName(QStringLiteral("VARTYPE"))->AsInteger() == auVtExtended;
        CalcDeger->SetDecimalPlaces(extended ? 2 : 0);
        CalcDeger->SetValue(key.isDigit() && key.unicode() < 128 ? double(key.digitValue()) : storeListNumber(value));
        FEditPanel = PanelNumber;
        QoPopup1->ShowPopup(PanelNumber, DBGrid1, true);
        CalcDeger->setFocus();
        CalcDeger->setCursorPosition(int(CalcDeger->text().size()));
        break;
    }
    default:
        break;
    }
}

void TK_AdminUserStoreListF::WriteValue(const QString& Value)
{
    if (MemStore->State() != dsEdit && MemStore->State() != dsInsert)
        MemStore->Edit();
    ValueField()->SetValue(Value);
    MemStore->Post();
}

void TK_AdminUserStoreListF::BooleanChosen(bool Value)
{
    WriteValue(Value ? QStringLiteral("True") : QStringLiteral("False"));
    CloseValuePopup();
}

void TK_AdminUserStoreListF::CloseValuePopup()
{
    if (TForm* host = QoPopup1->PopupForm())
        host->close(); // the popup's close handling writes the panel's value (PopupKapandi)
}

void TK_AdminUserStoreListF::PopupKapandi()
{
    QWidget* panel = FEditPanel;
    FEditPanel = nullptr;
    if (panel == PanelString)
        WriteValue(MemoDeger->Text());
    else if (panel == PanelNumber)
        WriteValue(FloatToStr(CalcDeger->Value()));
    if (isVisible())
        DBGrid1->setFocus();
}

void TK_AdminUserStoreListF::BtnTamamClick(QObject* /*Sender*/)
{
    TQoAdminUser* store = QoAdminUser.data();
    if (MemStore->State() == dsEdit || MemStore->State() == dsInsert)
        MemStore->Post();
    if (store) {
        MemStore->First();
        while (!MemStore->Eof()) {
            const QString name = Trim(MemStore->FieldByName(QStringLiteral("NAME"))->AsString());
            if (TQoStoreCollectionItem* item = name.isEmpty() ? nullptr : store->Store().FindItem(name)) {
                QVariant value = ValueField()->Value();
                if (store->OnStoreChangeValue)
                    store->OnStoreChangeValue(item, item->GetValue(), value);
                item->SetValue(value);
            }
            MemStore->Next();
        }
        store->SaveStore();
    }
    SetModalResult(mrOk);
}

void TK_AdminUserStoreListF::BtnVarsayilanClick(QObject* /*Sender*/)
{
    const QString title = QGuiApplication::applicationDisplayName();
    if (qo::messageBox(QStringLiteral("Varsayılan değerler yüklenecektir.\r\n") +
                           QStringLiteral("Devam etmek istiyor musunuz?"),
                       title + QStringLiteral(" ") + QStringLiteral("Soru"),
                       qo::MB_YESNO | qo::MB_DEFBUTTON2 | qo::MB_ICONQUESTION) != qo::IDYES)
        return;
    if (TQoAdminUser* store = QoAdminUser.data())
        store->Sifirla();
    qo::messageBox(QStringLiteral("Ayarların geçerli olabilmesi için programı yeniden başlatınız."), title,
                   qo::MB_OK | qo::MB_ICONASTERISK);
    SetModalResult(mrCancel);
}
