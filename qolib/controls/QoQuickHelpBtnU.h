#pragma once
// TQoQuickHelpBtn: a small help button beside an input. Once loaded, a click opens its HTML text
// (Qo_Html) in a modal TQoQuickHelpFormF, after running the click handler assigned before loading
// (which may still change Qo_HtmlStrings, the title and the window settings). The text's language
// sections, "<lng>...</lng>", are extracted into Qo_HtmlStrings on every change of Qo_Html and replaced
// by them when the window opens; "#FPATH#" stands for the program's folder. A mouse-press handler that
// ends with the silent abort (EAbort) leaves the following click without a window. The icon is 16 pixels
// while the button is narrower or lower than 32, else 32. User-interface thread.

#include "Buttons.h"
#include "Classes.h"

#include <QStringList>

class TQoQuickHelpBtn : public TsSpeedButton {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QStringList Qo_Html READ Qo_HtmlLines WRITE SetQo_Html)
    Q_PROPERTY(QStringList Qo_HtmlStrings READ Qo_HtmlStringsLines WRITE SetQo_HtmlStrings)
    Q_PROPERTY(QString Qo_Title MEMBER Qo_Title)
    Q_PROPERTY(bool Qo_TitlePanel MEMBER Qo_TitlePanel)
    Q_PROPERTY(bool Qo_PanelResize MEMBER Qo_PanelResize)
    Q_PROPERTY(int Qo_PanelMinWidth MEMBER Qo_PanelMinWidth)
    Q_PROPERTY(int Qo_PanelMinHeight MEMBER Qo_PanelMinHeight)
public:
    Q_INVOKABLE explicit TQoQuickHelpBtn(QWidget* AOwner = nullptr);
    ~TQoQuickHelpBtn() override;

    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The HTML text; every change of the list extracts the language sections again.
    TStringList* Qo_Html() { return &FHtml; }
    QStringList Qo_HtmlLines() const { return FHtml.ToStringList(); }
    void SetQo_Html(const QStringList& Value);
    // The replacement of each language section, in section order (at first the sections' own texts).
    TStringList* Qo_HtmlStrings() { return &FHtmlStrings; }
    QStringList Qo_HtmlStringsLines() const { return FHtmlStrings.ToStringList(); }
    void SetQo_HtmlStrings(const QStringList& Value);

    QString Qo_Title;
    bool Qo_TitlePanel = true;
    bool Qo_PanelResize = true;
    int Qo_PanelMinWidth = 600;
    int Qo_PanelMinHeight = 490;

    // The click handler; once loaded the click opens the window and runs this one first from there.
    TNotifyEvent OnClick;
    // Raised on a mouse press before the button reacts; the silent abort cancels the press (no click).
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;

    // Takes over the click (ui::CreateForm calls it).
    Q_INVOKABLE void Loaded();
    // Shows the help window modally; returns when it is closed.
    void Execute();
    // 16 or 32.
    int IconSize() const { return FIconSize; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void HtmlExtractStr();
    void updateIcon();

    TStringList FHtml;
    TStringList FHtmlStrings;
    TStringList FSourceTexts;
    TNotifyEvent FDesignClick;
    int FIconSize = 0;
};
