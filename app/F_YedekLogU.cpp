// Unit F_YedekLogU: the backup history form, and the parts both history forms share.
#include "F_YedekLogU.h"

#include "ActnList.h"
#include "AnaFormU.h"
#include "Application.h"
#include "Buttons.h"
#include "D_Genel.h"
#include "DataSource.h"
#include "FieldKinds.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "JvDBGrid.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoGenelSql.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

HistoryListParts BuildHistoryList(TForm* Form, const QString& Title, const QString& QueryName, const QStringList& Sql,
                                  std::initializer_list<HistoryColumn> Columns)
{
    HistoryListParts parts{};
    // Opened maximised; restored, a window that shows the list, its titles and its buttons, with room for
    // the messages beside the names, times and file names (as large as the screen allows).
    const QRect area = Form->screen() ? Form->screen()->availableGeometry() : QRect(0, 0, 1280, 720);
    Form->resize(QSize(1280, 720).boundedTo(area.size()));
    Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    parts.Header = new TQOFormHeader(Form);
    parts.Header->setObjectName(QStringLiteral("QOFormHeader1"));
    parts.Header->SetTitle(Title);
    layout->addWidget(parts.Header);

    parts.Query = new TQoIBQuery(Form);
    parts.Query->setObjectName(QueryName);
    parts.Query->SetDatabase(D_Genel->Yedek_DB);
    parts.Query->SetTransaction(D_Genel->Yedek_Tr);
    parts.Query->SQL().SetText(Sql.join(u'\n'));
    parts.Source = new TDataSource(Form);
    parts.Source->setObjectName(QueryName.chopped(2) + QStringLiteral("_S"));
    parts.Source->SetDataSet(parts.Query);

    parts.Grid = new TQORXDBGrid(Form);
    parts.Grid->setObjectName(QStringLiteral("QORXDBGrid1"));
    parts.Grid->SetReadOnly(true);
    // The rows are as high as the title, not as high as the font would make them.
    parts.Grid->SetAutoSizeRows(false);
    parts.Grid->SetRowsHeight(17);
    parts.Grid->SetTitleRowHeight(17);
    for (const HistoryColumn& c : Columns) {
        TColumn* column = parts.Grid->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.Field));
        column->Title()->SetCaption(QString::fromUtf16(c.Title));
    }
    parts.Grid->SetDataSource(parts.Source);
    layout->addWidget(parts.Grid, 1);

    parts.ButtonPanel = new TsPanel(Form);
    parts.ButtonPanel->setObjectName(QStringLiteral("PanelButtons"));
    auto* buttons = new QHBoxLayout(parts.ButtonPanel);
    buttons->addStretch(1);
    layout->addWidget(parts.ButtonPanel);

    parts.Actions = new TActionList(Form);
    parts.Actions->setObjectName(QStringLiteral("ActionList1"));
    parts.Kapat = parts.Actions->NewAction(QStringLiteral("Kapat"), QStringLiteral("Kapat"));
    parts.Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    parts.Kapat->setShortcutContext(Qt::WindowShortcut);
    Form->addAction(parts.Kapat);
    return parts;
}

TButton* AddHistoryButton(const HistoryListParts& Parts, const QString& Name, const QString& Caption,
                          std::function<void()> Click)
{
    auto* button = new TButton(Parts.ButtonPanel);
    button->setObjectName(Name);
    button->setText(Caption);
    Parts.ButtonPanel->layout()->addWidget(button);
    ui::Connect(button, &QPushButton::clicked, button, std::move(Click));
    return button;
}

void ReopenQuery(TQoIBQuery* Query)
{
    Query->Close();
    Query->Open();
}

TField* AddHistoryField(TDataSet& DataSet, TField* Field, const char* Name, const char* Table, int Size)
{
    Field->SetFieldName(QString::fromLatin1(Name));
    if (Size > 0)
        Field->SetSize(Size);
    if (*Table)
        Field->SetOrigin(QStringLiteral("%1.%2").arg(QLatin1String(Table), QLatin1String(Name)));
    else
        Field->SetFieldKind(fkCalculated);
    Field->SetDataSet(&DataSet);
    return Field;
}

void OpenBackupHistory()
{
    OpenListForm<TF_YedekLogF>(F_YedekLogF);
}

} // namespace app

TF_YedekLogF::TF_YedekLogF(QObject* AOwner) : TForm(AOwner)
{
    const app::HistoryListParts parts = app::BuildHistoryList(
        this, QStringLiteral("Yedekleme Geçmişi"), QStringLiteral("YedekLog_Q"),
        {QStringLiteral("select *  from YEDEKLOG"), QStringLiteral("JOIN YEDEK ON(YEDEK.BLKODU=YEDEKLOG.YEDEKBLKODU)"),
         QStringLiteral("ORDER BY 1 DESC")},
        {{"ADI", u"Yedekleme Adı"},
         {"TIPI_STR", u"Tipi"},
         {"LOGTIPI_STR", u"Log Tipi"},
         {"ZAMAN", u"Zaman"},
         {"MESAJ", u"Mesaj"},
         {"KAYNAK", u"Kaynak"},
         {"HEDEF", u"Hedef"}});
    QOFormHeader1 = parts.Header;
    QORXDBGrid1 = parts.Grid;
    YedekLog_Q = parts.Query;
    YedekLog_S = parts.Source;
    ActionList1 = parts.Actions;
    Kapat = parts.Kapat;

    TDataSet& q = *YedekLog_Q;
    app::AddHistoryField(q, new TLargeintField(), "BLKODU", "YEDEKLOG", 0);
    app::AddHistoryField(q, new TLargeintField(), "YEDEKBLKODU", "YEDEKLOG", 0);
    app::AddHistoryField(q, new TDateTimeField(), "ZAMAN", "YEDEKLOG", 0);
    app::AddHistoryField(q, new TStringField(), "MESAJ", "YEDEKLOG", 1000);
    app::AddHistoryField(q, new TSmallintField(), "LOGTIPI", "YEDEKLOG", 0);
    app::AddHistoryField(q, new TStringField(), "ADI", "YEDEK", 50);
    app::AddHistoryField(q, new TSmallintField(), "TIPI", "YEDEK", 0);
    app::AddHistoryField(q, new TStringField(), "KAYNAK", "YEDEK", 1000);
    app::AddHistoryField(q, new TStringField(), "HEDEF", "YEDEK", 200);
    app::AddHistoryField(q, new TStringField(), "TIPI_STR", "", 30);
    app::AddHistoryField(q, new TStringField(), "LOGTIPI_STR", "", 10);
    YedekLog_Q->OnCalcFields = [this](TDataSet* DataSet) { YedekLog_QCalcFields(DataSet); };

    sButton1 = app::AddHistoryButton(parts, QStringLiteral("sButton1"), QStringLiteral("Listeyi Temizle"),
                                     [this] { sButton1Click(sButton1); });
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
}

void TF_YedekLogF::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    app::ReopenQuery(YedekLog_Q);
}

QString TF_YedekLogF::LogTipiText(int LogTipi)
{
    switch (LogTipi) {
    case 1:
        return QStringLiteral("Yedekleme");
    case 2:
        return QStringLiteral("Hata");
    default:
        return QString();
    }
}

void TF_YedekLogF::YedekLog_QCalcFields(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("TIPI_STR"))
        ->SetAsString(BackupTypeName(DataSet->FieldByName(QStringLiteral("TIPI"))->AsInteger()));
    DataSet->FieldByName(QStringLiteral("LOGTIPI_STR"))
        ->SetAsString(LogTipiText(DataSet->FieldByName(QStringLiteral("LOGTIPI"))->AsInteger()));
}

void TF_YedekLogF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->MesajBilgiExit(YedekLog_Q->IsEmpty(), QStringLiteral("Listelenmiş kayıt bulunamadı."), 1);
    if (QoGenel->MesajYESNO(QStringLiteral("Tüm kayıtlar silinsin mi?"), 256, 32) != 6)
        return;
    qo::SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("DELETE FROM YEDEKLOG"), QVariant(), true);
    app::ReopenQuery(YedekLog_Q);
}

void TF_YedekLogF::KapatExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}
