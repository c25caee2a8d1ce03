#include "Qo_SecCiktiU.h"

#include "Application.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "Field.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QRListReport.h"
#include "QoGenelMessages.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

TQo_SecCiktiF::TQo_SecCiktiF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("Qo_SecCiktiF"));
    SetCaption(QStringLiteral("Seçili Çıktı"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    SetPosition(poScreenCenter);
    KeyPreview = true;

    Panel11 = new TsPanel(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    Panel11->SetColor(TColor(0x00D78300)); // red 0, green 131, blue 215
    Label6 = new QLabel(QStringLiteral("Seçili Çıktı"), Panel11);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont headerFont = Label6->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 2);
    Label6->setFont(headerFont);
    QPalette white = Label6->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label6->setPalette(white);
    auto* header = new QHBoxLayout(Panel11);
    header->setContentsMargins(10, 8, 10, 8);
    header->addWidget(Label6);
    header->addStretch();
    // The header's three pictures: the fields, the preview and the print.
    const std::tuple<QLabel**, const char*, const char*> pictures[] = {{&Image1, "Image1", "output_fields"},
                                                                      {&Image2, "Image2", "output_preview"},
                                                                      {&Image3, "Image3", "output_print"}};
    for (const auto& [image, name, picture] : pictures) {
        *image = new QLabel(Panel11);
        (*image)->setObjectName(QLatin1String(name));
        (*image)->setPixmap(QPixmap(QStringLiteral(":/qolib/grid/") + QLatin1String(picture) + QStringLiteral("32.png")));
        header->addWidget(*image);
    }

    SrcLabel = new QLabel(QStringLiteral("Mevcut Alanlar"), this);
    SrcLabel->setObjectName(QStringLiteral("SrcLabel"));
    DsTsLabel = new QLabel(QStringLiteral("Seçilen alanlar"), this);
    DsTsLabel->setObjectName(QStringLiteral("DsTsLabel"));
    for (auto [list, name] : {std::pair{&SrcList, "SrcList"}, std::pair{&DstList, "DstList"}}) {
        *list = new QListWidget(this);
        (*list)->setObjectName(QString::fromLatin1(name));
        (*list)->setSelectionMode(QAbstractItemView::ExtendedSelection);
        (*list)->setMinimumSize(170, 220);
        QPalette pale = (*list)->palette();
        pale.setColor(QPalette::Base, QColor(255, 255, 210));
        (*list)->setPalette(pale);
    }
    const auto button = [this](TButton*& Button, const char* Name, const QString& Caption, const QString& Hint) {
        Button = new TButton(this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setText(Caption);
        Button->setToolTip(Hint);
    };
    button(IncludeBtn, "IncludeBtn", QStringLiteral(">"), QStringLiteral("Seçili alanı sağ tarafa aktar"));
    button(IncAllBtn, "IncAllBtn", QStringLiteral(">>"), QStringLiteral("Tüm kayıtları sağ tarafa aktar"));
    button(ExcludeBtn, "ExcludeBtn", QStringLiteral("<"), QStringLiteral("Seçili alanı sol tarafa aktar"));
    button(ExAllBtn, "ExAllBtn", QStringLiteral("<<"), QStringLiteral("Tüm kayıtları sol tarafa aktar"));
    for (TButton* transfer : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        transfer->setFixedWidth(40);
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);
    button(BitBtn2, "BitBtn2", QStringLiteral("Ön İzleme"), QString());
    button(BitBtn1, "BitBtn1", QStringLiteral("Kapat"), QString());
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    Label1 = new QLabel(QStringLiteral("  Not Alan Uzunlukları, Tabloda ayarlanan uzunluktan \r\n  otomatik olarak alınır.")
                            .replace(QLatin1String("\r\n"), QLatin1String("\n")),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    EscAction = new QAction(this);
    EscAction->setObjectName(QStringLiteral("EscAction"));
    EscAction->setShortcut(QKeySequence(Qt::Key_Escape));
    EscAction->setShortcutContext(Qt::WindowShortcut);
    addAction(EscAction);

    auto* transfers = new QVBoxLayout;
    transfers->addStretch();
    for (TButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        transfers->addWidget(b);
    transfers->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(SrcLabel, 0, 0);
    lists->addWidget(DsTsLabel, 0, 2);
    lists->addWidget(SrcList, 1, 0);
    lists->addLayout(transfers, 1, 1);
    lists->addWidget(DstList, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: its size is its contents'
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel11);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 6);
    body->addLayout(lists, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    ui::Connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(IncludeBtn); });
    ui::Connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(IncAllBtn); });
    ui::Connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(ExcludeBtn); });
    ui::Connect(ExAllBtn, &QPushButton::clicked, this, [this] { ExcAllBtnClick(ExAllBtn); });
    ui::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
    ui::Connect(EscAction, &QAction::triggered, this, [this] { Close(); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
}

TQoGenelCmp* TQo_SecCiktiF::genel() const
{
    return QoGenel ? QoGenel.data() : QoGenelVarsayilan;
}

QString TQo_SecCiktiF::tr_(const QString& Text) const
{
    TQoGenelCmp* g = genel();
    return g ? g->_(Text) : Text;
}

QStringList TQo_SecCiktiF::Secilenler() const
{
    QStringList names;
    for (int i = 0; i < DstList->count(); ++i)
        names << DstList->item(i)->text();
    return names;
}

void TQo_SecCiktiF::FormShow(QObject*)
{
    if (TQoGenelCmp* g = genel())
        g->ControlDilYukle(this);
    if (TForm* mainForm = ui::MainForm(); mainForm && mainForm != this)
        SetCaption(mainForm->Caption());
    SrcList->clear();
    if (Grid && Grid->DataSet()) {
        const QFontMetrics metrics(Grid->font());
        const int a = std::max(1, metrics.averageCharWidth());
        const int o = 0; // no overhang: Qt's metrics measure the glyphs themselves
        TDataSet* ds = Grid->DataSet();
        for (TField* field : ds->Fields()) {
            putItem(SrcList, field->FieldName(), true);
            for (int c = 0; c < Grid->Columns()->Count(); ++c) {
                TColumn* column = Grid->Columns()->Items(c);
                if (column->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                    field->SetDisplayWidth((column->Width() + a / 2 - o - 3) / a);
                    break;
                }
            }
        }
    }
    SeTsButtons();
}

void TQo_SecCiktiF::putItem(QListWidget* List, const QString& Text, bool Sorted)
{
    int at = List->count();
    if (Sorted)
        for (int i = 0; i < List->count(); ++i)
            if (AnsiCompareText(List->item(i)->text(), Text) > 0) {
                at = i;
                break;
            }
    List->insertItem(at, Text);
}

void TQo_SecCiktiF::moveSelected(QListWidget* From, QListWidget* To, bool Sorted)
{
    const int focused = From->currentRow();
    for (int i = 0; i < From->count();) {
        if (From->item(i)->isSelected()) {
            std::unique_ptr<QListWidgetItem> item(From->takeItem(i));
            putItem(To, item->text(), Sorted);
        } else {
            ++i;
        }
    }
    From->clearSelection();
    if (From->count() > 0) {
        const int at = focused < 0 ? 0 : std::min(focused, From->count() - 1);
        From->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
    SeTsButtons();
}

void TQo_SecCiktiF::IncludeBtnClick(QObject*)
{
    moveSelected(SrcList, DstList, false);
}

void TQo_SecCiktiF::ExcludeBtnClick(QObject*)
{
    moveSelected(DstList, SrcList, true);
}

void TQo_SecCiktiF::IncAllBtnClick(QObject*)
{
    while (SrcList->count() > 0) {
        std::unique_ptr<QListWidgetItem> item(SrcList->takeItem(0));
        putItem(DstList, item->text(), false);
    }
    SeTsButtons();
}

void TQo_SecCiktiF::ExcAllBtnClick(QObject*)
{
    while (DstList->count() > 0) {
        std::unique_ptr<QListWidgetItem> item(DstList->takeItem(0));
        putItem(SrcList, item->text(), true);
    }
    SeTsButtons();
}

void TQo_SecCiktiF::SeTsButtons()
{
    const bool available = SrcList->count() > 0;
    const bool chosen = DstList->count() > 0;
    IncludeBtn->setEnabled(available);
    IncAllBtn->setEnabled(available);
    ExcludeBtn->setEnabled(chosen);
    ExAllBtn->setEnabled(chosen);
}

void TQo_SecCiktiF::BitBtn2Click(QObject*)
{
    if (DstList->count() == 0) {
        const QString message = tr_(QStringLiteral("Seçili çıktı için en az 1 alan seçilmelidir"));
        if (TQoGenelCmp* g = genel())
            g->MesajBilgi(message, 1, this);
        else
            qo::MesajBilgi(message, 1, this);
        return;
    }
    if (!Grid || !Grid->DataSet())
        return;
    TDataSet* ds = Grid->DataSet();
    const ui::DataSetWalk walk(ds); // the preview shows what the walk read; the grid stays as the user left it
    const int a = std::max(1, QFontMetrics(Grid->font()).averageCharWidth());
    const TQRListReport report = TQRListReport::Build(ds, Secilenler(), a, tr_(QStringLiteral("Liste")));
    std::unique_ptr<TQRPreviewF> preview(ui::CreateForm<TQRPreviewF>(this));
    preview->SetReport(&report);
    preview->ShowModal();
}

void TQORXDBGrid::SeciliCikti()
{
    if (!DataSource())
        return;
    std::unique_ptr<TQo_SecCiktiF> dialog(ui::CreateForm<TQo_SecCiktiF>(qApp));
    dialog->QoGenel = qobject_cast<TQoGenelCmp*>(QoGenel1());
    dialog->Grid = this;
    dialog->ShowModal();
}
