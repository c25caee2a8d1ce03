// The host's declarations as the script host makes them: its function library, the methods it declares
// by hand, the constants and types every script gets, the expression program's routines, host variables.
// Each is accepted and comes back through the declaration walk with its name, parameters and result.

#include "PascalTestSupport.h"

#include "Classes.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

struct RoutineDeclaration {
    const char* text;
    const char* name;
    const char* params; // "Name: Type" joined by "; "
    const char* result; // empty for a procedure
};

// The function library, in the host's order.
const RoutineDeclaration kLibrary[] = {
        // routines bound to the class library
        {"function IfThen(AValue:Boolean; const ATrue:Integer; const AFalse:Integer):Integer;", "IfThen", "AValue: Boolean; ATrue: Integer; AFalse: Integer", "Integer"},
        {"function IfThenStr(AValue: Boolean; const ATrue: string;  AFalse: string): string;", "IfThenStr", "AValue: Boolean; ATrue: string; AFalse: string", "string"},
        {"function Ceil(const X:Extended):Integer;", "Ceil", "X: Extended", "Integer"},
        {"function Floor(const X:Extended):Integer;", "Floor", "X: Extended", "Integer"},
        {"function Frac(const X:Extended):Extended;", "Frac", "X: Extended", "Extended"},
        {"function Exp(const X:Extended):Extended;", "Exp", "X: Extended", "Extended"},
        {"function Int(const X:Extended):Extended;", "Int", "X: Extended", "Extended"},
        {"function Sqrt(const X:Extended):Extended;", "Sqrt", "X: Extended", "Extended"},
        {"function Power(const Base, Exponent:Extended):Extended; overload;", "Power", "Base: Extended; Exponent: Extended", "Extended"},
        {"procedure Abort;", "Abort", "", ""},
        {"procedure SetPropValue(Instance:TObject; const PropName:string; const Value:Variant);", "SetPropValue", "Instance: TObject; PropName: string; Value: Variant", ""},
        {"function GetPropValue(Instance:TObject; const PropName:string; PreferStrings:Boolean):Variant;", "GetPropValue", "Instance: TObject; PropName: string; PreferStrings: Boolean", "Variant"},
        {"function GetParentForm(Control: TControl; TopForm: Boolean): TCustomForm;", "GetParentForm", "Control: TControl; TopForm: Boolean", "TCustomForm"},
        {"function VarArrayOf(const Values: array of Variant): Variant;", "VarArrayOf", "Values: array of Variant", "Variant"},
        {"function GetTickCount: Cardinal;", "GetTickCount", "", "Cardinal"},
        {"function YearOf(const AValue: TDateTime): Word;", "YearOf", "AValue: TDateTime", "Word"},
        {"function MonthOf(const AValue: TDateTime): Word;", "MonthOf", "AValue: TDateTime", "Word"},
        {"function WeekOf(const AValue: TDateTime): Word;", "WeekOf", "AValue: TDateTime", "Word"},
        {"function DayOf(const AValue: TDateTime): Word;", "DayOf", "AValue: TDateTime", "Word"},
        {"function HourOf(const AValue: TDateTime): Word;", "HourOf", "AValue: TDateTime", "Word"},
        {"function MinuteOf(const AValue: TDateTime): Word;", "MinuteOf", "AValue: TDateTime", "Word"},
        {"function SecondOf(const AValue: TDateTime): Word;", "SecondOf", "AValue: TDateTime", "Word"},
        {"function MilliSecondOf(const AValue: TDateTime): Word;", "MilliSecondOf", "AValue: TDateTime", "Word"},
        {"function CopyDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", "CopyDirectory", "ExistingDirectoryName: string; NewDirectoryName: string", "Boolean"},
        {"function MoveDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", "MoveDirectory", "ExistingDirectoryName: string; NewDirectoryName: string", "Boolean"},
        {"function DeleteDirectory(const DirectoryName: string; MoveToRecycleBin: Boolean): Boolean;", "DeleteDirectory", "DirectoryName: string; MoveToRecycleBin: Boolean", "Boolean"},
        {"function PathExtractPathDepth(const Path: string; Depth: Integer): string;", "PathExtractPathDepth", "Path: string; Depth: Integer", "string"},
        {"function PathGetDepth(const Path: string): Integer;", "PathGetDepth", "Path: string", "Integer"},
        {"function FileCopy(const ExistingFileName, NewFileName: string; ReplaceExisting: Boolean): Boolean;", "FileCopy", "ExistingFileName: string; NewFileName: string; ReplaceExisting: Boolean", "Boolean"},
        // forwarders to the general component
        {"Procedure MesajBilgi(Mesaj : String; Control: TControl);", "MesajBilgi", "Mesaj: string; Control: TControl", ""},
        {"Procedure MesajBilgiExit(Sart : Boolean; Mesaj : String; Control: TControl);", "MesajBilgiExit", "Sart: Boolean; Mesaj: string; Control: TControl", ""},
        {"Function MesajYESNO(Mesaj:String; Pos:Integer; Iconx:Integer): Integer;", "MesajYESNO", "Mesaj: string; Pos: Integer; Iconx: Integer", "Integer"},
        {"Function ProgramDizini:String;", "ProgramDizini", "", "string"},
        {"function NewKodu(Connection: TObject;  GeneratorName: String; Step: Integer): LargeInt;", "NewKodu", "Connection: TObject; GeneratorName: string; Step: Integer", "LargeInt"},
        {"procedure NewKoduField(Connection: TAdCustomConnection; Field: TField; GeneratorName: String);", "NewKoduField", "Connection: TAdCustomConnection; Field: TField; GeneratorName: string", ""},
        {"Function GriddeAlanBulCol(Grid: TDBGrid; FieldName: String): TColumn;", "GriddeAlanBulCol", "Grid: TDBGrid; FieldName: string", "TColumn"},
        {"Procedure FFormFiltreBasla(Form: TForm; Mesaj: String);", "FFormFiltreBasla", "Form: TForm; Mesaj: string", ""},
        {"Procedure FFormFiltreBitir(Form: TForm);", "FFormFiltreBitir", "Form: TForm", ""},
        {"Procedure FFormTemizle(Form: TControl; FiltreGrubu: String);", "FFormTemizle", "Form: TControl; FiltreGrubu: string", ""},
        {"Function FFormSQLKodAktar(Ds: TDataSet; Form: TForm;  FiltreGrubu: String): String;", "FFormSQLKodAktar", "Ds: TDataSet; Form: TForm; FiltreGrubu: string", "string"},
        {"Function OtomatikSMSGonder(SMSAppFolder, Alici, Mesaj : String) : String;", "OtomatikSMSGonder", "SMSAppFolder: string; Alici: string; Mesaj: string", "string"},
        {"function QueryCreate(Connection:TObject; Sql:String):TDataSet;", "QueryCreate", "Connection: TObject; Sql: string", "TDataSet"},
        {"Function SQLCalistir1(Connection:TObject; SQLStr:String; DefaultValue:Variant):Variant;", "SQLCalistir1", "Connection: TObject; SQLStr: string; DefaultValue: Variant", "Variant"},
        {"procedure StringsVeriAktar(Connection:TObject; SqlStr:String; Strings:TStrings; BosSatir:Boolean);", "StringsVeriAktar", "Connection: TObject; SqlStr: string; Strings: TStrings; BosSatir: Boolean", ""},
        {"function SQLCalistirScr(Connection:TObject; List:TStringList; Commit:Boolean; CommandEndChar:String; CursorChange:Boolean):Boolean;", "SQLCalistirScr", "Connection: TObject; List: TStringList; Commit: Boolean; CommandEndChar: string; CursorChange: Boolean", "Boolean"},
        {"procedure TrsCommitA(Connection:TObject; Query:TDataSet; SQLList:TStringList; CursorChange, Commit:Boolean);", "TrsCommitA", "Connection: TObject; Query: TDataSet; SQLList: TStringList; CursorChange: Boolean; Commit: Boolean", ""},
        {"Procedure TrsCommitB(Connection:TObject;  Query: Array Of TDataSet; SQLList: Array Of TStringList; MhConnection : TObject; MhList : TStringList);", "TrsCommitB", "Connection: TObject; Query: array of TDataSet; SQLList: array of TStringList; MhConnection: TObject; MhList: TStringList", ""},
        {"Procedure TrsRollbackA(Query: Array Of TDataSet);", "TrsRollbackA", "Query: array of TDataSet", ""},
        {"procedure ExecProc(Query:TDataSet);", "ExecProc", "Query: TDataSet", ""},
        {"function QoIn(Value: String; InValue: Array Of String): Boolean;", "QoIn", "Value: string; InValue: array of string", "Boolean"},
        {"function SayiYuvarla(GelSayi, Hassasiyet:Extended; YuvarlamaTuru:Integer):Extended;", "SayiYuvarla", "GelSayi: Extended; Hassasiyet: Extended; YuvarlamaTuru: Integer", "Extended"},
        {"function AnalizGunBul(Analiz:Integer; Tarih, YilSira:TDateTime):String;", "AnalizGunBul", "Analiz: Integer; Tarih: TDateTime; YilSira: TDateTime", "string"},
        {"Procedure StringSaveToFile(Str, FileName:String);", "StringSaveToFile", "Str: string; FileName: string", ""},
        {"function PanelFormGoster(Panel:TObject; Title:String; OldWH,FormHeaderVisible:Boolean):Integer;", "PanelFormGoster", "Panel: TObject; Title: string; OldWH: Boolean; FormHeaderVisible: Boolean", "Integer"},
        {"Function GetServerDate(Connection:TObject):TDateTime;", "GetServerDate", "Connection: TObject", "TDateTime"},
        {"Function KesisenSureInt(Baslangic1, Bitis1, Baslangic2, Bitis2:TDateTime):Integer;", "KesisenSureInt", "Baslangic1: TDateTime; Bitis1: TDateTime; Baslangic2: TDateTime; Bitis2: TDateTime", "Integer"},
        {"Function KesisenSureExt(Baslangic1, Bitis1, Baslangic2, Bitis2:Extended):Extended;", "KesisenSureExt", "Baslangic1: Extended; Bitis1: Extended; Baslangic2: Extended; Bitis2: Extended", "Extended"},
        {"Function YetkilimiFunc:Boolean;", "YetkilimiFunc", "", "Boolean"},
        {"Function _(Value:String):String;", "_", "Value: string", "string"},
        {"procedure FieldHassAyarla(Field: array of TField;DisplayFormat, EditFormat: String);", "FieldHassAyarla", "Field: array of TField; DisplayFormat: string; EditFormat: string", ""},
        {"function DataSetAcInt(Ds: TDataSet; ParamValue: Array Of Variant): Boolean;", "DataSetAcInt", "Ds: TDataSet; ParamValue: array of Variant", "Boolean"},
        {"function DataSetClone(ASourceDS, ATargetDS: TDataSet; AllRecord, AutoPost: Boolean; ANotFields: Array of String): TDataSet;", "DataSetClone", "ASourceDS: TDataSet; ATargetDS: TDataSet; AllRecord: Boolean; AutoPost: Boolean; ANotFields: array of string", "TDataSet"},
        {"function YetkiKontrol(YetkiAdi: String; YetkiliyiDahilEt : Boolean): Boolean;", "YetkiKontrol", "YetkiAdi: string; YetkiliyiDahilEt: Boolean", "Boolean"},
        // routines of the host itself
        {"function Min(const A, B:Extended):Extended;", "Min", "A: Extended; B: Extended", "Extended"},
        {"function Max(const A, B:Extended):Extended;", "Max", "A: Extended; B: Extended", "Extended"},
        {"function Random(const ARange:Integer):Integer;", "Random", "ARange: Integer", "Integer"},
        {"function RandomRange(const AFrom,ATo:Integer):Integer;", "RandomRange", "AFrom: Integer; ATo: Integer", "Integer"},
        {"procedure Randomize;", "Randomize", "", ""},
        {"function ShellExec2(filename, params: string;ShowCommand: Integer): boolean;", "ShellExec2", "filename: string; params: string; ShowCommand: Integer", "boolean"},
        {"Function ShellExecAndWait(FileName,Params:String):Boolean;", "ShellExecAndWait", "FileName: string; Params: string", "Boolean"},
        {"function ShellExecAndWait2(filename, params: string;ShowCommand: Integer): boolean;", "ShellExecAndWait2", "filename: string; params: string; ShowCommand: Integer", "boolean"},
        {"Procedure StringSaveToFileUTF8(Str, FileName:String);", "StringSaveToFileUTF8", "Str: string; FileName: string", ""},
        {"Function MessageBox(const Text, Caption: String; Flags: Longint): Integer;", "MessageBox", "Text: string; Caption: string; Flags: Longint", "Integer"},
        {"function Base64Encode(const Input : AnsiString) : AnsiString;", "Base64Encode", "Input: AnsiString", "AnsiString"},
        {"function Base64Decode(const Input : AnsiString) : AnsiString;", "Base64Decode", "Input: AnsiString", "AnsiString"},
        {"function CollItem(ACollList: TObject; AIndex: Integer): TObject;", "CollItem", "ACollList: TObject; AIndex: Integer", "TObject"},
        {"function Helper(AObject: TObject): THelper;", "Helper", "AObject: TObject", "THelper"},
        {"function Clipboard: TClipboard;", "Clipboard", "", "TClipboard"},
        {"procedure FreeAndNil(Obj: TObject);", "FreeAndNil", "Obj: TObject", ""},
        {"function OrdToChar(AKeyVal: Integer): Char;", "OrdToChar", "AKeyVal: Integer", "Char"},
        {"function Point(AX, AY: Integer): TPoint;", "Point", "AX: Integer; AY: Integer", "TPoint"},
        {"function GetActiveMonitorNumber:Integer;", "GetActiveMonitorNumber", "", "Integer"},
        {"function TextToShortCut(Text: string): Integer;", "TextToShortCut", "Text: string", "Integer"},
        {"procedure AddLogScr(Const ALogType, ALogMsg: String);", "AddLogScr", "ALogType: string; ALogMsg: string", ""},
        {"function CreateField(ADataSet: TDataSet; AFielTypeName, AFieldName: String; ASize: Integer; ACalcField: Boolean): TField;", "CreateField", "ADataSet: TDataSet; AFielTypeName: string; AFieldName: string; ASize: Integer; ACalcField: Boolean", "TField"},
        {"procedure FieldHassAyarla1(ADataSet: TDataSet; AFields: array of String; DisplayFormat, EditFormat: String);", "FieldHassAyarla1", "ADataSet: TDataSet; AFields: array of string; DisplayFormat: string; EditFormat: string", ""},
        {"function StringToLineText(AValue: Array of String): String;", "StringToLineText", "AValue: array of string", "string"},
        {"function ToolButtonAdd(AToolBar: TObject; AOnClickMethodName: string; ACaption: String): TObject;", "ToolButtonAdd", "AToolBar: TObject; AOnClickMethodName: string; ACaption: string", "TObject"},
        {"procedure GridColumnsCreate(AGrid: TObject; AFieldName: Array of String; ACaption: Array of String; AWidth: Array of Integer);", "GridColumnsCreate", "AGrid: TObject; AFieldName: array of string; ACaption: array of string; AWidth: array of Integer", ""},
        {"function GridColumnAdd(AGrid: TObject; AFieldName: String;  ACaption: String; AWidth: Integer): TColumn;", "GridColumnAdd", "AGrid: TObject; AFieldName: string; ACaption: string; AWidth: Integer", "TColumn"},
        {"procedure ExecSQL(Connection:TObject; ASqlStr:String);", "ExecSQL", "Connection: TObject; ASqlStr: string", ""},
        {"procedure TrsCommitScr(Query: array of TDataSet);", "TrsCommitScr", "Query: array of TDataSet", ""},
        {"function GetFindForm(aClassName: String; aFormDurumKodu: Integer): TForm;", "GetFindForm", "aClassName: string; aFormDurumKodu: Integer", "TForm"},
        {"function FindClassToCompList(AComponent: TComponent; AClassName: String): TList;", "FindClassToCompList", "AComponent: TComponent; AClassName: string", "TList"},
        {"procedure BarcodePaintQrImage(ABarcodeObj:TControl;AQrImageObj:TWinControl);", "BarcodePaintQrImage", "ABarcodeObj: TControl; AQrImageObj: TWinControl", ""},
        {"function _Pobject(AObject: TObject): Integer;", "_Pobject", "AObject: TObject", "Integer"},
        {"function _PobjectToObj(AValue: Integer): TObject;", "_PobjectToObj", "AValue: Integer", "TObject"},
        {"procedure _PobjectFree(AValue: Integer);", "_PobjectFree", "AValue: Integer", ""},
        {"function _Integer(AObject: TObject): Integer;", "_Integer", "AObject: TObject", "Integer"},
        {"function _IntegerToObject(AValue: Integer): TObject;", "_IntegerToObject", "AValue: Integer", "TObject"},
        {"function StrToPString(AMemAdress: Integer; AValue: String): Integer;", "StrToPString", "AMemAdress: Integer; AValue: string", "Integer"},
        {"function PStringToStr(AValue: Integer): String;", "PStringToStr", "AValue: Integer", "string"},
        {"function PStringToStrAndDispose(AValue: Integer): String;", "PStringToStrAndDispose", "AValue: Integer", "string"},
        {"procedure PDispose(AValue: Integer);", "PDispose", "AValue: Integer", ""},
        {"function PCharToStr(AValue: Integer): String;", "PCharToStr", "AValue: Integer", "string"},
        // events and timers
        {"procedure SetEventMethod(AObject:TObject; AEventName, AMethod:String);", "SetEventMethod", "AObject: TObject; AEventName: string; AMethod: string", ""},
        {"function GetEvent(AObject: TObject; AMethodName: string): TObject;", "GetEvent", "AObject: TObject; AMethodName: string", "TObject"},
        {"procedure RestoreEvent(AQoCalcHelperEvent: TObject);", "RestoreEvent", "AQoCalcHelperEvent: TObject", ""},
        {"function ExecEvent(AObject: TObject; AMethodName: string; AParams: Array of Variant): Variant;", "ExecEvent", "AObject: TObject; AMethodName: string; AParams: array of Variant", "Variant"},
        {"function ExecEvent1(AObject: TObject; AMethodName: string;  AParams: array of Variant; AReturnTypeKind: TTypeKind): Variant;", "ExecEvent1", "AObject: TObject; AMethodName: string; AParams: array of Variant; AReturnTypeKind: TTypeKind", "Variant"},
        {"function ExecNotifyEvent(AObject: TObject; AMethodName: string): Boolean;", "ExecNotifyEvent", "AObject: TObject; AMethodName: string", "Boolean"},
        {"procedure ExecTimerEvent(AInterval: Integer; AEventName: String);", "ExecTimerEvent", "AInterval: Integer; AEventName: string", ""},
        {"function ComponentToGlobalVariable(AComponent: TComponent; ACompName: String): TComponent;", "ComponentToGlobalVariable", "AComponent: TComponent; ACompName: string", "TComponent"},
        // the store and messages between scripts
        {"function GlobalStoreAdd(AKey: Variant; AValue: Variant; AObject: TObject): Integer;", "GlobalStoreAdd", "AKey: Variant; AValue: Variant; AObject: TObject", "Integer"},
        {"function GlobalStoreGetValue(AKey: Variant): Variant;", "GlobalStoreGetValue", "AKey: Variant", "Variant"},
        {"function GlobalStoreGetObject(AKey: Variant): TObject;", "GlobalStoreGetObject", "AKey: Variant", "TObject"},
        {"function GlobalStoreExists(AKey: Variant): Boolean;", "GlobalStoreExists", "AKey: Variant", "Boolean"},
        {"function GlobalStoreDelete(AKey: Variant): Boolean;", "GlobalStoreDelete", "AKey: Variant", "Boolean"},
        {"procedure GlobalStoreClear;", "GlobalStoreClear", "", ""},
        {"function SendScriptMessage(AReceiverClassName: String; AMessage: String; AParam:Integer; AObject: TObject): Integer;", "SendScriptMessage", "AReceiverClassName: string; AMessage: string; AParam: Integer; AObject: TObject", "Integer"},
        {"function SendMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;", "SendMessage", "hWnd: HWND; Msg: Cardinal; wParam: Integer; lParam: Integer", "Integer"},
        {"function PostMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;", "PostMessage", "hWnd: HWND; Msg: Cardinal; wParam: Integer; lParam: Integer", "Integer"},
        {"procedure PostMessageCalcEvent(AEventName: String; ASender: TObject);", "PostMessageCalcEvent", "AEventName: string; ASender: TObject", ""},
        {"function FindWindowMessage(AWindowTitle: String; AMsg: Cardinal): Boolean;", "FindWindowMessage", "AWindowTitle: string; AMsg: Cardinal", "Boolean"},
        {"procedure FreeMessageBaseComponent;", "FreeMessageBaseComponent", "", ""},
        {"function Handle: Integer;", "Handle", "", "Integer"},
};

// The expression program's declarations, in its order (a compile of its own).
const RoutineDeclaration kExpression[] = {
    {"procedure MathScriptSonuc(AValue: Extended)", "MathScriptSonuc", "AValue: Extended", ""},
    {"function Ceil(const X: Extended): Integer;", "Ceil", "X: Extended", "Integer"},
    {"function Floor(const X: Extended): Integer;", "Floor", "X: Extended", "Integer"},
    {"function Frac(const X: Extended): Extended;", "Frac", "X: Extended", "Extended"},
    {"function Exp(const X: Extended): Extended;", "Exp", "X: Extended", "Extended"},
    {"function Int(const X: Extended): Extended;", "Int", "X: Extended", "Extended"},
    {"function Power(const Base, Exponent: Extended): Extended; overload;", "Power", "Base: Extended; Exponent: Extended", "Extended"},
    {"function Sqrt(const X: Extended): Extended;", "Sqrt", "X: Extended", "Extended"},
};

// Methods whose open-array parameters the host declares by hand (class, declaration).
const char* const kHandMethods[][2] = {
    {"TQoXML", "function NodeExists(ANodes : Array Of String) : Boolean;"},
    {"TQoXML", "function GetValue(ANodes : Array Of String; ANodeName: String) : string;"},
    {"TQoXML", "function SetValue(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"},
    {"TQoXML", "function AddNode(ANodes : Array Of String; ANodeName, ANodeValue: String): Boolean;"},
    {"TQoGenelCmp", "Procedure AliasReplace(Ds: TDataSet; TableName, AliasName: Array Of String);"},
    {"TQoGenelCmp", "Function AliasReplaceStr(SQLStr : String; TableName, AliasName: Array Of String) : String;"},
    {"TQoGenelCmp", "Procedure GriddeAlanSaklaA(Grid: TQoRxDBGrid; Alan : Array Of String; Vsb: Boolean);"},
    {"TQoGenelCmp", "Procedure GriddeAlanSil(Grid: TQoRxDBGrid; Alan : Array Of String);"},
    {"TQoGenelCmp", "Function DsLocate(Ds: TDataSet; FieldName: String; Value: Array Of Variant;  DataSetYenile: Boolean): Boolean;"},
    {"TQoGenelCmp", "Procedure AssignDsRecord(SourceDs, DestDs: TDataSet; NotFieldName: array of String);"},
    {"TQoGenelCmp", "Procedure DuplicateDsRecord(Ds : TDataSet; NotFieldName: array of String);"},
    {"TQoGenelCmp", "Procedure ActiveAssignDsRecord(Connection: TObject;SourceDs:TQoAdQuery;DestSql:String;NotFieldName: Array Of String);"},
    {"TQoGenelCmp", "Procedure JvCalcHassAyarla(JvCalc: Array Of TJvCustomCalcEdit;  DisplayFormat: String; DecimalPlaces: Integer)"},
    {"TQoGenelCmp", "Procedure FieldHassAyarla(Field: Array Of TField;  DisplayFormat, EditFormat: String);"},
    {"TQoGenelCmp", "Procedure SQLInsertEkle(SList: TStringList; Table: String; Field: Array Of String; Value: Array Of String);"},
    {"TQoGenelCmp", "Procedure TrsCommitA(Connection: TAdCustomConnection;   Query: Array Of TQoAdQuery; SQLList: Array Of TStringList;  CursorChange : Boolean; Commit : Boolean);"},
    {"TQoGenelCmp", "Procedure TrsCommitA1(Connection: TAdCustomConnection; Query: Array Of TQoAdQuery; SQLList: Array Of TStringList;  CursorChange : Boolean; Commit : Boolean);"},
    {"TQoGenelCmp", "Procedure TrsCommitB(Connection: TAdCustomConnection; Query: Array Of TQoAdQuery; SQLList: Array Of TStringList; MhConnection : TADCustomConnection; MhList : TStringList);"},
    {"TQoGenelCmp", "Procedure TrsRollbackA(Query: Array Of TQoAdQuery);"},
    {"TQoGenelCmp", "Function SQLCalistirScr(Connection: TAdCustomConnection;  List: Array Of TStringList; Commit: Boolean; CommandEndChar : String; CursorChange : Boolean): Boolean;"},
    {"TQoGenelCmp", "Function FormClose_DsKontrolArray(Ds : Array of TDataSet) : Boolean;"},
    {"TQoGenelCmp", "Function QoIn(Value: String; InValue: Array Of String): Boolean;"},
    {"TQoGenelCmp", "Function OzelDiyalog(ABaslik, AMesaj : String; ABtnCaption : Array Of String; ADlgType: TMsgDlgType; AButtons: TMsgDlgButtons; ADefaultButton: TMsgDlgBtn): Integer;"},
    {"TQoXMLNode", "function FindNodeParent(ANodeName: Array of String): TQoXMLNode;"},
};

// The dialog types every script gets (name, declaration).
const char* const kDialogTypes[][2] = {
    {"TOpenOption", "( ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden )"},
    {"TOpenOptions", "set of TOpenOption"},
    {"TOpenOptionEx", "( ofExNoPlacesBar )"},
    {"TOpenOptionsEx", "set of TOpenOptionEx"},
    {"TFileEditStyle", "( fsEdit, fsComboBox )"},
    {"TColorDialogOption", "( cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor )"},
    {"TColorDialogOptions", "set of TColorDialogOption"},
    {"TFontDialogOption", "( fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton )"},
    {"TFontDialogOptions", "set of TFontDialogOption"},
    {"TFontDialogDevice", "( fdScreen, fdPrinter, fdBoth )"},
    {"TPrintRange", "( prAllPages, prSelection, prPageNums )"},
    {"TPrintDialogOption", "( poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile )"},
    {"TPrintDialogOptions", "set of TPrintDialogOption"},
    {"TPageSetupDialogOption", "( psoDefaultMinMargins, psoDisableMargins, psoDisableOrientation, psoDisablePagePainting, psoDisablePaper, psoDisablePrinter, psoMargins, psoMinMargins, psoShowHelp, psoWarning, psoNoNetworkButton )"},
    {"TPageSetupDialogOptions", "set of TPageSetupDialogOption"},
    {"TPrinterKind", "( pkDotMatrix, pkHPPCL )"},
    {"TPageType", "( ptEnvelope, ptPaper )"},
    {"TPageMeasureUnits", "( pmDefault, pmMillimeters, pmInches )"},
    {"TFindOption", "( frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp )"},
    {"TFindOptions", "set of TFindOption"},
    {"TMsgDlgType", "( mtWarning, mtError, mtInformation, mtConfirmation, mtCustom )"},
    {"TMsgDlgBtn", "( mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp )"},
    {"TMsgDlgButtons", "set of TMsgDlgBtn"},
};

struct IntConstant {
    const char* name;
    const char* type;
    qint64 value;
};

const IntConstant kCursors[] = {
    {"crDefault", "SmallInt", 0},      {"crNone", "SmallInt", -1},      {"crArrow", "SmallInt", -2},
    {"crCross", "SmallInt", -3},       {"crIBeam", "SmallInt", -4},     {"crSize", "SmallInt", -22},
    {"crSizeNESW", "SmallInt", -6},    {"crSizeNS", "SmallInt", -7},    {"crSizeNWSE", "SmallInt", -8},
    {"crSizeWE", "SmallInt", -9},      {"crUpArrow", "SmallInt", -10},  {"crHourGlass", "SmallInt", -11},
    {"crDrag", "SmallInt", -12},       {"crNoDrop", "SmallInt", -13},   {"crHSplit", "SmallInt", -14},
    {"crVSplit", "SmallInt", -15},     {"crMultiDrag", "SmallInt", -16}, {"crSQLWait", "SmallInt", -17},
    {"crNo", "SmallInt", -18},         {"crAppStart", "SmallInt", -19}, {"crHelp", "SmallInt", -20},
    {"crHandPoint", "SmallInt", -21},  {"crSizeAll", "SmallInt", -22},  {"MaxCustomColors", "LongInt", 16},
};

const IntConstant kMessageIds[] = {
    {"IDOK", "Integer", 1}, {"ID_OK", "Integer", 1}, {"IDCANCEL", "Integer", 2}, {"ID_CANCEL", "Integer", 2},
    {"IDABORT", "Integer", 3}, {"ID_ABORT", "Integer", 3}, {"IDRETRY", "Integer", 4}, {"ID_RETRY", "Integer", 4},
    {"IDIGNORE", "Integer", 5}, {"ID_IGNORE", "Integer", 5}, {"IDYES", "Integer", 6}, {"ID_YES", "Integer", 6},
    {"IDNO", "Integer", 7}, {"ID_NO", "Integer", 7}, {"IDCLOSE", "Integer", 8}, {"ID_CLOSE", "Integer", 8},
    {"IDHELP", "Integer", 9}, {"ID_HELP", "Integer", 9}, {"IDTRYAGAIN", "Integer", 10},
    {"IDCONTINUE", "Integer", 11}, {"MB_ICONHAND", "Integer", 16}, {"MB_ICONQUESTION", "Integer", 32},
    {"MB_ICONEXCLAMATION", "Integer", 48}, {"MB_ICONASTERISK", "Integer", 64}, {"MB_USERICON", "Integer", 128},
    {"MB_ICONWARNING", "Integer", 48}, {"MB_ICONERROR", "Integer", 16}, {"MB_ICONINFORMATION", "Integer", 64},
    {"MB_ICONSTOP", "Integer", 16}, {"MB_OK", "Integer", 0}, {"MB_OKCANCEL", "Integer", 1},
    {"MB_ABORTRETRYIGNORE", "Integer", 2}, {"MB_YESNOCANCEL", "Integer", 3}, {"MB_YESNO", "Integer", 4},
    {"MB_RETRYCANCEL", "Integer", 5}, {"MB_DEFBUTTON1", "Integer", 0}, {"MB_DEFBUTTON2", "Integer", 256},
    {"MB_DEFBUTTON3", "Integer", 512}, {"MB_DEFBUTTON4", "Integer", 768},
};

const struct {
    const char* name;
    quint64 mask;
} kButtonSets[] = {
    {"mbYesNoCancel", 0x000B}, {"mbYesAllNoAllCancel", 0x030B}, {"mbOKCancel", 0x000C},
    {"mbAbortRetryIgnore", 0x0070}, {"mbAbortIgnore", 0x0050},
};

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The class types the declarations name, parents first, with the default indexed properties of the lists.
void declareClassTypes(TPSPascalCompiler* x)
{
    const char* const classes[][2] = {
        {"TPersistent", "TObject"},       {"TComponent", "TPersistent"},   {"TControl", "TComponent"},
        {"TWinControl", "TControl"},      {"TCustomForm", "TWinControl"},  {"TForm", "TCustomForm"},
        {"TDBGrid", "TWinControl"},       {"TQoRxDBGrid", "TDBGrid"},      {"TCollectionItem", "TPersistent"},
        {"TColumn", "TCollectionItem"},   {"TCollection", "TPersistent"},  {"TDBGridColumns", "TCollection"},
        {"TClipboard", "TPersistent"},    {"THelper", "TObject"},          {"TAdCustomConnection", "TComponent"},
        {"TList", "TObject"},             {"TDataSet", "TComponent"},      {"TQoAdQuery", "TDataSet"},
        {"TField", "TComponent"},         {"TFields", "TObject"},          {"TStrings", "TPersistent"},
        {"TStringList", "TStrings"},      {"TJvCustomCalcEdit", "TWinControl"}, {"TMenuItem", "TComponent"},
        {"TQoXML", "TComponent"},         {"TQoGenelCmp", "TComponent"},   {"TQoXMLNode", "TObject"},
    };
    for (const auto& [name, parent] : classes)
        ASSERT_NE(x->AddClass(x->FindClass(latin(parent)), latin(name)), nullptr) << name;
    EXPECT_TRUE(x->FindClass(QStringLiteral("TComponent"))->RegisterProperty(QStringLiteral("Name"), QStringLiteral("string"), iptRW));
    ASSERT_NE(x->AddType(QStringLiteral("HWND"), QStringLiteral("Cardinal")), nullptr);
    ASSERT_NE(x->AddType(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end;")), nullptr);

    const char* const items[][4] = {
        {"TDBGridColumns", "Items", "TColumn integer", "rw"}, {"TFields", "Fields", "TField integer", "r"},
        {"TMenuItem", "Items", "TMenuItem integer", "r"},     {"TComponent", "Components", "TComponent integer", "r"},
        {"TList", "Items", "TObject integer", "r"},
    };
    for (const auto& [cls, property, types, access] : items) {
        TPSCompileTimeClass* c = x->FindClass(latin(cls));
        ASSERT_NE(c, nullptr) << cls;
        EXPECT_TRUE(c->RegisterProperty(latin(property), latin(types), QByteArray(access) == "rw" ? iptRW : iptR)) << cls;
        EXPECT_TRUE(c->SetDefaultPropery(latin(property))) << cls;
    }
}

// The constants and types every script of the host gets.
void declareConstants(TPSPascalCompiler* x)
{
    ASSERT_NE(x->AddType(QStringLiteral("TTypeKind"),
                         QStringLiteral("(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat,tkString, tkSet, tkClass, "
                                        "tkMethod, tkWChar, tkLString, tkWString,tkVariant, tkArray, tkRecord, "
                                        "tkInterface, tkInt64, tkDynArray, tkUString,tkClassRef, tkPointer, "
                                        "tkProcedure, tkBoolean);")),
              nullptr);
    TPSConstant* lineBreak = x->AddConstant(QStringLiteral("sLineBreak"), QStringLiteral("String"));
    ASSERT_NE(lineBreak, nullptr);
    EXPECT_TRUE(lineBreak->SetString(QStringLiteral("\r\n")));
    TPSConstant* maxInt = x->AddConstant(QStringLiteral("MaxInt"), QStringLiteral("Integer"));
    ASSERT_NE(maxInt, nullptr);
    EXPECT_TRUE(maxInt->SetInt(0x7FFFFFFF));
    EXPECT_NE(x->AddBaseType(QStringLiteral("ustring"), 10), nullptr);
    EXPECT_NE(x->AddBaseType(QStringLiteral("TCaption"), 10), nullptr);
    for (const IntConstant& c : kCursors) {
        TPSConstant* k = x->AddConstant(latin(c.name), latin(c.type));
        ASSERT_NE(k, nullptr) << c.name;
        EXPECT_TRUE(k->SetInt(c.value)) << c.name;
    }
    for (const auto& [name, text] : kDialogTypes)
        EXPECT_NE(x->AddType(latin(name), latin(text)), nullptr) << name;
    for (const auto& [name, mask] : kButtonSets) {
        TPSConstant* k = x->AddConstant(latin(name), QStringLiteral("TMsgDlgButtons"));
        ASSERT_NE(k, nullptr) << name;
        EXPECT_TRUE(k->SetSetMask(mask)) << name;
    }
    for (const IntConstant& c : kMessageIds) {
        TPSConstant* k = x->AddConstant(latin(c.name), latin(c.type));
        ASSERT_NE(k, nullptr) << c.name;
        EXPECT_TRUE(k->SetInt(c.value)) << c.name;
    }
}

const TPSDeclaration* findDeclaration(const QList<TPSDeclaration>& all, TPSDeclaration::Kind kind, const QString& name)
{
    for (const TPSDeclaration& d : all)
        if (d.kind == kind && d.name == name)
            return &d;
    return nullptr;
}

void expectRoutinesInWalk(const QList<TPSDeclaration>& walk, const RoutineDeclaration* begin, const RoutineDeclaration* end)
{
    for (const RoutineDeclaration* r = begin; r != end; ++r) {
        const bool function = *r->result != 0;
        const TPSDeclaration* d =
            findDeclaration(walk, function ? TPSDeclaration::Function : TPSDeclaration::Procedure, latin(r->name));
        ASSERT_NE(d, nullptr) << r->text;
        EXPECT_EQ(d->params, latin(r->params)) << r->text;
        EXPECT_EQ(d->typeName, latin(r->result)) << r->text;
    }
}

TEST(HostDeclarations, TheScriptHostsDeclarationsAreAcceptedAndWalked)
{
    TPSPascalCompiler x;
    declareClassTypes(&x);
    declareConstants(&x);
    for (const RoutineDeclaration& r : kLibrary)
        EXPECT_TRUE(x.AddFunction(latin(r.text))) << r.text;
    for (const auto& [cls, text] : kHandMethods) {
        TPSCompileTimeClass* c = x.FindClass(latin(cls));
        ASSERT_NE(c, nullptr) << cls;
        EXPECT_TRUE(c->RegisterMethod(latin(text))) << text;
    }
    // host variables: by type and by type name
    EXPECT_NE(x.AddVariable(QStringLiteral("Form1"), x.FindType(QStringLiteral("TForm"))), nullptr);
    EXPECT_NE(x.AddRegisteredVariable(QStringLiteral("Sayac"), QStringLiteral("Integer"), true), nullptr);
    EXPECT_NE(x.AddRegisteredVariable(QStringLiteral("Baslik"), QStringLiteral("String"), false), nullptr);
    EXPECT_EQ(x.AddRegisteredVariable(QStringLiteral("Yok"), QStringLiteral("TNoSuchClass"), false), nullptr);

    const QList<TPSDeclaration> walk = x.Declarations();
    expectRoutinesInWalk(walk, std::begin(kLibrary), std::end(kLibrary));
    for (const char* name : {"sLineBreak", "MaxInt", "crSizeAll", "mbOKCancel", "MB_DEFBUTTON4"})
        EXPECT_NE(findDeclaration(walk, TPSDeclaration::Constant, latin(name)), nullptr) << name;
    EXPECT_EQ(findDeclaration(walk, TPSDeclaration::Constant, QStringLiteral("mbOKCancel"))->typeName, QStringLiteral("TMsgDlgButtons"));
    EXPECT_EQ(findDeclaration(walk, TPSDeclaration::Constant, QStringLiteral("crHelp"))->typeName, QStringLiteral("SmallInt"));
    EXPECT_EQ(findDeclaration(walk, TPSDeclaration::Variable, QStringLiteral("Form1"))->typeName, QStringLiteral("TForm"));
    EXPECT_EQ(findDeclaration(walk, TPSDeclaration::Variable, QStringLiteral("Sayac"))->typeName, QStringLiteral("Integer"));
    for (const char* name : {"TTypeKind", "ustring", "TCaption", "TMsgDlgButtons", "TQoGenelCmp", "TPoint", "HWND"})
        EXPECT_NE(findDeclaration(walk, TPSDeclaration::Type, latin(name)), nullptr) << name;

    // a host declaration replaces the library's routine of that name: it is walked once
    int sqrts = 0;
    for (const TPSDeclaration& d : walk)
        sqrts += d.name.compare(QLatin1String("Sqrt"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(sqrts, 1);

    // a script sees all of it
    EXPECT_TRUE(x.Compile(QStringLiteral("var G: TQoGenelCmp; F: TFields; K: TTypeKind;\n"
                                         "begin\n"
                                         "  K := tkBoolean;\n"
                                         "  if (Ord(K) = 22) and (mbOK in mbOKCancel) then\n"
                                         "    G.TrsRollbackA([]);\n"
                                         "  Sayac := MessageBox('a' + sLineBreak, 'b', MB_YESNO or MB_ICONQUESTION);\n"
                                         "  Baslik := F[0].Name + _('x') + IntToStr(SendMessage(0, 1, 2, 3));\n"
                                         "  Form1 := GetFindForm('TForm', -1);\n"
                                         "end."),
                          false));
    for (int i = 0; i < x.MessageCount(); ++i)
        ADD_FAILURE() << x.Message(i)->MessageToString().toStdString();
}

TEST(HostDeclarations, TheExpressionProgramsDeclarationsAreAcceptedAndWalked)
{
    TPSPascalCompiler x;
    for (const RoutineDeclaration& r : kExpression)
        EXPECT_TRUE(x.AddFunction(latin(r.text))) << r.text;
    expectRoutinesInWalk(x.Declarations(), std::begin(kExpression), std::end(kExpression));
    EXPECT_TRUE(x.Compile(QStringLiteral("BEGIN\r\nMathScriptSonuc(Sqrt(16.0)+Power(2.0,3.0)/Floor(2.5));\r\nEND.\r\n"), false));
    for (int i = 0; i < x.MessageCount(); ++i)
        ADD_FAILURE() << x.Message(i)->MessageToString().toStdString();
}

TEST(HostDeclarations, BaseTypeCodesGiveTheirTypes)
{
    const struct {
        int code;
        const char* type;
    } codes[] = {{1, "Boolean"}, {4, "SmallInt"}, {6, "Integer"}, {7, "Single"}, {8, "Double"}, {9, "Extended"},
                 {10, "String"}, {13, "Pointer"}, {16, "Variant"}, {17, "Int64"}, {19, "WideString"}};
    TPSPascalCompiler x;
    for (const auto& [code, type] : codes) {
        const QString name = QStringLiteral("TCode%1").arg(code);
        ASSERT_NE(x.AddBaseType(name, code), nullptr) << code;
        TPSConstant* probe = x.AddConstant(QStringLiteral("Probe%1").arg(code), name);
        ASSERT_NE(probe, nullptr) << code;
        EXPECT_EQ(x.Declarations().isEmpty(), false);
        EXPECT_EQ(findDeclaration(x.Declarations(), TPSDeclaration::Constant, QStringLiteral("Probe%1").arg(code))->typeName,
                  latin(type)) << code;
    }
    EXPECT_EQ(x.AddBaseType(QStringLiteral("TCode99"), 99), nullptr);
}

TEST(HostDeclarations, RepeatingAHostNameFailsTheCompile)
{
    TPSPascalCompiler x;
    EXPECT_TRUE(x.AddFunction(QStringLiteral("function Twice(X: Integer): Integer;")));
    EXPECT_FALSE(x.AddFunction(QStringLiteral("function Twice(X: Extended): Extended;")));
    EXPECT_FALSE(x.Compile(QStringLiteral("begin\nend."), false));
    ASSERT_EQ(x.MessageCount(), 1);
    EXPECT_EQ(x.Message(0)->Text(), QStringLiteral("Unable to register function function Twice(X: Extended): Extended;"));
}

} // namespace
