#pragma once
// TQoQuickHelpFormF: the modal window of a quick-help button. It shows an HTML text in a browser that
// never navigates: a clicked web or mail link opens outside the program (SafeLinks.h), any other link
// does nothing, and the page stays. With AutoResize it grows to its content, up to the work area, and is
// centred there. Esc (the action Kapat) closes it. User-interface thread.

#include "Forms.h"

class QAction;
class QTextBrowser;
class TQOFormHeader;
class TsAlphaImageList;

class TQoQuickHelpFormF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQoQuickHelpFormF(QObject* AOwner = nullptr);
    ~TQoQuickHelpFormF() override;

    QTextBrowser* EmbeddedWB1;
    TQOFormHeader* QOFormHeader1; // hidden until a title is shown; image 0 of sAlphaImageList1
    TsAlphaImageList* sAlphaImageList1;
    QAction* Kapat;
    bool AutoResize = true;

    // The page exactly as it was handed over (the browser rewrites what it holds).
    QString Html() const { return FHtml; }
    void SetHtml(const QString& Value);
    // Grows the window to the content (the header's height, when it shows, and 55 pixels of margin
    // added), keeps it within the work area and centres it there.
    void FitToContent();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void EmbeddedWB1TranslateUrl(const QUrl& Url);

    QString FHtml;
};

namespace qo {
// The help window being shown; nullptr while none is open.
TQoQuickHelpFormF* shownQuickHelpForm();
// Set by the quick-help button for the time its window runs.
void setShownQuickHelpForm(TQoQuickHelpFormF* Form);
} // namespace qo
