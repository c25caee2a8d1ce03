#pragma once
// TQoQuickHelpBtn: a stand-in of the quick-help button of the UI controls, as far as the form translation
// uses it: its help text lines Qo_HtmlStrings and its title Qo_Title. The button of the UI controls
// replaces it. User-interface thread.

#include <QStringList>
#include <QToolButton>

class TQoQuickHelpBtn : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QStringList Qo_HtmlStrings READ Qo_HtmlStrings WRITE SetQo_HtmlStrings)
    Q_PROPERTY(QString Qo_Title READ Qo_Title WRITE SetQo_Title)
public:
    explicit TQoQuickHelpBtn(QWidget* AOwner = nullptr);
    QStringList Qo_HtmlStrings() const { return FHtmlStrings; }
    void SetQo_HtmlStrings(const QStringList& Value) { FHtmlStrings = Value; }
    QString Qo_Title() const { return FTitle; }
    void SetQo_Title(const QString& Value) { FTitle = Value; }

private:
    QStringList FHtmlStrings;
    QString FTitle;
};
