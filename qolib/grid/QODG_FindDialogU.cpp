#include "QODG_FindDialogU.h"

#include "ActnList.h"
#include "Application.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "JvBalloonHint.h"
#include "QOAlphaControl.h"
#include "QORXDBGrid.h"
#include "QoGenelMessages.h"
#include "QoGenelText.h"
#include "QoGenelTranslate.h"
#include "QoGenelU.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <optional>

namespace {
QPointer<TQODG_FindDialogF> SharedDialog;
} // namespace

TQODG_FindDialogF::TQODG_FindDialogF(QObject* AOwner)
    : TForm(AOwner), sLabel1(new QLabel(QStringLiteral("Aranacak Kelime"), this)), EditFIND(new TCustomEdit(this)),
      ActionList1(new TActionList(this)), Timer1(new TTimer(this))
{
    setObjectName(QStringLiteral("QODG_FindDialogF"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    EditFIND->setObjectName(QStringLiteral("EditFIND"));
    FindNext = ActionList1->NewAction(QStringLiteral("FindNext"), QStringLiteral("Sonrakini Bul"));
    FindNext->setShortcut(QKeySequence(Qt::Key_F3));
    FindPrior = ActionList1->NewAction(QStringLiteral("FindPrior"), QStringLiteral("Öncekini Bul"));
    FindPrior->setShortcut(QKeySequence(Qt::Key_F2));
    Kapat = ActionList1->NewAction(QStringLiteral("Kapat"), QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* buttons = new QHBoxLayout;
    for (auto [button, action, name] : {std::tuple{&sBitBtnQO3, FindNext, "sBitBtnQO3"},
                                        std::tuple{&sBitBtnQO1, FindPrior, "sBitBtnQO1"},
                                        std::tuple{&sBitBtnQO2, Kapat, "sBitBtnQO2"}}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        *button = new TsBitBtnQO(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->SetAction(action);
        buttons->addWidget(*button);
    }
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: its size is its contents'
    layout->addWidget(sLabel1, 0, 0);
    layout->addWidget(EditFIND, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(10);

    ui::Connect(FindNext, &QAction::triggered, this, [this] { FindNextExecute(FindNext); });
    ui::Connect(FindPrior, &QAction::triggered, this, [this] { FindNextExecute(FindPrior); });
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });
    connect(EditFIND, &QLineEdit::textChanged, this, [this] { EditFINDChange(EditFIND); });
    EditFIND->OnKeyPress = [this](QObject* Sender, QChar& Key) { EditFINDKeyPress(Sender, Key); };
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

TQODG_FindDialogF* TQODG_FindDialogF::Instance()
{
    return SharedDialog;
}

TQODG_FindDialogF* TQODG_FindDialogF::Shared()
{
    if (!SharedDialog)
        SharedDialog = new TQODG_FindDialogF(qApp);
    return SharedDialog;
}

TQoGenelCmp* TQODG_FindDialogF::genel() const
{
    if (DBGrid)
        if (auto* own = qobject_cast<TQoGenelCmp*>(DBGrid->QoGenel1()))
            return own;
    return QoGenelVarsayilan;
}

QString TQODG_FindDialogF::tr_(const QString& Text) const
{
    TQoGenelCmp* g = genel();
    return g ? g->_(Text) : Text;
}

void TQODG_FindDialogF::FormShow(QObject*)
{
    FindFirst = true;
    Finding = false;
    SetCaption(tr_(QStringLiteral("Metin Ara")));
    EditFIND->setFocus();
    EditFIND->clear();
    EditFINDChange(EditFIND);
}

void TQODG_FindDialogF::FormClose(QObject*, TCloseAction&)
{
    if (TQoGenelCmp* g = genel(); g && g->BalloonHint())
        g->BalloonHint()->CancelHint();
}

void TQODG_FindDialogF::EditFINDChange(QObject*)
{
    const bool any = !EditFIND->text().trimmed().isEmpty();
    FindNext->setEnabled(any);
    FindPrior->setEnabled(any);
    FindFirst = true;
}

void TQODG_FindDialogF::EditFINDKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    Key = QChar();
    if (FindNext->isEnabled())
        FindNextExecute(FindNext);
}

void TQODG_FindDialogF::KapatExecute(QObject*)
{
    if (Finding)
        IsStop = true;
    else
        Close();
}

void TQODG_FindDialogF::FindNextExecute(QObject* Sender)
{
    if (Finding || !DBGrid || !DBGrid->DataSet() || !DBGrid->DataSet()->Active())
        return;
    Finding = true;
    bool found = false;
    IsStop = false;
    Kapat->setText(tr_(QStringLiteral("Dur")));
    TQoGenelCmp* g = genel();
    auto upper = [g](const QString& Text) { return g ? g->QoUpperCase(Text) : qo::QoUpperCase(Text); };
    const QString S = upper(EditFIND->text());

    QPointer<TQORXDBGrid> grid = DBGrid;
    QPointer<TDataSet> ds = grid->DataSet();
    std::optional<ui::DataSetWalk> walk(std::in_place, ds);
    TDataSetNotifyEvent afterScroll = std::move(ds->AfterScroll);
    ds->AfterScroll = nullptr;

    // The grid and the dataset may go while pending events run.
    auto alive = [&] { return grid && ds && ds->Active() && grid->DataSet() == ds; };
    auto test = [&](int Column) {
        TField* field = grid->Columns()->Items(Column)->Field();
        if (field && (field->DataType() == ftString || field->DataType() == ftWideString) &&
            upper(field->AsString()).contains(S)) {
            grid->SetSelectedIndex(Column);
            found = true;
        }
        return found;
    };
    auto yield = [&] {
        QApplication::processEvents();
        return !IsStop && alive();
    };
    const int count = grid->Columns()->Count();
    if (Sender == FindNext) {
        int c = grid->SelectedIndex();
        if (c == -1)
            c = 0;
        if (FindFirst)
            ds->First();
        else
            ++c;
        for (int i = c; i < count && !test(i);)
            ++i;
        while (!found && !ds->Eof()) {
            ds->Next();
            if (ds->Eof() || !yield())
                break;
            for (int i = 0; i < count && !test(i);)
                ++i;
        }
    } else {
        const int selected = grid->SelectedIndex();
        const int c = selected == -1 ? count - 1 : selected - 1;
        for (int i = c; i >= 0 && !test(i);)
            --i;
        while (!found && !ds->Bof()) {
            ds->Prior();
            if (ds->Bof() || !yield())
                break;
            for (int i = count - 1; i >= 0 && !test(i);)
                --i;
        }
    }
    // Found: the cursor stays on the hit; else it goes back. The picked rows stay as they were either way.
    if (found)
        walk->Stay();
    else
        walk->GoBack();
    if (ds) {
        if (!ds->AfterScroll)
            ds->AfterScroll = std::move(afterScroll);
        if (found && ds->AfterScroll)
            ds->AfterScroll(ds);
    }
    walk.reset();
    Kapat->setText(tr_(QStringLiteral("Kapat")));
    IsStop = false;
    Finding = false;
    FindFirst = false;
    if (found) {
        Timer1->SetInterval(10);
    } else {
        const QString message = tr_(QStringLiteral("Aranan kelime bulunamadı."));
        if (g)
            g->MesajBilgi(message, 2, this);
        else
            qo::MesajBilgi(message, 2, this);
        Timer1->SetInterval(2000);
    }
    Timer1->SetEnabled(true);
}

void TQODG_FindDialogF::Timer1Timer(QObject*)
{
    Timer1->SetEnabled(false);
    if (isVisible() && DBGrid)
        DBGrid->window()->raise(); // the dialog stays the active window
}
