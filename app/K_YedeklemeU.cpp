// Unit K_YedeklemeU: the job editor.
#include "K_YedeklemeU.h"

#include "Application.h"

#include "AnaFormU.h"
#include "Buttons.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DateUtils.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "PageControl.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QoDBComboBox.h"
#include "QoDBEdit.h"
#include "QoGenelSql.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoQuickHelpBtnU.h"
#include "UThreadStringList.h"
#include "UnstorableText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

qint64 YedekBLKodu = 0;

namespace {

constexpr int kNavigatorHeight = 40;

// The columns the editor reads and writes, in the table's documented order.
const QStringList kYedeklemeColumns = {
    "BLKODU",        "ADI",           "GRUBU",         "ACIKLAMA",         "TIPI",
    "OTOMATIK_YEDEK", "PERYOT",       "YEDEKLEME_ARALIK", "YEDEKLEME_SAATI", "GUN_NO",
    "CRONTIME",      "YEDEKSIL",      "YEDEKSIL_GUN",  "SUNUCUYEDEKSIL",   "SUNUCUYEDEKSIL_GUN",
    "KAYNAK",        "HEDEF",         "HEDEF2",        "HEDEFUZERINEYAZ",  "ALTDIZIN",
    "CHANGE_KONTROL", "CHANGE_MD5",   "DOSYALAR",      "HARIC_DOSYA",      "ZIP",
    "ZIP_PARCAMB",   "ZIPPAROLA",     "ZIPPAROLA_ENC", "FTPGONDER",        "FTPGONDER_SIL",
    "YEDEKSUNUCUBLKODU", "SONYEDEKLEMEZAMANI", "DBUSERNAME", "DBPASSWORD", "DBPASSWORD_ENC",
    "DBINSTANCE",    "DBKIMLIKDOGRULAMASI", "MANUELYEDEKAL", "NBACKUP",   "SQLCOMPRESS",
};

QString yedeklemeInsertStatement()
{
    QStringList params;
    for (const QString& c : kYedeklemeColumns)
        params << ":" + c;
    return QStringLiteral("INSERT INTO YEDEK (%1) VALUES (%2)").arg(kYedeklemeColumns.join(','), params.join(','));
}

// The columns that runs keep: the last run's time and the manual-run flag. A save leaves them as they stand in
// the table, so that an editor opened before a run (or before "Şimdi Yedekle") does not write back what it read.
const QStringList kRunColumns = {"SONYEDEKLEMEZAMANI", "MANUELYEDEKAL"};

QString updateStatement()
{
    QStringList sets;
    for (const QString& c : kYedeklemeColumns)
        if (!kRunColumns.contains(c))
            sets << c + "=:" + c;
    return QStringLiteral("UPDATE YEDEK SET %1 WHERE BLKODU=:OLD_BLKODU").arg(sets.join(','));
}

// The retention modes, values 0..4.
const QStringList kRetentionItems = {
    QStringLiteral("Hiçbir yedek dosyasını silme"),
    QStringLiteral("Son \"X\" adet yedek dosyası haricindekileri sil"),
    QStringLiteral("Son yedek tarihinden \"X\" gün önceki yedeklerin tamamını sil."),
    QStringLiteral("Son yedek tarihinden \"X\" gün önceki yedeklerden günlük son alınan yedek haricini sil."),
    QStringLiteral("Son yedek tarihinden \"X\" saat önceki yedeklerin tamamını sil."),
};

// The help lists of the editor's help buttons: "<ul>" and one item per line.
QStringList helpList(std::initializer_list<const char16_t*> Lines, bool Closed = false)
{
    QStringList html{QStringLiteral("<ul>")};
    for (const char16_t* line : Lines)
        html << QStringLiteral("<li>") + QString::fromUtf16(line) + QStringLiteral("</li>");
    if (Closed)
        html << QStringLiteral("</ul>");
    return html;
}

QStringList changeControlHelp()
{
    return helpList({u"Yedeklenecek dosyalarda değişiklik oldu ise yedeklemenin yapılması sağlanır.",
                     u"Değişiklik kontrollerinde veri kontrolü seçeneği dosya içeriğini kontrol eder, checksum yapar.",
                     u"Değişiklik kontrollerinde hızlı bilgi kontrolü dosyanın değiştirilme tarihi vb. bilgilerine "
                     u"bakar. Veri kontrolüne göre daha hızlı çalışır.",
                     u"Manuel el ile yapılan yedeklemelerde değişiklik kontrolü yapılmaz. Otomatik yedeklemelerde "
                     u"kontrol işlemi çalışacaktır."});
}

QStringList firebirdSourceHelp()
{
    return helpList({u"Kaynak olarak FDB dosyasını seçerseniz sadece o veritabanı dosyası yedeklenir.",
                     u"Kaynak olarak bir dizin seçerseniz (elle yazmanız gerekir) o dizindeki tüm FDB dosyaları "
                     u"yedeklenir. ",
                     u"Kaynak olarak ; (noktalı virgül) ile ayırarak birden fazla dosya belirtirseniz (elle yazmanız "
                     u"gerekir) belirttiğiniz FDB dosyaları yedeklenir."});
}

QStringList nbackupHelp()
{
    return helpList(
        {u"NBackup son backup gerçekleştiği andan itibaren değişen verilerin yedeğinin alınmasıdır",
         u"NBackup kullanılarak disk kullanımında tasarrufa gidilebilir", u"<b>Firebird</b>",
         u"Her ay full backup alınır",
         u"Her gün ayın başlangıcındaki full backup ile o güne kadar yapılmış değişen verilerin yedeği alınır",
         u"Periyot saat değerinde günün başlangıcındaki alınan backup ile o saate kadar yapılmış değişen verilerin "
         u"yedeği alınır",
         u"Otomatik yedekle açık iken periyot aralığı saat ve periyot değeri 1..4 aralığında belirlenmelidir",
         u"Restore işlemi yapılır iken Ay,Gün ve Saat 3 adet .ndk dosyası seçilmeli ve restore işlemi "
         u"gerçekleştirilmelidir",
         u"Örn cmd komutu; \"C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\bin\\nbackup.exe\" -R Çıktı.fdb "
         u"Aydosya,Gündosya,Saatdosya",
         u"<b>MSSQL Server</b>", u"Her ay full backup alınır",
         u"Her saat,gün veya hafta için ayın başlangıcındaki full backup ile o zamana kadar yapılmış değişen "
         u"verilerin yedeği alınır",
         u"Otomatik yedekle açık iken periyot saat,gün veya hafta belirlenmelidir",
         u"Restore işlemi yapılır iken Ay,Gün-Saat 2 adet .mdb dosyası seçilmeli ve restore işlemi "
         u"gerçekleştirilmelidir"});
}

QStringList compressionHelp()
{
    return helpList({u"SQL Server veritabanı yedeği alınırken sıkıştırma işleminin uygulanmasıdır",
                     u"Enterprise, Standard, ve Developer sürümlerinde kullanılabilir",
                     u"Sıkıştırma işlemi yapılarak alınan yedekler SQL Server 2008 ve sonrasında geri yüklenebilir",
                     u"Sıkıştırılarak alınan yedeklerde veri türüne göre dosya boyutu küçülecektir",
                     u"Sıkıştırılarak alınan yedeklerde yedekleme işlemi daha hızlı gerçekleşecektir"});
}

QStringList exclusionsHelp()
{
    return helpList({u"Yedekleyeceğiniz klasördeki txt uzantılı dosyaları yedeklemek istemiyorsanız \"*.txt\" "
                     u"ekleyiniz.",
                     u"Yedekleyeceğiniz klasörün içindeki bir klasörü yedeklemek istemiyorsanız "
                     u"\"yedeklenmeyecekklasöradi\\*.*\" ekleyiniz."},
                    true);
}

QString yedeklemeTranslated(const QString& Text)
{
    return QoGenel ? QoGenel->_(Text) : Text;
}

// The width Button needs to show its whole text (and its picture).
int neededWidth(const QAbstractButton* Button)
{
    const QStyle* style = Button->style();
    int width = Button->fontMetrics().size(Qt::TextShowMnemonic, Button->text()).width();
    if (!Button->icon().isNull())
        width += Button->iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(Button))
        return width + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Button) + 6;
    return width + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, Button) +
                        style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Button)) + 4;
}

// Widens Button to its whole text when its place is narrower.
void widenToText(QAbstractButton* Button)
{
    Button->resize(std::max(Button->width(), neededWidth(Button)), Button->height());
}

// Widens Combo so that its longest item shows whole when chosen.
void widenToItems(QComboBox* Combo)
{
    const QComboBox::SizeAdjustPolicy policy = Combo->sizeAdjustPolicy();
    Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo->resize(std::max(Combo->width(), Combo->sizeHint().width()), Combo->height());
    Combo->setSizeAdjustPolicy(policy);
}

// Puts Widget Gap pixels right of Left, keeping its own top.
void placeRightOf(QWidget* Widget, const QWidget* Left, int Gap)
{
    Widget->move(Left->geometry().right() + 1 + Gap, Widget->y());
}

// The size that shows every child of Box where it stands (the hidden ones too), with a margin of 8 pixels.
QSize childrenExtent(const QWidget* Box)
{
    QRect all;
    for (const QWidget* child : Box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        all |= child->geometry();
    return {all.right() + 1 + 8, all.bottom() + 1 + 6};
}

// Box keeps its height and is at least as wide as its children need.
QWidget* fixedRow(QWidget* Box)
{
    const QSize extent = childrenExtent(Box);
    Box->setFixedHeight(std::max(Box->height(), extent.height()));
    Box->setMinimumWidth(extent.width());
    return Box;
}

QLabel* label(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y)
{
    auto* l = new QLabel(Caption, Parent);
    l->setObjectName(QLatin1String(Name));
    l->move(X, Y);
    l->adjustSize();
    return l;
}

QGroupBox* groupBox(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)
{
    auto* g = new QGroupBox(Caption, Parent);
    g->setObjectName(QLatin1String(Name));
    g->setGeometry(Bounds);
    return g;
}

// A data-aware control of class T on Parent, bound to Field of Source.
template <class T>
T* bound(QWidget* Parent, const char* Name, TDataSource* Source, const char* Field, const QRect& Bounds)
{
    auto* c = new T(Parent);
    c->setObjectName(QLatin1String(Name));
    c->SetDataSource(Source);
    c->SetDataField(QLatin1String(Field));
    c->setGeometry(Bounds);
    return c;
}

TsDBCheckBox* boundCheck(QWidget* Parent, const char* Name, TDataSource* Source, const char* Field,
                         const QString& Caption, const QRect& Bounds)
{
    auto* c = bound<TsDBCheckBox>(Parent, Name, Source, Field, Bounds);
    c->setText(Caption);
    widenToText(c);
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    return c;
}

// A value combo: Items shown, Values stored.
TQoDBComboBox* yedeklemeValueCombo(QWidget* Parent, const char* Name, TDataSource* Source, const char* Field,
                          const QStringList& Items, const QStringList& Values, const QRect& Bounds)
{
    auto* c = bound<TQoDBComboBox>(Parent, Name, Source, Field, Bounds);
    c->SetEnableValues(true);
    c->Items().Assign(Items);
    c->SetValuesText(Values);
    return c;
}

TButton* yedeklemeButton(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)
{
    auto* b = new TButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setGeometry(Bounds);
    widenToText(b);
    return b;
}

TQoQuickHelpBtn* helpButton(QWidget* Parent, const char* Name, const QRect& Bounds)
{
    auto* b = new TQoQuickHelpBtn(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Bounds);
    return b;
}

TQoDBBtnEdit* passwordEdit(QWidget* Parent, const char* Name, TDataSource* Source, const QRect& Bounds)
{
    auto* e = bound<TQoDBBtnEdit>(Parent, Name, Source, "DBPASSWORD", Bounds);
    e->SetButtonWidth(0);
    e->SetPasswordChar(QLatin1Char('*'));
    return e;
}

TsPanel* dialogPanel(QWidget* Parent, const char* Name, const QRect& Bounds)
{
    auto* p = new TsPanel(Parent);
    p->setObjectName(QLatin1String(Name));
    p->setGeometry(Bounds);
    return p;
}

// A dialog panel's row of buttons, on its right, each as wide as it was made.
QHBoxLayout* dialogButtons(std::initializer_list<TButton*> Buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (TButton* button : Buttons) {
        button->setMinimumWidth(button->width());
        row->addWidget(button);
    }
    return row;
}

// Runs the after-scroll handler of Ds only once the scope ends, also when the scope fails.
class AfterScrollDetached {
public:
    explicit AfterScrollDetached(TDataSet& Ds) : FDs(Ds), FSaved(std::move(Ds.AfterScroll)) { FDs.AfterScroll = {}; }
    ~AfterScrollDetached() { FDs.AfterScroll = std::move(FSaved); }
    AfterScrollDetached(const AfterScrollDetached&) = delete;
    AfterScrollDetached& operator=(const AfterScrollDetached&) = delete;

private:
    TDataSet& FDs;
    TDataSetNotifyEvent FSaved;
};

bool editingOrInserting(const TDataSet& Ds)
{
    return Ds.State() == dsEdit || Ds.State() == dsInsert;
}

} // namespace

TK_YedeklemeF::TK_YedeklemeF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_YedeklemeF"));

    Yedek_Tr = new TIBTransaction(this);
    Yedek_Tr->setObjectName(QStringLiteral("Yedek_Tr"));
    Yedek_Tr->Params().Add(QStringLiteral("read_committed"));
    Yedek_Tr->Params().Add(QStringLiteral("rec_version"));
    Yedek_Tr->Params().Add(QStringLiteral("nowait"));
    Yedek_Ds = new TIBDataSet(this);
    Yedek_Ds->setObjectName(QStringLiteral("Yedek_Ds"));
    if (D_Genel) {
        Yedek_Tr->SetDefaultDatabase(D_Genel->Yedek_DB);
        Yedek_Ds->SetDatabase(D_Genel->Yedek_DB);
    }
    Yedek_Ds->SetTransaction(Yedek_Tr);
    Yedek_Ds->InsertSQL().SetText(yedeklemeInsertStatement());
    Yedek_Ds->ModifySQL().SetText(updateStatement());
    Yedek_Ds->DeleteSQL().SetText(QStringLiteral("DELETE FROM YEDEK WHERE BLKODU=:OLD_BLKODU"));
    Yedek_Ds->RefreshSQL().SetText(
        QStringLiteral("SELECT %1 FROM YEDEK WHERE BLKODU=:BLKODU").arg(kYedeklemeColumns.join(',')));
    Yedek_Ds->GeneratorField().SetGenerator(QStringLiteral("YEDEK_GEN"));
    Yedek_Ds->GeneratorField().SetField(QStringLiteral("BLKODU"));
    Yedek_S = new TDataSource(this);
    Yedek_S->setObjectName(QStringLiteral("Yedek_S"));
    Yedek_S->SetDataSet(Yedek_Ds);

    Yedek_Ds->AfterInsert = [this](TDataSet* Ds) { Yedek_DsAfterInsert(Ds); };
    attachAfterScroll();
    Yedek_Ds->AfterRefresh = [this](TDataSet* Ds) { Yedek_DsAfterRefresh(Ds); };
    Yedek_Ds->AfterPost = [this](TDataSet* Ds) { Yedek_DsAfterPost(Ds); };
    Yedek_Ds->AfterDelete = [this](TDataSet* Ds) { Yedek_DsAfterPost(Ds); };
    Yedek_Ds->AfterCancel = [this](TDataSet* Ds) { Yedek_DsAfterCancel(Ds); };
    Yedek_Ds->BeforePost = [this](TDataSet* Ds) { Yedek_DsBeforePost(Ds); };
    Yedek_Ds->BeforeDelete = [this](TDataSet* Ds) { Yedek_DsBeforeDelete(Ds); };

    buildForm();

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

TK_YedeklemeF::~TK_YedeklemeF()
{
    closeListPopup();
    // The children outlive this body: a dataset closed or a control updated while they go must not call
    // back into the part of the form that is already gone.
    Yedek_Ds->AfterInsert = {};
    Yedek_Ds->AfterScroll = {};
    Yedek_Ds->AfterRefresh = {};
    Yedek_Ds->AfterPost = {};
    Yedek_Ds->AfterDelete = {};
    Yedek_Ds->AfterCancel = {};
    Yedek_Ds->BeforePost = {};
    Yedek_Ds->BeforeDelete = {};
    for (auto* check : {CheckAKTIF, CheckZIP, CheckNBackup})
        check->OnClick = {};
    for (auto* combo : {RxDBComboBoxAralik, DBComboBoxGun1, DBComboBoxGun2, RxDBComboBoxOtoSil, DBComboServer,
                        RxDBComboBoxSunucuOtoSil})
        combo->OnChange = {};
}

void TK_YedeklemeF::attachAfterScroll()
{
    Yedek_Ds->AfterScroll = [this](TDataSet* Ds) { Yedek_DsAfterScroll(Ds); };
}

void TK_YedeklemeF::buildForm()
{
    resize(660, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    layout->addWidget(QOFormHeader1);

    PageControl1 = new TsPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TsTabSheet(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->SetPageControl(PageControl1);
    TabSheet2 = new TsTabSheet(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->SetPageControl(PageControl1);
    layout->addWidget(PageControl1, 1);

    BiDiDBNavigator1 = new TsDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(Yedek_S);
    BiDiDBNavigator1->SetHints(app::NavigatorHints());
    // Taller than 32 pixels: the form display gives it the large template's pictures and captions.
    BiDiDBNavigator1->setFixedHeight(kNavigatorHeight);
    layout->addWidget(BiDiDBNavigator1);

    // The keyboard: the navigator's commands and closing.
    const struct {
        QKeySequence Key;
        TNavigateBtn Button;
    } navigatorKeys[] = {
        {QKeySequence(Qt::Key_PageUp), nbPrior},       {QKeySequence(Qt::Key_PageDown), nbNext},
        {QKeySequence(Qt::CTRL | Qt::Key_F2), nbInsert}, {QKeySequence(Qt::CTRL | Qt::Key_F3), nbDelete},
        {QKeySequence(Qt::ALT | Qt::Key_F2), nbPost},   {QKeySequence(Qt::Key_F3), nbCancel},
    };
    for (const auto& k : navigatorKeys) {
        auto* a = new QAction(this);
        a->setShortcut(k.Key);
        const TNavigateBtn b = k.Button;
        ui::Connect(a, &QAction::triggered, this, [this, b] {
            if (ui::NavigateEnabled(b, *BiDiDBNavigator1->DataLink()))
                ui::NavigateAction(b, *Yedek_Ds);
        });
        addAction(a);
    }
    Kapat = new QAction(this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });
    addAction(Kapat);

    QWidget* p = TabSheet1;
    TDataSource* s = Yedek_S;

    GroupBoxBilgi = groupBox(p, "GroupBoxBilgi", "Yedekleme Bilgileri", {5, 5, 640, 100});
    label(GroupBoxBilgi, "LabelAdi", "Yedekleme Adı", 10, 22);
    EditYEDEKNAME = bound<TsDBEdit>(GroupBoxBilgi, "EditYEDEKNAME", s, "ADI", {130, 20, 300, 21});
    // As wide as a name of the column's 50 characters of running text needs in this font.
    EditYEDEKNAME->resize(std::max(EditYEDEKNAME->width(),
                                   EditYEDEKNAME->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('n'))) + 10),
                          EditYEDEKNAME->height());
    label(GroupBoxBilgi, "LabelGrup", "Yedekleme Grubu", 10, 47);
    DBComboBoxGrup = bound<TsDBComboBox>(GroupBoxBilgi, "DBComboBoxGrup", s, "GRUBU", {130, 45, 300, 21});
    label(GroupBoxBilgi, "LabelAciklama", "Açıklama", 10, 72);
    DBEdit2 = bound<TsDBEdit>(GroupBoxBilgi, "DBEdit2", s, "ACIKLAMA", {130, 70, 500, 21});

    CheckAKTIF = boundCheck(p, "CheckAKTIF", s, "OTOMATIK_YEDEK", "Otomatik yedekle", {10, 110, 200, 20});
    CheckAKTIF->OnClick = [this](QObject* Sender) { CheckAKTIFClick(Sender); };

    GroupBoxOtoYedek = groupBox(p, "GroupBoxOtoYedek", QString(), {5, 132, 640, 155});
    GroupBoxOtoYedek->hide();
    QWidget* o = GroupBoxOtoYedek;
    LabelHer = label(o, "LabelHer", "Her", 10, 22);
    DBEditPeryot = bound<TsDBEdit>(o, "DBEditPeryot", s, "PERYOT", {37, 20, 65, 21});
    RxDBComboBoxAralik = yedeklemeValueCombo(o, "RxDBComboBoxAralik", s, "YEDEKLEME_ARALIK",
                                    {"Dakikada", "Saatte", "Günde", "Hafta", "Ay", "Cron Time"},
                                    {"5", "1", "2", "3", "4", "6"}, {108, 20, 100, 21});
    LabelBir = label(o, "LabelBir", "bir", 214, 22);
    LabelSaat = label(o, "LabelSaat", "saat", 300, 22);
    QoDBTimeEditYedeklemeSaati = bound<TQoDBTimeEdit>(o, "QoDBTimeEditYedeklemeSaati", s, "YEDEKLEME_SAATI",
                                                      {330, 20, 60, 21});
    LabelDeYedekle = label(o, "LabelDeYedekle", "de yedekle", 396, 22);
    DBComboBoxGun1 = yedeklemeValueCombo(o, "DBComboBoxGun1", s, "GUN_NO",
                                {"Belirtilmedi", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi",
                                 "Pazar"},
                                {"0", "1", "2", "3", "4", "5", "6", "7"}, {37, 47, 172, 21});
    DBComboBoxGun2 = yedeklemeValueCombo(o, "DBComboBoxGun2", s, "GUN_NO", {}, {}, {37, 74, 172, 21});
    LabelGunu = label(o, "LabelGunu", "günü", 214, 49);
    LabelFormul = label(o, "LabelFormul", "Formül", 224, 4);
    EditCronTime = bound<TsDBEdit>(o, "EditCronTime", s, "CRONTIME", {224, 20, 147, 21});
    BtnHelpCron = helpButton(o, "BtnHelpCron", {376, 20, 21, 21});
    RxDBComboBoxAralik->OnChange = [this](QObject* Sender) { RxDBComboBoxAralikChange(Sender); };
    DBComboBoxGun1->OnChange = [this](QObject* Sender) { RxDBComboBoxAralikChange(Sender); };
    DBComboBoxGun2->OnChange = [this](QObject* Sender) { RxDBComboBoxAralikChange(Sender); };

    GroupBoxOtoSil = groupBox(o, "GroupBoxOtoSil", "Otomatik Yedek Dosyası Silme", {5, 78, 630, 70});
    RxDBComboBoxOtoSil = yedeklemeValueCombo(GroupBoxOtoSil, "RxDBComboBoxOtoSil", s, "YEDEKSIL", kRetentionItems,
                                    {"0", "1", "2", "3", "4"}, {10, 25, 480, 21});
    RxDBComboBoxOtoSil->OnChange = [this](QObject* Sender) { RxDBComboBoxOtoSilChange(Sender); };
    LabelX = label(GroupBoxOtoSil, "LabelX", "\"X\" :", 500, 27);
    DBEditX = bound<TsDBEdit>(GroupBoxOtoSil, "DBEditX", s, "YEDEKSIL_GUN", {530, 25, 60, 21});

    // The four type boxes share one place; one shows at a time.
    const QRect typeBox{5, 292, 640, 110};
    GroupBoxDizin = groupBox(p, "GroupBoxDizin", "Yedekleme Seçenekleri", typeBox);
    CheckALTDZ = boundCheck(GroupBoxDizin, "CheckALTDZ", s, "ALTDIZIN", "Alt dizinleri de yedekle", {10, 20, 250, 20});
    RxDBComboBoxChange = yedeklemeValueCombo(
        GroupBoxDizin, "RxDBComboBoxChange", s, "CHANGE_KONTROL",
        {"Değişiklik kontrolü yapma", "Değişiklik varsa yedekle(veri kontrolü)",
         "Değişiklik varsa yedekle(hızlı bilgi kontrolü)"},
        {"0", "1", "2"}, {10, 45, 330, 21});
    BtnDBComboBoxChangeHelp = helpButton(GroupBoxDizin, "BtnDBComboBoxChangeHelp", {345, 45, 21, 21});
    BtnDBComboBoxChangeHelp->SetQo_Html(changeControlHelp());
    sSpeedButton8 = yedeklemeButton(GroupBoxDizin, "sSpeedButton8", "Yedeklenecek Dosyalar", {10, 75, 200, 25});
    sButton1 = yedeklemeButton(GroupBoxDizin, "sButton1", "Hariç Tutulacak Klasör ve Dosyalar", {215, 75, 260, 25});

    GroupBoxFirebird = groupBox(p, "GroupBoxFirebird", "Firebird bağlantı bilgileri", typeBox);
    label(GroupBoxFirebird, "LabelFBUser", "Kullanıcı Adı", 10, 27);
    QoDBBtnEditFBUser = bound<TQoDBBtnEdit>(GroupBoxFirebird, "QoDBBtnEditFBUser", s, "DBUSERNAME", {130, 25, 200, 21});
    QoDBBtnEditFBUser->SetButtonWidth(0);
    label(GroupBoxFirebird, "LabelFBPassword", "Parola", 10, 57);
    QoDBBtnEditFbPassword = passwordEdit(GroupBoxFirebird, "QoDBBtnEditFbPassword", s, {130, 55, 200, 21});

    GroupBoxMSSQL = groupBox(p, "GroupBoxMSSQL", "MS SQLServer bağlantı bilgileri", typeBox);
    label(GroupBoxMSSQL, "LabelInstance", "Instance", 10, 22);
    ComboBoxInstance = bound<TsDBComboBox>(GroupBoxMSSQL, "ComboBoxInstance", s, "DBINSTANCE", {130, 20, 250, 21});
    label(GroupBoxMSSQL, "LabelMSSQLUser", "Kullanıcı Adı", 10, 50);
    QoDBBtnEditMSSQLUser =
        bound<TQoDBBtnEdit>(GroupBoxMSSQL, "QoDBBtnEditMSSQLUser", s, "DBUSERNAME", {130, 48, 200, 21});
    QoDBBtnEditMSSQLUser->SetButtonWidth(0);
    label(GroupBoxMSSQL, "LabelMSSQLPassword", "Parola", 10, 78);
    QoDBBtnEditMSSQLPassword = passwordEdit(GroupBoxMSSQL, "QoDBBtnEditMSSQLPassword", s, {130, 76, 200, 21});
    sDBCheckBox1 = boundCheck(GroupBoxMSSQL, "sDBCheckBox1", s, "DBKIMLIKDOGRULAMASI", "Kimlik Doğrulaması Yap",
                              {390, 20, 240, 20});

    GroupBoxMySQL = groupBox(p, "GroupBoxMySQL", "MySQL bağlantı bilgileri", typeBox);
    label(GroupBoxMySQL, "LabelHost", "Ana Bilgisayar", 10, 22);
    QoDBBtnEdit2 = bound<TQoDBBtnEdit>(GroupBoxMySQL, "QoDBBtnEdit2", s, "DBINSTANCE", {130, 20, 250, 21});
    QoDBBtnEdit2->SetButtonWidth(0);
    label(GroupBoxMySQL, "LabelMySQLUser", "Kullanıcı Adı", 10, 50);
    QoDBBtnEdit1 = bound<TQoDBBtnEdit>(GroupBoxMySQL, "QoDBBtnEdit1", s, "DBUSERNAME", {130, 48, 200, 21});
    QoDBBtnEdit1->SetButtonWidth(0);
    label(GroupBoxMySQL, "LabelMySQLPassword", "Parola", 10, 78);
    sDBEdit2 = bound<TsDBEdit>(GroupBoxMySQL, "sDBEdit2", s, "DBPASSWORD", {130, 76, 200, 21});
    sDBEdit2->SetPasswordChar(QLatin1Char('*'));

    GroupBoxNesne = groupBox(p, "GroupBoxNesne", "Yedeklenecek Nesne  Bilgileri", {5, 407, 640, 130});
    LabelKaynak = label(GroupBoxNesne, "LabelKaynak", "Kaynak", 10, 22);
    QoDBBtnEditKaynak = bound<TQoDBBtnEdit>(GroupBoxNesne, "QoDBBtnEditKaynak", s, "KAYNAK", {130, 20, 470, 21});
    ComboVT = bound<TsDBComboBox>(GroupBoxNesne, "ComboVT", s, "KAYNAK", {130, 20, 470, 21});
    HelpBtnFirbirdKaynak = helpButton(GroupBoxNesne, "HelpBtnFirbirdKaynak", {605, 20, 21, 21});
    HelpBtnFirbirdKaynak->SetQo_Html(firebirdSourceHelp());
    LabelFirebirdNot = label(GroupBoxNesne, "LabelFirebirdNot",
                             "\"Kaynak\" kısmına dizin adı verirseniz o dizindeki tüm Firebird dosyaları yedeklenir.",
                             130, 43);
    label(GroupBoxNesne, "LabelHedef", "Hedef Dizin", 10, 62);
    QoDBBtnEditHedef = bound<TQoDBBtnEdit>(GroupBoxNesne, "QoDBBtnEditHedef", s, "HEDEF", {130, 60, 470, 21});
    label(GroupBoxNesne, "LabelHedef2", "Hedef Dizin 2", 10, 87);
    QoDBBtnEditHedef2 = bound<TQoDBBtnEdit>(GroupBoxNesne, "QoDBBtnEditHedef2", s, "HEDEF2", {130, 85, 470, 21});
    CheckUZYZ = boundCheck(GroupBoxNesne, "CheckUZYZ", s, "HEDEFUZERINEYAZ", "Hedef mevcutsa üzerine yaz",
                           {130, 108, 250, 20});

    GroupBoxZip = groupBox(p, "GroupBoxZip", "Zip Seçenekleri", {5, 542, 315, 72});
    CheckZIP = boundCheck(GroupBoxZip, "CheckZIP", s, "ZIP", "ZIP olarak yedekle", {10, 20, 170, 20});
    CheckZIP->OnClick = [this](QObject* Sender) { CheckZIPClick(Sender); };
    ButtonZipSifre = yedeklemeButton(GroupBoxZip, "ButtonZipSifre", "Zip şifresi", {190, 18, 110, 25});
    LabelParcala = label(GroupBoxZip, "LabelParcala", "Parçala(MB)", 10, 47);
    DBEditParcalaMB = bound<TsDBEdit>(GroupBoxZip, "DBEditParcalaMB", s, "ZIP_PARCAMB", {100, 45, 80, 21});

    GrpNBackupOzel = groupBox(p, "GrpNBackupOzel", "Özel Ayarlar", {325, 542, 320, 72});
    CheckNBackup = boundCheck(GrpNBackupOzel, "CheckNBackup", s, "NBACKUP", "NBackup kullan(Beta aşamasındadır)",
                              {10, 20, 230, 20});
    CheckNBackup->OnClick = [this](QObject* Sender) { CheckNBackupClick(Sender); };
    QoQuickHelpBtn2 = helpButton(GrpNBackupOzel, "QoQuickHelpBtn2", {242, 20, 21, 21});
    QoQuickHelpBtn2->SetQo_Html(nbackupHelp());
    ButtonNBackupGeriYukle = yedeklemeButton(GrpNBackupOzel, "ButtonNBackupGeriYukle", "Geri Yükle", {268, 18, 48, 25});
    ButtonNBackupGeriYukle->setMinimumWidth(0);
    ui::Connect(ButtonNBackupGeriYukle, &QPushButton::clicked, this,
                [this] { ButtonNBackupGeriYukleClick(ButtonNBackupGeriYukle); });
    ChkCompressBackupSQLServer = boundCheck(GrpNBackupOzel, "ChkCompressBackupSQLServer", s, "SQLCOMPRESS",
                                            "MSSQL sıkıştırma kullan", {10, 45, 230, 20});
    BtnCompressBackupSQLServer = helpButton(GrpNBackupOzel, "BtnCompressBackupSQLServer", {242, 45, 21, 21});
    BtnCompressBackupSQLServer->SetQo_Html(compressionHelp());

    DBComboServer = yedeklemeValueCombo(p, "DBComboServer", s, "YEDEKSUNUCUBLKODU", {}, {}, {5, 620, 380, 21});
    DBComboServer->OnChange = [this](QObject* Sender) { DBComboServerChange(Sender); };
    sButton3 = yedeklemeButton(p, "sButton3", "Sunucular", {390, 618, 100, 25});
    ui::Connect(sButton3, &QPushButton::clicked, this, [this] { sButton3Click(sButton3); });

    PanelServer = dialogPanel(p, "PanelServer", {5, 646, 640, 100});
    DBCheckBoxOMDS = boundCheck(PanelServer, "DBCheckBoxOMDS", s, "FTPGONDER_SIL",
                                "Transferden sonra yedek dosyasını sil", {5, 3, 300, 20});
    GroupBoxSunucuOtoSil =
        groupBox(PanelServer, "GroupBoxSunucuOtoSil", "Otomatik Sunucu Yedek Dosyası Silme", {0, 24, 640, 55});
    RxDBComboBoxSunucuOtoSil = yedeklemeValueCombo(GroupBoxSunucuOtoSil, "RxDBComboBoxSunucuOtoSil", s, "SUNUCUYEDEKSIL",
                                          kRetentionItems, {"0", "1", "2", "3", "4"}, {10, 22, 480, 21});
    RxDBComboBoxSunucuOtoSil->OnChange = [this](QObject* Sender) { RxDBComboBoxSunucuOtoSilChange(Sender); };
    LabelSunucuX = label(GroupBoxSunucuOtoSil, "LabelSunucuX", "\"X\" :", 500, 24);
    DBEditSunucuX = bound<TsDBEdit>(GroupBoxSunucuOtoSil, "DBEditSunucuX", s, "SUNUCUYEDEKSIL_GUN", {530, 22, 60, 21});
    label(PanelServer, "LabelSunucuNot", "Sunucu ayarlarını program ayarları bölümünden yapabilirsiniz.", 5, 82);

    Yedekle = new QAction(QStringLiteral("Şimdi Yedekle"), this);
    Yedekle->setObjectName(QStringLiteral("Yedekle"));
    ButtonYedekle = yedeklemeButton(p, "ButtonYedekle", Yedekle->text(), {500, 618, 145, 25});
    ui::Connect(Yedekle, &QAction::triggered, this, [this] { YedekleExecute(Yedekle); });
    connect(ButtonYedekle, &QPushButton::clicked, Yedekle, &QAction::trigger);
    LblSonYedek = label(p, "LblSonYedek", QString(), 500, 647);

    // As laid out: arranged for a daily job without retention, zip or server, until a record says more.
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditCronTime, LabelFormul, BtnHelpCron, DBComboBoxGun1, DBComboBoxGun2, LabelGunu, LabelX, DBEditX,
             PanelServer, LabelSunucuX, DBEditSunucuX, ButtonZipSifre, LabelParcala, DBEditParcalaMB, ComboVT,
             HelpBtnFirbirdKaynak, LabelFirebirdNot})
        w->hide();

    // Controls that follow a neighbour whose width is that of its text.
    for (QComboBox* combo :
         std::initializer_list<QComboBox*>{RxDBComboBoxOtoSil, RxDBComboBoxSunucuOtoSil, RxDBComboBoxChange})
        widenToItems(combo);
    const std::pair<QWidget*, QWidget*> rows[] = {
        {LabelX, RxDBComboBoxOtoSil},       {DBEditX, LabelX},
        {LabelSunucuX, RxDBComboBoxSunucuOtoSil}, {DBEditSunucuX, LabelSunucuX},
        {BtnDBComboBoxChangeHelp, RxDBComboBoxChange}, {sButton1, sSpeedButton8},
        {ButtonZipSifre, CheckZIP},         {DBEditParcalaMB, LabelParcala},
        {QoQuickHelpBtn2, CheckNBackup},    {ButtonNBackupGeriYukle, QoQuickHelpBtn2},
        {BtnCompressBackupSQLServer, ChkCompressBackupSQLServer}, {sDBCheckBox1, ComboBoxInstance},
    };
    for (const auto& [widget, left] : rows) {
        if (auto* check = qobject_cast<QCheckBox*>(left)) // what follows a check box stands beside its text
            check->resize(neededWidth(check), check->height());
        placeRightOf(widget, left, qobject_cast<QLabel*>(left) || qobject_cast<QComboBox*>(left) ? 8 : 5);
    }
    for (QGroupBox* inner : {GroupBoxOtoSil, GroupBoxSunucuOtoSil})
        inner->resize(std::max(inner->width(), childrenExtent(inner).width()), inner->height());
    layoutFirstPage();
    resize(std::max(width(), minimumSizeHint().width()), height());

    buildSecondPage();
    connectSqlServer();
}

void TK_YedeklemeF::layoutFirstPage()
{
    // The page's rows, top to bottom: each box keeps its height and the places of its controls, and a hidden
    // box leaves no gap (the schedule without "Otomatik yedekle"; the four type boxes share one place, one
    // of them shows). The last run's time stands under the run button, as wide as it. The rows stand in a
    // scroll area, so that a screen lower than the page still reaches every control (the navigator bar
    // under it stays in sight); the area never scrolls sideways.
    auto* outer = new QVBoxLayout(TabSheet1);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBoxSayfa = new QScrollArea(TabSheet1);
    ScrollBoxSayfa->setObjectName(QStringLiteral("ScrollBoxSayfa"));
    ScrollBoxSayfa->setFrameShape(QFrame::NoFrame);
    ScrollBoxSayfa->setWidgetResizable(true);
    ScrollBoxSayfa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(ScrollBoxSayfa);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("ScrollBoxSayfaIcerik"));
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(5, 5, 5, 5);
    page->setSpacing(5);
    page->addWidget(fixedRow(GroupBoxBilgi));
    page->addWidget(CheckAKTIF);
    for (QWidget* box : std::initializer_list<QWidget*>{GroupBoxOtoYedek, GroupBoxDizin, GroupBoxFirebird,
                                                        GroupBoxMSSQL, GroupBoxMySQL, GroupBoxNesne})
        page->addWidget(fixedRow(box));
    auto* options = new QHBoxLayout;
    options->setSpacing(5);
    options->addWidget(fixedRow(GroupBoxZip), 1, Qt::AlignTop);
    options->addWidget(fixedRow(GrpNBackupOzel), 1, Qt::AlignTop);
    page->addLayout(options);
    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(5);
    bottom->setVerticalSpacing(4);
    bottom->addWidget(DBComboServer, 0, 0);
    bottom->addWidget(sButton3, 0, 1);
    bottom->addWidget(ButtonYedekle, 0, 2);
    LblSonYedek->setMinimumHeight(LblSonYedek->fontMetrics().height());
    bottom->addWidget(LblSonYedek, 1, 2);
    bottom->addWidget(fixedRow(PanelServer), 2, 0, 1, 3);
    bottom->setColumnStretch(0, 1);
    page->addLayout(bottom);
    page->addStretch(1);
    ScrollBoxSayfa->setWidget(body);
    // As wide as the widest row (shown or not: the schedule box and the server panel come and go with the
    // record), with the vertical scroll bar beside it.
    int widest = body->minimumSizeHint().width() - 10;
    for (QWidget* row : std::initializer_list<QWidget*>{GroupBoxBilgi, CheckAKTIF, GroupBoxOtoYedek, GroupBoxDizin,
                                                        GroupBoxFirebird, GroupBoxMSSQL, GroupBoxMySQL, GroupBoxNesne,
                                                        PanelServer})
        widest = std::max(widest, std::max(row->minimumWidth(), row->minimumSizeHint().width()));
    widest = std::max(widest, GroupBoxZip->minimumWidth() + options->spacing() + GrpNBackupOzel->minimumWidth());
    body->setMinimumWidth(widest + 10);
    ScrollBoxSayfa->setMinimumWidth(body->minimumWidth() +
                                    ScrollBoxSayfa->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                         ScrollBoxSayfa->verticalScrollBar()));
}

QSize TK_YedeklemeF::WholePageSize() const
{
    // What the form shows besides the page (the header, the navigator, the page control's frame) stays as
    // it is laid out; the page's height follows its arrangement.
    const QWidget* body = ScrollBoxSayfa->widget();
    const int chrome = height() - ScrollBoxSayfa->viewport()->height();
    return {std::max(width(), minimumSizeHint().width()),
            std::max(minimumSizeHint().height(), chrome + body->minimumSizeHint().height())};
}

void TK_YedeklemeF::buildSecondPage()
{
    QWidget* p = TabSheet2;

    // The dialog panels keep their arrangement in an enlarged dialog: a memo takes the room, the buttons stay
    // under it on the right; the password fields stay at the top.
    PanelDosyaTip = dialogPanel(p, "PanelDosyaTip", {5, 5, 300, 250});
    MemoDosyaTipi = new TCustomMemo(PanelDosyaTip);
    MemoDosyaTipi->setObjectName(QStringLiteral("MemoDosyaTipi"));
    auto* masks = new QVBoxLayout(PanelDosyaTip);
    masks->setContentsMargins(5, 5, 5, 5);
    masks->addWidget(MemoDosyaTipi, 1);
    masks->addWidget(label(PanelDosyaTip, "LabelDosyaTipNot", "Her satıra bir dosya tipi giriniz.", 5, 180));
    TButton* cancelMasks = yedeklemeButton(PanelDosyaTip, "ButtonDosyaTipVazgec", "Vazgeç", {110, 215, 90, 25});
    cancelMasks->SetModalResult(mrCancel);
    masks->addLayout(
        dialogButtons({cancelMasks, yedeklemeButton(PanelDosyaTip, "ButtonDosyaTipOK", "Tamam", {205, 215, 90, 25})}));

    PanelzipSifre = dialogPanel(p, "PanelzipSifre", {310, 5, 300, 110});
    EditZipSifre1 = new TCustomEdit(PanelzipSifre);
    EditZipSifre1->setObjectName(QStringLiteral("EditZipSifre1"));
    EditZipSifre1->SetPasswordChar(QLatin1Char('*'));
    EditZipSifre2 = new TCustomEdit(PanelzipSifre);
    EditZipSifre2->setObjectName(QStringLiteral("EditZipSifre2"));
    EditZipSifre2->SetPasswordChar(QLatin1Char('*'));
    auto* password = new QGridLayout(PanelzipSifre);
    password->setContentsMargins(5, 8, 5, 5);
    password->addWidget(label(PanelzipSifre, "LabelZipSifre1", "Zip Şifresi", 5, 12), 0, 0);
    password->addWidget(EditZipSifre1, 0, 1);
    password->addWidget(label(PanelzipSifre, "LabelZipSifre2", "Tekrar", 5, 42), 1, 0);
    password->addWidget(EditZipSifre2, 1, 1);
    TButton* cancelPassword = yedeklemeButton(PanelzipSifre, "ButtonZipSifreVazgec", "Vazgeç", {110, 75, 90, 25});
    cancelPassword->SetModalResult(mrCancel);
    password->addLayout(
        dialogButtons({cancelPassword, yedeklemeButton(PanelzipSifre, "ButtonZipSifreOK", "Tamam", {205, 75, 90, 25})}),
        2, 0, 1, 2);
    password->setRowStretch(3, 1);

    PanelHaricler = dialogPanel(p, "PanelHaricler", {5, 260, 400, 280});
    QoQuickHelpBtn1 = helpButton(PanelHaricler, "QoQuickHelpBtn1", {370, 5, 21, 21});
    QoQuickHelpBtn1->SetQo_Html(exclusionsHelp());
    MemoHaric = new TCustomMemo(PanelHaricler);
    MemoHaric->setObjectName(QStringLiteral("MemoHaric"));
    auto* exclusions = new QVBoxLayout(PanelHaricler);
    exclusions->setContentsMargins(5, 5, 5, 5);
    auto* note = new QHBoxLayout;
    note->addWidget(label(PanelHaricler, "LabelHaricNot", "Her satıra bir dosya tipi veya klasör adı giriniz.", 5, 7), 1);
    QoQuickHelpBtn1->setFixedSize(21, 21);
    note->addWidget(QoQuickHelpBtn1);
    exclusions->addLayout(note);
    exclusions->addWidget(MemoHaric, 1);
    exclusions->addLayout(dialogButtons({yedeklemeButton(PanelHaricler, "sButton2", "Vazgeç", {210, 248, 90, 25}),
                                         yedeklemeButton(PanelHaricler, "sButton4", "Tamam", {305, 248, 90, 25})}));

    PnlShowMemo = dialogPanel(p, "PnlShowMemo", {410, 260, 240, 200});
    MemShowMemo = new TCustomMemo(PnlShowMemo);
    MemShowMemo->setObjectName(QStringLiteral("MemShowMemo"));
    MemShowMemo->setGeometry(3, 3, 234, 160);
    MemShowMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemShowMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemShowMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    yedeklemeButton(PnlShowMemo, "BtnSecMemo", "Seç", {3, 168, 110, 25});
    yedeklemeButton(PnlShowMemo, "BtnTamamMemo", "Tamam", {127, 168, 110, 25});
    connectDialogs();
    connectLists();
}

void TK_YedeklemeF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    UpdateVar = false;
    TabSheet1->SetTabVisible(false);
    TabSheet2->SetTabVisible(false);
    PageControl1->SetActivePage(TabSheet1);
    DBComboBoxGun2->move(DBComboBoxGun1->pos());
    if (AnaF)
        SetCaption(AnaF->Caption());
    if (QoGenel && D_Genel)
        QoGenel->ComboVeriAktarIB(D_Genel->Yedek_DB, QStringLiteral("SELECT GRUBU FROM YEDEK GROUP BY 1"),
                                  {DBComboBoxGrup}, false);
    QStringList days{yedeklemeTranslated(QStringLiteral("Belirtilmemiş"))};
    QStringList values{QStringLiteral("0")};
    for (int d = 1; d <= 28; ++d) {
        days << QString::number(d);
        values << QString::number(d);
    }
    days << yedeklemeTranslated(QStringLiteral("Ayın Son Günü"));
    values << QStringLiteral("100");
    DBComboBoxGun2->Items().Assign(days);
    DBComboBoxGun2->SetValuesText(values);
    FillServerCombo();
    CloseAfterCancel = false;
}

void TK_YedeklemeF::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    {
        AfterScrollDetached detached(*Yedek_Ds);
        OpenJobs();
        if (YedekBLKodu > 0) {
            Yedek_Ds->Locate(QStringLiteral("BLKODU"), YedekBLKodu);
            Yedek_DsAfterScroll(Yedek_Ds);
        } else {
            Yedek_Ds->Append();
            // The new record's schedule, retention and server choices arrange their controls, as every
            // record change does (a combo reports no change the data makes).
            Yedek_DsAfterScroll(Yedek_Ds);
            if (AppendDataset && AppendDataset->Active() && !AppendDataset->IsEmpty()) {
                QoGenel->AssignDsRecord(AppendDataset, Yedek_Ds,
                                        {QStringLiteral("BLKODU"), QStringLiteral("ADI"),
                                         QStringLiteral("SONYEDEKLEMEZAMANI")});
                CopyPassword(*AppendDataset);
                Yedek_DsAfterScroll(Yedek_Ds);
                EditYEDEKNAME->setFocus();
            }
        }
    }
    YedekBLKodu = 0;
    ArrangeForType(YedekTipi);

    // The last-run label under the run button and the four type boxes in one place: the page's layout.
    // The form opens as tall as its page is now, about its old centre; a screen lower than that gets a
    // form as tall as the screen allows and a page that scrolls (the form's show keeps it on the screen).
    const QPoint centre = geometry().center();
    resize(WholePageSize());
    move(pos() + centre - geometry().center());
}

void TK_YedeklemeF::OpenJobs()
{
    Yedek_Ds->Close();
    TStringList sql;
    sql.SetText(D_Genel->YedekListe_Q->SQL().Text());
    if (sql.Count() > 1)
        sql.Delete(1);
    Yedek_Ds->SelectSQL().SetText(sql.Text());
    Yedek_Ds->Open();
    Yedek_Ds->FetchAll();
    // The free-text combos take their column's size, as the edits do by themselves.
    for (TsDBComboBox* combo : {DBComboBoxGrup, ComboVT, ComboBoxInstance})
        if (TField* f = Yedek_Ds->FindField(combo->DataField()); f && combo->lineEdit())
            combo->lineEdit()->setMaxLength(f->Size() > 0 ? f->Size() : 32767);
}

void TK_YedeklemeF::ArrangeForType(int Tipi)
{
    for (QGroupBox* box : {GroupBoxDizin, GroupBoxFirebird, GroupBoxMSSQL, GroupBoxMySQL})
        box->hide();
    QoDBBtnEditKaynak->show();
    QoDBBtnEditKaynak->SetButtonWidth(21);
    LabelKaynak->setText(QStringLiteral("Kaynak"));
    LabelKaynak->adjustSize();
    ComboVT->hide();
    HelpBtnFirbirdKaynak->hide();

    LabelFirebirdNot->setVisible(Tipi == 2);
    GrpNBackupOzel->setVisible(Tipi == 2 || Tipi == 3);
    ChkCompressBackupSQLServer->setVisible(Tipi == 3);
    BtnCompressBackupSQLServer->setVisible(Tipi == 3);
    GrpNBackupOzel->setFixedHeight(Tipi == 3 ? 72 : 48);

    switch (Tipi) {
    case 1:
        GroupBoxDizin->show();
        break;
    case 2:
        GroupBoxFirebird->show();
        HelpBtnFirbirdKaynak->show();
        break;
    case 3:
        ComboVT->setGeometry(QoDBBtnEditKaynak->geometry());
        ComboVT->show();
        QoDBBtnEditKaynak->hide();
        GroupBoxMSSQL->show();
        break;
    case 4:
        GroupBoxMySQL->show();
        QoDBBtnEditKaynak->SetButtonWidth(0);
        LabelKaynak->setText(QStringLiteral("Şema Adı"));
        LabelKaynak->adjustSize();
        break;
    default:
        break;
    }
    QOFormHeader1->SetTitle(BackupTypeName(YedekTipi) + QStringLiteral(" Yedekleme"));
}

void TK_YedeklemeF::FillServerCombo()
{
    TStringList keys;
    if (QoGenel && D_Genel)
        QoGenel->ComboVeriAktarIB(D_Genel->Yedek_DB, QStringLiteral("SELECT SUNUCUTANIMI,BLKODU FROM YEDEKSUNUCU"),
                                  {DBComboServer}, false, &keys);
    QStringList items{QStringLiteral("Sunucuya Gönderme")};
    QStringList values{QStringLiteral("0")};
    for (int i = 0; i < DBComboServer->Items().Count(); ++i) {
        items << QStringLiteral("Gönder : ") + DBComboServer->Items()[i];
        values << keys.Strings(i);
    }
    DBComboServer->Items().Assign(items);
    DBComboServer->SetValuesText(values);
}

bool TK_YedeklemeF::ServerRetentionAllowed() const
{
    return RxDBComboBoxAralik->ItemIndex() >= 0 && DBComboServer->ItemIndex() > 0 && !CheckNBackup->Checked();
}

void TK_YedeklemeF::KapatExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TK_YedeklemeF::CheckAKTIFClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    GroupBoxOtoYedek->setVisible(CheckAKTIF->Checked());
}

void TK_YedeklemeF::CheckZIPClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const bool zip = CheckZIP->Checked();
    ButtonZipSifre->setVisible(zip);
    DBEditParcalaMB->setVisible(zip);
    LabelParcala->setVisible(zip);
}

void TK_YedeklemeF::CheckNBackupClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    GroupBoxSunucuOtoSil->setVisible(ServerRetentionAllowed());
}

void TK_YedeklemeF::RxDBComboBoxAralikChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    const int i = RxDBComboBoxAralik->ItemIndex();
    const bool timed = i >= 2 && i <= 4;
    const bool periodic = i >= 0 && i <= 2;
    const bool dayRow = i == 3 || i == 4;
    QoDBTimeEditYedeklemeSaati->setVisible(timed);
    LabelSaat->setVisible(timed);
    LabelDeYedekle->setVisible(timed);
    LabelHer->setVisible(i != 5);
    EditCronTime->setVisible(i == 5);
    LabelFormul->setVisible(i == 5);
    BtnHelpCron->setVisible(i == 5);
    DBEditPeryot->setVisible(periodic);
    LabelBir->setVisible(periodic);
    DBComboBoxGun1->setVisible(i == 3);
    DBComboBoxGun2->setVisible(i == 4);
    LabelGunu->setVisible(dayRow);
    GroupBoxOtoSil->setVisible(i >= 0 && i <= 5);
    GroupBoxSunucuOtoSil->setVisible(ServerRetentionAllowed());

    const int row1 = RxDBComboBoxAralik->y();
    if (periodic)
        RxDBComboBoxAralik->setGeometry(108, row1, 100, RxDBComboBoxAralik->height());
    else
        RxDBComboBoxAralik->setGeometry(DBComboBoxGun1->x(), row1, DBComboBoxGun1->width(),
                                        RxDBComboBoxAralik->height());
    const QRect combo = RxDBComboBoxAralik->geometry();
    EditCronTime->setGeometry(combo.right() + 1 + 15, combo.top(), combo.width() - 25, EditCronTime->height());
    LabelFormul->move(EditCronTime->x(), EditCronTime->y() - LabelFormul->height() - 1);
    BtnHelpCron->move(EditCronTime->geometry().right() + 1 + 5, EditCronTime->y());

    // The time sits on the interval's row, or on the day's row for weekly and monthly runs.
    const int timeTop = dayRow ? DBComboBoxGun1->y() : row1;
    const int labelTop = dayRow ? LabelGunu->y() : LabelHer->y();
    const int timeLeft = dayRow ? LabelGunu->geometry().right() + 8 : LabelBir->geometry().right() + 8;
    LabelSaat->move(timeLeft, labelTop);
    QoDBTimeEditYedeklemeSaati->move(LabelSaat->geometry().right() + 6, timeTop);
    LabelDeYedekle->move(QoDBTimeEditYedeklemeSaati->geometry().right() + 6, labelTop);

    LabelBir->setText(yedeklemeTranslated(i == 0 || i == 1 ? QStringLiteral("bir yedekle") : QStringLiteral("bir")));
    LabelBir->adjustSize();
    if (!dayRow) {
        LabelSaat->move(LabelBir->geometry().right() + 8, labelTop);
        QoDBTimeEditYedeklemeSaati->move(LabelSaat->geometry().right() + 6, timeTop);
        LabelDeYedekle->move(QoDBTimeEditYedeklemeSaati->geometry().right() + 6, labelTop);
    }

    if (editingOrInserting(*Yedek_Ds) && i == 3) {
        TField* day = Yedek_Ds->FieldByName(QStringLiteral("GUN_NO"));
        if (day->AsInteger() > 7) {
            day->SetAsInteger(0);
            DBComboBoxGun1->RefreshData();
        }
    }
}

void TK_YedeklemeF::RxDBComboBoxOtoSilChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    const bool x = RxDBComboBoxOtoSil->ItemIndex() > 0;
    LabelX->setVisible(x);
    DBEditX->setVisible(x);
}

void TK_YedeklemeF::RxDBComboBoxSunucuOtoSilChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    const bool x = RxDBComboBoxSunucuOtoSil->ItemIndex() > 0;
    LabelSunucuX->setVisible(x);
    DBEditSunucuX->setVisible(x);
}

void TK_YedeklemeF::DBComboServerChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    PanelServer->setVisible(DBComboServer->ItemIndex() > 0);
    GroupBoxSunucuOtoSil->setVisible(ServerRetentionAllowed());
}

void TK_YedeklemeF::sButton3Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    app::OpenServerEditor();
    FillServerCombo();
    DBComboServer->RefreshData();
    DBComboServerChange(DBComboServer);
}

void TK_YedeklemeF::ButtonNBackupGeriYukleClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    app::OpenRestoreTool(*Yedek_Ds, BiDiDBNavigator1);
}

void TK_YedeklemeF::Yedek_DsAfterInsert(TDataSet* DataSet)
{
    const auto set = [DataSet](const char* Field, const QVariant& Value) {
        DataSet->FieldByName(QLatin1String(Field))->SetAsVariant(Value);
    };
    set("OTOMATIK_YEDEK", 1);
    set("HEDEFUZERINEYAZ", 0);
    set("ALTDIZIN", 1);
    set("ZIP", 0);
    set("PERYOT", 1);
    set("YEDEKLEME_ARALIK", 2);
    set("YEDEKLEME_SAATI", QTime(15, 0));
    set("GUN_NO", 0);
    set("YEDEKSIL", 0);
    set("YEDEKSIL_GUN", 30);
    set("FTPGONDER", 0);
    set("FTPGONDER_SIL", 0);
    set("DOSYALAR", QStringLiteral("*.*"));
    set("TIPI", YedekTipi);
    set("YEDEKSUNUCUBLKODU", 0);
    set("NBACKUP", 0);
    set("CHANGE_KONTROL", 0);
    set("SUNUCUYEDEKSIL", 0);
    set("SUNUCUYEDEKSIL_GUN", 30);
    set("SQLCOMPRESS", 0);
    set("DBKIMLIKDOGRULAMASI", 0);
    switch (YedekTipi) {
    case 2:
        set("DBUSERNAME", QStringLiteral("SYSDBA"));
        break;
    case 3:
        set("DBUSERNAME", QStringLiteral("sa"));
        break;
    case 4:
        set("DBUSERNAME", QStringLiteral("root"));
        set("DBINSTANCE", QStringLiteral("127.0.0.1"));
        break;
    default:
        break;
    }
}

void TK_YedeklemeF::Yedek_DsAfterScroll(TDataSet* DataSet)
{
    YedekTipi = DataSet->FieldByName(QStringLiteral("TIPI"))->AsInteger();
    ArrangeForType(YedekTipi);
    RxDBComboBoxAralikChange(RxDBComboBoxAralik);
    RxDBComboBoxOtoSilChange(RxDBComboBoxOtoSil);
    DBComboServerChange(DBComboServer);
    RxDBComboBoxSunucuOtoSilChange(RxDBComboBoxSunucuOtoSil);
    TField* last = DataSet->FieldByName(QStringLiteral("SONYEDEKLEMEZAMANI"));
    if (DataSet->IsEmpty() || last->IsNull() || last->AsFloat() <= 0)
        LblSonYedek->clear();
    else
        LblSonYedek->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), last->AsDateTime()));
}

void TK_YedeklemeF::Yedek_DsAfterRefresh(TDataSet* DataSet)
{
    Yedek_DsAfterScroll(DataSet);
}

void TK_YedeklemeF::Yedek_DsAfterPost(TDataSet* DataSet)
{
    Q_UNUSED(DataSet);
    UpdateVar = true;
    Yedek_Tr->CommitRetaining();
    CloseAfterCancel = false;
}

void TK_YedeklemeF::Yedek_DsAfterCancel(TDataSet* DataSet)
{
    // The record shows what it held again: the controls that depend on it follow, as after every record
    // change (the interval combo, for one, reports no change of its own).
    if (!DataSet->IsEmpty())
        Yedek_DsAfterScroll(DataSet);
    if (CloseAfterCancel && !FClosing)
        PostMessage(Handle(), WM_CLOSE);
}

void TK_YedeklemeF::Yedek_DsBeforePost(TDataSet* DataSet)
{
    Q_UNUSED(DataSet);
    // Every refusal keeps the record in edit or insert state with what was typed, the password included:
    // the password and digest step runs only for a record that every check lets through. The typed passwords
    // are stored enciphered.
    app::RefuseUnstorableText(*Yedek_Ds, *this, {QStringLiteral("DBPASSWORD"), QStringLiteral("ZIPPAROLA")});
    if (TypedPasswordChanged())
        app::RefuseUnstorablePassword(*Yedek_Ds, *this, QStringLiteral("DBPASSWORD"), QStringLiteral("DBPASSWORD_ENC"));
    CheckBeforeSave();
    MovePasswordAndClearDigest();
}

bool TK_YedeklemeF::TypedPasswordChanged() const
{
    TField* password = Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD"));
    return Yedek_Ds->State() == dsInsert || password->AsString() != password->OldValue().toString();
}

bool TK_YedeklemeF::AskToCreateFolder(const QString& Folder, const QString& Question)
{
    if (QFileInfo(Folder).isDir())
        return true;
    if (QoGenel->MesajYESNO(Question, 256, 32) != mrYes)
        return false;
    // A folder that cannot be made is left to the run, which reports it.
    QDir().mkpath(Folder);
    return true;
}

void TK_YedeklemeF::CheckBeforeSave()
{
    auto field = [this](const char* Name) { return Yedek_Ds->FieldByName(QLatin1String(Name)); };
    auto number = [&](const char* Name) { return field(Name)->AsInteger(); };
    auto empty = [&](const char* Name) { return field(Name)->AsString().trimmed().isEmpty(); };
    auto refuse = [](bool Condition, const QString& Message, QWidget* Control = nullptr) {
        QoGenel->MesajBilgiExit(Condition, Message, 1, Control);
    };
    const int aralik = number("YEDEKLEME_ARALIK");
    const bool nbackup = number("NBACKUP") == 1;
    const bool automatic = number("OTOMATIK_YEDEK") == 1;
    const bool zip = number("ZIP") != 0;
    const int server = number("YEDEKSUNUCUBLKODU");
    const QString adi = field("ADI")->AsString();

    refuse(empty("ADI"), QStringLiteral("Yedekleme kaydının adını giriniz."), EditYEDEKNAME);
    // A name that cannot name the job's folder would make every run fail.
    refuse(!TD_Genel::JobNameFitsFolder(adi), TD_Genel::JobNameRefusedText(), EditYEDEKNAME);
    refuse(empty("KAYNAK"), QStringLiteral("Yedekleme kaynağını belirtiniz"), QoDBBtnEditKaynak);
    refuse(empty("HEDEF"), QStringLiteral("Yedeklemenin nereye yapılacağını belirtiniz"), QoDBBtnEditHedef);
    refuse(aralik == 6 && empty("CRONTIME"), QStringLiteral("Cron Time formülünü giriniz"), EditCronTime);
    const QString peryot = field("PERYOT")->AsString();
    refuse(YedekTipi == 2 && nbackup && automatic &&
               (!QStringList{"1", "2", "3", "4"}.contains(peryot) || aralik != 1),
           QStringLiteral("NBackup seçili iken otomatik yedekleme ayarları her \"1\"..\"4\" saat aralığında olmalıdır."));
    refuse(YedekTipi == 3 && nbackup && automatic && (aralik < 1 || aralik > 3),
           QStringLiteral("NBackup seçili iken otomatik yedekleme ayarları saatlik, günlük veya haftalık olmalıdır."));
    const int parca = number("ZIP_PARCAMB");
    refuse(zip && parca != 0 && parca < 10, QStringLiteral("Zip parçalamada parça boyutu 10MB'dan düşük olamaz."));
    refuse(zip && nbackup, QStringLiteral("NBackup seçili iken zip sıkıştırma işlemi kullanılamaz."));
    // A password typed before the part size made the job a split one.
    if (zip && D_Genel->UsesSplitZipHelper(*Yedek_Ds) && !empty("ZIPPAROLA_ENC")) {
        QString password;
        try {
            password = DecryptFromBase64(field("ZIPPAROLA_ENC")->AsString());
        } catch (const ECryptoError&) {
        }
        refuse(!SplitZipPasswordUsable(password), SplitZipPasswordRefused(), ButtonZipSifre);
    }
    if (!AskToCreateFolder(field("HEDEF")->AsString().trimmed(),
                           QStringLiteral("Yedeklemenin yapılacağı hedef dizin bulunamadı. Oluşturmak ister misiniz ?")))
        Abort();
    const QString hedef2 = field("HEDEF2")->AsString().trimmed();
    if (!hedef2.isEmpty() &&
        !AskToCreateFolder(hedef2, QStringLiteral(
                                       "2. Yedeklemenin yapılacağı hedef dizin bulunamadı. Oluşturmak ister misiniz ?")))
        Abort();
    const bool database = YedekTipi >= 2 && YedekTipi <= 4;
    refuse(database && empty("DBUSERNAME"), QStringLiteral("Veritabanı kullanıcı adını giriniz."));
    // The password the save would store: the cipher of a typed one, else the stored cipher.
    const bool noPassword = TypedPasswordChanged() ? field("DBPASSWORD")->AsString().isEmpty() : empty("DBPASSWORD_ENC");
    refuse(database && noPassword, QStringLiteral("Veritabanı kullanıcı şifresini giriniz."), BiDiDBNavigator1);
    refuse(YedekTipi == 1 && !zip && server > 0,
           QStringLiteral("Yedeklenmiş dosyaların ftp sunucusuna gönderilmesi için ZIP seçeneği seçilmelidir.."),
           CheckZIP);
    refuse(automatic && aralik == 1 && number("YEDEKSIL") >= 1 && number("YEDEKSIL_GUN") == 0,
           QStringLiteral("Otomatik silme kriterine yanlış veri girdiniz."), DBEditX);
    refuse(aralik == 1 && server > 0 && number("SUNUCUYEDEKSIL") >= 1 && number("SUNUCUYEDEKSIL_GUN") == 0,
           QStringLiteral("Otomatik sunucu silme kriterine yanlış veri girdiniz."), DBEditSunucuX);
    const QString period = TD_Genel::PeriodProblem(aralik, number("PERYOT"));
    refuse(!period.isEmpty(), period, DBEditPeryot);
    if (aralik == 6) {
        TStringList times;
        refuse(!D_Genel->CronTimeGetList(field("CRONTIME")->AsString(), ClockNow(), 1, times),
               QStringLiteral("Geçerli bir Cron Time formülünü giriniz"), EditCronTime);
        const QString cron = CronTimeProblem(field("CRONTIME")->AsString(), ClockNow());
        refuse(!cron.isEmpty(), cron, EditCronTime);
    }
    // The name is bound as typed; a new record has no key yet and compares with every job.
    const QString taken =
        TD_Genel::JobNameProblem(Yedek_Tr, adi, field("BLKODU")->IsNull() ? qint64(0) : field("BLKODU")->AsLargeInt());
    refuse(!taken.isEmpty(), taken);
}

void TK_YedeklemeF::CopyPassword(TDataSet& Source)
{
    TField* password = Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD"));
    try {
        password->SetAsString(DecryptFromBase64(Source.FieldByName(QStringLiteral("DBPASSWORD_ENC"))->AsString()));
        return;
    } catch (const ECryptoError&) {
        // damaged, or written with another key: the copy goes without it
    }
    password->SetAsString(QString());
    Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD_ENC"))->SetAsString(QString());
    // Said once the editor stands, over it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            QoGenel->MesajBilgi(QStringLiteral("Kopyalanan yedeklemenin veritabanı şifresi okunamadı. Lütfen "
                                               "veritabanı şifresini tekrar giriniz."),
                                1);
    });
}

TDateTime TK_YedeklemeF::ClockNow()
{
    return D_Genel && D_Genel->CurrentTime ? D_Genel->CurrentTime() : Now();
}

void TK_YedeklemeF::MovePasswordAndClearDigest()
{
    TField* password = Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD"));
    if (TypedPasswordChanged())
        Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD_ENC"))->SetAsString(EncryptToBase64(password->AsString()));
    Yedek_Ds->FieldByName(QStringLiteral("CHANGE_MD5"))->SetAsString(QString());
    password->SetAsString(QString());
}

void TK_YedeklemeF::YedekleExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->MesajBilgiExit(Yedek_Ds->State() == dsEdit || Yedek_Ds->State() == dsInsert,
                            QStringLiteral("Öncelikle kaydı tamamlayınız."), 1, BiDiDBNavigator1);
    QoGenel->MesajBilgiExit(Yedek_Ds->IsEmpty(), QStringLiteral("Öncelikle yedekleme kaydı yapınız."), 1,
                            BiDiDBNavigator1);
    QoGenel->MesajBilgiExit(TAnaF::RunInProgress(),
                            QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."), 1);
    // The mark goes through the data module's transaction, which the engine's run reads after its commit.
    qo::SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL = 1 WHERE BLKODU=?"),
                       QVariantList{Yedek_Ds->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()}, QVariant(), true);
    if (AnaF)
        AnaF->StartManualRun();
}

void TK_YedeklemeF::Yedek_DsBeforeDelete(TDataSet* DataSet)
{
    Q_UNUSED(DataSet);
    // A running backup may be working on this job: deleting waits for the end of the run.
    QoGenel->MesajBilgiExit(TAnaF::RunInProgress(),
                            QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."), 1);
    if (QoGenel->MesajYESNO(QStringLiteral("Kaydı silmek istiyor musunuz ?"), 256, 32) != mrYes)
        Abort();
}

void TK_YedeklemeF::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    // A cancel that the close question asks for must not post a second close.
    struct ClosingScope {
        bool& Flag;
        explicit ClosingScope(bool& F) : Flag(F) { Flag = true; }
        ~ClosingScope() { Flag = false; }
    } closing(FClosing);
    try {
        QoGenel->FormClose_DsKontrol(Yedek_Ds);
    } catch (const EAbort&) {
        // A refused save or the question's cancel keeps the form open.
        Action = caNone;
        return;
    }
    if (UpdateVar) {
        D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
        D_Genel->RequestsDiskStatus->Add(QStringLiteral(",0"));
        D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
        if (AnaF)
            PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
    }
    if (AnaF)
        AnaF->FillGroupFilter();
}

namespace app {

void OpenJobEditor(const JobEditorRequest& Request)
{
    if (K_YedeklemeF) {
        PostMessage(K_YedeklemeF->Handle(), WM_STARTUP);
        return;
    }
    YedekBLKodu = Request.YedekBLKodu;
    QPointer<TK_YedeklemeF> editor;
    ShowFormModal(editor, false);
    K_YedeklemeF = editor.data();
    if (!editor)
        return;
    editor->YedekTipi = Request.YedekTipi;
    editor->CloseAfterCancel = Request.CloseAfterCancel;
    editor->AppendDataset = Request.AppendDataset;
    engine::ShowModalAndFree(editor.data());
    K_YedeklemeF = nullptr;
}

} // namespace app
