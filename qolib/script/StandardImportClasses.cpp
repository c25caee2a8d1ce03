#include "StandardImportClasses.h"

#include "Buttons.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FileDialogs.h"
#include "Graphic.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSRuntimeClassImporter.h"
#include "QoGrafikU.h"
#include "QoPascalScriptU.h"

// ------------------------------------------------------------------------------------------------ pictures

TGraphicObject::TGraphicObject(std::unique_ptr<TGraphic> Graphic) : FOwned(std::move(Graphic)) {}

TGraphicObject::TGraphicObject(TPictureObject* Picture) : QObject(Picture), FPicture(Picture) {}

TGraphicObject::~TGraphicObject() = default;

TGraphic& TGraphicObject::Graphic() const
{
    TGraphic* graphic = FOwned ? FOwned.get() : FPicture->Picture().Graphic();
    if (!graphic)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    return *graphic;
}

TBitmapObject::TBitmapObject() : TGraphicObject(std::make_unique<TBitmap>()) {}

TBitmap& TBitmapObject::Bitmap() const
{
    return static_cast<TBitmap&>(Graphic());
}

TPictureObject::TPictureObject() : FPicture(std::make_unique<TPicture>()) {}

TPictureObject::~TPictureObject() = default;

QObject* TPictureObject::GraphicObject()
{
    if (!FPicture->Graphic())
        return nullptr;
    if (!FGraphic)
        FGraphic = new TGraphicObject(this);
    return FGraphic;
}

namespace {

// ------------------------------------------------------------------------------------------------ classes

// The classes of the units that keep their names.
const QList<TClass>& ownNameClasses()
{
    static const QList<TClass> classes{
        &TButton::staticMetaObject,       &TScrollBar::staticMetaObject,      &TTimer::staticMetaObject,
        &TDataSet::staticMetaObject,      &TDataSource::staticMetaObject,     &TField::staticMetaObject,
        &TStringField::staticMetaObject,  &TWideStringField::staticMetaObject, &TGuidField::staticMetaObject,
        &TIntegerField::staticMetaObject, &TSmallintField::staticMetaObject,  &TShortintField::staticMetaObject,
        &TByteField::staticMetaObject,    &TWordField::staticMetaObject,      &TAutoIncField::staticMetaObject,
        &TLargeintField::staticMetaObject, &TLongWordField::staticMetaObject, &TFloatField::staticMetaObject,
        &TExtendedField::staticMetaObject, &TSingleField::staticMetaObject,   &TCurrencyField::staticMetaObject,
        &TBCDField::staticMetaObject,     &TFMTBCDField::staticMetaObject,    &TBooleanField::staticMetaObject,
        &TDateTimeField::staticMetaObject, &TDateField::staticMetaObject,     &TTimeField::staticMetaObject,
        &TSQLTimeStampField::staticMetaObject, &TBytesField::staticMetaObject, &TVarBytesField::staticMetaObject,
        &TBlobField::staticMetaObject,    &TMemoField::staticMetaObject,      &TWideMemoField::staticMetaObject,
        &TGraphicField::staticMetaObject, &TVariantField::staticMetaObject,
        &TOpenDialog::staticMetaObject,   &TSaveDialog::staticMetaObject,     &TColorDialog::staticMetaObject,
        &TFontDialog::staticMetaObject,
    };
    return classes;
}

// The classes scripts know under another name than the platform's class.
struct NamedClass {
    const char* name;
    TClass platform;
};

const NamedClass kNamedClasses[] = {
    {"TEdit", &TCustomEdit::staticMetaObject},         {"TMemo", &TCustomMemo::staticMetaObject},
    {"TCheckBox", &TsCheckBox::staticMetaObject},      {"TComboBox", &TCustomComboBox::staticMetaObject},
    {"TGroupBox", &TsGroupBox::staticMetaObject},
};

// ------------------------------------------------------------------------------------------------ pictures

const char* const kPixelFormat = "(pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)";

void addPictureRows()
{
    static const bool added = [] {
        using pascal::meta::AddClassRow;
        AddClassRow("TGraphicObject", {QStringLiteral("TGraphic"), QStringLiteral("TPersistent"), QStringLiteral("TObject")});
        AddClassRow("TBitmapObject", {QStringLiteral("TBitmap")});
        AddClassRow("TPictureObject", {QStringLiteral("TPicture"), QStringLiteral("TPersistent"), QStringLiteral("TObject")});
        return true;
    }();
    Q_UNUSED(added);
}

TPSCompileTimeClass* addClass(TPSPascalCompiler* x, TPSCompileTimeClass* parent, const char* name, const QMetaObject* meta)
{
    TPSCompileTimeClass* k = x->AddClass(parent, QString::fromLatin1(name));
    if (k)
        k->SetMetaObject(meta);
    return k;
}

void declarePictures(TPSPascalCompiler* x)
{
    addPictureRows();
    if (x->FindClass(QStringLiteral("TGraphic")))
        return;
    TPSCompileTimeClass* persistent = x->FindClass(QStringLiteral("TPersistent"));
    if (!x->FindType(QStringLiteral("TPixelFormat")))
        x->AddType(QStringLiteral("TPixelFormat"), QString::fromLatin1(kPixelFormat));
    TPSCompileTimeClass* graphic = addClass(x, persistent, "TGraphic", &TGraphicObject::staticMetaObject);
    TPSCompileTimeClass* bitmap = addClass(x, graphic, "TBitmap", &TBitmapObject::staticMetaObject);
    TPSCompileTimeClass* picture = addClass(x, persistent, "TPicture", &TPictureObject::staticMetaObject);
    if (!graphic || !bitmap || !picture)
        return;
    const QString integer = QStringLiteral("Integer");
    graphic->RegisterProperty(QStringLiteral("Empty"), QStringLiteral("Boolean"), iptR);
    graphic->RegisterProperty(QStringLiteral("Width"), integer, iptRW);
    graphic->RegisterProperty(QStringLiteral("Height"), integer, iptRW);
    for (TPSCompileTimeClass* k : {graphic, picture}) {
        k->RegisterMethod(QStringLiteral("procedure LoadFromFile(const FileName: string);"));
        k->RegisterMethod(QStringLiteral("procedure SaveToFile(const FileName: string);"));
    }
    bitmap->RegisterMethod(QStringLiteral("constructor Create;"));
    bitmap->RegisterProperty(QStringLiteral("Transparent"), QStringLiteral("Boolean"), iptRW);
    bitmap->RegisterProperty(QStringLiteral("PixelFormat"), QStringLiteral("TPixelFormat"), iptRW);
    picture->RegisterMethod(QStringLiteral("constructor Create;"));
    picture->RegisterMethod(QStringLiteral("procedure Assign(Source: TPicture);"));
    picture->RegisterProperty(QStringLiteral("Graphic"), QStringLiteral("TGraphic"), iptRW);
    picture->RegisterProperty(QStringLiteral("Width"), integer, iptR);
    picture->RegisterProperty(QStringLiteral("Height"), integer, iptR);
}

template <class T> T& selfOf(TPSHostCall& c)
{
    auto* self = qobject_cast<T*>(c.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a %1").arg(QLatin1String(T::staticMetaObject.className()))};
    return *self;
}

// The new value of a property write.
int newValue(TPSHostCall& c)
{
    return c.Count() - 1;
}

void bindPictures(TPSRuntimeClassImporter* x)
{
    if (x->FindClass(QStringLiteral("TGraphic")))
        return;
    TPSExec& exec = *x->Exec();
    TPSRuntimeClass* graphic = x->Add(QStringLiteral("TGraphic"));
    graphic->RegisterPropertyHelper([](TPSHostCall& c) { c.SetBool(selfOf<TGraphicObject>(c).Graphic().Empty()); }, nullptr,
                                    QStringLiteral("Empty"));
    graphic->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(selfOf<TGraphicObject>(c).Graphic().Width()); },
                                    [](TPSHostCall& c) { selfOf<TGraphicObject>(c).Graphic().SetWidth(int(c.Int(newValue(c)))); },
                                    QStringLiteral("Width"));
    graphic->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(selfOf<TGraphicObject>(c).Graphic().Height()); },
                                    [](TPSHostCall& c) { selfOf<TGraphicObject>(c).Graphic().SetHeight(int(c.Int(newValue(c)))); },
                                    QStringLiteral("Height"));
    BindMethod(exec, QStringLiteral("TGraphic"), QStringLiteral("LoadFromFile"),
               [](TGraphicObject* g, const QString& f) { g->Graphic().LoadFromFile(f); });
    BindMethod(exec, QStringLiteral("TGraphic"), QStringLiteral("SaveToFile"),
               [](TGraphicObject* g, const QString& f) { g->Graphic().SaveToFile(f); });

    BindConstructor(exec, QStringLiteral("TBitmap"), QStringLiteral("Create"), []() { return new TBitmapObject; });
    TPSRuntimeClass* bitmap = x->Add(QStringLiteral("TBitmap"));
    bitmap->RegisterPropertyHelper([](TPSHostCall& c) { c.SetBool(selfOf<TBitmapObject>(c).Bitmap().Transparent()); },
                                   [](TPSHostCall& c) { selfOf<TBitmapObject>(c).Bitmap().SetTransparent(c.Bool(newValue(c))); },
                                   QStringLiteral("Transparent"));
    bitmap->RegisterPropertyHelper(
        [](TPSHostCall& c) { c.SetInt(selfOf<TBitmapObject>(c).Bitmap().PixelFormat()); },
        [](TPSHostCall& c) {
            const qint64 format = c.Int(newValue(c));
            if (format < pfDevice || format > pfCustom)
                throw ERangeError(QStringLiteral("Range check error"));
            selfOf<TBitmapObject>(c).Bitmap().SetPixelFormat(TPixelFormat(format));
        },
        QStringLiteral("PixelFormat"));

    BindConstructor(exec, QStringLiteral("TPicture"), QStringLiteral("Create"), []() { return new TPictureObject; });
    BindMethod(exec, QStringLiteral("TPicture"), QStringLiteral("LoadFromFile"),
               [](TPictureObject* p, const QString& f) { p->Picture().LoadFromFile(f); });
    BindMethod(exec, QStringLiteral("TPicture"), QStringLiteral("SaveToFile"),
               [](TPictureObject* p, const QString& f) { p->Picture().SaveToFile(f); });
    BindMethod(exec, QStringLiteral("TPicture"), QStringLiteral("Assign"),
               [](TPictureObject* p, TPictureObject* source) { p->Picture().Assign(source ? &source->Picture() : nullptr); });
    TPSRuntimeClass* picture = x->Add(QStringLiteral("TPicture"));
    picture->RegisterPropertyHelper(
        [](TPSHostCall& c) { c.SetObject(selfOf<TPictureObject>(c).GraphicObject()); },
        [](TPSHostCall& c) {
            auto* source = qobject_cast<TGraphicObject*>(c.Object(newValue(c)));
            selfOf<TPictureObject>(c).Picture().SetGraphic(source ? &source->Graphic() : nullptr);
        },
        QStringLiteral("Graphic"));
    picture->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(selfOf<TPictureObject>(c).Picture().Width()); }, nullptr,
                                    QStringLiteral("Width"));
    picture->RegisterPropertyHelper([](TPSHostCall& c) { c.SetInt(selfOf<TPictureObject>(c).Picture().Height()); }, nullptr,
                                    QStringLiteral("Height"));
}

} // namespace

void DeclareStandardImportClasses(TPSPascalCompiler* ACompiler)
{
    for (TClass cls : ownNameClasses())
        RegisterClassComp(ACompiler, cls, false);
    for (const NamedClass& named : kNamedClasses) {
        RegisterClassComp(ACompiler, named.platform, false);
        const QString name = QString::fromLatin1(named.name);
        if (ACompiler->FindType(name))
            continue;
        TPSCompileTimeClass* parent = ACompiler->FindClass(pascal::meta::ScriptClassName(named.platform));
        if (TPSCompileTimeClass* k = parent ? ACompiler->AddClass(parent, name) : nullptr)
            k->SetMetaObject(named.platform);
    }
    declarePictures(ACompiler);
}

void BindStandardImportClasses(TPSRuntimeClassImporter* AImporter)
{
    // a class named over a platform class runs the members bound for that class (its parent)
    for (TClass cls : ownNameClasses())
        RegisterClassExec(AImporter, cls, false);
    for (const NamedClass& named : kNamedClasses)
        RegisterClassExec(AImporter, named.platform, false);
    bindPictures(AImporter);
}
