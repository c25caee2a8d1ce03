// Unit F_LogScrU: the script log window.
#include "F_LogScrU.h"

#include "DBControls.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "FieldKinds.h"
#include "ImageList.h"
#include "MemoryDataSet.h"
#include "QOAlphaControl.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"
#include "QoSplitterU.h"
#include "ComCtrls.h"

#include <QFont>
#include <QIcon>
#include <QVBoxLayout>

TF_LogScrF* F_LogScrF = nullptr;

namespace {

constexpr int kLogScrPicture = 293;

TField* addLogField(TADMemTable* Table, TField* Field, const char* Name, int Size = 0)
{
    Field->SetFieldName(QString::fromLatin1(Name));
    if (Size > 0)
        Field->SetSize(Size);
    Field->SetDataSet(Table);
    return Field;
}

void addLogColumn(TQORXDBGrid* Grid, const char* Field, const QString& Title, int Width, bool ReadOnly)
{
    TColumn* column = Grid->Columns()->Add();
    column->SetFieldName(QString::fromLatin1(Field));
    column->Title()->SetCaption(Title);
    if (Width > 0)
        column->SetWidth(Width);
    column->SetReadOnly(ReadOnly);
}

} // namespace

TF_LogScrF::TF_LogScrF(QObject* AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Script Log"));
    SetClientWidth(709);
    SetClientHeight(545);
    SetPosition(poScreenCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setBold(true);
    setFont(font);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Log_M = new TADMemTable(this);
    Log_M->setObjectName(QStringLiteral("Log_M"));
    addLogField(Log_M, new TLargeintField(Log_M), "BLKODU");
    addLogField(Log_M, new TStringField(Log_M), "LOG_TYPE", 500);
    addLogField(Log_M, new TTimeField(Log_M), "LOG_TIME");
    addLogField(Log_M, new TMemoField(Log_M), "LOG_MSG");
    Log_M->AfterInsert = [this](TDataSet* DataSet) { Log_MAfterInsert(DataSet); };
    Log_M->Open(); // active from creation
    Log_S = new TDataSource(this);
    Log_S->setObjectName(QStringLiteral("Log_S"));
    Log_S->SetDataSet(Log_M);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QORXDBGrid1 = new TQORXDBGrid(this);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    QORXDBGrid1->SetAutoSizeRows(false);
    QORXDBGrid1->SetRowsHeight(17);
    QORXDBGrid1->SetTitleRowHeight(17);
    addLogColumn(QORXDBGrid1, "BLKODU", QStringLiteral("Sıra No"), 0, false);
    addLogColumn(QORXDBGrid1, "LOG_TIME", QStringLiteral("Loglama Zamanı"), 139, true);
    addLogColumn(QORXDBGrid1, "LOG_TYPE", QStringLiteral("Log Türü"), 398, true);
    QORXDBGrid1->SetDataSource(Log_S);
    layout->addWidget(QORXDBGrid1, 1);

    QoSplitter1 = new TQoSplitter(this);
    QoSplitter1->setObjectName(QStringLiteral("QoSplitter1"));
    QoSplitter1->SetAlign(alBottom);
    QoSplitter1->setFixedHeight(7);
    QoSplitter1->setCursor(Qt::SplitVCursor);
    layout->addWidget(QoSplitter1);

    sGroupBox1 = new TsGroupBox(this);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setTitle(QStringLiteral("Log Mesajı"));
    sGroupBox1->setFixedHeight(192);
    auto* box = new QVBoxLayout(sGroupBox1);
    sDBMemo1 = new TsDBMemo(sGroupBox1);
    sDBMemo1->setObjectName(QStringLiteral("sDBMemo1"));
    sDBMemo1->SetReadOnly(true);
    sDBMemo1->SetScrollBars(TsDBMemo::ssBoth);
    sDBMemo1->SetBorderStyle(bsNone);
    sDBMemo1->SetDataSource(Log_S);
    sDBMemo1->SetDataField(QStringLiteral("LOG_MSG"));
    box->addWidget(sDBMemo1);
    layout->addWidget(sGroupBox1);

    BtnCRSTFYT = new TsBitBtnQO(this);
    BtnCRSTFYT->setObjectName(QStringLiteral("BtnCRSTFYT"));
    BtnCRSTFYT->setText(QStringLiteral("Temizle"));
    BtnCRSTFYT->setFixedHeight(45);
    BtnCRSTFYT->setCursor(Qt::PointingHandCursor);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSize(8);
    buttonFont.setBold(true);
    BtnCRSTFYT->setFont(buttonFont);
    // The library's own picture, until an image list with picture 293 replaces it (ShowAndAddLogScr).
    BtnCRSTFYT->setIcon(QIcon(QStringLiteral(":/qolib/script/clear_log32.png")));
    BtnCRSTFYT->setIconSize(QSize(32, 32));
    BtnCRSTFYT->OnClick = [this](QObject*) { BtnCRSTFYTClick(); };
    layout->addWidget(BtnCRSTFYT);
    // laid out now, so that the splitter finds the box below it when the form is loaded
    layout->activate();

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // runs once the window's own members are gone: it only clears the unit's reference
    OnDestroy = [self = this](QObject*) {
        if (F_LogScrF == self)
            F_LogScrF = nullptr;
    };
}

TF_LogScrF::~TF_LogScrF()
{
    FormDestroy(this);
}

void TF_LogScrF::FormCreate(QObject*)
{
    if (!Log_M->Active())
        Log_M->Open();
    if (QoGenelVarsayilan)
        QORXDBGrid1->SetQoGenel1(QoGenelVarsayilan);
}

void TF_LogScrF::FormClose(QObject*, TCloseAction& Action)
{
    Action = caFree;
}

void TF_LogScrF::FormDestroy(QObject*)
{
    if (F_LogScrF == this)
        F_LogScrF = nullptr;
}

void TF_LogScrF::Log_MAfterInsert(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("LOG_TIME"))->SetAsDateTime(Time());
    DataSet->FieldByName(QStringLiteral("BLKODU"))->SetAsLargeInt(DataSet->RecordCount() + 1);
}

void TF_LogScrF::AddLogScr(const QString& ALogType, const QString& ALogMsg)
{
    const TBookmark mark = Log_M->GetBookmark();
    const int count = Log_M->RecordCount();
    const int recNo = Log_M->RecNo();
    const bool onLast = count == recNo || count == 0;
    try {
        Log_M->Append();
        Log_M->FieldByName(QStringLiteral("LOG_TYPE"))->SetAsString(ALogType);
        Log_M->FieldByName(QStringLiteral("LOG_MSG"))->SetAsString(ALogMsg);
        Log_M->Post();
    } catch (...) {
        if (Log_M->State() != dsBrowse)
            Log_M->Cancel();
        onLast ? Log_M->Last() : Log_M->GotoBookmark(mark);
        throw;
    }
    if (onLast)
        Log_M->Last();
    else
        Log_M->GotoBookmark(mark);
}

void TF_LogScrF::BtnCRSTFYTClick()
{
    Log_M->EmptyDataSet();
}

void ShowAndAddLogScr(const QString& ALogType, const QString& ALogMsg, TImageList* Images)
{
    if (!F_LogScrF) {
        F_LogScrF = ui::CreateForm<TF_LogScrF>();
        if (Images && Images->Count() > kLogScrPicture) {
            F_LogScrF->BtnCRSTFYT->SetImages(Images);
            F_LogScrF->BtnCRSTFYT->SetImageIndex(kLogScrPicture);
        }
        F_LogScrF->Show();
    }
    F_LogScrF->AddLogScr(ALogType, ALogMsg);
}
