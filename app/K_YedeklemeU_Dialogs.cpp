// Unit K_YedeklemeU: the job editor's dialogs - the cron plan preview of the cron help button, the zip
// password, the file masks and the exclusions.
#include "K_YedeklemeU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "Buttons.h"
#include "Characters.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DBControls.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "IBCustomDataSet.h"
#include "Panel.h"
#include "QoDBComboBox.h"
#include "QoGenelU.h"
#include "QoQuickHelpBtnU.h"
#include "UnstorableText.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kCronMissing = QStringLiteral("Cron Time formülünü giriniz");
const QString kCronInvalid = QStringLiteral("Geçerli bir Cron Time formülünü giriniz");
// The interval combo's item of cron plans.
constexpr int kCronItem = 5;
constexpr int kCronPreviewCount = 20;

// Runs Handler on every click of Button.
void onClick(TButton* Button, QObject* Context, const std::function<void(QObject*)>& Handler)
{
    Q_ASSERT(Button);
    ui::Connect(Button, &QPushButton::clicked, Context, [Button, Handler] { Handler(Button); });
}

// The same for the button named Name on Panel.
void onClick(QWidget* Panel, const char* Name, QObject* Context, const std::function<void(QObject*)>& Handler)
{
    onClick(Panel->findChild<TButton*>(QLatin1String(Name)), Context, Handler);
}

} // namespace

void TK_YedeklemeF::connectDialogs()
{
    BtnHelpCron->OnMouseDown = [this](QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                      int Y) { BtnHelpCronMouseDown(Sender, Button, Shift, X, Y); };
    onClick(ButtonZipSifre, this, [this](QObject* Sender) { ButtonZipSifreClick(Sender); });
    onClick(PanelzipSifre, "ButtonZipSifreOK", this, [this](QObject* Sender) { ButtonZipSifreOKClick(Sender); });
    onClick(sSpeedButton8, this, [this](QObject* Sender) { sSpeedButton8Click(Sender); });
    onClick(PanelDosyaTip, "ButtonDosyaTipOK", this, [this](QObject* Sender) { ButtonDosyaTipOKClick(Sender); });
    onClick(sButton1, this, [this](QObject* Sender) { sButton1Click(Sender); });
    onClick(PanelHaricler, "sButton4", this, [this](QObject* Sender) { sButton4Click(Sender); });
    onClick(PanelHaricler, "sButton2", this, [this](QObject* Sender) { sButton2Click(Sender); });
}

void TK_YedeklemeF::BtnHelpCronMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                         int Y)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Button != Qt::LeftButton || RxDBComboBoxAralik->ItemIndex() != kCronItem)
        return;
    // What the edit shows, saved or not.
    const QString cron = EditCronTime->text();
    QoGenel->MesajBilgiExit(cron.trimmed().isEmpty(), kCronMissing, 1, EditCronTime);
    TField* last = Yedek_Ds->FieldByName(QStringLiteral("SONYEDEKLEMEZAMANI"));
    TDateTime start = last->IsNull() ? 0 : last->AsDateTime();
    if (start == 0)
        start = ClockNow();
    TStringList times;
    QoGenel->MesajBilgiExit(!D_Genel->CronTimeGetList(cron, start, kCronPreviewCount, times), kCronInvalid, 1,
                            EditCronTime);
    QStringList html{QStringLiteral("<ul>"), QStringLiteral("<li><b>Formüle göre sonraki 20 yedekleme;</b></li>")};
    for (int i = 0; i < times.Count(); ++i)
        html << QStringLiteral("<li>") + times[i] + QStringLiteral("</li>");
    BtnHelpCron->SetQo_Html(html);
}

void TK_YedeklemeF::ButtonZipSifreClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Typing stops where the password's cipher would no longer fit its column.
    for (TCustomEdit* edit : {EditZipSifre1, EditZipSifre2})
        edit->SetMaxLength(longestZipPassword());
    QoGenel->PanelFormGoster(PanelzipSifre, QStringLiteral("Zip şifresi"), true, true, false);
}

bool TK_YedeklemeF::SplitZipPasswordUsable(const QString& Password)
{
    return std::all_of(Password.begin(), Password.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}

QString TK_YedeklemeF::SplitZipPasswordRefused()
{
    return QStringLiteral("Zip parolası yalnızca ASCII karakterlerden oluşabilir.");
}

void TK_YedeklemeF::ButtonZipSifreOKClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const QString password = EditZipSifre1->text();
    QoGenel->MesajBilgiExit(password.trimmed().isEmpty(), QStringLiteral("Zip şifrenizi giriniz."), 1, EditZipSifre1);
    QoGenel->MesajBilgiExit(EditZipSifre2->text().trimmed().isEmpty(), QStringLiteral("Zip şifrenizi tekrar giriniz."),
                            1, EditZipSifre2);
    QoGenel->MesajBilgiExit(password.trimmed() != EditZipSifre2->text().trimmed(),
                            QStringLiteral("Girdiğiniz iki şifre de aynı olmalıdır."), 1, EditZipSifre1);
    // 7-Zip, which makes the split archives, takes only printable ASCII as a password.
    QoGenel->MesajBilgiExit(D_Genel->UsesSplitZipHelper(*Yedek_Ds) && !TK_YedeklemeF::SplitZipPasswordUsable(password),
                            SplitZipPasswordRefused(), 1, EditZipSifre1);
    // A cipher cut to its column could never be read again.
    TField* cipherField = Yedek_Ds->FieldByName(QStringLiteral("ZIPPAROLA_ENC"));
    const QString cipher = EncryptToBase64(password);
    if (cipherField->Size() > 0 && cipher.size() > cipherField->Size()) {
        const int most = StorablePasswordCharacters(password, cipherField->Size());
        QoGenel->MesajBilgi(app::TooLongFieldText(QStringLiteral("Zip Şifresi"), most), 1, EditZipSifre1);
        Abort();
    }
    editRecord();
    cipherField->SetAsString(cipher);
    Yedek_Ds->FieldByName(QStringLiteral("ZIPPAROLA"))->SetAsString(QString());
    closePanelDialog(PanelzipSifre, mrOk);
}

void TK_YedeklemeF::sSpeedButton8Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    showMemoDialog(PanelDosyaTip, MemoDosyaTipi, "DOSYALAR", QStringLiteral("Dosya tipleri"));
}

void TK_YedeklemeF::ButtonDosyaTipOKClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    storeMemoDialog(PanelDosyaTip, MemoDosyaTipi, "DOSYALAR", sSpeedButton8);
}

void TK_YedeklemeF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    showMemoDialog(PanelHaricler, MemoHaric, "HARIC_DOSYA", QStringLiteral("Hariç Dosya ve Klasörler"));
}

void TK_YedeklemeF::sButton4Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    storeMemoDialog(PanelHaricler, MemoHaric, "HARIC_DOSYA", sButton1);
}

void TK_YedeklemeF::sButton2Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    closePanelDialog(PanelHaricler, mrCancel);
}

void TK_YedeklemeF::editRecord()
{
    if (Yedek_Ds->State() != dsEdit && Yedek_Ds->State() != dsInsert)
        Yedek_Ds->Edit();
}

bool TK_YedeklemeF::fitsColumn(TField* Field, const QString& Value, const QString& Caption, QWidget* Control)
{
    // Counted as the column counts: a surrogate pair is one character.
    if (Field->Size() <= 0 || rtl::CharacterCount(Value) <= Field->Size())
        return true;
    QoGenel->MesajBilgi(app::TooLongFieldText(Caption, Field->Size()), 1, Control);
    return false;
}

int TK_YedeklemeF::longestZipPassword() const
{
    return LongestStorablePassword(Yedek_Ds->FieldByName(QStringLiteral("ZIPPAROLA_ENC"))->Size());
}

void TK_YedeklemeF::closePanelDialog(QWidget* Panel, int Result)
{
    // Shown as a dialog the panel sits in a window of its own; on the editor's hidden page it has none.
    if (auto* dialog = qobject_cast<TForm*>(Panel->window()); dialog && dialog != this)
        dialog->SetModalResult(Result);
}

void TK_YedeklemeF::showMemoDialog(QWidget* Panel, TCustomMemo* Memo, const char* Field, const QString& Title)
{
    TField* field = Yedek_Ds->FieldByName(QLatin1String(Field));
    // Typing and pasting stop where the lines, joined by CR LF, fill the column.
    Memo->SetMaxLength(field->Size());
    Memo->StoredLength = [](const QString& Text) { return Text.size() + Text.count(u'\n'); };
    // One line of the memo for each stored line, whichever line breaks the value holds.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    Memo->SetText(field->AsString().split(lineBreak).join(u'\n'));
    QoGenel->PanelFormGoster(Panel, Title, true, true, false);
}

void TK_YedeklemeF::storeMemoDialog(QWidget* Panel, TCustomMemo* Memo, const char* Field, const TButton* Opener)
{
    TField* field = Yedek_Ds->FieldByName(QLatin1String(Field));
    const QString value = Memo->Text().split(u'\n').join(QStringLiteral("\r\n"));
    if (!fitsColumn(field, value, Opener->text(), Memo))
        Abort();
    editRecord();
    field->SetAsString(value);
    closePanelDialog(Panel, mrOk);
}
