// Translation: the language lookup of single texts, the key form of the library's texts, translating
// controls, the Turkish-interface test, the first-start language choice and the developers' tools that
// collect sort-field captions into a language file.

#include "QoGenelU.h"
#include "QoGenelTranslate.h"

#include "FileSearch.h"
#include "Forms.h"
#include "HelperQo.h"
#include "IniFiles.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>

namespace {

const QString kDeveloperMarker = QStringLiteral("programci_dil_dosyasi.txt");
const QString kWorkList = QStringLiteral("dil_dosyasi_menuler.txt");

QString replaceLineBreaks(const QString& Value, const QString& Marker)
{
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), Marker);
    text.replace(QStringLiteral("\r"), Marker);
    text.replace(QStringLiteral("\n"), Marker);
    return text;
}

// Hands the language chosen at the first start ("LANGUAGEFILE" of "SelectedLang.Ini" in the program folder)
// to Store and deletes the file; nothing without the file. Errors of Store propagate and keep the file.
void moveFirstStartLanguage(const QString& ProgramFolder, const std::function<void(const QString& Value)>& Store)
{
    const QString file = ProgramFolder + QStringLiteral("SelectedLang.Ini");
    if (!FileExists(file))
        return;
    TStringList lines;
    lines.LoadFromFile(file);
    Store(lines.Values(QStringLiteral("LANGUAGEFILE")));
    DeleteFile(file);
}

QWidget* applicationMainForm()
{
    return ui::MainForm();
}

} // namespace

namespace qo {

QString LangStrEncode(const QString& Value)
{
    QString key = replaceLineBreaks(Value, QStringLiteral("^M"));
    key.remove(u'&');
    key.replace(QStringLiteral("'"), QStringLiteral("^T"));
    return key;
}

QString LangStrDecode(const QString& Value)
{
    QString text = Value;
    text.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    text.replace(QStringLiteral("^T"), QStringLiteral("'"));
    return text;
}

QString Translate(const QString& Value, TFileSearch* Language)
{
    if (!Language)
        return LangStrDecode(Value);
    const QString found = Language->Find(LangStrEncode(Value), true);
    return LangStrDecode(found.isEmpty() ? Value : found);
}

TFileSearch* DefaultLanguage()
{
    return QoGenelVarsayilan ? QoGenelVarsayilan->FileSearch() : nullptr;
}

QString Translate(const QString& Value)
{
    return QoGenelVarsayilan ? QoGenelVarsayilan->_(Value) : Value;
}

} // namespace qo

QString TQoGenelCmp::_(const QString& Value) const
{
    return qo::Translate(Value, FileSearch());
}

QString TQoGenelCmp::LangStrEncode(const QString& Value) const
{
    return qo::LangStrEncode(Value);
}

QString TQoGenelCmp::LangStrDecode(const QString& Value) const
{
    return qo::LangStrDecode(Value);
}

void TQoGenelCmp::ControlDilYukle(QWidget* Control) const
{
    if (TFileSearch* search = FileSearch())
        search->DilDosyasiYukle(Control, false);
}

bool TQoGenelCmp::TurkceAraYuz() const
{
    TFileSearch* search = FileSearch();
    if (!search)
        return true;
    const QString name = ExtractFileName(search->Filename()).toLower();
    return name == QStringLiteral("türkçe.lng") || name == QStringLiteral("turkce.lng");
}

void TQoGenelCmp::IlkCalistirmaDilAyarla(QObject* StoredComp, const QString& FieldName)
{
    moveFirstStartLanguage(ProgramDizini(), [&](const QString& Value) {
        if (auto* storage = qobject_cast<TQoStorage*>(StoredComp)) {
            storage->SetStoredValue(FieldName, Value);
            storage->SaveValues();
        }
    });
}

void TQoGenelCmp::IlkCalistirmaDilAyarla(TMemIniFile* StoredComp, const QString& FieldName)
{
    moveFirstStartLanguage(ProgramDizini(), [&](const QString& Value) {
        if (StoredComp) {
            StoredComp->WriteString(QString(), FieldName, Value);
            StoredComp->UpdateFile();
        }
    });
}

void TQoGenelCmp::VeritabaniDilDosyasiCikarTek(const QString& DosyaAdi, QWidget* Form)
{
    if (!Form || !FileExists(ProgramDizini() + kDeveloperMarker))
        return;
    QObject* frame = FindComponentRecursive(Form, QStringLiteral("FR_FilterSort1"));
    auto* combo = qobject_cast<QComboBox*>(FindComponentRecursive(frame ? frame : Form, QStringLiteral("ComboSIRA2")));
    if (!combo)
        return;
    TStringList lines;
    if (FileExists(DosyaAdi))
        lines.LoadFromFile(DosyaAdi, TEncoding::UTF8);
    const QString customField = QStringLiteral("OZELALANTANIM_");
    for (int i = 1; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (item.contains(customField))
            continue;
        if (lines.IndexOfName(item) < 0)
            lines.Add(item + QStringLiteral("= "));
        const qsizetype dot = item.indexOf(u'.');
        const QString table = dot < 0 ? QString() : item.left(dot);
        if (!Trim(table).isEmpty() && lines.IndexOfName(table) < 0)
            lines.Add(table + QStringLiteral("= "));
    }
    lines.SaveToFile(DosyaAdi, TEncoding::UTF8);
}

void TQoGenelCmp::VeritabaniDilDosyasiCikarToplu(const QString& DosyaAdi, QWidget* MainForm)
{
    QWidget* main = MainForm ? MainForm : applicationMainForm();
    if (!main)
        return;
    VeritabaniDilIslemi = true;
    const QString workFile = TempDizini() + kWorkList;
    TStringList work;
    if (FileExists(workFile)) {
        work.LoadFromFile(workFile, TEncoding::UTF8);
    } else {
        for (QAction* action : main->findChildren<QAction*>()) {
            const bool menuItem = !action->associatedObjects().isEmpty() && !action->menu() && !action->isSeparator();
            if (menuItem && !action->objectName().isEmpty()
                && action->objectName() != QStringLiteral("YYeniUretimYapParcalama1"))
                work.Add(action->objectName());
        }
        work.SaveToFile(workFile, TEncoding::UTF8);
        DeleteFile(DosyaAdi);
    }
    while (work.Count() > 0) {
        if (auto* action = qobject_cast<QAction*>(FindComponentRecursive(main, work.First()))) {
            try {
                action->trigger();
            } catch (...) {
                // A menu command that fails is skipped.
            }
            auto* frame = qobject_cast<TForm*>(main);
            if (TForm* child = frame ? frame->ActiveMDIChild() : nullptr) {
                SendMessage(child->Handle(), 0x1400);
                VeritabaniDilDosyasiCikarTek(DosyaAdi, child);
                child->Close(); // the form's own close rules decide
                QCoreApplication::processEvents();
            }
        }
        work.Delete(0);
        work.SaveToFile(workFile, TEncoding::UTF8);
    }
    const QString extras = ExtractFilePath(DosyaAdi) + QStringLiteral("Database_Ekler.lng");
    if (FileExists(extras)) {
        TStringList output;
        if (FileExists(DosyaAdi))
            output.LoadFromFile(DosyaAdi, TEncoding::UTF8);
        TStringList more;
        more.LoadFromFile(extras, TEncoding::UTF8);
        output.AddStrings(more);
        output.SaveToFile(DosyaAdi, TEncoding::UTF8);
    }
    VeritabaniDilIslemi = false;
    DeleteFile(workFile);
    MesajBilgiB(_(QStringLiteral("İşlem tamamlandı.")), nullptr);
}
