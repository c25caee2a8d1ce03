#include "K_QoRxDBGridGenelU.h"

#include "Application.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ComponentOwners.h"
#include "DataSet.h"
#include "DialogParent.h"
#include "DateEdit.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "GridListDrag.h"
#include "Field.h"
#include "ImageList.h"
#include "MessageBox.h"
#include "Menus.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoCheckListBox.h"
#include "QoDBEdit.h"
#include "QoGenelU.h"
#include "QoPopupU.h"
#include "TypInfo.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QPointer<TK_QoRxDBGridGenelF> SharedOptionForm;

// The height of one item of the column-visibility list.
constexpr int kColumnItemHeight = 14;

QString ownerClassOf(const QObject* Grid)
{
    const QObject* owner = ui::ownerOf(Grid);
    return owner ? QString::fromLatin1(owner->metaObject()->className()) : QString();
}

} // namespace

TK_QoRxDBGridGenelF::TK_QoRxDBGridGenelF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_QoRxDBGridGenelF"));
    SetCaption(QStringLiteral("K_QoRxDBGridGenelF"));

    PopupGrid = new TPopupMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    TMenuItem* root = PopupGrid->Items();
    GridArrange1 = item("GridArrange1", QStringLiteral("Tablo Yerleşimi"), root);
    TabloYerleiminiKaydet1 = item("TabloYerleiminiKaydet1", QStringLiteral("Tablo Yerleşimini Kaydet"), GridArrange1);
    KayitliTabloYerlesiminiYukle1 =
        item("KayitliTabloYerlesiminiYukle1", QStringLiteral("Kayıtlı Tablo Yerleşimini Yükle"), GridArrange1);
    N9 = item("N9", QStringLiteral("-"), GridArrange1);
    OrjinalTabloYerleiminiYukle1 =
        item("OrjinalTabloYerleiminiYukle1", QStringLiteral("Orjinal Tablo Yerleşimini Yükle"), GridArrange1);
    N12 = item("N12", QStringLiteral("-"), root);
    DisaAktar1 = item("DisaAktar1", QStringLiteral("Aktar"), root);
    ExceleAktar1 = item("ExceleAktar1", QStringLiteral("Excel' e Aktar"), DisaAktar1);
    OpenOfficeAktar1 = item("OpenOfficeAktar1", QStringLiteral("Open Office Aktar"), DisaAktar1);
    ExceleAktar2 = item("ExceleAktar2", QStringLiteral("Excel'e Formatlı Aktar"), DisaAktar1);
    ExceleAktar3 = item("ExceleAktar3", QStringLiteral("Excel'e Formatlı Aktar (Detaylı)"), DisaAktar1);
    N3 = item("N3", QStringLiteral("-"), DisaAktar1);
    HTMLyeAktar1 = item("HTMLyeAktar1", QStringLiteral("HTML' ye Aktar"), DisaAktar1);
    XMLAktar1 = item("XMLAktar1", QStringLiteral("XML'e Aktar"), DisaAktar1);
    N4 = item("N4", QStringLiteral("-"), DisaAktar1);
    ExceldenAktar1 = item("ExceldenAktar1", QStringLiteral("Excel' den Aktar"), DisaAktar1);
    GrafikRaporu = item("GrafikRaporu", QStringLiteral("Grafik Raporu"), root);
    GrfOnizleme1 = item("GrfOnizleme1", QStringLiteral("Grafik Raporu Önizleme"), GrafikRaporu);
    N2 = item("N2", QStringLiteral("-"), GrafikRaporu);
    GrfEkle1 = item("GrfEkle1", QStringLiteral("Yeni Grafik Raporu Ekle"), GrafikRaporu);
    GrfTasarla1 = item("GrfTasarla1", QStringLiteral("Kayıtlı Grafik Raporu Tasarla"), GrafikRaporu);
    GrfSil1 = item("GrfSil1", QStringLiteral("Grafik Raporu Sil"), GrafikRaporu);
    SeciliCikti1 = item("SeciliCikti1", QStringLiteral("Seçili Çıktı"), root);
    N13 = item("N13", QStringLiteral("-"), root);
    CokluSecim1 = item("CokluSecim1", QStringLiteral("Çoklu Seçim Yap"), root);
    Ozelletir1 = item("Ozelletir1", QStringLiteral("Özelleştir"), root);
    TabCustomize1 = item("TabCustomize1", QStringLiteral("Tab Sıralaması Özelleştir"), root);
    N1 = item("N1", QStringLiteral("-"), root);
    AltToplam = item("AltToplam", QStringLiteral("Alt Toplamı Göster"), root);
    AlToplamCizgi = item("AlToplamCizgi", QStringLiteral("-"), root);
    TamEkran1 = item("TamEkran1", QStringLiteral("Tam Ekran"), root);
    N5 = item("N5", QStringLiteral("-"), root);
    AlanAl1 = item("AlanAl1", QStringLiteral("****** Alan Al ******"), root);
    AltToplam->SetVisible(false);
    AlToplamCizgi->SetVisible(false);
    AlanAl1->SetVisible(false);

    const auto on = [](TMenuItem* Item, void (TK_QoRxDBGridGenelF::*Handler)(QObject*), TK_QoRxDBGridGenelF* Form) {
        Item->OnClick = [Form, Handler](QObject* Sender) { (Form->*Handler)(Sender); };
    };
    on(TabloYerleiminiKaydet1, &TK_QoRxDBGridGenelF::TabloYerleiminiKaydet1Click, this);
    on(KayitliTabloYerlesiminiYukle1, &TK_QoRxDBGridGenelF::KayitliTabloYerlesiminiYukle1Click, this);
    on(OrjinalTabloYerleiminiYukle1, &TK_QoRxDBGridGenelF::OrjinalTabloYerleiminiYukle1Click, this);
    on(SeciliCikti1, &TK_QoRxDBGridGenelF::SeciliCikti1Click, this);
    on(CokluSecim1, &TK_QoRxDBGridGenelF::CokluSecim1Click, this);
    on(Ozelletir1, &TK_QoRxDBGridGenelF::Ozelletir1Click, this);
    on(TabCustomize1, &TK_QoRxDBGridGenelF::TabCustomize1Click, this);
    on(AltToplam, &TK_QoRxDBGridGenelF::AltToplamClick, this);
    on(TamEkran1, &TK_QoRxDBGridGenelF::TamEkran1Click, this);
    on(AlanAl1, &TK_QoRxDBGridGenelF::AlanAl1Click, this);
    on(ExceleAktar1, &TK_QoRxDBGridGenelF::ExceleAktar1Click, this);
    on(OpenOfficeAktar1, &TK_QoRxDBGridGenelF::ExceleAktar1Click, this);
    on(HTMLyeAktar1, &TK_QoRxDBGridGenelF::HTMLyeAktar1Click, this);
    on(XMLAktar1, &TK_QoRxDBGridGenelF::XMLAktar1Click, this);
    on(ExceleAktar2, &TK_QoRxDBGridGenelF::DetayliAktarClick, this);
    on(ExceleAktar3, &TK_QoRxDBGridGenelF::DetayliAktarClick, this);
    // The import and the graph reports have their handlers with their own dialogs.
    ExceldenAktar1->OnClick = [](QObject*) {};
    // The right-clicked grid is the PopupComponent when the menu is about to show.
    ui::Connect(PopupGrid, &QMenu::aboutToShow, this, [this] { PopupGridPopup(PopupGrid); });

    QoPopup1 = new TQoPopup(this);
    QoPopup1->setObjectName(QStringLiteral("QoPopup1"));
    QoPopup1->OnPopupClose = [this](QObject* Sender, TCloseAction& Action) { QoPopup1PopupClose(Sender, Action); };

    ImageList16 = new TImageList(this);
    ImageList16->setObjectName(QStringLiteral("ImageList16"));
    for (const char* picture : {"summary_sum", "summary_average", "summary_count", "summary_maximum",
                                "summary_minimum", "summary_none"})
        ImageList16->AddResource(QStringLiteral(":/qolib/grid/") + QLatin1String(picture) + QStringLiteral("16.png"));

    PanelColVisbleState = new TsPanel(this);
    PanelColVisbleState->setObjectName(QStringLiteral("PanelColVisbleState"));
    CheckListBoxCol = new TQoCheckListBox(PanelColVisbleState);
    CheckListBoxCol->setObjectName(QStringLiteral("CheckListBoxCol"));
    CheckListBoxCol->setUniformItemSizes(true);
    // The panel takes exactly the size the popup computes for its items.
    CheckListBoxCol->setMinimumSize(1, 1);
    CheckListBoxCol->setFrameShape(QFrame::NoFrame);
    CheckListBoxCol->setFlow(QListView::TopToBottom);
    qo::routeListDrags(
        CheckListBoxCol,
        [this](QObject* Source, QPoint At) {
            bool accept = false;
            CheckListBoxColDragOver(CheckListBoxCol, Source, At.x(), At.y(), accept);
            return accept;
        },
        [this](QObject* Source, QPoint At) {
            if (Source == CheckListBoxCol)
                CheckListBoxColDragDrop(CheckListBoxCol, Source, At.x(), At.y());
        });
    auto* colLayout = new QVBoxLayout(PanelColVisbleState);
    colLayout->setContentsMargins(0, 0, 0, 0);
    colLayout->addWidget(CheckListBoxCol);
    PanelColVisbleState->hide();
    ui::Connect(CheckListBoxCol, &QListWidget::itemChanged, this, [this] {
        if (!FFillingColumns)
            CheckListBoxColClickCheck(CheckListBoxCol);
    });
    ui::Connect(CheckListBoxCol, &QListWidget::itemPressed, this, [this] { CheckListBoxColMouseDown(CheckListBoxCol); });

    PanelSummaryType = new TsPanel(this);
    PanelSummaryType->setObjectName(QStringLiteral("PanelSummaryType"));
    SummaryTypeList = new QListWidget(PanelSummaryType);
    SummaryTypeList->setObjectName(QStringLiteral("SummaryTypeList"));
    const QStringList types = {QStringLiteral("Hiçbiri"), QStringLiteral("Toplamı"), QStringLiteral("Ortalaması"),
                               QStringLiteral("Kayıt Sayısı"), QStringLiteral("Maksimum"), QStringLiteral("Minimum")};
    // The pictures of the summary types: none last in the image list.
    const int pictureOf[] = {5, 0, 1, 2, 3, 4};
    for (int i = 0; i < types.size(); ++i) {
        auto* entry = new QListWidgetItem(types[i], SummaryTypeList);
        const QPixmap picture = ImageList16->Pixmap(pictureOf[i]);
        if (!picture.isNull())
            entry->setIcon(QIcon(picture));
    }
    auto* typeLayout = new QVBoxLayout(PanelSummaryType);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(SummaryTypeList);
    PanelSummaryType->resize(140, SummaryTypeList->sizeHintForRow(0) * types.size() + 6);
    PanelSummaryType->hide();
    ui::Connect(SummaryTypeList, &QListWidget::itemClicked, this, [this] { SummaryTypeListClick(SummaryTypeList); });

    PanelBLOB = new TsPanel(this);
    PanelBLOB->setObjectName(QStringLiteral("PanelBLOB"));
    MemoBLOB = new TCustomMemo(PanelBLOB);
    MemoBLOB->setObjectName(QStringLiteral("MemoBLOB"));
    MemoBLOB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoBLOB->OnKeyPress = [this](QObject* Sender, QChar& Key) { MemoBLOBKeyPress(Sender, Key); };
    BtnOK = new TButton(PanelBLOB);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setText(QStringLiteral("Tamam"));
    BtnOK->SetModalResult(mrOk);
    auto* blobLayout = new QVBoxLayout(PanelBLOB);
    blobLayout->addWidget(MemoBLOB, 1);
    blobLayout->addWidget(BtnOK, 0, Qt::AlignRight);
    PanelBLOB->resize(420, 260);
    PanelBLOB->hide();

    GroupDATE = new TsGroupBox(this);
    GroupDATE->setObjectName(QStringLiteral("GroupDATE"));
    sDBDateEdit1 = new TsDBDateEdit(GroupDATE);
    sDBDateEdit1->setObjectName(QStringLiteral("sDBDateEdit1"));
    QoDBTimeEdit1 = new TQoDBTimeEdit(GroupDATE);
    QoDBTimeEdit1->setObjectName(QStringLiteral("QoDBTimeEdit1"));
    sButton1 = new TButton(GroupDATE);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setText(QStringLiteral("Tamam"));
    sButton1->SetModalResult(mrOk);
    sDBDateEdit1->OnKeyPress = [this](QObject* Sender, QChar& Key) { sDBDateEdit1KeyPress(Sender, Key); };
    QoDBTimeEdit1->OnKeyPress = [this](QObject* Sender, QChar& Key) { sDBDateEdit1KeyPress(Sender, Key); };
    // One row at the top left: an enlarged dialog keeps it as it is.
    auto* dateRows = new QVBoxLayout(GroupDATE);
    auto* dateLayout = new QHBoxLayout;
    dateRows->addLayout(dateLayout);
    dateRows->addStretch(1);
    dateLayout->addWidget(sDBDateEdit1);
    dateLayout->addWidget(QoDBTimeEdit1);
    dateLayout->addWidget(sButton1);
    dateLayout->addStretch(1);
    GroupDATE->adjustSize();
    GroupDATE->hide();

    TimerMOVE = new TTimer(this);
    TimerMOVE->setObjectName(QStringLiteral("TimerMOVE"));
    TimerMOVE->SetEnabled(false);
    TimerMOVE->SetInterval(50);
    TimerMOVE->OnTimer = [this](QObject* Sender) { TimerMOVETimer(Sender); };

    createImportPanel();
    createGraphPanels();
    FormCreate(this);
    if (!SharedOptionForm)
        SharedOptionForm = this;
}

TK_QoRxDBGridGenelF::~TK_QoRxDBGridGenelF()
{
    QoPopup1->OnPopupClose = nullptr;
    FormDestroy(this);
}

TK_QoRxDBGridGenelF* TK_QoRxDBGridGenelF::Instance()
{
    return SharedOptionForm;
}

TK_QoRxDBGridGenelF* TK_QoRxDBGridGenelF::Shared(QObject* Owner)
{
    if (!SharedOptionForm)
        SharedOptionForm = new TK_QoRxDBGridGenelF(Owner);
    return SharedOptionForm;
}

TMenuItem* TK_QoRxDBGridGenelF::item(const char* Name, const QString& Caption, TMenuItem* Parent)
{
    auto* menuItem = new TMenuItem(this);
    menuItem->setObjectName(QString::fromLatin1(Name));
    menuItem->SetCaption(Caption);
    Parent->Add(menuItem);
    return menuItem;
}

TQoRxDBGridPopup* TK_QoRxDBGridGenelF::QoRxDBGridPopup() const
{
    return qobject_cast<TQoRxDBGridPopup*>(ui::ownerOf(this));
}

TQoGenelCmp* TK_QoRxDBGridGenelF::QoGenel() const
{
    if (TQoRxDBGridPopup* popup = QoRxDBGridPopup(); popup && popup->QoGenel)
        return popup->QoGenel;
    return QoGenelVarsayilan;
}

QString TK_QoRxDBGridGenelF::tr_(const QString& Text) const
{
    TQoGenelCmp* genel = QoGenel();
    return genel ? genel->_(Text) : Text;
}

TQORXDBGrid* TK_QoRxDBGridGenelF::GetQoRxDbGrid() const
{
    return qobject_cast<TQORXDBGrid*>(PopupGrid->PopupComponent());
}

bool TK_QoRxDBGridGenelF::AktarilabilirAlanVar(TQORXDBGrid* Grid) const
{
    if (!Grid || ui::ComponentTag(Grid) == 7777 || !Grid->DataSet() || !Grid->DataSet()->Active())
        return false;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        const TField* field = column->Field();
        if (field && !field->Calculated() && !field->ReadOnly() && !column->ReadOnly())
            return true;
    }
    return false;
}

void TK_QoRxDBGridGenelF::PopupGridPopup(QObject*)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    if (!GlobalIni)
        if (TQoGenelCmp* genel = QoGenel())
            GlobalIni = std::make_unique<TMemIniFile>(genel->IniDizini() + QStringLiteral("GlbGridSettings.ini"));
    if (!grid)
        return;
    const bool full = grid->Qo_PopupMenuType() == TQORXDBGrid::gptFullMenu;
    CokluSecim1->SetVisible(!grid->F_FieldOrigin().trimmed().isEmpty() || CookluSecim);
    for (TMenuItem* layoutItem :
         {GridArrange1, TabloYerleiminiKaydet1, KayitliTabloYerlesiminiYukle1, OrjinalTabloYerleiminiYukle1})
        layoutItem->SetVisible(full);
    SeciliCikti1->SetVisible(full && GridYetki->SeciliCikti);
    Ozelletir1->SetVisible(full);
    TamEkran1->SetVisible(full);
    TabCustomize1->SetVisible(grid->Qo_CustomTabOrder() && !grid->ReadOnly());
    XMLAktar1->SetVisible(ExceleAktar1->Visible());
    GrafikRaporu->SetVisible(grid->Qo_Options() & (1 << TQORXDBGrid::Export_Graphics));
    ExceldenAktar1->SetVisible(AktarilabilirAlanVar(grid));

    AltToplam->SetCaption(tr_(grid->Qo_SummaryFooter() ? QStringLiteral("Alt Toplamı Gizle")
                                                       : QStringLiteral("Alt Toplamı Göster")));
    CokluSecim1->SetCaption(tr_(grid->Options() & TJvDBGrid::dgMultiSelect ? QStringLiteral("Çoklu Seçimi Kaldır")
                                                                           : QStringLiteral("Çoklu Seçim Yap")));
    if (TQoRxDBGridPopup* popup = QoRxDBGridPopup(); popup && popup->OnShowPopup)
        popup->OnShowPopup(PopupGrid);
    // After the handler: hiding "Excel' e Aktar" there hides both formatted exports.
    ExceleAktar2->SetVisible(ExceleAktar1->Visible());
    ExceleAktar3->SetVisible(ExceleAktar1->Visible() && grid->QO_DetailGrid()->Count() > 0);
}

void TK_QoRxDBGridGenelF::saveUserLayout(TQORXDBGrid* Grid)
{
    TQoGenelCmp* genel = QoGenel();
    if (!Grid || !genel)
        return;
    QString name = genel->GridDizini() + ownerClassOf(Grid);
    if (Grid->GridSaveMD5())
        name += u'_' + Grid->GetColumnsMD5();
    name += u'_' + Grid->objectName() + Grid->QO_IniEkParam() + QStringLiteral(".ini");
    Grid->Save(name);
}

void TK_QoRxDBGridGenelF::raiseCustomize(TQORXDBGrid* Grid)
{
    if (Grid->OnCustomize)
        Grid->OnCustomize(Grid);
}

void TK_QoRxDBGridGenelF::TabloYerleiminiKaydet1Click(QObject*)
{
    saveUserLayout(GetQoRxDbGrid());
}

void TK_QoRxDBGridGenelF::loadLayout(const QString& Ending)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    TQoGenelCmp* genel = QoGenel();
    if (!grid || !genel)
        return;
    grid->Load(genel->GridDizini() + ownerClassOf(grid) + u'_' + grid->objectName() + grid->QO_IniEkParam() + Ending);
    raiseCustomize(grid);
}

void TK_QoRxDBGridGenelF::KayitliTabloYerlesiminiYukle1Click(QObject*)
{
    loadLayout(QStringLiteral(".ini"));
}

void TK_QoRxDBGridGenelF::OrjinalTabloYerleiminiYukle1Click(QObject*)
{
    loadLayout(QStringLiteral("_o.ini"));
}

void TK_QoRxDBGridGenelF::SeciliCikti1Click(QObject*)
{
    if (TQORXDBGrid* grid = GetQoRxDbGrid())
        grid->SeciliCikti();
}

void TK_QoRxDBGridGenelF::CokluSecim1Click(QObject*)
{
    if (TQORXDBGrid* grid = GetQoRxDbGrid())
        grid->SetOptions(grid->Options() ^ TJvDBGrid::dgMultiSelect);
}

void TK_QoRxDBGridGenelF::Ozelletir1Click(QObject*)
{
    if (TQORXDBGrid* grid = GetQoRxDbGrid()) {
        grid->SetQoGenel1(QoGenel());
        grid->Customize();
    }
}

void TK_QoRxDBGridGenelF::TabCustomize1Click(QObject*)
{
    if (TQORXDBGrid* grid = GetQoRxDbGrid())
        grid->ExecuteTabOrderDialog();
}

void TK_QoRxDBGridGenelF::AltToplamClick(QObject*)
{
    if (TQORXDBGrid* grid = GetQoRxDbGrid())
        grid->SetQo_SummaryFooter(!grid->Qo_SummaryFooter());
}

void TK_QoRxDBGridGenelF::TamEkran1Click(QObject*)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    TQoGenelCmp* genel = QoGenel();
    if (grid && genel)
        genel->GridTamEkran(grid);
}

void TK_QoRxDBGridGenelF::AlanAl1Click(QObject*)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    if (!grid)
        return;
    QString answers[4];
    const QString prompts[4] = {QStringLiteral("Grup Adı"), QStringLiteral("Grup Adı Display"),
                                QStringLiteral("DataSet Adı"), QStringLiteral("DataSet Adı Display")};
    for (int i = 0; i < 4; ++i)
        answers[i] = qo::InputBox(Caption(), tr_(prompts[i]), QString());
    AlanAlYaz(grid, answers[0], answers[1], answers[2], answers[3]);
}

QString TK_QoRxDBGridGenelF::AlanAlYaz(TQORXDBGrid* Grid, const QString& g, const QString& gd, const QString& d,
                                       const QString& dd)
{
    TDataSet* ds = Grid ? Grid->DataSet() : nullptr;
    // The typed name must be a plain file name: no folder of its own, no way out of the program folder.
    if (!ds || dd.trimmed().isEmpty() || dd.contains(u'/') || dd.contains(u'\\') || dd == QStringLiteral("..") ||
        dd == QStringLiteral("."))
        return {};
    TStringList lines;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const QString name = ds->Fields()[i]->FieldName();
        QString caption;
        for (int c = 0; c < Grid->Columns()->Count(); ++c)
            if (Grid->Columns()->Items(c)->FieldName() == name) {
                caption = Grid->Columns()->Items(c)->Title()->Caption();
                break;
            }
        if (i == 0)
            lines.Add(g + u'|' + gd + u'|' + d + u'|' + dd + u'|' + name + u'|' + caption + u'|');
        else
            lines.Add(g + QStringLiteral("||") + d + QStringLiteral("||") + name + u'|' + caption + u'|');
    }
    TQoGenelCmp* genel = QoGenel();
    const QString folder = genel ? genel->ProgramDizini() : QDir::homePath() + u'/';
    const QString file = folder + dd + QStringLiteral(".txt");
    lines.SaveToFile(file);
    return file;
}

void TK_QoRxDBGridGenelF::ColVisibleFormAc(TQORXDBGrid* QoRxDbGrid, int, int RowHeights)
{
    if (!QoRxDbGrid || QoRxDbGrid->Qo_PopupMenuType() != TQORXDBGrid::gptFullMenu)
        return;
    GccQoRxDbGrid = QoRxDbGrid;
    QPoint P = QoRxDbGrid->mapToGlobal(QPoint(0, 0));
    const int n = QoRxDbGrid->Columns()->Count();
    const int H = QoRxDbGrid->screen() ? QoRxDbGrid->screen()->geometry().height() : 0;
    // The most columns worth trying: one item per column.
    const int last = std::max(n, 1);
    int k = 1;
    int h = 0;
    bool placed = false;
    for (; k <= last && !placed; ++k) {
        h = (n + k - 1) / k * kColumnItemHeight + 4;
        if (P.y() + RowHeights + h < H) {
            P.ry() += RowHeights;
            placed = true;
        } else if (P.y() >= h) {
            P.ry() -= h;
            placed = true;
        }
    }
    --k;
    if (!placed) // nothing fits: below the title row, kept on screen below
        P.ry() += RowHeights;

    FFillingColumns = true;
    CheckListBoxCol->setUpdatesEnabled(false);
    CheckListBoxCol->clear();
    int w = 0;
    const QFontMetrics metrics(CheckListBoxCol->font());
    for (int i = 0; i < n; ++i) {
        TColumn* column = QoRxDbGrid->Columns()->Items(i);
        const int index = CheckListBoxCol->AddItem(column->Title()->Caption());
        CheckListBoxCol->item(index)->setData(Qt::UserRole, QVariant::fromValue<QObject*>(column));
        CheckListBoxCol->SetCheckedAt(index, column->Visible());
        w = std::max(w, metrics.horizontalAdvance(column->Title()->Caption()));
    }
    for (int i = 0; i < CheckListBoxCol->count(); ++i)
        CheckListBoxCol->item(i)->setSizeHint(QSize(w + 25, kColumnItemHeight));
    CheckListBoxCol->setWrapping(k > 1);
    CheckListBoxCol->setUpdatesEnabled(true);
    FFillingColumns = false;

    PanelColVisbleState->resize((w + 25) * k, h);
    P = QoPopup1->PositionTasmaAyarla(P, PanelColVisbleState);
    QoPopup1->ShowPopup(PanelColVisbleState, P);
}

void TK_QoRxDBGridGenelF::CheckListBoxColClickCheck(QObject*)
{
    TQORXDBGrid* grid = GccQoRxDbGrid;
    if (!grid)
        return;
    FFillingColumns = true;
    grid->Columns()->BeginUpdate();
    for (int i = 0; i < CheckListBoxCol->count(); ++i)
        if (auto* column = qobject_cast<TColumn*>(CheckListBoxCol->item(i)->data(Qt::UserRole).value<QObject*>()))
            column->SetVisible(CheckListBoxCol->Checked(i));
    grid->Columns()->EndUpdate();
    FFillingColumns = false;
    raiseCustomize(grid);
    if (grid->OnCustomizePanel)
        grid->OnCustomizePanel(this);
    // A handler that refused a change shows in the list.
    FFillingColumns = true;
    for (int i = 0; i < CheckListBoxCol->count(); ++i)
        if (auto* column = qobject_cast<TColumn*>(CheckListBoxCol->item(i)->data(Qt::UserRole).value<QObject*>()))
            CheckListBoxCol->SetCheckedAt(i, column->Visible());
    FFillingColumns = false;
}

void TK_QoRxDBGridGenelF::CheckListBoxColMouseDown(QObject*)
{
    MovingIndex = CheckListBoxCol->currentRow();
}

void TK_QoRxDBGridGenelF::CheckListBoxColDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = Source == CheckListBoxCol;
    FDragging = Accept;
    TimerMOVE->SetEnabled(Accept);
    if (TQORXDBGrid* grid = GccQoRxDbGrid) {
        raiseCustomize(grid);
        if (grid->OnCustomizePanel)
            grid->OnCustomizePanel(this);
    }
}

void TK_QoRxDBGridGenelF::CheckListBoxColDragDrop(QObject*, QObject*, int X, int Y)
{
    FDragging = false;
    const QModelIndex target = CheckListBoxCol->indexAt(QPoint(X, Y));
    TQORXDBGrid* grid = GccQoRxDbGrid;
    if (!target.isValid() || MovingIndex < 0 || MovingIndex >= CheckListBoxCol->count())
        return;
    const int to = target.row();
    FFillingColumns = true;
    qo::moveListItem(CheckListBoxCol, MovingIndex, to);
    FFillingColumns = false;
    if (!grid)
        return;
    if (TColumn* column = grid->Columns()->Items(MovingIndex))
        column->SetIndex(to);
    raiseCustomize(grid);
    if (grid->OnCustomizePanel)
        grid->OnCustomizePanel(this);
}

void TK_QoRxDBGridGenelF::TimerMOVETimer(QObject*)
{
    if (!qo::scrollListTowardsCursor(CheckListBoxCol, FDragging))
        TimerMOVE->SetEnabled(false);
}

void TK_QoRxDBGridGenelF::QoPopup1PopupClose(QObject*, TCloseAction&)
{
    if (QoPopup1->PopupControl() != PanelColVisbleState)
        return;
    TQORXDBGrid* grid = GccQoRxDbGrid;
    if (!grid)
        return;
    grid->ColVisibleBtnState = false;
    grid->repaint();
    PopupGrid->SetPopupComponent(grid);
    saveUserLayout(grid);
}

void TK_QoRxDBGridGenelF::SummaryTypeListClick(QObject*)
{
    if (QoFooterCalcEdit)
        ui::SetPropValue(QoFooterCalcEdit, QStringLiteral("MathType"), SummaryTypeList->currentRow());
    QoPopup1->FormPopupClose();
    if (GccQoRxDbGrid && GccQoRxDbGrid->FSummaryFooter)
        GccQoRxDbGrid->FSummaryFooter->Calc();
}

void TK_QoRxDBGridGenelF::MemoBLOBKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(27))
        if (auto* host = qobject_cast<TForm*>(PanelBLOB->window()); host && host != this)
            host->Close();
}

void TK_QoRxDBGridGenelF::sDBDateEdit1KeyPress(QObject* Sender, QChar& Key)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    if (TQoGenelCmp* genel = QoGenel(); genel && control)
        genel->KeyPressKontrol(control->window(), Key);
}

void TK_QoRxDBGridGenelF::FormCreate(QObject*)
{
    GridYetki = new TGridYetki(this);
}

void TK_QoRxDBGridGenelF::FormDestroy(QObject*)
{
    delete GridYetki;
    GridYetki = nullptr;
    GlobalIni.reset();
}
