#include "MessageBox.h"

#include "DialogParent.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <utility>
#include <vector>

namespace qo {
namespace {

DialogSeam& seam()
{
    static DialogSeam s;
    return s;
}

struct ButtonDef {
    QMessageBox::StandardButton Button;
    int Result;
};

std::vector<ButtonDef> buttonsOf(unsigned flags)
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

QString buttonText(int Result)
{
    switch (Result) {
    case IDOK: return QStringLiteral("Tamam");
    case IDCANCEL: return QStringLiteral("İptal");
    case IDABORT: return QStringLiteral("Durdur");
    case IDRETRY: return QStringLiteral("Yeniden Dene");
    case IDIGNORE: return QStringLiteral("Yoksay");
    case IDYES: return QStringLiteral("Evet");
    case IDNO: return QStringLiteral("Hayır");
    default: return QString();
    }
}

DialogSeam setDialogSeam(DialogSeam Seam)
{
    return std::exchange(seam(), std::move(Seam));
}

bool DialogsCanBeAnswered()
{
    if (seam())
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int execDialog(QDialog& Dialog, const DialogRequest& Request, const std::function<int(int ExecResult)>& ResultOf)
{
    if (const DialogSeam current = seam()) {
        DialogRequest request = Request;
        request.Dialog = &Dialog;
        if (const std::optional<int> answer = current(request))
            return *answer;
    }
    // Without a display (the offscreen platform) nobody sees the box: its caption and text go to standard
    // error as one line, so that a log tells why the program waits. The box stays modal.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QString line = Request.Caption + QStringLiteral(": ") + Request.Text;
        line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
    }
    const int result = Dialog.exec();
    return ResultOf ? ResultOf(result) : result;
}

int messageBox(const QString& Text, const QString& Caption, unsigned Flags)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(Caption);
    box.setText(Text);
    box.setIcon(iconOf(Flags));
    const std::vector<ButtonDef> defs = buttonsOf(Flags);
    QPushButton* escape = nullptr;
    int escapeResult = IDCANCEL;
    std::vector<std::pair<QPushButton*, int>> buttons;
    for (const ButtonDef& def : defs) {
        QPushButton* button = box.addButton(def.Button);
        button->setText(buttonText(def.Result));
        button->setAutoDefault(false);
        buttons.emplace_back(button, def.Result);
        if (def.Result == IDCANCEL || defs.size() == 1) {
            escape = button;
            escapeResult = def.Result;
        }
    }
    const size_t defaultIndex = std::min<size_t>((Flags & 0xF00) / MB_DEFBUTTON2, buttons.size() - 1);
    box.setDefaultButton(buttons[defaultIndex].first);
    if (escape)
        box.setEscapeButton(escape);
    else
        ignoreEscapeKey(box);

    DialogRequest request;
    request.Kind = DialogKind::MessageBox;
    request.Caption = Caption;
    request.Text = Text;
    request.Flags = Flags;
    return execDialog(box, request, [&](int) {
        for (const auto& [button, result] : buttons)
            if (box.clickedButton() == button)
                return result;
        return escapeResult;
    });
}

bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value, bool PasswordEcho)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(Caption);
    dialog.setLabelText(Prompt);
    dialog.setTextEchoMode(PasswordEcho ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(Value);
    dialog.setOkButtonText(buttonText(IDOK));
    dialog.setCancelButtonText(buttonText(IDCANCEL));

    DialogRequest request;
    request.Kind = DialogKind::Input;
    request.Caption = Caption;
    request.Text = Prompt;
    const int answer =
        execDialog(dialog, request, [](int execResult) { return execResult == QDialog::Accepted ? IDOK : IDCANCEL; });
    if (answer != IDOK)
        return false;
    Value = dialog.textValue();
    return true;
}

QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default)
{
    QString value = Default;
    return InputQuery(Caption, Prompt, value) ? value : Default;
}

} // namespace qo
