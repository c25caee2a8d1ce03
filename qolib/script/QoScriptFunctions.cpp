#include "QoScriptFunctions.h"

#include "ADConnection.h"
#include "ComCtrls.h"
#include "ComponentOwners.h"
#include "ClassRegistry.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "F_LogScrU.h"
#include "Field.h"
#include "FieldClass.h"
#include "FieldKinds.h"
#include "Forms.h"
#include "Graphic.h"
#include "JvDBGrid.h"
#include "Pictures.h"
#include "ProcessRunner.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSObjectHandles.h"
#include "PSStdImports.h"
#include "QoAdQuery.h"
#include "QoGenelConvert.h"
#include "QoGenelGrid.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"
#include "QoPsHelperU.h"
#include "Shell.h"
#include "ShortCuts.h"
#include "StBarCode.h"
#include "TypInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <tuple>
#include <type_traits>

namespace {

using ScriptHostPtr = std::shared_ptr<const TScriptFunctionHost>;

// What a binding may take before the script's arguments: the general component, the host, the executer.
struct ScriptBindContext {
    TPSExec* se = nullptr;
    ScriptHostPtr host;
};

using ScriptBinder = std::function<void(TPSExec& se, const QString& Name, const ScriptHostPtr& Host)>;

struct ScriptFunctionRow {
    const char* name;
    const char* declaration;
    ScriptBinder bind;
};

TQoGenelCmp& sfGenel(const TScriptFunctionHost& host)
{
    TQoGenelCmp* genel = host.QoGenel ? host.QoGenel() : nullptr;
    if (!genel)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    return *genel;
}

template <class First> decltype(auto) sfContextArg(const ScriptBindContext& c)
{
    using Base = std::remove_cvref_t<First>;
    if constexpr (std::is_same_v<Base, TQoGenelCmp>)
        return sfGenel(*c.host);
    else if constexpr (std::is_same_v<Base, TScriptFunctionHost>)
        return static_cast<const TScriptFunctionHost&>(*c.host);
    else {
        static_assert(std::is_same_v<Base, TPSExec>, "a context parameter is the general component, the host or the executer");
        return static_cast<TPSExec&>(*c.se);
    }
}

template <class F, class R, class First, class... A>
auto sfBindContext(F fn, ScriptBindContext ctx, std::tuple<First, A...>*)
{
    return [fn, ctx](A... a) -> R { return fn(sfContextArg<First>(ctx), std::forward<A>(a)...); };
}

// A routine bound directly to a typed callable.
template <class F> ScriptBinder sfPlain(F fn)
{
    return [fn](TPSExec& se, const QString& name, const ScriptHostPtr&) { BindFunction(se, name, fn); };
}

// A typed callable whose first parameter is the general component (TQoGenelCmp&), the host or the executer.
template <class F> ScriptBinder sfWithContext(F fn)
{
    return [fn](TPSExec& se, const QString& name, const ScriptHostPtr& host) {
        using Traits = pascal::binding::CallableTraits<F>;
        BindFunction(se, name,
                     sfBindContext<F, typename Traits::Result>(fn, ScriptBindContext{&se, host},
                                                               static_cast<typename Traits::Args*>(nullptr)));
    };
}

// The engine's own library routine of that name.
ScriptBinder sfLibrary()
{
    return [](TPSExec& se, const QString& name, const ScriptHostPtr&) { se.RegisterLibraryFunction(name); };
}

// An untyped routine (records, sets, objects the script owns).
ScriptBinder sfRaw(std::function<void(TPSHostCall& Call, const ScriptBindContext& Context)> fn)
{
    return [fn](TPSExec& se, const QString& name, const ScriptHostPtr& host) {
        se.RegisterFunction(name, [fn, ctx = ScriptBindContext{&se, host}](TPSHostCall& call) { fn(call, ctx); });
    };
}

// Hands a new object to the script as its own: the script's Free frees it.
void sfGiveToScript(TPSHostCall& c, QObject* object)
{
    pascal::binding::writeObject(c.Result(), object, c.ResultType());
    if (auto* box = dynamic_cast<pascal::ObjectBox*>(c.Result().p.get()))
        box->hostOwned = false;
}

[[noreturn]] void sfInvalidCast()
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

template <class T> T* sfCastOrRaise(QObject* object)
{
    if (!object)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    T* typed = qobject_cast<T*>(object);
    if (!typed)
        sfInvalidCast();
    return typed;
}

// An AnyDAC connection given as TObject; nil passes as nil.
TADConnection* sfConnection(QObject* object)
{
    return object ? sfCastOrRaise<TADConnection>(object) : nullptr;
}

QList<TQoAdQuery*> sfQueries(const QList<TDataSet*>& dataSets)
{
    QList<TQoAdQuery*> queries;
    for (TDataSet* ds : dataSets)
        queries << (ds ? sfCastOrRaise<TQoAdQuery>(ds) : nullptr);
    return queries;
}

TJvDBGrid* sfGrid(QObject* object)
{
    return sfCastOrRaise<TJvDBGrid>(object);
}

TColumn* sfGridColumnAdd(QObject* AGrid, const QString& AFieldName, const QString& ACaption, int AWidth)
{
    TColumn* column = sfGrid(AGrid)->Columns()->Add();
    column->SetFieldName(AFieldName);
    column->Title()->SetCaption(ACaption);
    column->SetWidth(AWidth);
    return column;
}

// ------------------------------------------------------------------------------------ files and folders

// Copies the tree of Source into Target (made when missing); a symbolic link is copied as a link, never
// followed. False when an entry could not be copied (the others are still copied).
bool sfCopyTree(const QString& Source, const QString& Target)
{
    if (!QDir().mkpath(Target))
        return false;
    bool ok = true;
    const QDir source(Source);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = Target + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            QFile::remove(target);
            ok = QFile::link(entry.symLinkTarget(), target) && ok;
        } else if (entry.isDir()) {
            ok = sfCopyTree(entry.absoluteFilePath(), target) && ok;
        } else {
            QFile::remove(target);
            ok = QFile::copy(entry.absoluteFilePath(), target) && ok;
        }
    }
    return ok;
}

bool CopyDirectory(const QString& ExistingDirectoryName, const QString& NewDirectoryName)
{
    const QFileInfo source(ExistingDirectoryName);
    if (!source.isDir() || NewDirectoryName.trimmed().isEmpty())
        return false;
    return sfCopyTree(source.absoluteFilePath(), QFileInfo(NewDirectoryName).absoluteFilePath());
}

bool DeleteDirectory(const QString& DirectoryName, bool MoveToRecycleBin)
{
    const QFileInfo info(DirectoryName);
    if (info.isSymLink())
        return QFile::remove(info.absoluteFilePath()); // the link itself, never what it names
    if (!info.isDir())
        return false;
    if (MoveToRecycleBin)
        return QFile::moveToTrash(info.absoluteFilePath());
    // removeRecursively deletes a symbolic link inside the tree, not the folder it names
    return QDir(info.absoluteFilePath()).removeRecursively();
}

bool MoveDirectory(const QString& ExistingDirectoryName, const QString& NewDirectoryName)
{
    const QFileInfo source(ExistingDirectoryName);
    if (!source.isDir() || NewDirectoryName.trimmed().isEmpty() || QFileInfo::exists(NewDirectoryName))
        return false;
    if (QDir().rename(source.absoluteFilePath(), QFileInfo(NewDirectoryName).absoluteFilePath()))
        return true;
    // another file system: the source goes only once the copy is whole
    return CopyDirectory(ExistingDirectoryName, NewDirectoryName) && DeleteDirectory(ExistingDirectoryName, false);
}

QStringList sfPathParts(const QString& Path)
{
    return QDir::fromNativeSeparators(Path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString PathExtractPathDepth(const QString& Path, int Depth)
{
    if (Depth <= 0)
        return {};
    const QString root = QDir::fromNativeSeparators(Path).startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    return root + sfPathParts(Path).mid(0, Depth).join(QLatin1Char('/'));
}

int PathGetDepth(const QString& Path)
{
    return int(sfPathParts(Path).size());
}

// Written under a temporary name beside the target and renamed over it, so the target is never half written.
bool FileCopy(const QString& ExistingFileName, const QString& NewFileName, bool ReplaceExisting)
{
    const QFileInfo source(ExistingFileName);
    if (!source.isFile() || NewFileName.trimmed().isEmpty())
        return false;
    if (QFileInfo(NewFileName).exists() && (!ReplaceExisting || QFileInfo(NewFileName).isDir()))
        return false;
    QFile in(source.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(QFileInfo(NewFileName).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (!out.flush())
        return false;
    out.setPermissions(source.permissions());
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(),
                            QFile::encodeName(QFileInfo(NewFileName).absoluteFilePath()).toStdString(), error);
    if (error)
        return false;
    out.setAutoRemove(false);
    return true;
}

void StringSaveToFileUTF8(const QString& Str, const QString& FileName)
{
    TStringList lines;
    lines.SetText(Str);
    QByteArray bytes("\xEF\xBB\xBF");
    for (int i = 0; i < lines.Count(); ++i)
        bytes += lines[i].toUtf8() + "\r\n";
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}

// ----------------------------------------------------------------------------------- shell and programs

// Starts what ShellExec would open and waits for it to end, serving the thread's events meanwhile.
bool sfShellExecAndWait(const QString& FileName, const QString& Params)
{
    QString program;
    QStringList arguments;
    if (!qo::ShellCommand(FileName, Params, program, arguments))
        return false;
    os::ProcessRunner runner;
    if (!runner.start(program, arguments))
        return false;
    runner.wait();
    return true;
}

// --------------------------------------------------------------------------------------- text and keys

QString Base64Encode(const QString& Input)
{
    return QString::fromLatin1(Input.toUtf8().toBase64());
}

QString Base64Decode(const QString& Input)
{
    QString text = Input;
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QString decoded = QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    return rtl::fromCp1254(rtl::toCp1254(decoded)); // what the ANSI code page lacks becomes "?"
}

// The class library's 16-bit shortcut: the key's virtual-key code with 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
int sfShortCutValue(const QString& Text)
{
    const QKeySequence sequence = ::TextToShortCut(Text);
    if (sequence.isEmpty())
        return 0;
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    int code = 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        code = 0x41 + (key - Qt::Key_A);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        code = 0x30 + (key - Qt::Key_0);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        code = 0x70 + (key - Qt::Key_F1);
    else {
        static const std::pair<int, int> keys[] = {
            {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},    {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D},
            {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},  {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
            {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},   {Qt::Key_Left, 0x25},   {Qt::Key_Up, 0x26},
            {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},   {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
        };
        for (const auto& [qtKey, vk] : keys)
            if (key == qtKey)
                code = vk;
    }
    if (code == 0)
        return 0;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        code |= 0x2000;
    if (mods & Qt::ControlModifier)
        code |= 0x4000;
    if (mods & Qt::AltModifier)
        code |= 0x8000;
    return code;
}

// --------------------------------------------------------------------------------------- forms and screens

// The open forms in the screen's order: the active form first, then the others in creation order (their
// message receivers are numbered as they are made).
QList<TForm*> sfOpenForms()
{
    QList<TForm*> forms;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* form = qobject_cast<TForm*>(w))
            forms << form;
    std::sort(forms.begin(), forms.end(), [](TForm* a, TForm* b) { return a->Handle() < b->Handle(); });
    if (auto* active = qobject_cast<TForm*>(QApplication::activeWindow())) {
        forms.removeOne(active);
        forms.prepend(active);
    }
    return forms;
}

QObject* GetFindForm(const QString& aClassName, int aFormDurumKodu)
{
    for (TForm* form : sfOpenForms()) {
        if (QString::fromLatin1(form->metaObject()->className()).compare(aClassName, Qt::CaseInsensitive) != 0)
            continue;
        if (aFormDurumKodu < 0)
            return form;
        if (ui::IsPublishedProp(form, QStringLiteral("FormDurumKodu")) &&
            ui::GetPropValue(form, QStringLiteral("FormDurumKodu")) == QVariant(aFormDurumKodu))
            return form;
    }
    return nullptr;
}

QObject* sfParentForm(QObject* Control, bool TopForm)
{
    TForm* form = ui::GetParentForm(Control);
    while (TopForm && form && form->parentWidget())
        if (TForm* outer = ui::GetParentForm(form->parentWidget()))
            form = outer;
        else
            break;
    return form;
}

int GetActiveMonitorNumber()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QPoint cursor = QCursor::pos();
    int nearest = screens.isEmpty() ? -1 : 0;
    qint64 best = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect r = screens[i]->geometry();
        if (r.contains(cursor))
            return i;
        const qint64 dx = std::max({r.left() - cursor.x(), 0, cursor.x() - r.right()});
        const qint64 dy = std::max({r.top() - cursor.y(), 0, cursor.y() - r.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = i;
        }
    }
    return nearest;
}

// The barcode control renders itself into a picture of the image control's client size, which the image
// control then shows.
void BarcodePaintQrImage(QWidget* ABarcodeObj, QWidget* AQrImageObj)
{
    QWidget* barcode = sfCastOrRaise<QWidget>(ABarcodeObj);
    TImage* image = sfCastOrRaise<TImage>(AQrImageObj);
    const QSize size = image->size();
    if (size.isEmpty())
        return;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        if (auto* code = qobject_cast<TStBarCode*>(barcode)) {
            code->PaintTo(painter, QRect(QPoint(0, 0), size));
        } else if (!barcode->size().isEmpty()) {
            painter.scale(double(size.width()) / barcode->width(), double(size.height()) / barcode->height());
            barcode->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(picture);
    image->Picture()->TakeGraphic(std::move(bitmap));
    image->update();
}

QObject* CreateField(QObject* ADataSet, const QString& AFielTypeName, const QString& AFieldName, int ASize,
                     bool ACalcField)
{
    TDataSet* dataSet = sfCastOrRaise<TDataSet>(ADataSet);
    const TFieldClass fieldClass = qo::StrToFieldClass(AFielTypeName);
    if (!fieldClass)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(AFielTypeName));
    QObject* owner = ui::ownerOf(dataSet);
    TField* field = db::createFieldOfClass(fieldClass, owner ? owner : dataSet);
    field->SetFieldName(AFieldName);
    if (!qobject_cast<TNumericField*>(field))
        field->SetSize(ASize);
    if (ACalcField)
        field->SetFieldKind(fkCalculated);
    field->SetDataSet(dataSet);
    return field;
}

void FieldHassAyarla1(QObject* ADataSet, const QStringList& AFields, const QString& DisplayFormat,
                      const QString& EditFormat)
{
    TDataSet* dataSet = sfCastOrRaise<TDataSet>(ADataSet);
    for (const QString& name : AFields) {
        TField* field = dataSet->FieldByName(name);
        if (!ui::IsPublishedProp(field, QStringLiteral("DisplayFormat")))
            continue;
        ui::SetPropValue(field, QStringLiteral("DisplayFormat"), DisplayFormat);
        if (ui::IsPublishedProp(field, QStringLiteral("EditFormat")))
            ui::SetPropValue(field, QStringLiteral("EditFormat"), EditFormat);
    }
}

// ----------------------------------------------------------------------------- objects and cells as integers

TScriptStringCell* sfCell(qint32 handle)
{
    if (auto* cell = qobject_cast<TScriptStringCell*>(TPSObjectHandles::ObjectOf(handle)))
        return cell;
    throw EAccessViolation(QStringLiteral("Invalid string cell"));
}

TToIntClass* sfWrapper(qint32 handle)
{
    return qobject_cast<TToIntClass*>(TPSObjectHandles::ObjectOf(handle));
}

// ------------------------------------------------------------------------------------------ the table

#define QO_SF_FOLDER(Name) {#Name, "Function " #Name ":String;", sfWithContext([](TQoGenelCmp& g) { return g.Name(); })}

const std::vector<ScriptFunctionRow>& sfTable()
{
    static const std::vector<ScriptFunctionRow> table = {
        // numbers and choices
        {"Min", "function Min(const A, B:Extended):Extended;",
         sfPlain([](long double A, long double B) { return A < B ? A : B; })},
        {"Max", "function Max(const A, B:Extended):Extended;",
         sfPlain([](long double A, long double B) { return A > B ? A : B; })},
        {"Ceil", "function Ceil(const X:Extended):Integer;", sfLibrary()},
        {"Floor", "function Floor(const X:Extended):Integer;", sfLibrary()},
        {"Frac", "function Frac(const X:Extended):Extended;", sfLibrary()},
        {"Exp", "function Exp(const X:Extended):Extended;", sfLibrary()},
        {"Int", "function Int(const X:Extended):Extended;", sfLibrary()},
        {"Power", "function Power(const Base, Exponent:Extended):Extended; overload;", sfLibrary()},
        {"Sqrt", "function Sqrt(const X:Extended):Extended;", sfLibrary()},
        {"IfThen", "function IfThen(AValue:Boolean; const ATrue:Integer; const AFalse:Integer):Integer;",
         sfPlain([](bool AValue, int ATrue, int AFalse) { return AValue ? ATrue : AFalse; })},
        {"IfThenStr", "function IfThenStr(AValue: Boolean; const ATrue: string;  AFalse: string): string;",
         sfPlain([](bool AValue, const QString& ATrue, const QString& AFalse) { return AValue ? ATrue : AFalse; })},
        {"QoIfThenV", "function QoIfThenV(AValue: Boolean; ATrue, AFalse: Variant): Variant;",
         sfWithContext([](TQoGenelCmp& g, bool AValue, const QVariant& ATrue, const QVariant& AFalse) {
             return g.QoIfThenV(AValue, ATrue, AFalse);
         })},
        {"SayiYuvarla", "function SayiYuvarla(GelSayi, Hassasiyet:Extended; YuvarlamaTuru:Integer):Extended;",
         sfPlain([](long double GelSayi, long double Hassasiyet, int YuvarlamaTuru) {
             if (YuvarlamaTuru < TQoGenelCmp::sydOtomatik || YuvarlamaTuru > TQoGenelCmp::sydYukari)
                 throw ERangeError(QStringLiteral("Range check error"));
             return TQoGenelCmp::SayiYuvarla(GelSayi, Hassasiyet, TQoGenelCmp::TSayiYuvarlaDrmA(YuvarlamaTuru));
         })},
        {"QoFrac", "function QoFrac(Value: Extended): Extended;",
         sfWithContext([](TQoGenelCmp& g, long double Value) { return g.QoFrac(Value); })},
        {"Random", "function Random(const ARange:Integer):Integer;",
         sfPlain([](int ARange) { return ARange > 0 ? int(QRandomGenerator::global()->bounded(ARange)) : 0; })},
        {"RandomRange", "function RandomRange(const AFrom,ATo:Integer):Integer;", sfPlain([](int AFrom, int ATo) {
             const qint64 low = std::min(AFrom, ATo), high = std::max(AFrom, ATo);
             return high == low ? int(low) : int(QRandomGenerator::global()->bounded(low, high));
         })},
        // the process's one generator is seeded by the system already
        {"Randomize", "procedure Randomize;", sfPlain([] {})},
        {"IsNumeric", "function IsNumeric(AValue: string): Boolean;",
         sfWithContext([](TQoGenelCmp& g, const QString& AValue) { return g.IsNumeric(AValue); })},
        {"SQLSayiCevir", "function SQLSayiCevir(Value: Extended): string;",
         sfWithContext([](TQoGenelCmp&, long double Value) { return TQoGenelCmp::SQLSayiCevir(Value); })},
        {"NumaraUret", "function NumaraUret(Numara: Extended; BasSay: Integer): string;",
         sfWithContext([](TQoGenelCmp& g, long double Numara, int BasSay) { return g.NumaraUret(Numara, BasSay); })},
        {"KesisenSureInt", "Function KesisenSureInt(Baslangic1, Bitis1, Baslangic2, Bitis2:TDateTime):Integer;",
         sfWithContext([](TQoGenelCmp& g, double B1, double E1, double B2, double E2) { return g.KesisenSureInt(B1, E1, B2, E2); })},
        {"KesisenSureExt", "Function KesisenSureExt(Baslangic1, Bitis1, Baslangic2, Bitis2:Extended):Extended;",
         sfWithContext([](TQoGenelCmp& g, long double B1, long double E1, long double B2, long double E2) {
             return g.KesisenSureExt(B1, E1, B2, E2);
         })},
        // dates and durations
        {"YearOf", "function YearOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"MonthOf", "function MonthOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"WeekOf", "function WeekOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"DayOf", "function DayOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"HourOf", "function HourOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"MinuteOf", "function MinuteOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"SecondOf", "function SecondOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"MilliSecondOf", "function MilliSecondOf(const AValue: TDateTime): Word;", sfLibrary()},
        {"GetTickCount", "function GetTickCount: Cardinal;", sfPlain([] { return unsigned(GetTickCount()); })},
        {"AnalizGunBul", "function AnalizGunBul(Analiz:Integer; Tarih, YilSira:TDateTime):String;",
         sfWithContext([](TQoGenelCmp& g, int Analiz, double Tarih, double YilSira) {
             TDateTime period = std::trunc(YilSira);
             return g.AnalizGunBul(Analiz, std::trunc(Tarih), period);
         })},
        {"AnalizGunBulDB", "function AnalizGunBulDB(Value: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& Value) { return g.AnalizGunBulDB(Value); })},
        {"SureyiYaziyaCevir", "function SureyiYaziyaCevir(aSaniye: Integer): string;",
         sfWithContext([](TQoGenelCmp& g, int aSaniye) { return g.SureyiYaziyaCevir(aSaniye); })},
        // text
        {"QoUpperCase", "function QoUpperCase(Value: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& Value) { return g.QoUpperCase(Value); })},
        {"FUPEng", "function FUPEng(AStr: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& AStr) { return g.FUPEng(AStr); })},
        {"_", "Function _(Value:String):String;", sfWithContext([](TQoGenelCmp& g, const QString& Value) { return g._(Value); })},
        {"AdSoyadAyir", "function AdSoyadAyir(Str: string; DonusTipi: SmallInt): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& Str, int DonusTipi) { return g.AdSoyadAyir(Str, DonusTipi); })},
        {"CheckTCNoA", "function CheckTCNoA(TCNo: string): Boolean;",
         sfWithContext([](TQoGenelCmp& g, const QString& TCNo) { return g.CheckTCNoA(TCNo); })},
        {"GetValueItems", "function GetValueItems(AValue: string; ItemIndex: Integer; AAyrac: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& AValue, int ItemIndex, const QString& AAyrac) {
             return g.GetValueItems(AValue, ItemIndex, AAyrac);
         })},
        {"QoIn", "function QoIn(Value: String; InValue: Array Of String): Boolean;",
         sfWithContext([](TQoGenelCmp& g, const QString& Value, TPSOpenArray<QString> InValue) {
             return g.QoIn(Value, InValue.ToList());
         })},
        {"StringToLineText", "function StringToLineText(AValue: Array of String): String;",
         sfPlain([](TPSOpenArray<QString> AValue) { return AValue.ToList().join(QStringLiteral("\r\n")); })},
        {"SayiyiYaziyaCevir",
         "function SayiyiYaziyaCevir(Sayi: Extended; ParaOran: Integer; ParaSimge, KurusSimge: string): string;",
         sfWithContext([](TQoGenelCmp& g, long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge) {
             return g.SayiyiYaziyaCevir(Sayi, ParaOran, ParaSimge, KurusSimge);
         })},
        {"SayiyiYaziyaCevirEng",
         "function SayiyiYaziyaCevirEng(Sayi: Extended; ParaOran: Integer; ParaSimge, KurusSimge: string): string;",
         sfWithContext([](TQoGenelCmp& g, long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge) {
             return g.SayiyiYaziyaCevirEng(Sayi, ParaOran, ParaSimge, KurusSimge);
         })},
        {"CepTelKontrol", "function CepTelKontrol(CepTel: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& CepTel) { return g.CepTelKontrol(CepTel); })},
        {"CepTelHarfDuzelt", "function CepTelHarfDuzelt(AStr: string): string;",
         sfWithContext([](TQoGenelCmp& g, const QString& AStr) { return g.CepTelHarfDuzelt(AStr); })},
        {"Base64Encode", "function Base64Encode(const Input : AnsiString) : AnsiString;", sfPlain(Base64Encode)},
        {"Base64Decode", "function Base64Decode(const Input : AnsiString) : AnsiString;", sfPlain(Base64Decode)},
        {"MadSifrele", "function MadSifrele(DataStr, PasswordStr: AnsiString): AnsiString;",
         sfWithContext([](TQoGenelCmp& g, const QString& DataStr, const QString& PasswordStr) {
             return g.MadSifrele(DataStr, PasswordStr);
         })},
        {"MadSifreCoz", "function MadSifreCoz(DataStr, PasswordStr: AnsiString): AnsiString;",
         sfWithContext([](TQoGenelCmp& g, const QString& DataStr, const QString& PasswordStr) {
             return g.MadSifreCoz(DataStr, PasswordStr);
         })},
        {"OrdToChar", "function OrdToChar(AKeyVal: Integer): Char;",
         sfPlain([](int AKeyVal) { return QChar(char16_t(AKeyVal & 0xFFFF)); })},
        {"TextToShortCut", "function TextToShortCut(Text: string): Integer;", sfPlain(sfShortCutValue)},
        // messages and dialogs
        {"MesajBilgi", "Procedure MesajBilgi(Mesaj : String; Control: TControl);",
         sfWithContext([](TQoGenelCmp& g, const QString& Mesaj, QWidget* Control) { g.MesajBilgi(Mesaj, g.MesajTipi(), Control); })},
        {"MesajBilgiExit", "Procedure MesajBilgiExit(Sart : Boolean; Mesaj : String; Control: TControl);",
         sfWithContext([](TQoGenelCmp& g, bool Sart, const QString& Mesaj, QWidget* Control) {
             g.MesajBilgiExit(Sart, Mesaj, g.MesajTipi(), Control);
         })},
        {"MesajYESNO", "Function MesajYESNO(Mesaj:String; Pos:Integer; Iconx:Integer): Integer;",
         sfWithContext([](TQoGenelCmp& g, const QString& Mesaj, int Pos, int Iconx) {
             return g.MesajYESNO(Mesaj, Pos <= 0 ? int(qo::MB_DEFBUTTON2) : Pos, Iconx <= 0 ? int(qo::MB_ICONQUESTION) : Iconx);
         })},
        {"MessageBox", "Function MessageBox(const Text, Caption: String; Flags: Longint): Integer;",
         sfPlain([](const QString& Text, const QString& Caption, int Flags) { return qo::messageBox(Text, Caption, unsigned(Flags)); })},
        {"PanelFormGoster", "function PanelFormGoster(Panel:TObject; Title:String; OldWH,FormHeaderVisible:Boolean):Integer;",
         sfWithContext([](TQoGenelCmp& g, QObject* Panel, const QString& Title, bool OldWH, bool FormHeaderVisible) {
             return g.PanelFormGoster(sfCastOrRaise<QWidget>(Panel), Title, OldWH, FormHeaderVisible, true);
         })},
        {"AddLogScr", "procedure AddLogScr(Const ALogType, ALogMsg: String);",
         sfPlain([](const QString& ALogType, const QString& ALogMsg) { ShowAndAddLogScr(ALogType, ALogMsg); })},
        // data access
        {"QueryCreate", "function QueryCreate(Connection:TObject; Sql:String):TDataSet;",
         sfRaw([](TPSHostCall& c, const ScriptBindContext& x) {
             std::unique_ptr<TQoAdQuery> query =
                 sfGenel(*x.host).QueryCreate(sfCastOrRaise<TADConnection>(c.Object(0)), c.String(1), false);
             // the application object keeps a query the script does not free until the program ends
             query->setParent(QCoreApplication::instance());
             sfGiveToScript(c, query.release());
         })},
        {"SQLCalistir1", "Function SQLCalistir1(Connection:TObject; SQLStr:String; DefaultValue:Variant):Variant;",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, const QString& SQLStr, const QVariant& DefaultValue) {
             return g.SQLCalistir1(sfCastOrRaise<TADConnection>(Connection), SQLStr, DefaultValue, true, false);
         })},
        {"StringsVeriAktar", "procedure StringsVeriAktar(Connection:TObject; SqlStr:String; Strings:TStrings; BosSatir:Boolean);",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, const QString& SqlStr, TPSStringListObject* Strings, bool BosSatir) {
             g.StringsVeriAktar(Connection, SqlStr, {Strings ? &Strings->List() : nullptr}, BosSatir);
         })},
        {"GetServerDate", "Function GetServerDate(Connection:TObject):TDateTime;",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection) { return double(g.GetServerDate(Connection)); })},
        {"SQLCalistirScr",
         "function SQLCalistirScr(Connection:TObject; List:TStringList; Commit:Boolean; CommandEndChar:String; CursorChange:Boolean):Boolean;",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, TPSStringListObject* List, bool Commit, const QString& CommandEndChar,
                        bool CursorChange) {
             return g.SQLCalistirScr(sfCastOrRaise<TADConnection>(Connection), {List ? &List->List() : nullptr}, Commit,
                                     CommandEndChar, CursorChange);
         })},
        // an error of the statement reaches the script and nothing is rolled back: work the script did before
        // on that connection stays pending for it to commit or roll back
        {"ExecSQL", "procedure ExecSQL(Connection:TObject; ASqlStr:String);",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, const QString& ASqlStr) {
             TADConnection* connection = sfCastOrRaise<TADConnection>(Connection);
             const std::unique_ptr<TQoAdQuery> query = g.QueryCreate(connection, QString(), false);
             query->SQL().SetText(ASqlStr);
             query->ExecSQL();
             if (connection->InTransaction())
                 connection->Commit();
         })},
        {"ExecProc", "procedure ExecProc(Query:TDataSet);",
         sfWithContext([](TQoGenelCmp& g, TDataSet* Query) { g.ExecProc(sfCastOrRaise<TQoAdQuery>(Query)); })},
        {"TrsCommitA", "procedure TrsCommitA(Connection:TObject; Query:TDataSet; SQLList:TStringList; CursorChange, Commit:Boolean);",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, TDataSet* Query, TPSStringListObject* SQLList, bool CursorChange,
                        bool Commit) {
             g.TrsCommitA(sfCastOrRaise<TADConnection>(Connection), sfQueries({Query}), {SQLList ? &SQLList->List() : nullptr},
                          CursorChange, Commit);
         })},
        {"TrsCommitB",
         "Procedure TrsCommitB(Connection:TObject;  Query: Array Of TDataSet; SQLList: Array Of TStringList; MhConnection : TObject; MhList : TStringList);",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, TPSOpenArray<TDataSet*> Query,
                        TPSOpenArray<TPSStringListObject*> SQLList, QObject* MhConnection, TPSStringListObject* MhList) {
             QList<TStringList*> lists;
             for (TPSStringListObject* list : SQLList.ToList())
                 lists << (list ? &list->List() : nullptr);
             g.TrsCommitB(sfCastOrRaise<TADConnection>(Connection), sfQueries(Query.ToList()), lists, sfConnection(MhConnection),
                          MhList ? &MhList->List() : nullptr);
         })},
        {"TrsCommitScr", "procedure TrsCommitScr(Query: array of TDataSet);",
         sfWithContext([](TQoGenelCmp& g, TPSOpenArray<TDataSet*> Query) {
             const QList<TQoAdQuery*> queries = sfQueries(Query.ToList());
             TADConnection* connection = nullptr;
             for (TQoAdQuery* q : queries)
                 if (q && q->Connection() && !connection)
                     connection = q->Connection();
             g.TrsCommitB(connection, queries, {}, nullptr, nullptr);
         })},
        {"TrsRollbackA", "Procedure TrsRollbackA(Query: Array Of TDataSet);",
         sfWithContext([](TQoGenelCmp& g, TPSOpenArray<TDataSet*> Query) { g.TrsRollbackA(sfQueries(Query.ToList())); })},
        {"NewKodu", "function NewKodu(Connection: TObject;  GeneratorName: String; Step: Integer): LargeInt;",
         sfWithContext([](TQoGenelCmp& g, QObject* Connection, const QString& GeneratorName, int Step) {
             return g.NewKodu(sfCastOrRaise<TADConnection>(Connection), GeneratorName, Step);
         })},
        {"NewKoduField", "procedure NewKoduField(Connection: TAdCustomConnection; Field: TField; GeneratorName: String);",
         sfWithContext([](TQoGenelCmp& g, TADConnection* Connection, TField* Field, const QString& GeneratorName) {
             g.NewKoduField(sfCastOrRaise<TADConnection>(Connection), sfCastOrRaise<TField>(Field), GeneratorName);
         })},
        {"DataSetAcInt", "function DataSetAcInt(Ds: TDataSet; ParamValue: Array Of Variant): Boolean;",
         sfWithContext([](TQoGenelCmp& g, TDataSet* Ds, TPSOpenArray<QVariant> ParamValue) {
             return g.DataSetAcInt(sfCastOrRaise<TQoAdQuery>(Ds), ParamValue.ToList());
         })},
        // a new table (no target given) is the script's own: its Free frees it, else the program's end does
        {"DataSetClone",
         "function DataSetClone(ASourceDS, ATargetDS: TDataSet; AllRecord, AutoPost: Boolean; ANotFields: Array of String): TDataSet;",
         sfRaw([](TPSHostCall& c, const ScriptBindContext& x) {
             QStringList notFields;
             if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(4)))
                 for (const pascal::Value& item : box->items)
                     notFields << item.s;
             TDataSet* target = c.Object(1) ? sfCastOrRaise<TDataSet>(c.Object(1)) : nullptr;
             TDataSet* result = sfGenel(*x.host).DataSetClone(sfCastOrRaise<TDataSet>(c.Object(0)), target, c.Bool(2),
                                                              c.Bool(3), notFields);
             if (target) {
                 pascal::binding::writeObject(c.Result(), result, c.ResultType());
                 return;
             }
             result->setParent(QCoreApplication::instance());
             sfGiveToScript(c, result);
         })},
        {"CreateField",
         "function CreateField(ADataSet: TDataSet; AFielTypeName, AFieldName: String; ASize: Integer; ACalcField: Boolean): TField;",
         sfPlain([](TDataSet* ADataSet, const QString& AFielTypeName, const QString& AFieldName, int ASize, bool ACalcField) {
             return sfCastOrRaise<TField>(CreateField(ADataSet, AFielTypeName, AFieldName, ASize, ACalcField));
         })},
        {"FieldHassAyarla", "procedure FieldHassAyarla(Field: array of TField;DisplayFormat, EditFormat: String);",
         sfPlain([](TPSOpenArray<TField*> Field, const QString& DisplayFormat, const QString& EditFormat) {
             TQoGenelCmp::FieldHassAyarla(Field.ToList(), DisplayFormat, EditFormat);
         })},
        {"FieldHassAyarla1",
         "procedure FieldHassAyarla1(ADataSet: TDataSet; AFields: array of String; DisplayFormat, EditFormat: String);",
         sfPlain([](TDataSet* ADataSet, TPSOpenArray<QString> AFields, const QString& DisplayFormat, const QString& EditFormat) {
             FieldHassAyarla1(ADataSet, AFields.ToList(), DisplayFormat, EditFormat);
         })},
        // filter forms and grids
        {"FFormTemizle", "Procedure FFormTemizle(Form: TControl; FiltreGrubu: String);",
         sfWithContext([](TQoGenelCmp& g, QWidget* Form, const QString& FiltreGrubu) { g.FFormTemizle(Form, FiltreGrubu); })},
        {"FFormSQLKodAktar", "Function FFormSQLKodAktar(Ds: TDataSet; Form: TForm;  FiltreGrubu: String): String;",
         sfWithContext([](TQoGenelCmp& g, TDataSet* Ds, QWidget* Form, const QString& FiltreGrubu) {
             return g.FFormSQLKodAktar(Ds, Form, FiltreGrubu);
         })},
        {"FFormFiltreBasla", "Procedure FFormFiltreBasla(Form: TForm; Mesaj: String);",
         sfWithContext([](TQoGenelCmp& g, QWidget* Form, const QString& Mesaj) { g.FFormFiltreBasla(Form, nullptr, Mesaj); })},
        {"FFormFiltreBitir", "Procedure FFormFiltreBitir(Form: TForm);",
         sfWithContext([](TQoGenelCmp& g, QWidget* Form) { g.FFormFiltreBitir(Form, nullptr); })},
        {"GriddeAlanBulCol", "Function GriddeAlanBulCol(Grid: TDBGrid; FieldName: String): TColumn;",
         sfWithContext([](TQoGenelCmp& g, QObject* Grid, const QString& FieldName) {
             return g.GriddeAlanBulCol(sfGrid(Grid), FieldName);
         })},
        {"GridColumnsCreate",
         "procedure GridColumnsCreate(AGrid: TObject; AFieldName: Array of String; ACaption: Array of String; AWidth: Array of Integer);",
         sfPlain([](QObject* AGrid, TPSOpenArray<QString> AFieldName, TPSOpenArray<QString> ACaption, TPSOpenArray<int> AWidth) {
             TJvDBGrid* grid = sfGrid(AGrid);
             const int count = AFieldName.Count();
             if (ACaption.Count() < count || AWidth.Count() < count)
                 throw EListError(QStringLiteral("List index out of bounds (%1)").arg(std::min(ACaption.Count(), AWidth.Count())));
             grid->Columns()->Clear();
             for (int i = 0; i < count; ++i)
                 sfGridColumnAdd(grid, AFieldName[i], ACaption[i], AWidth[i]);
         })},
        {"GridColumnAdd", "function GridColumnAdd(AGrid: TObject; AFieldName: String;  ACaption: String; AWidth: Integer): TColumn;",
         sfPlain(sfGridColumnAdd)},
        // objects, properties and forms
        {"SetPropValue", "procedure SetPropValue(Instance:TObject; const PropName:string; const Value:Variant);",
         sfPlain([](QObject* Instance, const QString& PropName, const QVariant& Value) {
             ui::SetPropValue(sfCastOrRaise<QObject>(Instance), PropName, Value);
         })},
        {"GetPropValue", "function GetPropValue(Instance:TObject; const PropName:string; PreferStrings:Boolean):Variant;",
         sfPlain([](QObject* Instance, const QString& PropName, bool) { return ui::GetPropValue(sfCastOrRaise<QObject>(Instance), PropName); })},
        {"GetParentForm", "function GetParentForm(Control: TControl; TopForm: Boolean): TCustomForm;", sfPlain(sfParentForm)},
        {"GetFindForm", "function GetFindForm(aClassName: String; aFormDurumKodu: Integer): TForm;", sfPlain(GetFindForm)},
        {"Helper", "function Helper(AObject: TObject): THelper;", sfPlain([](QObject* AObject) { return AObject; })},
        {"CollItem", "function CollItem(ACollList: TObject; AIndex: Integer): TObject;",
         sfPlain([](QObject* ACollList, int AIndex) { return sfCastOrRaise<TPSList>(ACollList)->Items(AIndex); })},
        {"FindClassToCompList", "function FindClassToCompList(AComponent: TComponent; AClassName: String): TList;",
         sfRaw([](TPSHostCall& c, const ScriptBindContext& x) {
             QObject* component = sfCastOrRaise<QObject>(c.Object(0));
             const QMetaObject& cls = FindClass(c.String(1));
             auto* list = new TPSList(x.se); // the executer frees a list the script does not
             for (QObject* item : ui::components(component))
                 if (item->metaObject()->inherits(&cls))
                     list->Add(item);
             sfGiveToScript(c, list);
         })},
        {"ToolButtonAdd", "function ToolButtonAdd(AToolBar: TObject; AOnClickMethodName: string; ACaption: String): TObject;",
         sfWithContext([](const TScriptFunctionHost& h, QObject* AToolBar, const QString& AOnClickMethodName,
                        const QString& ACaption) -> QObject* {
             auto* bar = qobject_cast<TToolBar*>(AToolBar);
             if (!bar)
                 return nullptr;
             auto* button = new TToolButton(bar);
             ui::setRecordedOwner(button, bar);
             button->SetCaption(ACaption);
             bar->AddButton(button);
             if (!AOnClickMethodName.trimmed().isEmpty() && h.SetEventMethod)
                 h.SetEventMethod(button, QStringLiteral("OnClick"), AOnClickMethodName.trimmed());
             return button;
         })},
        {"SetFocus", "procedure SetFocus(Comp: TControl);", sfWithContext([](TQoGenelCmp& g, QWidget* Comp) { g.SetFocus(Comp); })},
        {"Clipboard", "function Clipboard: TClipboard;", sfPlain([] { return TClipboard::Instance(); })},
        {"Point", "function Point(AX, AY: Integer): TPoint;", sfRaw([](TPSHostCall& c, const ScriptBindContext&) {
             auto record = std::make_shared<pascal::RecordBox>();
             record->fields = {pascal::Value::ofInt(c.Int(0)), pascal::Value::ofInt(c.Int(1))};
             c.Result().p = std::move(record);
         })},
        {"GetActiveMonitorNumber", "function GetActiveMonitorNumber:Integer;", sfPlain(GetActiveMonitorNumber)},
        {"BarcodePaintQrImage", "procedure BarcodePaintQrImage(ABarcodeObj:TControl;AQrImageObj:TWinControl);",
         sfPlain(BarcodePaintQrImage)},
        {"VarArrayOf", "function VarArrayOf(const Values: array of Variant): Variant;", sfLibrary()},
        // the object goes at once; the script's variable keeps its number, and a later use of it raises the
        // engine's freed-object error
        {"FreeAndNil", "procedure FreeAndNil(Obj: TObject);", sfPlain([](QObject* Obj) { delete Obj; })},
        {"Abort", "procedure Abort;", sfLibrary()},
        // objects and string cells as integers: handle numbers, never addresses
        {"_Pobject", "function _Pobject(AObject: TObject): Integer;", sfWithContext([](TPSExec& se, QObject* AObject) {
             auto* wrapper = new TToIntClass(&se);
             wrapper->ObjectData = AObject;
             return wrapper->ToInteger();
         })},
        {"_PobjectToObj", "function _PobjectToObj(AValue: Integer): TObject;", sfPlain([](int AValue) -> QObject* {
             TToIntClass* wrapper = sfWrapper(AValue);
             return wrapper ? wrapper->ObjectData.data() : nullptr;
         })},
        {"_PobjectFree", "procedure _PobjectFree(AValue: Integer);", sfPlain([](int AValue) { delete sfWrapper(AValue); })},
        {"_Integer", "function _Integer(AObject: TObject): Integer;",
         sfPlain([](QObject* AObject) { return int(TPSObjectHandles::HandleOf(AObject)); })},
        {"_IntegerToObject", "function _IntegerToObject(AValue: Integer): TObject;",
         sfPlain([](int AValue) { return TPSObjectHandles::ObjectOf(AValue); })},
        {"PCharToStr", "function PCharToStr(AValue: Integer): String;",
         sfPlain([](int AValue) { return AValue == 0 ? QString() : sfCell(AValue)->Value; })},
        {"PStringToStr", "function PStringToStr(AValue: Integer): String;", sfPlain([](int AValue) { return sfCell(AValue)->Value; })},
        {"PStringToStrAndDispose", "function PStringToStrAndDispose(AValue: Integer): String;", sfPlain([](int AValue) {
             TScriptStringCell* cell = sfCell(AValue);
             const QString value = cell->Value;
             delete cell;
             return value;
         })},
        {"PDispose", "procedure PDispose(AValue: Integer);", sfPlain([](int AValue) { delete sfCell(AValue); })},
        {"StrToPString", "function StrToPString(AMemAdress: Integer; AValue: String): Integer;",
         sfWithContext([](TPSExec& se, int AMemAdress, const QString& AValue) {
             TScriptStringCell* cell = AMemAdress < 1 ? new TScriptStringCell(&se) : sfCell(AMemAdress);
             cell->Value = AValue;
             return int(TPSObjectHandles::HandleOf(cell));
         })},
        // shell, files and folders
        {"WebTo", "procedure WebTo(Adress: string);", sfWithContext([](TQoGenelCmp& g, const QString& Adress) { g.WebTo(Adress); })},
        {"MailTo", "procedure MailTo(Adress: string);", sfWithContext([](TQoGenelCmp& g, const QString& Adress) { g.MailTo(Adress); })},
        {"ShellExec", "function ShellExec(FileName, Params: string): Boolean;",
         sfWithContext([](TQoGenelCmp& g, const QString& FileName, const QString& Params) { return g.ShellExec(FileName, Params); })},
        // ShowCommand has no effect here
        {"ShellExec2", "function ShellExec2(filename, params: string;ShowCommand: Integer): boolean;",
         sfPlain([](const QString& filename, const QString& params, int) { return qo::ShellExec(filename, params); })},
        {"ShellExecAndWait", "Function ShellExecAndWait(FileName,Params:String):Boolean;", sfPlain(sfShellExecAndWait)},
        {"ShellExecAndWait2", "function ShellExecAndWait2(filename, params: string;ShowCommand: Integer): boolean;",
         sfPlain([](const QString& filename, const QString& params, int) { return sfShellExecAndWait(filename, params); })},
        {"OtomatikSMSGonder", "Function OtomatikSMSGonder(SMSAppFolder, Alici, Mesaj : String) : String;",
         sfWithContext([](TQoGenelCmp& g, const QString& SMSAppFolder, const QString& Alici, const QString& Mesaj) {
             return g.OtomatikSMSGonder(SMSAppFolder, Alici, Mesaj);
         })},
        {"GetMachine", "function GetMachine: string;", sfWithContext([](TQoGenelCmp& g) { return g.GetMachine(); })},
        {"StringSaveToFile", "Procedure StringSaveToFile(Str, FileName:String);",
         sfWithContext([](TQoGenelCmp& g, const QString& Str, const QString& FileName) { g.StringSaveToFile(Str, FileName); })},
        {"StringSaveToFileUTF8", "Procedure StringSaveToFileUTF8(Str, FileName:String);", sfPlain(StringSaveToFileUTF8)},
        {"CopyDirectory", "function CopyDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", sfPlain(CopyDirectory)},
        {"MoveDirectory", "function MoveDirectory(ExistingDirectoryName, NewDirectoryName: string): Boolean;", sfPlain(MoveDirectory)},
        {"DeleteDirectory", "function DeleteDirectory(const DirectoryName: string; MoveToRecycleBin: Boolean): Boolean;",
         sfPlain(DeleteDirectory)},
        {"PathExtractPathDepth", "function PathExtractPathDepth(const Path: string; Depth: Integer): string;",
         sfPlain(PathExtractPathDepth)},
        {"PathGetDepth", "function PathGetDepth(const Path: string): Integer;", sfPlain(PathGetDepth)},
        {"FileCopy", "function FileCopy(const ExistingFileName, NewFileName: string; ReplaceExisting: Boolean): Boolean;",
         sfPlain(FileCopy)},
        QO_SF_FOLDER(ProgramDizini),
        QO_SF_FOLDER(DataDizini),
        QO_SF_FOLDER(WindowsTempDizini),
        QO_SF_FOLDER(TempDizini),
        QO_SF_FOLDER(TempFileDizini),
        QO_SF_FOLDER(IniDizini),
        QO_SF_FOLDER(UtilsDizini),
        QO_SF_FOLDER(FormAyarDizini),
        QO_SF_FOLDER(KisayolDizini),
        QO_SF_FOLDER(RaporDizini),
        QO_SF_FOLDER(GridDizini),
        QO_SF_FOLDER(RaporIniDizini),
        QO_SF_FOLDER(DefDizaynDizini),
        // user rights
        {"YetkiKontrol", "function YetkiKontrol(YetkiAdi: String; YetkiliyiDahilEt : Boolean): Boolean;",
         sfWithContext([](const TScriptFunctionHost& h, const QString& YetkiAdi, bool YetkiliyiDahilEt) {
             TQoGenelCmp* genel = h.QoGenel ? h.QoGenel() : nullptr;
             return !genel || GenelYetkiKontrol(*genel, YetkiAdi, YetkiliyiDahilEt, false);
         })},
        {"YetkilimiFunc", "Function YetkilimiFunc:Boolean;", sfWithContext([](TQoGenelCmp& g) { return g.YetkilimiFunc(); })},
    };
    return table;
}

#undef QO_SF_FOLDER

// ------------------------------------------------------------------ classes the declarations name

struct ScriptLibraryClass {
    const char* name;
    const char* parent;
    const QMetaObject* meta;
};

const ScriptLibraryClass kScriptLibraryClasses[] = {
    {"TPersistent", "TObject", nullptr},
    {"TComponent", "TPersistent", nullptr},
    {"TControl", "TComponent", &QWidget::staticMetaObject},
    {"TWinControl", "TControl", &QWidget::staticMetaObject},
    {"TCustomForm", "TWinControl", &QDialog::staticMetaObject},
    {"TForm", "TCustomForm", &TForm::staticMetaObject},
    {"TDBGrid", "TWinControl", &TJvDBGrid::staticMetaObject},
    {"TColumn", "TPersistent", &TColumn::staticMetaObject},
    {"TClipboard", "TPersistent", &TClipboard::staticMetaObject},
    {"THelper", "TObject", nullptr},
    {"TAdCustomConnection", "TComponent", &TADConnection::staticMetaObject},
    {"TList", "TObject", &TPSList::staticMetaObject},
    {"TStrings", "TPersistent", &TPSStringListObject::staticMetaObject},
    {"TStringList", "TStrings", &TPSStringListObject::staticMetaObject},
    {"TDataSet", "TComponent", &TDataSet::staticMetaObject},
    {"TField", "TComponent", &TField::staticMetaObject},
};

const char* const kTypeKindDeclaration =
    "(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat,tkString, tkSet, tkClass, tkMethod, tkWChar, tkLString, "
    "tkWString,tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,tkClassRef, tkPointer, "
    "tkProcedure, tkBoolean)";

// Declares, without members, each class the library's declarations name that the compiler does not know.
void sfDeclareLibraryClasses(TPSPascalCompiler* x)
{
    for (const ScriptLibraryClass& c : kScriptLibraryClasses) {
        const QString name = QString::fromLatin1(c.name);
        if (x->FindType(name))
            continue;
        TPSCompileTimeClass* cls = x->AddClass(x->FindClass(QString::fromLatin1(c.parent)), name);
        if (!cls)
            continue;
        if (c.meta)
            cls->SetMetaObject(c.meta);
        if (name == QLatin1String("THelper"))
            cls->SetAcceptsAnyObject(true);
        if (name == QLatin1String("TClipboard")) {
            cls->RegisterProperty(QStringLiteral("AsText"), QStringLiteral("string"), iptRW);
            cls->RegisterMethod(QStringLiteral("procedure Clear;"));
        }
    }
    if (!x->FindType(QStringLiteral("TTypeKind")))
        x->AddType(QStringLiteral("TTypeKind"), QString::fromLatin1(kTypeKindDeclaration));
}

} // namespace

bool DeclareScriptFunctions(TPSPascalCompiler* x)
{
    sfDeclareLibraryClasses(x);
    for (const ScriptFunctionRow& row : sfTable())
        if (!x->AddFunction(QString::fromUtf8(row.declaration)))
            return false;
    return true;
}

void BindScriptFunctions(TPSExec* se, const TScriptFunctionHost& AHost)
{
    const auto host = std::make_shared<const TScriptFunctionHost>(AHost);
    for (const ScriptFunctionRow& row : sfTable())
        row.bind(*se, QString::fromLatin1(row.name), host);
    se->RegisterProperty(
        QStringLiteral("TClipboard"), QStringLiteral("AsText"),
        [](TPSHostCall& c) { c.SetString(sfCastOrRaise<TClipboard>(c.Self())->AsText()); },
        [](TPSHostCall& c) { sfCastOrRaise<TClipboard>(c.Self())->SetAsText(c.String(c.Count() - 1)); });
    se->RegisterMethod(QStringLiteral("TClipboard"), QStringLiteral("Clear"),
                       [](TPSHostCall& c) { sfCastOrRaise<TClipboard>(c.Self())->Clear(); });
}

QStringList ScriptFunctionNames()
{
    QStringList names;
    for (const ScriptFunctionRow& row : sfTable())
        names << QString::fromLatin1(row.name);
    return names;
}

TClipboard* TClipboard::Instance()
{
    static QPointer<TClipboard> instance;
    if (!instance)
        instance = new TClipboard(QCoreApplication::instance());
    return instance;
}

QString TClipboard::AsText() const
{
    return QGuiApplication::clipboard()->text();
}

void TClipboard::SetAsText(const QString& Value)
{
    QGuiApplication::clipboard()->setText(Value);
}

void TClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}
