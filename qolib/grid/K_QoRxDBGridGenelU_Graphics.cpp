// The option form's graph report editor: the "Grafik Raporu" commands, the editor panel with its series
// table, the field picker and the list of saved reports.

#include "K_QoRxDBGridGenelU.h"

#include "Application.h"
#include "Buttons.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "F_CCMenuU.h"
#include "FieldKinds.h"
#include "IniFiles.h"
#include "JvDBGrid.h"
#include "Menus.h"
#include "MemoryDataSet.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"
#include "QoGridGrfRapor.h"
#include "QoPopupU.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// A report name may not break its line of the report file: it is the key and the first item of the value.
bool grfRaporAdiGecerli(const QString& Name)
{
    return !Name.isEmpty() && !Name.contains(u'=') && !Name.contains(u',') && !Name.contains(u'\n') &&
           !Name.contains(u'\r') && !Name.startsWith(u'[') && !Name.startsWith(u';');
}

TsBitBtn* grfButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* button = new TsBitBtn(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    return button;
}

QLabel* grfLabel(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

} // namespace

void TK_QoRxDBGridGenelF::createGraphPanels()
{
    // The series table.
    GrfRapor_M = new TJvMemoryData(this);
    GrfRapor_M->setObjectName(QStringLiteral("GrfRapor_M"));
    const auto addField = [this](TField* Field, const char* Name, int Size, bool Calculated) {
        Field->SetFieldName(QString::fromLatin1(Name));
        if (Size)
            Field->SetSize(Size);
        if (Calculated)
            Field->SetFieldKind(fkCalculated);
        Field->SetDataSet(GrfRapor_M);
    };
    addField(new TStringField(GrfRapor_M), "FIELD_NAME", 100, false);
    addField(new TSmallintField(GrfRapor_M), "ISLEM_TURU", 0, false);
    addField(new TIntegerField(GrfRapor_M), "COLOR", 0, false);
    addField(new TStringField(GrfRapor_M), "ISLEM_TURU_STR", 50, true);
    addField(new TStringField(GrfRapor_M), "COLOR_STR", 1, true);
    addField(new TStringField(GrfRapor_M), "FIELD_NAME_STR", 100, true);
    GrfRapor_M->OnCalcFields = [this](TDataSet* Ds) {
        const int kind = Ds->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger();
        Ds->FieldByName(QStringLiteral("ISLEM_TURU_STR"))
            ->SetAsString(kind == 1 ? tr_(QStringLiteral("Toplamı")) : kind == 2 ? tr_(QStringLiteral("Sayısı")) : QString());
        Ds->FieldByName(QStringLiteral("COLOR_STR"))->SetAsString(QString());
        const QString name = Ds->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        QString caption = name;
        for (int i = 0; i < ListBoxFieldListValue->count(); ++i)
            if (ListBoxFieldListValue->item(i)->text() == name && ListBoxFieldList->item(i))
                caption = ListBoxFieldList->item(i)->text();
        Ds->FieldByName(QStringLiteral("FIELD_NAME_STR"))->SetAsString(caption);
    };
    GrfRapor_M->AfterInsert = [this](TDataSet* Ds) {
        Ds->FieldByName(QStringLiteral("ISLEM_TURU"))->SetAsInteger(1);
        const int r = int(GrfRenkUretici.bounded(255));
        const int g = int(GrfRenkUretici.bounded(255));
        const int b = int(GrfRenkUretici.bounded(255));
        Ds->FieldByName(QStringLiteral("COLOR"))->SetAsInteger(r + g * 256 + b * 65536);
    };
    GrfRapor_M->BeforePost = [this](TDataSet* Ds) {
        if (TQoGenelCmp* genel = QoGenel())
            genel->MesajBilgiExit(Ds->FieldByName(QStringLiteral("FIELD_NAME"))->AsString().trimmed().isEmpty(),
                                  tr_(QStringLiteral("Veri alanını seçiniz.")), genel->MesajTipi(), QORXDBGrid1);
    };
    GrfRapor_M->BeforeDelete = [this](TDataSet*) {
        TQoGenelCmp* genel = QoGenel();
        if (genel && genel->MesajGosterONAY(TQoGenelCmp::mtKayitSil, 256) != 6)
            throw EAbort();
    };
    GrfRapor_S = new TDataSource(this);
    GrfRapor_S->setObjectName(QStringLiteral("GrfRapor_S"));
    GrfRapor_S->SetDataSet(GrfRapor_M);

    // The editor.
    PanelGrfRaporEkle = new TsPanel(this);
    PanelGrfRaporEkle->setObjectName(QStringLiteral("PanelGrfRaporEkle"));
    PanelHeader = new TsPanel(PanelGrfRaporEkle);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    LabelGrfAdi = grfLabel(PanelHeader, "LabelGrfAdi", QStringLiteral("Grafik Rapor Adı"));
    EditGrfAdi = new QLineEdit(PanelHeader);
    EditGrfAdi->setObjectName(QStringLiteral("EditGrfAdi"));
    LabelYatayField = grfLabel(PanelHeader, "LabelYatayField", QStringLiteral("Gruplanacak Veri Alanı"));
    ComboBoxYatayField = new TQoFiltreComboBox(PanelHeader);
    ComboBoxYatayField->setObjectName(QStringLiteral("ComboBoxYatayField"));
    ComboBoxYatayField->setEditable(false);
    TrhPanelAnaliz = new TsPanel(PanelHeader);
    TrhPanelAnaliz->setObjectName(QStringLiteral("TrhPanelAnaliz"));
    LabelAnlzTipi = grfLabel(TrhPanelAnaliz, "LabelAnlzTipi", QStringLiteral("Analiz Tipi"));
    ComboBoxAnlzTipi = new TQoFiltreComboBox(TrhPanelAnaliz);
    ComboBoxAnlzTipi->setObjectName(QStringLiteral("ComboBoxAnlzTipi"));
    ComboBoxAnlzTipi->setEditable(false);
    const char* const types[] = {"Yok", "Günlük", "Haftalık", "Aylık", "3 Aylık", "6 Aylık", "Yıllık", "Saatlik",
                                 "Haftanın Günü"};
    for (int i = 0; i < 9; ++i) {
        ComboBoxAnlzTipi->Items().Add(QString::fromUtf8(types[i]));
        ComboBoxAnlzTipi->Values().Add(QString::number(i - 1));
    }
    auto* analysis = new QHBoxLayout(TrhPanelAnaliz);
    analysis->setContentsMargins(0, 0, 0, 0);
    analysis->addWidget(LabelAnlzTipi);
    analysis->addWidget(ComboBoxAnlzTipi, 1);
    TrhPanelAnaliz->hide();
    auto* header = new QGridLayout(PanelHeader);
    header->addWidget(LabelGrfAdi, 0, 0);
    header->addWidget(EditGrfAdi, 0, 1);
    header->addWidget(LabelYatayField, 1, 0);
    header->addWidget(ComboBoxYatayField, 1, 1);
    header->addWidget(TrhPanelAnaliz, 2, 0, 1, 2);
    header->setColumnStretch(1, 1);

    QORXDBGrid1 = new TQORXDBGrid(PanelGrfRaporEkle);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    QORXDBGrid1->SetReadOnly(true);
    struct GrfColumn {
        const char* Field;
        const char* Caption;
        int Width;
    };
    for (const GrfColumn& c : {GrfColumn{"FIELD_NAME_STR", "Veri Alanı", 220}, GrfColumn{"ISLEM_TURU_STR", "İşlem Türü", 90},
                               GrfColumn{"COLOR_STR", "Renk", 50}}) {
        TColumn* column = QORXDBGrid1->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.Field));
        column->Title()->SetCaption(QString::fromUtf8(c.Caption));
        column->SetWidth(c.Width);
    }
    QORXDBGrid1->SetDataSource(GrfRapor_S);
    QORXDBGrid1->OnDblClick = [this](QObject*) {
        const int index = QORXDBGrid1->SelectedIndex();
        if (index >= 0 && index < QORXDBGrid1->Columns()->Count())
            ui::RunSlot([this, index] { QORXDBGrid1DblClick(QORXDBGrid1->Columns()->Items(index)->FieldName()); });
    };
    QORXDBGrid1->OnGetCellParams = [this](QObject*, TField* Field, TFontRecord&, TColor& Background, bool) {
        if (Field && Field->FieldName() == QLatin1String("COLOR_STR"))
            Background = GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->AsInteger();
    };

    sSpeedButton2 = new TsSpeedButton(PanelGrfRaporEkle);
    sSpeedButton2->setObjectName(QStringLiteral("sSpeedButton2"));
    sSpeedButton2->setText(QStringLiteral("Kayıt Ekle"));
    sSpeedButton1 = new TsSpeedButton(PanelGrfRaporEkle);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setText(QStringLiteral("Kayıt Sil"));
    sBitBtnQO2 = grfButton(PanelGrfRaporEkle, "sBitBtnQO2", QStringLiteral("Tamam"));
    sBitBtnQO1 = grfButton(PanelGrfRaporEkle, "sBitBtnQO1", QStringLiteral("İptal"));
    sBitBtnQO1->SetModalResult(mrCancel);
    sBitBtnQO1->SetCancel(true);
    ui::Connect(sSpeedButton2, &QToolButton::clicked, this, [this] { sSpeedButton2Click(sSpeedButton2); });
    ui::Connect(sSpeedButton1, &QToolButton::clicked, this, [this] { sSpeedButton1Click(sSpeedButton1); });
    ui::Connect(sBitBtnQO2, &QPushButton::clicked, this, [this] { sBitBtnQO2Click(sBitBtnQO2); });
    ui::Connect(ComboBoxYatayField, &QComboBox::activated, this, [this] { ComboBoxYatayFieldChange(ComboBoxYatayField); });

    auto* editor = new QVBoxLayout(PanelGrfRaporEkle);
    editor->addWidget(PanelHeader);
    auto* seriesButtons = new QHBoxLayout;
    seriesButtons->addWidget(sSpeedButton2);
    seriesButtons->addWidget(sSpeedButton1);
    seriesButtons->addStretch(1);
    editor->addLayout(seriesButtons);
    editor->addWidget(QORXDBGrid1, 1);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch(1);
    editorButtons->addWidget(sBitBtnQO2);
    editorButtons->addWidget(sBitBtnQO1);
    editor->addLayout(editorButtons);
    PanelGrfRaporEkle->resize(440, 380);
    PanelGrfRaporEkle->hide();

    // The field picker.
    PanelFieldList = new TsPanel(this);
    PanelFieldList->setObjectName(QStringLiteral("PanelFieldList"));
    ListBoxFieldList = new QListWidget(PanelFieldList);
    ListBoxFieldList->setObjectName(QStringLiteral("ListBoxFieldList"));
    ListBoxFieldListValue = new QListWidget(PanelFieldList);
    ListBoxFieldListValue->setObjectName(QStringLiteral("ListBoxFieldListValue"));
    ListBoxFieldListValue->hide();
    auto* picker = new QVBoxLayout(PanelFieldList);
    picker->setContentsMargins(0, 0, 0, 0);
    picker->addWidget(ListBoxFieldList);
    // A double click or Enter takes the entry.
    ui::Connect(ListBoxFieldList, &QListWidget::itemActivated, this, [this] { sBitBtnQO3Click(ListBoxFieldList); });
    PanelFieldList->resize(200, 180);
    PanelFieldList->hide();

    // The saved reports.
    PanelGrfRapor = new TsPanel(this);
    PanelGrfRapor->setObjectName(QStringLiteral("PanelGrfRapor"));
    ListBoxRaporlar = new QListWidget(PanelGrfRapor);
    ListBoxRaporlar->setObjectName(QStringLiteral("ListBoxRaporlar"));
    ListBoxRaporlar->setSortingEnabled(true);
    sBitBtnQO5 = grfButton(PanelGrfRapor, "sBitBtnQO5", QStringLiteral("Tamam"));
    sBitBtnQO4 = grfButton(PanelGrfRapor, "sBitBtnQO4", QStringLiteral("İptal"));
    sBitBtnQO4->SetModalResult(mrCancel);
    sBitBtnQO4->SetCancel(true);
    ui::Connect(sBitBtnQO5, &QPushButton::clicked, this, [this] { sBitBtnQO5Click(sBitBtnQO5); });
    ui::Connect(ListBoxRaporlar, &QListWidget::itemDoubleClicked, this, [this] { sBitBtnQO5Click(ListBoxRaporlar); });
    auto* reports = new QVBoxLayout(PanelGrfRapor);
    reports->addWidget(ListBoxRaporlar, 1);
    auto* reportButtons = new QHBoxLayout;
    reportButtons->addStretch(1);
    reportButtons->addWidget(sBitBtnQO5);
    reportButtons->addWidget(sBitBtnQO4);
    reports->addLayout(reportButtons);
    PanelGrfRapor->resize(300, 260);
    PanelGrfRapor->hide();

    GrfEkle1->OnClick = [this](QObject* Sender) { ui::RunSlot([this, Sender] { GrfEkleClick(Sender); }); };
    for (TMenuItem* item : {GrfOnizleme1, GrfTasarla1, GrfSil1})
        item->OnClick = [this](QObject* Sender) { ui::RunSlot([this, Sender] { GrfOnizlemeClick(Sender); }); };
}

void TK_QoRxDBGridGenelF::endPanel(QWidget* Panel, int Result)
{
    if (TForm* host = ui::GetParentForm(Panel); host && host != this)
        host->SetModalResult(TModalResult(Result));
}

QString TK_QoRxDBGridGenelF::GrafikIniDosyaAdi(TQORXDBGrid* Grid) const
{
    TQoGenelCmp* genel = QoGenel();
    const QString folder = (genel ? genel->IniDizini() : QString()) + QStringLiteral("Graphics/");
    QDir().mkpath(folder);
    TForm* form = ui::GetParentForm(Grid);
    return folder + (form ? form->objectName() : QString()) + u'_' + Grid->objectName() + QStringLiteral(".ini");
}

void TK_QoRxDBGridGenelF::GrfEkleClick(QObject*)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    if (!grid)
        return;
    auto rapor = std::make_unique<TQoGridGrfRapor>(this);
    rapor->SetComponent(QoGenel(), grid->DataSet(), grid, GrafikIniDosyaAdi(grid));
    GrafikRaporTasarla(rapor.get());
}

void TK_QoRxDBGridGenelF::GrfOnizlemeClick(QObject* Sender)
{
    TQORXDBGrid* grid = GetQoRxDbGrid();
    TQoGenelCmp* genel = QoGenel();
    if (!grid || !genel)
        return;
    auto rapor = std::make_unique<TQoGridGrfRapor>(this);
    rapor->SetComponent(genel, grid->DataSet(), grid, GrafikIniDosyaAdi(grid));
    genel->MesajBilgiExit(rapor->RaporlarList.empty(), tr_(QStringLiteral("Kayıtlı grafik rapor yok")), genel->MesajTipi());
    TStringList names;
    rapor->RaporStringsYukle(names);
    ListBoxRaporlar->clear();
    for (int i = 0; i < names.Count(); ++i)
        ListBoxRaporlar->addItem(names.Strings(i));
    if (genel->PanelFormGoster(PanelGrfRapor, tr_(QStringLiteral("Grafik Raporu")), true, false, false) != mrOk)
        return;
    QListWidgetItem* chosen = ListBoxRaporlar->currentItem();
    const QString name = chosen ? chosen->text() : QString();
    if (name.trimmed().isEmpty())
        return;
    rapor->IniFileYukle(name);
    if (Sender == GrfTasarla1) {
        GrafikRaporTasarla(rapor.get());
    } else if (Sender == GrfSil1) {
        if (genel->MesajYESNO(tr_(QStringLiteral("Grafik raporu silinecek.")) + QStringLiteral("\r\n") +
                                  tr_(QStringLiteral("Devam etmek istiyor musunuz?")),
                              256, 32) == 6)
            rapor->RaporSil(name);
    } else {
        rapor->Onizleme(nullptr);
    }
}

void TK_QoRxDBGridGenelF::AlanListesiDoldur(TDataSet* DataSet, TStringList& List, bool NumericOnly) const
{
    List.BeginUpdate();
    List.Clear();
    if (DataSet)
        for (TField* field : DataSet->Fields()) {
            if (field->Calculated() || (NumericOnly && !qobject_cast<TNumericField*>(field)))
                continue;
            QString name = field->Origin().trimmed().isEmpty() ? field->FieldName() : field->Origin();
            const qsizetype dot = name.indexOf(u'.');
            if (!DataSet->Fields().FindField(dot < 0 ? name : name.mid(dot + 1)))
                name = field->FieldName();
            List.Add(name);
        }
    List.EndUpdate();
}

QString TK_QoRxDBGridGenelF::AlanBasligiBul(const QString& Name) const
{
    QString caption;
    if (TQORXDBGrid* grid = FGrfGrid)
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            TColumn* column = grid->Columns()->Items(i);
            const TField* field = column->Field();
            if (!field)
                continue;
            if (field->Origin() == Name || (field->Origin().trimmed().isEmpty() && field->FieldName() == Name))
                caption = column->Title()->Caption();
        }
    return caption.trimmed().isEmpty() ? tr_(Name) : caption;
}

void TK_QoRxDBGridGenelF::ComboBoxYatayFieldChange(QObject*)
{
    TrhPanelAnaliz->hide();
    ComboBoxAnlzTipi->SetItemIndex(0);
    const int index = ComboBoxYatayField->ItemIndex();
    TDataSet* ds = GccQoGridGrfRapor ? GccQoGridGrfRapor->SourceDS : nullptr;
    if (index >= 0 && ds && index < ComboBoxYatayField->Values().Count()) {
        const QString name = ComboBoxYatayField->Values().Strings(index);
        TField* field = nullptr;
        for (TField* f : ds->Fields())
            if (f->Origin() == name || f->FieldName() == name)
                field = f;
        if (field && (field->DataType() == ftDate || field->DataType() == ftDateTime || field->DataType() == ftTimeStamp))
            TrhPanelAnaliz->show();
    }
    PanelHeader->setFixedHeight(TrhPanelAnaliz->isHidden() ? 68 : 97);
}

void TK_QoRxDBGridGenelF::GrafikRaporYukle(TQoGridGrfRapor* Rapor)
{
    GccQoGridGrfRapor = Rapor;
    GrfRapor_M->DisableControls();
    struct Enable {
        TDataSet* Ds;
        ~Enable()
        {
            Ds->First();
            Ds->EnableControls();
        }
    } enable{GrfRapor_M};
    GrfRapor_M->Open();
    GrfRapor_M->EmptyTable();
    EditGrfAdi->clear();
    ComboBoxYatayField->Items().Clear();
    ComboBoxYatayField->Values().Clear();
    ListBoxFieldList->clear();
    ListBoxFieldListValue->clear();

    AlanListesiDoldur(Rapor->SourceDS, ComboBoxYatayField->Values(), false);
    for (int i = 0; i < ComboBoxYatayField->Values().Count(); ++i)
        ComboBoxYatayField->Items().Add(AlanBasligiBul(ComboBoxYatayField->Values().Strings(i)));
    TStringList numbers;
    AlanListesiDoldur(Rapor->SourceDS, numbers, true);
    for (int i = 0; i < numbers.Count(); ++i) {
        ListBoxFieldListValue->addItem(numbers.Strings(i));
        ListBoxFieldList->addItem(AlanBasligiBul(numbers.Strings(i)));
    }
    EditGrfAdi->setText(Rapor->RaporAdi);
    ComboBoxYatayField->SetItemIndex(ComboBoxYatayField->Values().IndexOf(Rapor->GroupField.GrupFieldName));
    for (const TVeri& veri : Rapor->VerilerList) {
        GrfRapor_M->Append();
        GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->SetAsString(veri.FieldName);
        GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->SetAsInteger(veri.Color);
        GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->SetAsInteger(veri.Islem_Turu);
        GrfRapor_M->Post();
    }
    ComboBoxYatayFieldChange(ComboBoxYatayField);
    ComboBoxAnlzTipi->SetItemIndex(ComboBoxAnlzTipi->Values().IndexOf(QString::number(Rapor->AnalizTipi)));
}

void TK_QoRxDBGridGenelF::GrafikRaporTasarla(TQoGridGrfRapor* Rapor)
{
    TQoGenelCmp* genel = QoGenel();
    if (!genel)
        return;
    FGrfGrid = GetQoRxDbGrid();
    GrafikRaporYukle(Rapor);
    if (genel->PanelFormGoster(PanelGrfRaporEkle, tr_(QStringLiteral("Grafik Rapor Tasarımı")), true, false, false) !=
        mrOk)
        return;
    QString series;
    for (GrfRapor_M->First(); !GrfRapor_M->Eof(); GrfRapor_M->Next())
        series += QStringLiteral("%1=%2=%3,")
                      .arg(GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString())
                      .arg(GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger())
                      .arg(GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->AsInteger());
    const int group = ComboBoxYatayField->ItemIndex();
    const int type = ComboBoxAnlzTipi->ItemIndex();
    TMemIniFile ini(Rapor->FIniFilename);
    ini.DeleteKey(QString(), Rapor->RaporAdi);
    const QString name = EditGrfAdi->text();
    ini.WriteString(QString(), name,
                    QStringLiteral("%1=%2,%3,%4=%5")
                        .arg(name, ComboBoxYatayField->Values().Strings(group), series, QStringLiteral("[ANALIZGUN]"),
                             type >= 0 ? ComboBoxAnlzTipi->Values().Strings(type) : QString()));
    ini.UpdateFile();
}

void TK_QoRxDBGridGenelF::sBitBtnQO2Click(QObject*)
{
    ui::RunSlot([this] {
        TQoGenelCmp* genel = QoGenel();
        if (!genel)
            return;
        const int kind = genel->MesajTipi();
        EditGrfAdi->setText(EditGrfAdi->text().trimmed());
        const QString name = EditGrfAdi->text();
        const QString missing = tr_(QStringLiteral("Eksik/Geçersiz bilgi girişi : "));
        genel->MesajBilgiExit(!grfRaporAdiGecerli(name), missing + LabelGrfAdi->text(), kind, EditGrfAdi);
        genel->MesajBilgiExit(ComboBoxYatayField->ItemIndex() < 0, missing + LabelYatayField->text(), kind,
                              ComboBoxYatayField);
        genel->MesajBilgiExit(GrfRapor_M->IsEmpty(), tr_(QStringLiteral("En az 1 veri alanı giriniz.")), kind, QORXDBGrid1);
        if (GccQoGridGrfRapor) {
            const QString upper = genel->QoUpperCase(name);
            for (const TRapor& rapor : GccQoGridGrfRapor->RaporlarList)
                genel->MesajBilgiExit(rapor.RaporAdi != GccQoGridGrfRapor->RaporAdi &&
                                          genel->QoUpperCase(rapor.RaporAdi) == upper,
                                      tr_(QStringLiteral("Bu isimde bir rapor mevcut.")) + QStringLiteral("\r\n") +
                                          tr_(QStringLiteral("Lütfen rapor adını değiştirin.")),
                                      kind, EditGrfAdi);
        }
        endPanel(PanelGrfRaporEkle, mrOk);
    });
}

void TK_QoRxDBGridGenelF::sBitBtnQO5Click(QObject*)
{
    ui::RunSlot([this] {
        if (ListBoxRaporlar->count() == 1)
            ListBoxRaporlar->setCurrentRow(0);
        endPanel(PanelGrfRapor, mrOk);
    });
}

void TK_QoRxDBGridGenelF::sSpeedButton1Click(QObject*)
{
    ui::RunSlot([this] {
        if (GrfRapor_M->Active() && !GrfRapor_M->IsEmpty())
            GrfRapor_M->Delete();
    });
}

void TK_QoRxDBGridGenelF::sSpeedButton2Click(QObject*)
{
    ui::RunSlot([this] {
        if (GrfRapor_M->Active())
            GrfRapor_M->Append();
    });
}

void TK_QoRxDBGridGenelF::QORXDBGrid1DblClick(const QString& FieldName)
{
    if (!GrfRapor_M->Active() || GrfRapor_M->IsEmpty())
        return;
    if (FieldName == QLatin1String("FIELD_NAME_STR")) {
        const QString current = GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        ListBoxFieldList->clearSelection();
        ListBoxFieldList->setCurrentRow(-1);
        for (int i = 0; i < ListBoxFieldListValue->count(); ++i)
            if (ListBoxFieldListValue->item(i)->text() == current)
                ListBoxFieldList->setCurrentRow(i);
        if (TColumn* column = QORXDBGrid1->Columns()->Items(0))
            PanelFieldList->resize(std::max(column->Width(), 120), PanelFieldList->height());
        QoPopup1->ShowPopup(PanelFieldList, QORXDBGrid1, alTop);
    } else if (FieldName == QLatin1String("ISLEM_TURU_STR")) {
        TField* kind = GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"));
        GrfRapor_M->Edit();
        kind->SetAsInteger(kind->AsInteger() == 1 ? 2 : 1);
        GrfRapor_M->Post();
    } else if (FieldName == QLatin1String("COLOR_STR")) {
        TField* colour = GrfRapor_M->FieldByName(QStringLiteral("COLOR"));
        if (const std::optional<TColor> chosen = qo::pickColor(colour->AsInteger())) {
            GrfRapor_M->Edit();
            colour->SetAsInteger(*chosen);
            GrfRapor_M->Post();
        }
    }
}

void TK_QoRxDBGridGenelF::sBitBtnQO3Click(QObject*)
{
    const int row = ListBoxFieldList->currentRow();
    const QString value = row >= 0 && ListBoxFieldListValue->item(row) ? ListBoxFieldListValue->item(row)->text() : QString();
    if (!value.trimmed().isEmpty()) {
        GrfRapor_M->Edit();
        GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->SetAsString(value);
        GrfRapor_M->Post();
    }
    QoPopup1->FormPopupClose();
}
