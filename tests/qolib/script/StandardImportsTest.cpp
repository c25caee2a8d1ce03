// The standard imports' classes as scripts of the host use them: each one found on a form by its directive
// ("{$CompFinder FormX, Comp1, TEdit}") or in a dataset, or created, a property written and read, a method
// called, and the script's handler run by the object's event where the class has one (real widgets
// offscreen, a real timer, a memory dataset, picture files). Beside them the type bridge in the host.

#include "QoPascalScriptU.h"

#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "FieldKinds.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "QoGrafikU.h"
#include "ScriptHostFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::processEventsUntil;

namespace {

class StandardImports : public ScriptHostFixture {
protected:
    static QString logOf(TQoPascalScript& host) { return hostGlobal(host, "Log").toString(); }
};

// What a case finds on the form (Comp1) or in the dataset, and the script that uses it.
struct ImportCase {
    const char* name;                            // the script class
    std::function<QObject*(TForm&)> place = {};  // puts the platform's object Comp1 on the form
    const char* vars = "";                       // the script's variables besides Log
    std::string body;                            // the procedure Run
    QString log;                                 // Log after Run
    const QMetaObject* made = nullptr;           // the platform class of the object the script made (Made)
    std::function<void(QObject* Comp1, TJvMemoryData& Data)> fire = {}; // raises the event the script handles
    QString fired = {};                          // what the handler adds to Log (first, for a repeating event)
    bool repeats = false;                        // the event comes again and again (a timer)
    QSize saved = {};                            // the size of the bitmap file the script saved
};

template <class T> std::function<QObject*(TForm&)> placed()
{
    return [](TForm& form) -> QObject* {
        auto* o = new T(&form);
        o->setObjectName(QStringLiteral("Comp1"));
        return o;
    };
}

// A script with the case's variables and Run, a Log and a handler that notes the sender's class.
QString scriptOf(const ImportCase& c)
{
    return QStringLiteral("var %1\n"
                          "    Log: string;\n"
                          "procedure Handler(Sender: TObject);\n"
                          "begin\n"
                          "  Log := Log + 'event ' + Helper(Sender).ClassName + ';';\n"
                          "end;\n"
                          "procedure Run;\n"
                          "begin\n"
                          "%2"
                          "end;\n")
        .arg(QString::fromUtf8(c.vars), QString::fromStdString(c.body));
}

// A widget found through the directive: what Use does with a property, a method (Hide), one made beside it on
// the form (Made1), and the handler of Event.
std::string controlBody(const std::string& name, const std::string& use, const std::string& event = {})
{
    std::string body = use + "  Comp1.Hide;\n"
                             "  if not Comp1.Visible then Log := Log + 'hidden;';\n"
                             "  Made := " + name + ".Create(Comp1.Parent);\n"
                             "  Made.Name := 'Made1';\n"
                             "  if Made is " + name + " then Log := Log + 'made;';\n";
    if (!event.empty())
        body += "  SetEventMethod(Comp1, '" + event + "', 'Handler');\n";
    return body;
}

// A field found in the dataset by name: what Use does with its value, Clear, one made for the dataset, the
// OnChange handler.
std::string fieldBody(const std::string& name, const std::string& fieldName, const std::string& use)
{
    return "  X := " + name + "(DS.FieldByName('" + fieldName + "'));\n  DS.Edit;\n" + use +
           "  X.Clear;\n"
           "  if X.IsNull then Log := Log + 'cleared;';\n"
           "  Made := " + name + ".Create(DS);\n"
           "  Made.FieldName := 'EK';\n"
           "  if Made is " + name + " then Log := Log + Made.FieldName + ';';\n"
           "  SetEventMethod(X, 'OnChange', 'Handler');\n";
}

// Types text into a widget (a combo's edit), shown with its form.
std::function<void(QObject*, TJvMemoryData&)> typeInto(const char* text)
{
    return [text](QObject* comp, TJvMemoryData&) {
        auto* w = qobject_cast<QWidget*>(comp);
        w->window()->show();
        w->show();
        auto* combo = qobject_cast<QComboBox*>(w);
        QTest::keyClicks(combo ? combo->lineEdit() : w, QString::fromLatin1(text));
    };
}

template <class F> std::function<void(QObject*, TJvMemoryData&)> setField(const char* name, F set)
{
    return [name, set](QObject*, TJvMemoryData& data) { set(data.FieldByName(QString::fromLatin1(name))); };
}

TEST_F(StandardImports, EachClassIsFoundOrMadeReadWrittenCalledAndRaisesItsEvent)
{
    const QString bitmapFile = dir.file(QStringLiteral("made.bmp"));
    const QString pngFile = dir.file(QStringLiteral("given.png"));
    QImage given(4, 3, QImage::Format_RGB32);
    given.fill(Qt::red);
    ASSERT_TRUE(given.save(pngFile, "PNG"));
    const ImportCase cases[] = {
        {.name = "TEdit", .place = placed<TCustomEdit>(), .vars = "{$CompFinder FormX, Comp1, TEdit}\n    Made: TEdit;",
         .body = controlBody("TEdit", "  Comp1.Text := 'abc';\n  Log := Comp1.Text + ';';\n", "OnChange"),
         .log = QStringLiteral("abc;hidden;made;"), .made = &TCustomEdit::staticMetaObject, .fire = typeInto("d"),
         .fired = QStringLiteral("event TCustomEdit;")},
        {.name = "TMemo", .place = placed<TCustomMemo>(), .vars = "{$CompFinder FormX, Comp1, TMemo}\n    Made: TMemo;",
         .body = controlBody("TMemo", "  Comp1.Text := 'satır';\n  Log := Comp1.Text + ';';\n", "OnChange"),
         .log = QStringLiteral("satır;hidden;made;"), .made = &TCustomMemo::staticMetaObject, .fire = typeInto("x"),
         .fired = QStringLiteral("event TCustomMemo;")},
        {.name = "TCheckBox", .place = placed<TsCheckBox>(), .vars = "{$CompFinder FormX, Comp1, TCheckBox}\n    Made: TCheckBox;",
         .body = controlBody("TCheckBox", "  Comp1.Checked := True;\n  if Comp1.Checked then Log := 'checked;';\n", "OnClick"),
         .log = QStringLiteral("checked;hidden;made;"), .made = &TsCheckBox::staticMetaObject,
         .fire = [](QObject* comp, TJvMemoryData&) { static_cast<TsCheckBox*>(comp)->SetChecked(false); },
         .fired = QStringLiteral("event TsCheckBox;")},
        {.name = "TComboBox", .place = placed<TCustomComboBox>(), .vars = "{$CompFinder FormX, Comp1, TComboBox}\n    Made: TComboBox;",
         .body = controlBody("TComboBox", "  Comp1.Text := 'bir';\n  Log := Comp1.Text + IntToStr(Comp1.ItemIndex) + ';';\n",
                             "OnChange"),
         .log = QStringLiteral("bir-1;hidden;made;"), .made = &TCustomComboBox::staticMetaObject, .fire = typeInto("k"),
         .fired = QStringLiteral("event TCustomComboBox;")},
        {.name = "TGroupBox", .place = placed<TsGroupBox>(), .vars = "{$CompFinder FormX, Comp1, TGroupBox}\n    Made: TGroupBox;",
         .body = controlBody("TGroupBox", "  Comp1.Color := clRed;\n  if Comp1.Color = clRed then Log := 'red;';\n"),
         .log = QStringLiteral("red;hidden;made;"), .made = &TsGroupBox::staticMetaObject},
        {.name = "TScrollBar", .place = placed<TScrollBar>(), .vars = "{$CompFinder FormX, Comp1, TScrollBar}\n    Made: TScrollBar;",
         .body = controlBody("TScrollBar", "  Comp1.Position := 7;\n  Log := IntToStr(Comp1.Position) + ';';\n"),
         .log = QStringLiteral("7;hidden;made;"), .made = &TScrollBar::staticMetaObject},
        {.name = "TTimer", .place = placed<TTimer>(), .vars = "{$CompFinder FormX, Comp1, TTimer}\n    Made: TTimer;",
         .body = "  Comp1.Enabled := False;\n"
                 "  Comp1.Interval := 20;\n"
                 "  Log := IntToStr(Comp1.Interval) + ';';\n"
                 "  if Comp1.FindComponent('Yok') = nil then Log := Log + 'none;';\n"
                 "  Made := TTimer.Create(Comp1);\n"
                 "  Made.Enabled := False;\n"
                 "  if Made is TTimer then Log := Log + 'made;';\n"
                 "  SetEventMethod(Comp1, 'OnTimer', 'Handler');\n"
                 "  Comp1.Enabled := True;\n",
         .log = QStringLiteral("20;none;made;"), .made = &TTimer::staticMetaObject,
         .fire = [](QObject* comp, TJvMemoryData&) { static_cast<TTimer*>(comp)->SetInterval(10); },
         .fired = QStringLiteral("event TTimer;"), .repeats = true},
        {.name = "TFloatField", .vars = "X, Made: TFloatField;",
         .body = fieldBody("TFloatField", "TUTAR", "  X.AsFloat := 2.5;\n  if X.AsFloat = 2.5 then Log := 'set;';\n"),
         .log = QStringLiteral("set;cleared;EK;"), .made = &TFloatField::staticMetaObject,
         .fire = setField("TUTAR", [](TField* f) { f->SetAsFloat(3.25); }), .fired = QStringLiteral("event TFloatField;")},
        {.name = "TDateTimeField", .vars = "X, Made: TDateTimeField;",
         .body = fieldBody("TDateTimeField", "TARIH",
                           "  X.AsDateTime := EncodeDate(2024, 5, 17);\n  Log := IntToStr(YearOf(X.AsDateTime)) + ';';\n"),
         .log = QStringLiteral("2024;cleared;EK;"), .made = &TDateTimeField::staticMetaObject,
         .fire = setField("TARIH", [](TField* f) { f->SetAsDateTime(45000); }), .fired = QStringLiteral("event TDateTimeField;")},
        {.name = "TBooleanField", .vars = "X, Made: TBooleanField;",
         .body = fieldBody("TBooleanField", "AKTIF", "  X.AsBoolean := True;\n  if X.AsBoolean then Log := 'true;';\n"),
         .log = QStringLiteral("true;cleared;EK;"), .made = &TBooleanField::staticMetaObject,
         .fire = setField("AKTIF", [](TField* f) { f->SetAsBoolean(false); }), .fired = QStringLiteral("event TBooleanField;")},
        {.name = "TLargeintField", .vars = "X, Made: TLargeintField;",
         .body = fieldBody("TLargeintField", "SAYI", "  X.AsLargeInt := 5000000000;\n  Log := IntToStr(X.AsLargeInt) + ';';\n"),
         .log = QStringLiteral("5000000000;cleared;EK;"), .made = &TLargeintField::staticMetaObject,
         .fire = setField("SAYI", [](TField* f) { f->SetAsLargeInt(7); }), .fired = QStringLiteral("event TLargeintField;")},
        {.name = "TBitmap", .vars = "Made: TBitmap;",
         .body = "  Made := TBitmap.Create;\n"
                 "  if Made.Empty then Log := 'empty;';\n"
                 "  Made.Width := 3;\n"
                 "  Made.Height := 2;\n"
                 "  Made.PixelFormat := pf32bit;\n"
                 "  Made.Transparent := True;\n"
                 "  if (Made.PixelFormat = pf32bit) and Made.Transparent then Log := Log + IntToStr(Made.Width * Made.Height) + ';';\n"
                 "  Made.SaveToFile(BitmapFile);\n"
                 "  Made.Width := 1;\n"
                 "  Made.LoadFromFile(BitmapFile);\n"
                 "  Log := Log + IntToStr(Made.Width) + ';';\n"
                 "  Made.Free;\n",
         .log = QStringLiteral("empty;6;3;"), .saved = QSize(3, 2)},
        {.name = "TPicture", .vars = "Made, Other: TPicture; B: TBitmap;",
         .body = "  Made := TPicture.Create;\n"
                 "  if Made.Graphic = nil then Log := 'nil;';\n"
                 "  Made.LoadFromFile(PngFile);\n"
                 "  Log := Log + IntToStr(Made.Width) + 'x' + IntToStr(Made.Height) + ';';\n"
                 "  Made.Graphic.Width := 5;\n"
                 "  Other := TPicture.Create;\n"
                 "  Other.Assign(Made);\n"
                 "  Log := Log + IntToStr(Other.Width) + ';';\n"
                 "  B := TBitmap.Create;\n"
                 "  B.Width := 2; B.Height := 2;\n"
                 "  Made.Graphic := B;\n"
                 "  B.Free;\n"
                 "  Log := Log + IntToStr(Made.Graphic.Width) + ';';\n"
                 "  Made.SaveToFile(BitmapFile);\n"
                 "  Other.Free;\n"
                 "  Made.Free;\n",
         .log = QStringLiteral("nil;4x3;5;2;"), .saved = QSize(2, 2)},
        {.name = "TOpenDialog", .place = placed<TOpenDialog>(), .vars = "{$CompFinder FormX, Comp1, TOpenDialog}\n    Made: TOpenDialog;",
         .body = "  Comp1.Filter := 'Metin (*.txt)|*.txt';\n"
                 "  Comp1.FileName := '/veri/a.txt';\n"
                 "  Log := Comp1.Filter + ';' + Comp1.FileName + ';';\n"
                 "  Made := TOpenDialog.Create(Comp1);\n"
                 "  if Made is TOpenDialog then Log := Log + 'made;';\n",
         .log = QStringLiteral("Metin (*.txt)|*.txt;/veri/a.txt;made;"), .made = &TOpenDialog::staticMetaObject},
        {.name = "TSaveDialog", .place = placed<TSaveDialog>(), .vars = "{$CompFinder FormX, Comp1, TSaveDialog}\n    Made: TSaveDialog;",
         .body = "  Comp1.FileName := 'çıktı.csv';\n"
                 "  Log := Comp1.FileName + ';';\n"
                 "  Made := TSaveDialog.Create(Comp1);\n"
                 "  if Made is TSaveDialog then Log := Log + 'made;';\n",
         .log = QStringLiteral("çıktı.csv;made;"), .made = &TSaveDialog::staticMetaObject},
        {.name = "TColorDialog", .place = placed<TColorDialog>(), .vars = "{$CompFinder FormX, Comp1, TColorDialog}\n    Made: TColorDialog;",
         .body = "  Comp1.Color := clRed;\n"
                 "  if Comp1.Color = clRed then Log := 'red;';\n"
                 "  Made := TColorDialog.Create(Comp1);\n"
                 "  if Made is TColorDialog then Log := Log + 'made;';\n",
         .log = QStringLiteral("red;made;"), .made = &TColorDialog::staticMetaObject},
        {.name = "TFontDialog", .place = placed<TFontDialog>(), .vars = "{$CompFinder FormX, Comp1, TFontDialog}\n    Made: TFontDialog;",
         .body = "  Comp1.Font := 'Arial,12,255,1';\n"
                 "  Log := Comp1.Font + ';';\n"
                 "  Made := TFontDialog.Create(Comp1);\n"
                 "  if Made is TFontDialog then Log := Log + 'made;';\n",
         .log = QStringLiteral("Arial,12,255,1;made;"), .made = &TFontDialog::staticMetaObject},
    };
    // alone, and after the registration of all classes (which declares many of their relatives first)
    for (const bool allClasses : {false, true}) {
        for (const ImportCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (allClasses ? " with all classes" : ""));
            TForm form;
            form.setObjectName(QStringLiteral("FormX"));
            QObject* comp = c.place ? c.place(form) : nullptr;
            TJvMemoryData data;
            data.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
            data.FieldDefs().Add(QStringLiteral("TARIH"), ftDateTime);
            data.FieldDefs().Add(QStringLiteral("AKTIF"), ftBoolean);
            data.FieldDefs().Add(QStringLiteral("SAYI"), ftLargeint);
            data.Open();
            data.Append();
            data.Post();
            QFile::remove(bitmapFile);

            auto host = makeHost();
            host->SetRegisterAllClass(allClasses);
            host->AddVariableObject(QStringLiteral("DS"), QStringLiteral("TDataSet"), &data);
            host->AddVariable(QStringLiteral("BitmapFile"), VtString, bitmapFile);
            host->AddVariable(QStringLiteral("PngFile"), VtString, pngFile);
            const TCompileResult compiled = host->Compile(scriptOf(c));
            EXPECT_TRUE(compiled.Compile) << compiled.HataMsg.toStdString();
            if (!compiled.Compile)
                continue;
            if (comp) {
                ASSERT_EQ(host->ComponentToGlobalVariable(&form, QString()), &form);
            }
            TPSExec& exec = *host->PSScript()->Exec();
            ASSERT_NO_THROW(exec.CallProc(QStringLiteral("Run"))) << exec.ExecErrorToString().toStdString();
            EXPECT_EQ(logOf(*host), c.log);
            if (c.made) {
                const QObject* made = exec.GetVariable(QStringLiteral("Made")).value<QObject*>();
                ASSERT_NE(made, nullptr);
                EXPECT_TRUE(made->metaObject()->inherits(c.made)) << made->metaObject()->className();
            }
            if (c.saved.isValid()) {
                EXPECT_EQ(QImage(bitmapFile, "BMP").size(), c.saved);
            }
            if (c.fire) {
                c.fire(comp, data);
                EXPECT_TRUE(processEventsUntil([&] { return logOf(*host).startsWith(c.log + c.fired); }, 3000))
                    << logOf(*host).toStdString();
                if (!c.repeats) {
                    EXPECT_EQ(logOf(*host), c.log + c.fired);
                }
            }
        }
    }
}

// The type bridge in the host reaches what the engine binds for a class: a script's string list and object
// list, the members added by hand to every control, and the host's ExecEvent on such a list.
TEST_F(StandardImports, TheBridgeReachesBoundMembersThroughTheHost)
{
    TForm form;
    form.setObjectName(QStringLiteral("FormX"));
    auto* edit = placed<TCustomEdit>()(form);
    auto host = makeHost();
    const TCompileResult compiled = host->Compile(
        QStringLiteral("var {$CompFinder FormX, Comp1, TCustomEdit}\n"
                       "    SL: TStringList;\n"
                       "    L: TList;\n"
                       "    Log: string;\n"
                       "procedure Run;\n"
                       "begin\n"
                       "  SL := TStringList.Create;\n"
                       "  Helper(SL).CallcPascal('Add(bir)');\n"
                       "  Helper(Comp1).CallcPascal('Left:=12');\n"
                       "  L := TList.Create;\n"
                       "  L.Add(SL);\n"
                       "  Log := IntToStr(Helper(SL).Propertys('Count').AsInteger) + ' ' + SL[0] + ' ' +\n"
                       "         IntToStr(Helper(Comp1).Propertys('Left').AsInteger) + ' ' +\n"
                       "         IntToStr(Helper(L).Propertys('Count').AsInteger);\n"
                       "  L.Free;\n"
                       "end;\n"
                       "function List: TStringList;\n"
                       "begin\n"
                       "  Result := SL;\n"
                       "end;\n"
                       "procedure FreeList;\n"
                       "begin\n"
                       "  SL.Free;\n"
                       "end;\n"));
    ASSERT_TRUE(compiled.Compile) << compiled.HataMsg.toStdString();
    host->ComponentToGlobalVariable(&form, QString());
    TPSExec& exec = *host->PSScript()->Exec();
    ASSERT_NO_THROW(exec.CallProc(QStringLiteral("Run"))) << exec.ExecErrorToString().toStdString();
    EXPECT_EQ(logOf(*host), QStringLiteral("1 bir 12 1"));
    EXPECT_EQ(static_cast<QWidget*>(edit)->x(), 12);

    QObject* list = host->ExecEvent(nullptr, QStringLiteral("List"), {}).value<QObject*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(host->ExecEvent(list, QStringLiteral("Add"), {QStringLiteral("iki")}).toInt(), 1);
    EXPECT_EQ(exec.ReadBoundProperty(list, QStringLiteral("Text")).toString(), QStringLiteral("bir\r\niki\r\n"));
    EXPECT_THROW(exec.WriteBoundProperty(list, QStringLiteral("Count"), 3), EInvalidOperation);
    EXPECT_THROW(exec.ReadBoundProperty(list, QStringLiteral("Missing")), EInvalidOperation);
    QVariantList wrong{QStringLiteral("x")};
    EXPECT_THROW(exec.CallBoundMethod(list, QStringLiteral("Delete"), wrong), EVariantTypeCastError);
    exec.CallProc(QStringLiteral("FreeList"));
}

} // namespace
