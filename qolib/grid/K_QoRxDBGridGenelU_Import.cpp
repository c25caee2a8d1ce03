// TK_QoRxDBGridGenelF: the spreadsheet import into the grid's dataset, read through TQoExcel.
#include "K_QoRxDBGridGenelU.h"

#include "Application.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboEdit.h"
#include "DBTypes.h"
#include "DataSet.h"
#include "Field.h"
#include "FileDialogs.h"
#include "Menus.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoExcel.h"
#include "QoGenelU.h"
#include "SpreadsheetImport.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace {

const QString& importSettingsSection()
{
    static const QString section;
    return section;
}

// The grid's columns that the import fills, in column order: bound to a field that is neither calculated nor
// read-only, and not read-only themselves.
QList<TColumn*> importableColumnsOf(TQORXDBGrid* Grid)
{
    QList<TColumn*> columns;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        const TField* field = column->Field();
        if (field && !field->Calculated() && !field->ReadOnly() && !column->ReadOnly())
            columns << column;
    }
    return columns;
}

// One sheet row as the import writes it: its number and the values of the cells that go into fields.
struct ImportRow {
    struct Cell {
        int Column; // the importable column's number
        TField* Field;
        QVariant Value; // a text goes through the field's text conversion
    };
    int Row;
    std::vector<Cell> Cells;
};

// Appends Rows to DataSet, keeping Row and Column at the cell being written. When anything fails, the row being
// appended is cancelled and the rows posted before it are deleted again, then the error goes on; a failure of
// that undoing is added to its message after UndoFailed.
void writeImportRows(TDataSet* DataSet, const std::vector<ImportRow>& Rows, int& Row, int& Column,
                     const QString& UndoFailed)
{
    std::vector<TBookmark> posted;
    try {
        for (const ImportRow& values : Rows) {
            Row = values.Row;
            Column = 0;
            DataSet->Append();
            for (const ImportRow::Cell& cell : values.Cells) {
                Column = cell.Column;
                if (cell.Value.typeId() == QMetaType::QString)
                    cell.Field->SetAsString(cell.Value.toString());
                else
                    cell.Field->SetAsVariant(cell.Value);
            }
            Column = 0;
            DataSet->Post();
            posted.push_back(DataSet->GetBookmark());
        }
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        try {
            if (DataSet->State() == dsInsert)
                DataSet->Cancel();
            for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
                if (!DataSet->BookmarkValid(*it))
                    continue;
                DataSet->GotoBookmark(*it);
                DataSet->Delete();
            }
        } catch (const std::exception& undo) {
            throw Exception(message + QStringLiteral("\r\n") + UndoFailed + ExceptionMessage(undo));
        }
        throw;
    }
}

} // namespace

void TK_QoRxDBGridGenelF::createImportPanel()
{
    PanelExceldenAktar = new TsPanel(this);
    PanelExceldenAktar->setObjectName(QStringLiteral("PanelExceldenAktar"));

    sLabel1 = new QLabel(QStringLiteral("Excel Dosyası / Sayfası"), PanelExceldenAktar);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    FilenameEditExcel = new TsComboEdit(PanelExceldenAktar);
    FilenameEditExcel->setObjectName(QStringLiteral("FilenameEditExcel"));
    FilenameEditExcel->setMaxLength(255);
    FilenameEditExcel->OnButtonClick = [this](QObject* Sender) { FilenameEditExcelButtonClick(Sender); };
    SpinEditExcelPage = new QSpinBox(PanelExceldenAktar);
    SpinEditExcelPage->setObjectName(QStringLiteral("SpinEditExcelPage"));
    SpinEditExcelPage->setRange(1, 100);
    SpinEditExcelPage->setValue(1);

    RadioGroupExcelType = new TsGroupBox(PanelExceldenAktar);
    RadioGroupExcelType->setObjectName(QStringLiteral("RadioGroupExcelType"));
    RadioGroupExcelType->setTitle(QStringLiteral("Excel Türü"));
    RadioExcelTypeMS = new QRadioButton(QStringLiteral("Microsoft Office Excel"), RadioGroupExcelType);
    RadioExcelTypeMS->setObjectName(QStringLiteral("RadioExcelTypeMS"));
    RadioExcelTypeOO = new QRadioButton(QStringLiteral("Open Office"), RadioGroupExcelType);
    RadioExcelTypeOO->setObjectName(QStringLiteral("RadioExcelTypeOO"));
    RadioExcelTypeMS->setChecked(true);
    auto* typeLayout = new QHBoxLayout(RadioGroupExcelType);
    typeLayout->addWidget(RadioExcelTypeMS);
    typeLayout->addWidget(RadioExcelTypeOO);
    for (QRadioButton* button : {RadioExcelTypeMS, RadioExcelTypeOO})
        ui::Connect(button, &QRadioButton::clicked, this, [this] { RadioGroupExcelTypeClick(RadioGroupExcelType); });

    sGroupBox1 = new TsGroupBox(PanelExceldenAktar);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setTitle(QStringLiteral("Aktarım Listesi ve Sırası"));
    ListBoxAktarimList = new QListWidget(sGroupBox1);
    ListBoxAktarimList->setObjectName(QStringLiteral("ListBoxAktarimList"));
    auto* listLayout = new QVBoxLayout(sGroupBox1);
    listLayout->addWidget(ListBoxAktarimList);

    CheckBASLIK = new TsCheckBox(PanelExceldenAktar);
    CheckBASLIK->setObjectName(QStringLiteral("CheckBASLIK"));
    CheckBASLIK->setText(QStringLiteral("İlk satır başlıkları içerir"));
    CheckBASLIK->SetChecked(true);

    sBitBtnQO6 = new TsBitBtn(PanelExceldenAktar);
    sBitBtnQO6->setObjectName(QStringLiteral("sBitBtnQO6"));
    sBitBtnQO6->setText(QStringLiteral("Tamam"));
    ui::Connect(sBitBtnQO6, &QPushButton::clicked, this, [this] { sBitBtnQO6Click(sBitBtnQO6); });
    sBitBtnQO3 = new TsBitBtn(PanelExceldenAktar);
    sBitBtnQO3->setObjectName(QStringLiteral("sBitBtnQO3"));
    sBitBtnQO3->setText(QStringLiteral("İptal"));
    sBitBtnQO3->SetModalResult(mrCancel);
    sBitBtnQO3->SetCancel(true);

    auto* layout = new QGridLayout(PanelExceldenAktar);
    layout->addWidget(sLabel1, 0, 0, 1, 2);
    layout->addWidget(FilenameEditExcel, 1, 0);
    layout->addWidget(SpinEditExcelPage, 1, 1);
    layout->addWidget(RadioGroupExcelType, 2, 0, 1, 2);
    layout->addWidget(sGroupBox1, 3, 0, 1, 2);
    layout->addWidget(CheckBASLIK, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sBitBtnQO6);
    buttons->addWidget(sBitBtnQO3);
    layout->addLayout(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);
    PanelExceldenAktar->resize(380, 360);
    PanelExceldenAktar->hide();

    QoExcel1 = new TQoExcel(this);
    QoExcel1->setObjectName(QStringLiteral("QoExcel1"));

    ExceldenAktar1->OnClick = [this](QObject* Sender) { ExceldenAktar1Click(Sender); };
}

int TK_QoRxDBGridGenelF::RadioGroupExcelTypeItemIndex() const
{
    return RadioExcelTypeOO->isChecked() ? 1 : RadioExcelTypeMS->isChecked() ? 0 : -1;
}

void TK_QoRxDBGridGenelF::SetRadioGroupExcelTypeItemIndex(int Value)
{
    (Value == 1 ? RadioExcelTypeOO : RadioExcelTypeMS)->setChecked(true);
    RadioGroupExcelTypeClick(RadioGroupExcelType);
}

void TK_QoRxDBGridGenelF::RadioGroupExcelTypeClick(QObject*)
{
    QoExcel1->SetExcelTuru(RadioGroupExcelTypeItemIndex() == 1 ? OOExcel : MSExcel);
}

void TK_QoRxDBGridGenelF::FilenameEditExcelButtonClick(QObject*)
{
    ui::RunSlot([this] {
        TOpenDialog dialog;
        dialog.SetFilter(QStringLiteral("Excel Dosyaları|*.xls;*.xlsx;*.ods|All files (*.*)|*.*"));
        dialog.SetFileName(FilenameEditExcel->text());
        if (dialog.Execute())
            FilenameEditExcel->setText(dialog.FileName());
    });
}

void TK_QoRxDBGridGenelF::ExceldenAktar1Click(QObject* Sender)
{
    ui::RunSlot([this, Sender] {
        TQORXDBGrid* grid = GetQoRxDbGrid();
        TQoGenelCmp* genel = QoGenel();
        if (!grid || !genel)
            return;
        ListBoxAktarimList->setUpdatesEnabled(false);
        ListBoxAktarimList->clear();
        const QList<TColumn*> columns = importableColumnsOf(grid);
        for (int n = 1; n <= columns.size(); ++n)
            ListBoxAktarimList->addItem(QStringLiteral("%1-) %2").arg(genel->GridCollNameBul(n),
                                                                     columns[n - 1]->Title()->Caption()));
        ListBoxAktarimList->setUpdatesEnabled(true);
        genel->MesajBilgiExit(ListBoxAktarimList->count() == 0, tr_(QStringLiteral("Aktarılacak alan bulunamadı.")),
                              1);
        if (!GlobalIni)
            GlobalIni = std::make_unique<TMemIniFile>(genel->IniDizini() + QStringLiteral("GlbGridSettings.ini"));
        FilenameEditExcel->clear();
        SpinEditExcelPage->setValue(1);
        // Without a choice of the user's, the office this machine has.
        SetRadioGroupExcelTypeItemIndex(GlobalIni->ReadInteger(importSettingsSection(),
                                                               QStringLiteral("EXCELDEN_AKTARIM_TURU"),
                                                               qo::OfficeBridge::officeInstalled() ? 1 : 0));
        CheckBASLIK->SetChecked(
            GlobalIni->ReadBool(importSettingsSection(), QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU"), true));
        auto* item = qobject_cast<TMenuItem*>(Sender);
        genel->PanelFormGoster(PanelExceldenAktar, item ? item->Caption() : ExceldenAktar1->Caption(), true, false,
                               false);
    });
}

void TK_QoRxDBGridGenelF::sBitBtnQO6Click(QObject*)
{
    ui::RunSlot([this] {
        TQORXDBGrid* grid = GetQoRxDbGrid();
        TQoGenelCmp* genel = QoGenel();
        TDataSet* ds = grid ? grid->DataSet() : nullptr;
        if (!genel || !ds)
            return;
        int row = 0;
        int column = 0;
        const auto showError = [&](const QString& Message) {
            genel->MesajBilgi(tr_(QStringLiteral("Programda bir hatayla karşılaşıldı!..")) + QStringLiteral("\r\n") +
                                  Message + QStringLiteral("\r\n") +
                                  QStringLiteral("Satır : %1 - Sütun : %2").arg(row).arg(column),
                              1);
        };
        try {
            if (!GlobalIni)
                GlobalIni = std::make_unique<TMemIniFile>(genel->IniDizini() + QStringLiteral("GlbGridSettings.ini"));
            GlobalIni->WriteInteger(importSettingsSection(), QStringLiteral("EXCELDEN_AKTARIM_TURU"),
                                    RadioGroupExcelTypeItemIndex());
            GlobalIni->WriteBool(importSettingsSection(), QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU"),
                                 CheckBASLIK->Checked());
            GlobalIni->UpdateFile();
            QoExcel1->SetActive(false);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            showError(ExceptionMessage(e));
            return;
        }
        const QString fileName = FilenameEditExcel->text();
        genel->MesajBilgiExit(!QFileInfo(fileName).isFile(), tr_(QStringLiteral("Lütfen excel dosyası seçiniz.")), 1,
                              FilenameEditExcel);
        try {
            const QList<TColumn*> columns = importableColumnsOf(grid);
            ds->DisableControls();
            std::exception_ptr failure;
            try {
                ds->First();
                QoExcel1->SetDosyaAdi(fileName);
                QoExcel1->SetSayfaNo(SpinEditExcelPage->value());
                QoExcel1->SetActive(true);
                const int first = CheckBASLIK->Checked() ? 1 : 0;
                const int used = QoExcel1->UsedRows();
                // Every row is read before any is written: a cell that does not fit its column stops the import
                // with nothing written.
                std::vector<ImportRow> rows;
                for (row = first + 1; row <= used; ++row) {
                    column = 0;
                    ImportRow& values = rows.emplace_back(ImportRow{row, {}});
                    for (column = 1; column <= columns.size(); ++column) {
                        TColumn* target = columns[column - 1];
                        const QString shown = QoExcel1->GetStrValue(column, row);
                        const qo::grid::ImportedCell cell =
                            qo::grid::ImportCellFor(QoExcel1->GetCell(column, row), shown, target->Field());
                        if (cell.Action == qo::grid::ImportedCell::Mismatch) {
                            QString misfit =
                                tr_(QStringLiteral("%1%2 hücresindeki \"%3\" değeri \"%4\" sütununa uymuyor."))
                                    .arg(genel->GridCollNameBul(column))
                                    .arg(row)
                                    .arg(shown, target->Title()->Caption());
                            if (!cell.Lacking.isEmpty())
                                misfit += QStringLiteral(" ") + db::UnstorableCharacterText(cell.Lacking);
                            throw EConvertError(misfit);
                        }
                        if (cell.Action == qo::grid::ImportedCell::Assign)
                            values.Cells.push_back({column, target->Field(), cell.Value});
                    }
                }
                writeImportRows(ds, rows, row, column,
                                tr_(QStringLiteral("Aktarılan satırlar geri alınamadı: ")));
            } catch (...) {
                failure = std::current_exception();
            }
            const auto keepFirst = [&failure] {
                if (!failure)
                    failure = std::current_exception();
            };
            try {
                ds->First();
            } catch (...) {
                keepFirst();
            }
            ds->EnableControls();
            try {
                QoExcel1->SetActive(false);
            } catch (...) {
                keepFirst();
            }
            if (failure)
                std::rethrow_exception(failure);
            genel->MesajBilgi(tr_(QStringLiteral("İşlem tamamlandı.")), 1);
            if (auto* host = qobject_cast<TForm*>(PanelExceldenAktar->window()); host && host != this)
                host->SetModalResult(mrOk);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            showError(ExceptionMessage(e));
        }
    });
}
