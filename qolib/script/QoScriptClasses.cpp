#include "QoScriptClasses.h"

#include "ADConnection.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "CheckBox.h"
#include "ClassRegistry.h"
#include "ColorNames.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "ComboEdit.h"
#include "ComponentOwners.h"
#include "DialogsImport.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FieldDefs.h"
#include "Forms.h"
#include "JSONImport.h"
#include "JvDBGrid.h"
#include "PageControl.h"
#include "PSEvents.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSRuntimeClassImporter.h"
#include "PSStdImports.h"
#include "QoAdQuery.h"
#include "QoGenelU.h"
#include "QoPascalScriptU.h"
#include "QoPsClassesU.h"
#include "QoPsHelperU.h"
#include "QORXDBGrid.h"
#include "QoXML.h"
#include "QoXMLClass.h"

#include <QHash>
#include <QMetaEnum>
#include <QScopeGuard>
#include <iterator>
#include <QWidget>

namespace {

template <class Control> void registerControlEvents()
{
    using pascal::events::registerEvent;
    registerEvent<Control>(&Control::OnKeyDown, "OnKeyDown");
    registerEvent<Control>(&Control::OnKeyPress, "OnKeyPress");
    registerEvent<Control>(&Control::OnEnter, "OnEnter");
    registerEvent<Control>(&Control::OnExit, "OnExit");
}

void registerLibraryEvents()
{
    using pascal::events::registerEvent;
    registerControlEvents<TButton>();
    registerControlEvents<TCustomEdit>();
    registerControlEvents<TCustomMemo>();
    registerControlEvents<TsCheckBox>();
    registerControlEvents<TCustomComboBox>();
    registerControlEvents<TJvDBGrid>();
    registerEvent<TButton>(&TButton::OnClick, "OnClick");
    registerEvent<TsSpeedButton>(&TsSpeedButton::OnClick, "OnClick");
    registerEvent<TToolButton>(&TToolButton::OnClick, "OnClick");
    registerEvent<TCustomEdit>(&TCustomEdit::OnChange, "OnChange");
    registerEvent<TCustomMemo>(&TCustomMemo::OnChange, "OnChange");
    registerEvent<TsCheckBox>(&TsCheckBox::OnClick, "OnClick");
    registerEvent<TCustomComboBox>(&TCustomComboBox::OnChange, "OnChange");
    registerEvent<TCustomComboBox>(&TCustomComboBox::OnDropDown, "OnDropDown");
    registerEvent<TsComboEdit>(&TsComboEdit::OnButtonClick, "OnButtonClick");
    registerEvent<TsPageControl>(&TsPageControl::OnChanging, "OnChanging");
    registerEvent<TsPageControl>(&TsPageControl::OnChange, "OnChange");
    registerEvent<TsTabSheet>(&TsTabSheet::OnShow, "OnShow");
    registerEvent<TForm>(&TForm::OnCreate, "OnCreate");
    registerEvent<TForm>(&TForm::OnShow, "OnShow");
    registerEvent<TForm>(&TForm::OnCloseQuery, "OnCloseQuery");
    registerEvent<TForm>(&TForm::OnClose, "OnClose");
    registerEvent<TForm>(&TForm::OnDestroy, "OnDestroy");
    registerEvent<TForm>(&TForm::OnKeyDown, "OnKeyDown");
    registerEvent<TJvDBGrid>(&TJvDBGrid::OnDblClick, "OnDblClick");
    registerEvent<TJvDBGrid>(&TJvDBGrid::OnGetCellParams, "OnGetCellParams");
    registerEvent<TQORXDBGrid>(&TQORXDBGrid::OnCustomize, "OnCustomize");
    registerEvent<TTimer>(&TTimer::OnTimer, "OnTimer");
    const std::pair<TDataSetNotifyEvent TDataSet::*, const char*> dataSetEvents[] = {
        {&TDataSet::BeforeOpen, "BeforeOpen"},     {&TDataSet::AfterOpen, "AfterOpen"},
        {&TDataSet::BeforeClose, "BeforeClose"},   {&TDataSet::AfterClose, "AfterClose"},
        {&TDataSet::BeforeInsert, "BeforeInsert"}, {&TDataSet::AfterInsert, "AfterInsert"},
        {&TDataSet::BeforeEdit, "BeforeEdit"},     {&TDataSet::AfterEdit, "AfterEdit"},
        {&TDataSet::BeforePost, "BeforePost"},     {&TDataSet::AfterPost, "AfterPost"},
        {&TDataSet::BeforeCancel, "BeforeCancel"}, {&TDataSet::AfterCancel, "AfterCancel"},
        {&TDataSet::BeforeDelete, "BeforeDelete"}, {&TDataSet::AfterDelete, "AfterDelete"},
        {&TDataSet::BeforeScroll, "BeforeScroll"}, {&TDataSet::AfterScroll, "AfterScroll"},
        {&TDataSet::BeforeRefresh, "BeforeRefresh"}, {&TDataSet::AfterRefresh, "AfterRefresh"},
        {&TDataSet::OnCalcFields, "OnCalcFields"}, {&TDataSet::OnNewRecord, "OnNewRecord"},
    };
    for (const auto& [member, name] : dataSetEvents)
        registerEvent<TDataSet>(member, name);
    registerEvent<TField>(&TField::OnChange, "OnChange");
    registerEvent<TField>(&TField::OnValidate, "OnValidate");
    registerEvent<TField>(&TField::OnGetText, "OnGetText");
    registerEvent<TField>(&TField::OnSetText, "OnSetText");
    registerEvent<TDataSource>(&TDataSource::OnDataChange, "OnDataChange");
    registerEvent<TDataSource>(&TDataSource::OnStateChange, "OnStateChange");
}

QWidget* controlOf(TPSHostCall& c)
{
    auto* w = qobject_cast<QWidget*>(c.Self());
    if (!w)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return w;
}

template <class List> List& listOf(TPSHostCall& c)
{
    auto* list = qobject_cast<List*>(c.Self());
    if (!list)
        throw EAccessViolation(QStringLiteral("Access violation: object freed"));
    return *list;
}

TDataSet* fieldsDataSet(TPSHostCall& c)
{
    return &listOf<TFieldsObject>(c).LiveDataSet();
}

TFieldDef& fieldDefOf(TPSHostCall& c)
{
    return listOf<TFieldDefObject>(c).Def();
}

void declareTFields(TPSPascalCompiler* x)
{
    if (x->FindClass(QStringLiteral("TFields")))
        return;
    RegisterClassComp(x, &TField::staticMetaObject, false);
    if (x->FindClass(QStringLiteral("TFields"))) // declared meanwhile (TField reaches TDataSet)
        return;
    TPSCompileTimeClass* k = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TFields"));
    if (!k)
        return;
    k->SetMetaObject(&TFieldsObject::staticMetaObject);
    k->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR);
    k->RegisterProperty(QStringLiteral("Fields"), QStringLiteral("TField Integer"), iptR);
    k->SetDefaultPropery(QStringLiteral("Fields"));
    k->RegisterMethod(QStringLiteral("function FieldByName(const FieldName: string): TField;"));
    k->RegisterMethod(QStringLiteral("function FindField(const FieldName: string): TField;"));
}

void bindTFields(TPSRuntimeClassImporter* x)
{
    if (x->FindClass(QStringLiteral("TFields")))
        return;
    TPSRuntimeClass* k = x->Add(QStringLiteral("TFields"));
    k->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(fieldsDataSet(c)->FieldCount()); }, nullptr,
                              QStringLiteral("Count"));
    k->RegisterPropertyHelper([](TPSHostCall& c) { c.SetObject(fieldsDataSet(c)->Fields().Fields(int(c.Int(0)))); },
                              nullptr, QStringLiteral("Fields"));
    k->RegisterMethod([](TPSHostCall& c) { c.SetObject(fieldsDataSet(c)->FieldByName(c.String(0))); },
                      QStringLiteral("FieldByName"));
    k->RegisterMethod([](TPSHostCall& c) { c.SetObject(fieldsDataSet(c)->FindField(c.String(0))); },
                      QStringLiteral("FindField"));
}

// TFieldType as scripts see it: the enumeration of the dataset core, declared where no member declared it.
void declareFieldType(TPSPascalCompiler* x)
{
    if (x->FindType(QStringLiteral("TFieldType")))
        return;
    const QMetaEnum e = QMetaEnum::fromType<TFieldType>();
    QStringList keys;
    for (int i = 0; i < e.keyCount(); ++i)
        keys << QString::fromLatin1(e.key(i));
    x->AddType(QStringLiteral("TFieldType"), QLatin1Char('(') + keys.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

struct FieldDefProperty {
    const char* name;
    const char* type;
    TPSPropertyAccess access;
};

const FieldDefProperty kFieldDefProperties[] = {
    {"Name", "string", iptRW},        {"DataType", "TFieldType", iptRW}, {"Size", "Integer", iptRW},
    {"Precision", "Integer", iptRW},  {"Required", "Boolean", iptRW},    {"FieldNo", "Integer", iptR},
};

void declareTFieldDefs(TPSPascalCompiler* x)
{
    if (x->FindClass(QStringLiteral("TFieldDefs")))
        return;
    declareFieldType(x);
    TPSCompileTimeClass* root = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* def = x->AddClass(root, QStringLiteral("TFieldDef"));
    TPSCompileTimeClass* defs = x->AddClass(root, QStringLiteral("TFieldDefs"));
    if (!def || !defs)
        return;
    def->SetMetaObject(&TFieldDefObject::staticMetaObject);
    for (const FieldDefProperty& p : kFieldDefProperties)
        def->RegisterProperty(QString::fromLatin1(p.name), QString::fromLatin1(p.type), p.access);
    defs->SetMetaObject(&TFieldDefsObject::staticMetaObject);
    defs->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR);
    defs->RegisterProperty(QStringLiteral("Items"), QStringLiteral("TFieldDef Integer"), iptR);
    defs->SetDefaultPropery(QStringLiteral("Items"));
}

void bindTFieldDefs(TPSRuntimeClassImporter* x)
{
    if (x->FindClass(QStringLiteral("TFieldDefs")))
        return;
    TPSRuntimeClass* defs = x->Add(QStringLiteral("TFieldDefs"));
    defs->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(listOf<TFieldDefsObject>(c).Count()); }, nullptr,
                                 QStringLiteral("Count"));
    defs->RegisterPropertyHelper([](TPSHostCall& c) { c.SetObject(listOf<TFieldDefsObject>(c).Items(int(c.Int(0)))); },
                                 nullptr, QStringLiteral("Items"));
    TPSRuntimeClass* def = x->Add(QStringLiteral("TFieldDef"));
    auto value = [](TPSHostCall& c) { return c.Count() - 1; }; // the new value's argument
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetString(fieldDefOf(c).Name()); },
                                [value](TPSHostCall& c) { fieldDefOf(c).SetName(c.String(value(c))); }, QStringLiteral("Name"));
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(fieldDefOf(c).DataType()); },
                                [value](TPSHostCall& c) {
                                    const qint64 kind = c.Int(value(c));
                                    if (kind < 0 || kind >= QMetaEnum::fromType<TFieldType>().keyCount())
                                        throw ERangeError(QStringLiteral("Range check error"));
                                    fieldDefOf(c).SetDataType(TFieldType(kind));
                                },
                                QStringLiteral("DataType"));
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(fieldDefOf(c).Size()); },
                                [value](TPSHostCall& c) { fieldDefOf(c).SetSize(int(c.Int(value(c)))); }, QStringLiteral("Size"));
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(fieldDefOf(c).Precision()); },
                                [value](TPSHostCall& c) { fieldDefOf(c).SetPrecision(int(c.Int(value(c)))); },
                                QStringLiteral("Precision"));
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetBool(fieldDefOf(c).Required()); },
                                [value](TPSHostCall& c) { fieldDefOf(c).SetRequired(c.Bool(value(c))); }, QStringLiteral("Required"));
    def->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(fieldDefOf(c).FieldNo()); }, nullptr, QStringLiteral("FieldNo"));
}

// The items of an open-array argument.
QStringList stringsArg(TPSHostCall& c, int index)
{
    QStringList items;
    if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(index)))
        for (const pascal::Value& item : box->items)
            items << item.s;
    return items;
}

QVariantList variantsArg(TPSHostCall& c, int index)
{
    QVariantList items;
    if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(index)))
        for (const pascal::Value& item : box->items)
            items << pascal::variantToQVariant(item);
    return items;
}

template <class T> QList<T*> objectsArg(TPSHostCall& c, int index)
{
    QList<T*> items;
    if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(index)))
        for (const pascal::Value& item : box->items)
            items << qobject_cast<T*>(pascal::binding::readObject(item));
    return items;
}

// The string lists of an open-array argument (nil items stay nil).
QList<TStringList*> stringListsArg(TPSHostCall& c, int index)
{
    QList<TStringList*> lists;
    for (TPSStringListObject* item : objectsArg<TPSStringListObject>(c, index))
        lists << (item ? &item->List() : nullptr);
    return lists;
}

// An object argument that must not be nil.
template <class T> T* requiredArg(TPSHostCall& c, int index)
{
    T* object = qobject_cast<T*>(c.Object(index));
    if (!object)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    return object;
}

template <class T> T* selfAs(TPSHostCall& c)
{
    auto* self = qobject_cast<T*>(c.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a %1").arg(QLatin1String(T::staticMetaObject.className()))};
    return self;
}

template <class T> T* objectArg(TPSHostCall& c, int index)
{
    return qobject_cast<T*>(c.Object(index));
}

// TrsCommitA(Connection, Query, SQLList, CursorChange, Commit) as scripts call it.
void trsCommitA(TPSHostCall& c)
{
    selfAs<TQoGenelCmp>(c)->TrsCommitA(requiredArg<TADCustomConnection>(c, 0), objectsArg<TQoAdQuery>(c, 1),
                                       stringListsArg(c, 2), c.Bool(3), c.Bool(4));
}

// The methods whose open-array parameters meta-objects do not describe, declared as the scripts know them.
void addHandMethods()
{
    const QString xml = QStringLiteral("TQoXML");
    AddHandMethod(xml, QStringLiteral("NodeExists"), QStringLiteral("function NodeExists(ANodes : Array Of String) : Boolean;"),
                  [](TPSHostCall& c) { c.SetBool(selfAs<TQoXML>(c)->NodeExists(stringsArg(c, 0))); });
    AddHandMethod(xml, QStringLiteral("GetValue"),
                  QStringLiteral("function GetValue(ANodes : Array Of String; ANodeName: String) : string;"),
                  [](TPSHostCall& c) { c.SetString(selfAs<TQoXML>(c)->GetValue(stringsArg(c, 0), c.String(1))); });
    AddHandMethod(xml, QStringLiteral("SetValue"),
                  QStringLiteral("function SetValue(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"),
                  [](TPSHostCall& c) {
                      selfAs<TQoXML>(c)->SetValue(stringsArg(c, 0), c.String(1), c.String(2));
                      c.SetBool(false);
                  });
    AddHandMethod(xml, QStringLiteral("AddNode"),
                  QStringLiteral("function AddNode(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"),
                  [](TPSHostCall& c) {
                      selfAs<TQoXML>(c)->AddNode(stringsArg(c, 0), c.String(1), c.String(2));
                      c.SetBool(false);
                  });
    const QString genel = QStringLiteral("TQoGenelCmp");
    const TClass dataSet = &TDataSet::staticMetaObject;
    AddHandMethod(genel, QStringLiteral("AliasReplace"),
                  QStringLiteral("Procedure AliasReplace(Ds: TDataSet; TableName, AliasName: Array Of String);"),
                  [](TPSHostCall& c) {
                      selfAs<TQoGenelCmp>(c)->AliasReplace(objectArg<TDataSet>(c, 0), stringsArg(c, 1), stringsArg(c, 2));
                  },
                  {dataSet});
    AddHandMethod(genel, QStringLiteral("AliasReplaceStr"),
                  QStringLiteral("Function AliasReplaceStr(SQLStr : String; TableName, AliasName: Array Of String) : String;"),
                  [](TPSHostCall& c) {
                      c.SetString(selfAs<TQoGenelCmp>(c)->AliasReplaceStr(c.String(0), stringsArg(c, 1), stringsArg(c, 2)));
                  });
    AddHandMethod(genel, QStringLiteral("GriddeAlanSaklaA"),
                  QStringLiteral("Procedure GriddeAlanSaklaA(Grid: TQoRxDBGrid; Alan : Array Of String; Vsb: Boolean);"),
                  [](TPSHostCall& c) {
                      selfAs<TQoGenelCmp>(c)->GriddeAlanSaklaA(objectArg<TJvDBGrid>(c, 0), stringsArg(c, 1), c.Bool(2));
                  },
                  {&TQORXDBGrid::staticMetaObject});
    AddHandMethod(genel, QStringLiteral("GriddeAlanSil"),
                  QStringLiteral("Procedure GriddeAlanSil(Grid: TQoRxDBGrid; Alan : Array Of String);"),
                  [](TPSHostCall& c) { selfAs<TQoGenelCmp>(c)->GriddeAlanSil(objectArg<TJvDBGrid>(c, 0), stringsArg(c, 1)); },
                  {&TQORXDBGrid::staticMetaObject});
    AddHandMethod(genel, QStringLiteral("DsLocate"),
                  QStringLiteral("Function DsLocate(Ds: TDataSet; FieldName: String; Value: Array Of Variant;  "
                                 "DataSetYenile: Boolean): Boolean;"),
                  [](TPSHostCall& c) {
                      c.SetBool(selfAs<TQoGenelCmp>(c)->DsLocate(objectArg<TDataSet>(c, 0), c.String(1), variantsArg(c, 2), c.Bool(3)));
                  },
                  {dataSet});
    AddHandMethod(genel, QStringLiteral("AssignDsRecord"),
                  QStringLiteral("Procedure AssignDsRecord(SourceDs, DestDs: TDataSet; NotFieldName: array of String);"),
                  [](TPSHostCall& c) {
                      selfAs<TQoGenelCmp>(c)->AssignDsRecord(objectArg<TDataSet>(c, 0), objectArg<TDataSet>(c, 1), stringsArg(c, 2));
                  },
                  {dataSet});
    AddHandMethod(genel, QStringLiteral("DuplicateDsRecord"),
                  QStringLiteral("Procedure DuplicateDsRecord(Ds : TDataSet; NotFieldName: array of String);"),
                  [](TPSHostCall& c) { selfAs<TQoGenelCmp>(c)->DuplicateDsRecord(objectArg<TDataSet>(c, 0), stringsArg(c, 1)); },
                  {dataSet});
    AddHandMethod(genel, QStringLiteral("FieldHassAyarla"),
                  QStringLiteral("Procedure FieldHassAyarla(Field: Array Of TField;  DisplayFormat, EditFormat: String);"),
                  [](TPSHostCall& c) { TQoGenelCmp::FieldHassAyarla(objectsArg<TField>(c, 0), c.String(1), c.String(2)); },
                  {&TField::staticMetaObject});
    AddHandMethod(genel, QStringLiteral("SQLInsertEkle"),
                  QStringLiteral("Procedure SQLInsertEkle(SList: TStringList; Table: String; Field: Array Of String; "
                                 "Value: Array Of String);"),
                  [](TPSHostCall& c) {
                      auto* list = objectArg<TPSStringListObject>(c, 0);
                      if (!list)
                          throw EAccessViolation(QStringLiteral("Access violation: nil object"));
                      TQoGenelCmp::SQLInsertEkle(&list->List(), c.String(1), stringsArg(c, 2), stringsArg(c, 3));
                  });
    AddHandMethod(genel, QStringLiteral("TrsRollbackA"), QStringLiteral("Procedure TrsRollbackA(Query: Array Of TQoAdQuery);"),
                  [](TPSHostCall& c) { selfAs<TQoGenelCmp>(c)->TrsRollbackA(objectsArg<TQoAdQuery>(c, 0)); },
                  {&TQoAdQuery::staticMetaObject});
    AddHandMethod(genel, QStringLiteral("FormClose_DsKontrolArray"),
                  QStringLiteral("Function FormClose_DsKontrolArray(Ds : Array of TDataSet) : Boolean;"),
                  [](TPSHostCall& c) { c.SetBool(selfAs<TQoGenelCmp>(c)->FormClose_DsKontrolArray(objectsArg<TDataSet>(c, 0))); },
                  {dataSet});
    // the buttons' modal results by their ordinal in TMsgDlgBtn (mbHelp closes nothing: 0)
    AddHandMethod(genel, QStringLiteral("OzelDiyalog"),
                  QStringLiteral("Function OzelDiyalog(ABaslik, AMesaj : String; ABtnCaption : Array Of String; "
                                 "ADlgType: TMsgDlgType; AButtons: TMsgDlgButtons; ADefaultButton: TMsgDlgBtn): Integer;"),
                  [](TPSHostCall& c) {
                      static const int kResults[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0};
                      QList<int> buttons;
                      if (const auto* set = static_cast<const pascal::SetBox*>(c.Arg(4).p.get()))
                          for (size_t i = 0; i < std::size(kResults); ++i)
                              if (set->bits.test(i))
                                  buttons << kResults[i];
                      const qint64 defaultButton = c.Int(5);
                      const int defaultResult =
                          defaultButton >= 0 && size_t(defaultButton) < std::size(kResults) ? kResults[defaultButton] : 0;
                      c.SetInt(selfAs<TQoGenelCmp>(c)->OzelDiyalog(TMsgDlgType(c.Int(3)), c.String(0), c.String(1),
                                                                    stringsArg(c, 2), buttons, defaultResult));
                  });
    AddHandMethod(genel, QStringLiteral("QoIn"), QStringLiteral("Function QoIn(Value: String; InValue: Array Of String): Boolean;"),
                  [](TPSHostCall& c) { c.SetBool(selfAs<TQoGenelCmp>(c)->QoIn(c.String(0), stringsArg(c, 1))); });
    const QList<TClass> saving = {&TADConnection::staticMetaObject, &TQoAdQuery::staticMetaObject};
    AddHandMethod(genel, QStringLiteral("ActiveAssignDsRecord"),
                  QStringLiteral("Procedure ActiveAssignDsRecord(Connection: TObject;SourceDs:TQoAdQuery;DestSql:String;"
                                 "NotFieldName: Array Of String);"),
                  [](TPSHostCall& c) {
                      selfAs<TQoGenelCmp>(c)->ActiveAssignDsRecord(requiredArg<QObject>(c, 0), requiredArg<TQoAdQuery>(c, 1),
                                                                   c.String(2), stringsArg(c, 3));
                  },
                  saving);
    AddHandMethod(genel, QStringLiteral("JvCalcHassAyarla"),
                  QStringLiteral("Procedure JvCalcHassAyarla(JvCalc: Array Of TJvCustomCalcEdit;  DisplayFormat: String; "
                                 "DecimalPlaces: Integer)"),
                  [](TPSHostCall& c) {
                      TQoGenelCmp::JvCalcHassAyarla(objectsArg<TJvCustomCalcEdit>(c, 0), c.String(1), int(c.Int(2)));
                  },
                  {&TJvCustomCalcEdit::staticMetaObject});
    // the saving routines: the lists are the scripts' string lists; a nil connection is refused before any
    // work starts
    AddHandMethod(genel, QStringLiteral("TrsCommitA"),
                  QStringLiteral("Procedure TrsCommitA(Connection: TAdCustomConnection;   Query: Array Of TQoAdQuery; "
                                 "SQLList: Array Of TStringList;  CursorChange : Boolean; Commit : Boolean);"),
                  trsCommitA, saving);
    AddHandMethod(genel, QStringLiteral("TrsCommitA1"),
                  QStringLiteral("Procedure TrsCommitA1(Connection: TAdCustomConnection; Query: Array Of TQoAdQuery; "
                                 "SQLList: Array Of TStringList;  CursorChange : Boolean; Commit : Boolean);"),
                  [](TPSHostCall& c) {
                      // the script's own lists are freed afterwards, also after an error; a list the script
                      // only borrows stays with its owner
                      const QList<TPSStringListObject*> lists = objectsArg<TPSStringListObject>(c, 2);
                      auto freeLists = qScopeGuard([&lists] {
                          for (TPSStringListObject* list : lists)
                              if (list && list->OwnsList())
                                  delete list;
                      });
                      trsCommitA(c);
                  },
                  saving);
    AddHandMethod(genel, QStringLiteral("TrsCommitB"),
                  QStringLiteral("Procedure TrsCommitB(Connection: TAdCustomConnection; Query: Array Of TQoAdQuery; "
                                 "SQLList: Array Of TStringList; MhConnection : TADCustomConnection; MhList : TStringList);"),
                  [](TPSHostCall& c) {
                      auto* mhList = objectArg<TPSStringListObject>(c, 4);
                      selfAs<TQoGenelCmp>(c)->TrsCommitB(requiredArg<TADCustomConnection>(c, 0), objectsArg<TQoAdQuery>(c, 1),
                                                         stringListsArg(c, 2), objectArg<TADCustomConnection>(c, 3),
                                                         mhList ? &mhList->List() : nullptr);
                  },
                  saving);
    AddHandMethod(genel, QStringLiteral("SQLCalistirScr"),
                  QStringLiteral("Function SQLCalistirScr(Connection: TAdCustomConnection;  List: Array Of TStringList; "
                                 "Commit: Boolean; CommandEndChar : String; CursorChange : Boolean): Boolean;"),
                  [](TPSHostCall& c) {
                      c.SetBool(selfAs<TQoGenelCmp>(c)->SQLCalistirScr(requiredArg<TADCustomConnection>(c, 0), stringListsArg(c, 1),
                                                                       c.Bool(2), c.String(3), c.Bool(4)));
                  },
                  saving);
}

void addHandMembers()
{
    auto property = [](const char* cls, const char* name, const char* types, TPSPropertyAccess access,
                       TPSExec::THostRoutine read, TPSExec::THostRoutine write = {}) {
        THandMember m;
        m.ClassName = QString::fromLatin1(cls);
        m.Name = QString::fromLatin1(name);
        m.Types = QString::fromLatin1(types);
        m.Access = access;
        m.Read = std::move(read);
        m.Write = std::move(write);
        return m;
    };
    auto method = [](const char* cls, const char* name, const char* declaration, TPSExec::THostRoutine code) {
        THandMember m;
        m.ClassName = QString::fromLatin1(cls);
        m.Name = QString::fromLatin1(name);
        m.Declaration = QString::fromLatin1(declaration);
        m.Code = std::move(code);
        return m;
    };
    // TComponent
    AddHandMember(property("TComponent", "Name", "string", iptRW, [](TPSHostCall& c) { c.SetString(c.Self()->objectName()); },
                           [](TPSHostCall& c) { c.Self()->setObjectName(c.String(c.Count() - 1)); }));
    AddHandMember(property("TComponent", "Owner", "TComponent", iptR, [](TPSHostCall& c) { c.SetObject(ui::ownerOf(c.Self())); }));
    AddHandMember(property("TComponent", "ComponentCount", "Integer", iptR,
                           [](TPSHostCall& c) { c.SetInt(ui::components(c.Self()).size()); }));
    AddHandMember(property("TComponent", "Tag", "Integer", iptRW, [](TPSHostCall& c) { c.SetInt(c.Self()->property("Tag").toInt()); },
                           [](TPSHostCall& c) { c.Self()->setProperty("Tag", int(c.Int(c.Count() - 1))); }));
    AddHandMember(method("TComponent", "FindComponent", "function FindComponent(const AName: string): TComponent;",
                         [](TPSHostCall& c) {
                             for (QObject* o : ui::components(c.Self()))
                                 if (o->objectName().compare(c.String(0), Qt::CaseInsensitive) == 0) {
                                     c.SetObject(o);
                                     return;
                                 }
                         }));
    // TControl
    struct Geometry {
        const char* name;
        int (QWidget::*get)() const;
    };
    const Geometry geometry[] = {{"Left", &QWidget::x}, {"Top", &QWidget::y}, {"Width", &QWidget::width}, {"Height", &QWidget::height}};
    for (const Geometry& g : geometry) {
        const QString name = QString::fromLatin1(g.name);
        AddHandMember(property("TControl", g.name, "Integer", iptRW, [get = g.get](TPSHostCall& c) { c.SetInt((controlOf(c)->*get)()); },
                               [name](TPSHostCall& c) {
                                   QWidget* w = controlOf(c);
                                   QRect r = w->geometry();
                                   const int v = int(c.Int(c.Count() - 1));
                                   if (name == QLatin1String("Left")) r.moveLeft(v);
                                   else if (name == QLatin1String("Top")) r.moveTop(v);
                                   else if (name == QLatin1String("Width")) r.setWidth(v);
                                   else r.setHeight(v);
                                   w->setGeometry(r);
                               }));
    }
    // Visible and Enabled are the control's own flags (also before its form shows, also under a disabled
    // parent), not whether it is on the screen or takes input
    AddHandMember(property("TControl", "Visible", "Boolean", iptRW, [](TPSHostCall& c) { c.SetBool(!controlOf(c)->isHidden()); },
                           [](TPSHostCall& c) { controlOf(c)->setVisible(c.Bool(c.Count() - 1)); }));
    AddHandMember(property("TControl", "Enabled", "Boolean", iptRW, [](TPSHostCall& c) { c.SetBool(!controlOf(c)->testAttribute(Qt::WA_ForceDisabled)); },
                           [](TPSHostCall& c) { controlOf(c)->setEnabled(c.Bool(c.Count() - 1)); }));
    AddHandMember(property("TControl", "Hint", "string", iptRW, [](TPSHostCall& c) { c.SetString(controlOf(c)->toolTip()); },
                           [](TPSHostCall& c) { controlOf(c)->setToolTip(c.String(c.Count() - 1)); }));
    THandMember parent = property("TControl", "Parent", "TWinControl", iptRW,
                                  [](TPSHostCall& c) { c.SetObject(controlOf(c)->parentWidget()); },
                                  [](TPSHostCall& c) {
                                      QWidget* w = controlOf(c);
                                      w->setParent(qobject_cast<QWidget*>(c.Object(c.Count() - 1)));
                                  });
    // TWinControl lies under TControl: declared here, before the property that names it
    parent.Prepare = [](TPSPascalCompiler* x) { RegisterClassComp(x, &QWidget::staticMetaObject, false); };
    AddHandMember(std::move(parent));
    AddHandMember(method("TControl", "Show", "procedure Show;", [](TPSHostCall& c) { controlOf(c)->show(); }));
    AddHandMember(method("TControl", "Hide", "procedure Hide;", [](TPSHostCall& c) { controlOf(c)->hide(); }));
    AddHandMember(method("TControl", "SetFocus", "procedure SetFocus;", [](TPSHostCall& c) { controlOf(c)->setFocus(); }));
    // TDataSet's field list and field definitions: list objects of their own
    auto dataSetList = [&property](const char* name, const char* type, QObject* (*of)(TDataSet*),
                                   void (*prepare)(TPSPascalCompiler*), void (*prepareExec)(TPSRuntimeClassImporter*)) {
        THandMember list = property("TDataSet", name, type, iptR, [of](TPSHostCall& c) {
            auto* ds = qobject_cast<TDataSet*>(c.Self());
            c.SetObject(ds ? of(ds) : nullptr);
        });
        list.Prepare = prepare;
        list.PrepareExec = prepareExec;
        AddHandMember(std::move(list));
    };
    dataSetList("Fields", "TFields", [](TDataSet* ds) -> QObject* { return TFieldsObject::Of(ds); }, declareTFields, bindTFields);
    dataSetList("FieldDefs", "TFieldDefs", [](TDataSet* ds) -> QObject* { return TFieldDefsObject::Of(ds); }, declareTFieldDefs,
                bindTFieldDefs);
}

} // namespace

namespace {

QHash<std::pair<const TDataSet*, const QMetaObject*>, TDataSetListObject*>& dataSetLists()
{
    static QHash<std::pair<const TDataSet*, const QMetaObject*>, TDataSetListObject*> lists;
    return lists;
}

} // namespace

TDataSetListObject::TDataSetListObject(TDataSet* DataSet, const QMetaObject* Kind) : FDataSet(DataSet)
{
    dataSetLists().insert({DataSet, Kind}, this);
    connect(DataSet, &QObject::destroyed, this, [this, DataSet, Kind] {
        dataSetLists().remove({DataSet, Kind});
        delete this;
    });
}

TDataSetListObject* TDataSetListObject::Find(const TDataSet* DataSet, const QMetaObject* Kind)
{
    return dataSetLists().value({DataSet, Kind});
}

TDataSet* TDataSetListObject::DataSet() const
{
    return static_cast<TDataSet*>(FDataSet.data());
}

TDataSet& TDataSetListObject::LiveDataSet() const
{
    if (!FDataSet)
        throw EAccessViolation(QStringLiteral("Access violation: object freed"));
    return *DataSet();
}

TFieldsObject::TFieldsObject(TDataSet* DataSet) : TDataSetListObject(DataSet, &staticMetaObject) {}

TFieldsObject* TFieldsObject::Of(TDataSet* DataSet)
{
    if (auto* known = Find(DataSet, &staticMetaObject))
        return static_cast<TFieldsObject*>(known);
    return new TFieldsObject(DataSet);
}

TFieldDefsObject::TFieldDefsObject(TDataSet* DataSet) : TDataSetListObject(DataSet, &staticMetaObject) {}

TFieldDefsObject* TFieldDefsObject::Of(TDataSet* DataSet)
{
    if (auto* known = Find(DataSet, &staticMetaObject))
        return static_cast<TFieldDefsObject*>(known);
    return new TFieldDefsObject(DataSet);
}

int TFieldDefsObject::Count() const
{
    return LiveDataSet().FieldDefs().Count();
}

QObject* TFieldDefsObject::Items(int Index)
{
    const TFieldDef* def = &LiveDataSet().FieldDefs().Items(Index);
    for (TFieldDefObject* known : findChildren<TFieldDefObject*>(Qt::FindDirectChildrenOnly))
        if (known->FDef == def)
            return known;
    return new TFieldDefObject(this, def);
}

TFieldDefObject::TFieldDefObject(TFieldDefsObject* List, const TFieldDef* Def) : QObject(List), FList(List), FDef(Def) {}

TFieldDef& TFieldDefObject::Def() const
{
    const TFieldDefs& defs = FList->LiveDataSet().FieldDefs();
    for (int i = 0; i < defs.Count(); ++i)
        if (&defs.Items(i) == FDef)
            return defs.Items(i);
    throw EAccessViolation(QStringLiteral("Access violation: object freed"));
}

void RegisterQoScriptClasses()
{
    static const bool done = [] {
        using pascal::meta::AddClassRow;
        AddClassRow("QWidget", {QStringLiteral("TWinControl"), QStringLiteral("TControl")});
        AddClassRow("QDialog", {QStringLiteral("TCustomForm")});
        AddClassRow("TJvDBGrid", {QStringLiteral("TJvDBGrid"), QStringLiteral("TDBGrid")});
        for (const char* root : {"TGenelClass", "THelperValue", "TToIntClass", "TQoCalcHelperEvent"})
            AddClassRow(root, {QString::fromLatin1(root), QStringLiteral("TObject")});
        pascal::meta::AddClassAlias(QStringLiteral("TADCustomConnection"), QStringLiteral("TADConnection"));
        AddClassRow("TFieldsObject", {QStringLiteral("TFields"), QStringLiteral("TObject")});
        AddClassRow("TFieldDefsObject", {QStringLiteral("TFieldDefs"), QStringLiteral("TObject")});
        AddClassRow("TFieldDefObject", {QStringLiteral("TFieldDef"), QStringLiteral("TObject")});
        registerLibraryEvents();
        addHandMembers();
        addHandMethods();
        RegisterJSONImport();
        RegisterDialogsImport();
        RegisterQoXMLClasses();
        RegisterClasses({&TGenelClass::staticMetaObject, &THelperValue::staticMetaObject,
                         &TToIntClass::staticMetaObject, &TQoCalcHelperEvent::staticMetaObject});
        return true;
    }();
    Q_UNUSED(done);
}

void RegisterGraphicsComp(TPSPascalCompiler* ACompiler)
{
    if (ACompiler->FindType(QStringLiteral("TColor")))
        return;
    ACompiler->AddType(QStringLiteral("TColor"), QStringLiteral("Integer"));
    for (const auto& [name, color] : ColorNameList())
        if (TPSConstant* k = ACompiler->AddConstant(name, QStringLiteral("TColor")))
            k->SetInt(color);
}
