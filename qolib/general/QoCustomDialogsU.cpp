#include "QoCustomDialogsU.h"

#include "Application.h"
#include "Buttons.h"
#include "DialogParent.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

// a * b / c rounded to the nearest integer (halves away from zero), as the dialog units are scaled.
int customDialogMulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

QString customDialogDivider()
{
    return QString(27, u'-') + QStringLiteral("\r\n");
}

QStyle::StandardPixmap customDialogIcon(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case mtCustom: break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

TMessageForm::TMessageForm(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
}

TButton* TMessageForm::ButtonOf(int Result) const
{
    for (const auto& [button, result] : FButtons)
        if (result == Result)
            return button;
    return nullptr;
}

QString TMessageForm::ClipboardText() const
{
    QString captions;
    for (const auto& [button, result] : FButtons)
        captions += QString(button->text()).remove(u'&') + QStringLiteral("   ");
    const QString divider = customDialogDivider();
    const QString lineBreak = QStringLiteral("\r\n");
    return divider + windowTitle() + lineBreak + divider + (Message ? Message->text() : QString()) + lineBreak +
           divider + captions + lineBreak + divider;
}

void TMessageForm::DoClose(TCloseAction& Action)
{
    if (ModalResult() != FResult)
        SetModalResult(FResult);
    TForm::DoClose(Action);
}

void TMessageForm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_C && Event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        QApplication::clipboard()->setText(ClipboardText());
        Event->accept();
        return;
    }
    TForm::keyPressEvent(Event);
}

void TMessageForm::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    if (FDefaultButton)
        FDefaultButton->setFocus();
}

std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                                        int DefaultResult, const QList<int>& ButtonResults,
                                                        const QStringList& ButtonCaptions)
{
    auto form = std::make_unique<TMessageForm>(qo::dialogParent());
    TMessageForm& f = *form;
    f.setFont(QApplication::font("QMessageBox"));
    f.setLayoutDirection(QApplication::layoutDirection());
    const QFontMetrics metrics(f.font());

    // Dialog units of the message font.
    const int unitWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int unitHeight = metrics.height();
    const int horzMargin = customDialogMulDiv(8, unitWidth, 4);
    const int vertMargin = customDialogMulDiv(8, unitHeight, 8);
    const int horzSpacing = customDialogMulDiv(10, unitWidth, 4);
    const int vertSpacing = customDialogMulDiv(10, unitHeight, 8);
    int buttonWidth = customDialogMulDiv(50, unitWidth, 4);
    for (const QString& caption : ButtonCaptions)
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(QString(caption).remove(u'&')) + 20);
    const int buttonHeight = customDialogMulDiv(14, unitHeight, 8);
    const int buttonSpacing = customDialogMulDiv(4, unitWidth, 4);

    // The message, word-wrapped in half the screen's width, beside the icon.
    const QScreen* screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    QRect textRect = metrics.boundingRect(QRect(0, 0, screenWidth / 2, 0), Qt::AlignLeft | Qt::TextWordWrap, Msg);
    textRect.moveTopLeft(QPoint(0, 0));
    const QStyle::StandardPixmap iconKind = customDialogIcon(DlgType);
    const bool hasIcon = iconKind != QStyle::SP_CustomBase;
    int iconTextWidth = textRect.width();
    int iconTextHeight = textRect.height();
    if (hasIcon) {
        iconTextWidth += 32 + horzSpacing;
        iconTextHeight = std::max(iconTextHeight, 32);
    }
    const int buttonCount = int(ButtonCaptions.size());
    const int buttonGroupWidth = buttonCount > 0 ? buttonWidth * buttonCount + buttonSpacing * (buttonCount - 1) : 0;
    const int clientWidth = std::max(iconTextWidth, buttonGroupWidth) + horzMargin * 2;
    const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + vertMargin * 2;
    f.setFixedSize(clientWidth, clientHeight);
    f.setWindowTitle(Caption);

    const bool mirrored = f.layoutDirection() == Qt::RightToLeft;
    auto place = [&](QWidget* widget, QRect rect) {
        if (mirrored)
            rect.moveLeft(clientWidth - rect.left() - rect.width());
        widget->setGeometry(rect);
    };
    int textLeft = horzMargin;
    if (hasIcon) {
        auto* image = new QLabel(&f);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(f.style()->standardIcon(iconKind, nullptr, &f).pixmap(32, 32));
        place(image, QRect(horzMargin, vertMargin, 32, 32));
        textLeft += 32 + horzSpacing;
    }
    f.Message = new QLabel(Msg, &f);
    f.Message->setObjectName(QStringLiteral("Message"));
    f.Message->setWordWrap(true);
    f.Message->setTextFormat(Qt::PlainText);
    f.Message->setAlignment(mirrored ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    place(f.Message, QRect(textLeft, vertMargin, textRect.width(), textRect.height()));

    int x = (clientWidth - buttonGroupWidth) / 2;
    const int y = iconTextHeight + vertMargin + vertSpacing;
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new TButton(&f);
        button->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        button->setText(ButtonCaptions.at(i));
        const int result = ButtonResults.value(i, 0);
        f.FButtons.append({button, result});
        ui::Connect(button, &QPushButton::clicked, &f, [&f, result] {
            f.FResult = result;
            f.SetModalResult(result);
        });
        if (result == DefaultResult && !f.FDefaultButton) {
            button->SetDefault(true);
            f.FDefaultButton = button;
        }
        if (result == mrCancel && f.ButtonOf(mrCancel) == button)
            button->SetCancel(true);
        place(button, QRect(x, y, buttonWidth, buttonHeight));
        x += buttonWidth + buttonSpacing;
    }
    if (f.FDefaultButton)
        f.FDefaultButton->setFocus();

    if (screen)
        f.move(screen->availableGeometry().center() - QPoint(clientWidth / 2, clientHeight / 2));
    return form;
}
