#include "DialogsImport.h"

#include "Exceptions.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSStdImports.h"
#include "QoCustomDialogsU.h"
#include "QoGenelMessages.h"
#include "QoMessageBox.h"

#include <QGuiApplication>
#include <QUuid>

namespace {

// The buttons of TMsgDlgBtn in declaration order: their captions and modal results.
struct DialogButton {
    const char* caption;
    int result;
};
const DialogButton kDialogButtons[] = {
    {"&Evet", 6},        {"&Hayır", 7},        {"Tamam", 1},         {"İptal", 2},
    {"&Durdur", 3},      {"&Yeniden Dene", 4}, {"Y&oksay", 5},       {"&Tümü", 8},
    {"Tümüne H&ayır", 9}, {"Tümüne E&vet", 10}, {"&Yardım", 0},
};
constexpr int kButtonOK = 2;
constexpr int kButtonYes = 0;

const char* const kDialogTypeCaptions[] = {"Uyarı", "Hata", "Bilgi", "Onay"};

QString applicationCaption()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// MessageDlg: one button per member of the set in declaration order; OK, else Yes, else the first is the
// default. A set without buttons shows OK.
void messageDlg(TPSHostCall& c)
{
    const auto* set = static_cast<const pascal::SetBox*>(c.Arg(2).p.get());
    QStringList captions;
    QList<int> results;
    int defaultResult = 0;
    for (int i = 0; i < int(std::size(kDialogButtons)); ++i)
        if (set && set->bits.test(size_t(i))) {
            captions << QString::fromUtf8(kDialogButtons[i].caption);
            results << kDialogButtons[i].result;
            if (i == kButtonOK || (i == kButtonYes && defaultResult != 1))
                defaultResult = kDialogButtons[i].result;
        }
    if (captions.isEmpty()) {
        captions << QString::fromUtf8(kDialogButtons[kButtonOK].caption);
        results << 1;
    }
    if (defaultResult == 0)
        defaultResult = results.first();
    const qint64 type = c.Int(1);
    const QString caption = type >= 0 && type < qint64(std::size(kDialogTypeCaptions))
                                ? QString::fromUtf8(kDialogTypeCaptions[type])
                                : applicationCaption();
    c.SetInt(qo::OzelDiyalog(TMsgDlgType(type), caption, c.String(0), captions, results, defaultResult));
}

// TGUID as the record (D1: LongWord; D2, D3: Word; D4: array[0..7] of Byte).
void writeGuid(pascal::Value& v, const QUuid& id)
{
    auto record = std::make_shared<pascal::RecordBox>();
    record->fields.resize(4);
    record->fields[0].i = id.data1;
    record->fields[1].i = id.data2;
    record->fields[2].i = id.data3;
    auto bytes = std::make_shared<pascal::ArrayBox>();
    bytes->byValue = true;
    for (unsigned char b : id.data4)
        bytes->items.push_back(pascal::Value::ofInt(b));
    record->fields[3].p = std::move(bytes);
    v.p = std::move(record);
}

QString guidText(const pascal::Value& v)
{
    const auto* record = dynamic_cast<const pascal::RecordBox*>(v.p.get());
    if (!record || record->fields.size() < 4)
        return {};
    uchar d4[8] = {};
    if (const auto* bytes = dynamic_cast<const pascal::ArrayBox*>(record->fields[3].p.get()))
        for (size_t i = 0; i < 8 && i < bytes->items.size(); ++i)
            d4[i] = uchar(bytes->items[i].i);
    const QUuid id(uint(record->fields[0].i), ushort(record->fields[1].i), ushort(record->fields[2].i), d4[0], d4[1],
                   d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]);
    return id.toString(QUuid::WithBraces).toUpper();
}

[[noreturn]] void noComObjects(const QString& what)
{
    throw EOleError(QStringLiteral("COM objects are not available: %1").arg(what));
}

const char* const kTypes[][2] = {
    {"TMsgDlgType", "( mtWarning, mtError, mtInformation, mtConfirmation, mtCustom )"},
    {"TMsgDlgBtn", "( mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp )"},
    {"TMsgDlgButtons", "set of TMsgDlgBtn"},
    {"HResult", "Integer"},
    {"TGUID", "record D1: LongWord; D2: Word; D3: Word; D4: array[0..7] of Byte; end"},
};

const char* const kRoutines[] = {
    "procedure ShowMessage(const Msg: string);",
    "function MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer;",
    "function InputBox(const ACaption, APrompt, ADefault: string): string;",
    "function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean;",
    "function StringToGUID(const S: string): TGUID;",
    "procedure OleCheck(Result: HResult);",
    "function CreateComObject(const ClassID: TGUID): Variant;",
    "function CreateOleObject(const ClassName: string): Variant;",
    "function GetActiveOleObject(const ClassName: string): Variant;",
};

} // namespace

void DeclareDialogsImport(TPSPascalCompiler* ACompiler)
{
    for (const auto& [name, text] : kTypes)
        if (!ACompiler->FindType(QString::fromLatin1(name)))
            ACompiler->AddType(QString::fromLatin1(name), QString::fromLatin1(text));
    for (const char* routine : kRoutines)
        ACompiler->AddFunction(QString::fromLatin1(routine));
}

void BindDialogsImport(TPSExec* AExec)
{
    BindFunction(*AExec, QStringLiteral("ShowMessage"),
                 [](const QString& Msg) { qo::messageBox(Msg, applicationCaption(), qo::MB_OK); });
    AExec->RegisterFunction(QStringLiteral("MessageDlg"), messageDlg);
    BindFunction(*AExec, QStringLiteral("InputBox"), [](const QString& ACaption, const QString& APrompt, const QString& ADefault) {
        return qo::InputBox(ACaption, APrompt, ADefault);
    });
    BindFunction(*AExec, QStringLiteral("InputQuery"), [](const QString& ACaption, const QString& APrompt, QString& Value) {
        return qo::InputQuery(ACaption, APrompt, Value);
    });
    AExec->RegisterFunction(QStringLiteral("StringToGUID"), [](TPSHostCall& c) {
        const QString text = c.String(0);
        const QUuid id = QUuid::fromString(text);
        if (id.isNull() && text.trimmed() != QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
            throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
        writeGuid(c.Result(), id);
    });
    BindFunction(*AExec, QStringLiteral("OleCheck"), [](int Result) {
        if (Result < 0)
            throw EOleError(QStringLiteral("OLE error %1").arg(QString::number(uint(Result), 16).toUpper()));
    });
    AExec->RegisterFunction(QStringLiteral("CreateComObject"), [](TPSHostCall& c) { noComObjects(guidText(c.Arg(0))); });
    BindFunction(*AExec, QStringLiteral("CreateOleObject"), [](const QString& ClassName) -> QVariant { noComObjects(ClassName); });
    BindFunction(*AExec, QStringLiteral("GetActiveOleObject"),
                 [](const QString& ClassName) -> QVariant { noComObjects(ClassName); });
}

void RegisterDialogsImport()
{
    static const bool done = [] {
        AddStandardImport(QStringLiteral("Dialogs"), DeclareDialogsImport, BindDialogsImport);
        return true;
    }();
    Q_UNUSED(done);
}
